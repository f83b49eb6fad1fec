/*
 * Tests TBackgroundJobs, which runs work on another thread and delivers progress, the result or
 * the exception back on the starting thread through that thread's events. The fixture makes sure a
 * QCoreApplication exists and pumps events until a condition holds, since nothing is delivered
 * unless events run. The tests cover the order of progress and result, cancelling through a
 * TJobHandle, and destroying the owner while work still runs. They also cover errors reaching the
 * starter or the caller of RunAndWait, and TInlineJobControl running work on the calling thread.
 */
#include "base/BackgroundJobs.h"

#include "base/Exceptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace vellum {
namespace {

using namespace std::chrono_literals;

class BackgroundJobsTest : public ::testing::Test {
protected:
    // The function-local statics keep argc and argv alive as long as the application, as
    // QCoreApplication requires, and the instance check lets suites in one program share one
    // application.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_base";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) static QCoreApplication app(argc, argv);
    }
    // Lets this thread's events run until done holds or five seconds pass.
    template <class F>
    static bool RunEventsUntil(F done) {
        QElapsedTimer clock;
        clock.start();
        // Processes events for up to 10 ms, then sleeps 1 ms so the loop does not spin; done is
        // checked once more at the end so a delivery just at the deadline still counts.
        while (!done() && clock.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }
};

TEST_F(BackgroundJobsTest, ProgressThenResultArriveOnTheStartingThreadInOrder) {
    TBackgroundJobs jobs;
    QThread* const gui = QThread::currentThread();
    std::vector<std::pair<int, int>> reports;
    std::vector<QThread*> threads;
    QThread* workThread = nullptr;
    std::optional<int> result;
    // Start takes the work, a result callback and a progress callback; the work records its own
    // thread so the test can show it differs from the starting thread.
    const TJobHandle job = jobs.Start<int>(
        [&workThread](TJobControl& control) {
            workThread = QThread::currentThread();
            for (int i = 1; i <= 200; ++i) {
                control.Progress(i, 200);
                // Pausing every 20 steps gives the starting thread a chance to show reports while
                // the work is still running.
                if (i % 20 == 0) std::this_thread::sleep_for(1ms);
            }
            return 42;
        },
        [&](int value) {
            threads.push_back(QThread::currentThread());
            result = value;
        },
        [&](int done, int total) {
            threads.push_back(QThread::currentThread());
            // Nothing arrives after the result.
            EXPECT_FALSE(result.has_value());
            reports.emplace_back(done, total);
        });
    // The job counts as running as soon as Start returns, before any event has been processed.
    EXPECT_EQ(jobs.Running(), 1);
    ASSERT_TRUE(RunEventsUntil([&] { return job.Ended(); }));
    EXPECT_EQ(result, 42);
    EXPECT_NE(workThread, gui);
    for (QThread* thread : threads) EXPECT_EQ(thread, gui);
    // Reports merge when they come faster than they are shown, but never go back and end at the total.
    ASSERT_FALSE(reports.empty());
    // Pairs sort by done first, so a sorted list means done never went back.
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_EQ(reports.back(), std::make_pair(200, 200));
    EXPECT_EQ(jobs.Running(), 0);
}

TEST_F(BackgroundJobsTest, ACancelledJobStopsAndReportsNothingMore) {
    TBackgroundJobs jobs;
    std::atomic<bool> started{false}, stopped{false};
    bool finished = false;
    int reportsAfterCancel = 0;
    bool cancelled = false;
    const TJobHandle job = jobs.Start<int>(
        [&](TJobControl& control) {
            started = true;
            int i = 0;
            while (!control.Cancelled()) control.Progress(++i, 0);
            stopped = true;
            return i;
        },
        [&](int) { finished = true; }, [&](int, int) { reportsAfterCancel += cancelled; });
    ASSERT_TRUE(RunEventsUntil([&] { return started.load(); }));
    // Cancel takes effect for the owner at once: the handle reports cancelled and the job is no
    // longer counted as running, even before the work notices.
    job.Cancel();
    cancelled = true;
    EXPECT_TRUE(job.Cancelled());
    EXPECT_EQ(jobs.Running(), 0);
    ASSERT_TRUE(RunEventsUntil([&] { return job.Ended(); }));
    EXPECT_TRUE(stopped);
    // The work returned normally, yet the result callback of a cancelled job did not run.
    EXPECT_FALSE(finished);
    EXPECT_EQ(reportsAfterCancel, 0);
}

TEST_F(BackgroundJobsTest, TheOwnerGoesWithoutWaitingAndHearsNothingAfterwards) {
    std::atomic<bool> started{false}, ended{false};
    // The callbacks share a counter through a shared_ptr, so it outlives this scope and any late
    // delivery would be counted.
    auto heard = std::make_shared<int>(0);
    QElapsedTimer clock;
    {
        TBackgroundJobs jobs;
        jobs.Start<int>(
            [&](TJobControl& control) {
                started = true;
                // Ignores the cancellation for a while: a long step that cannot stop halfway.
                std::this_thread::sleep_for(300ms);
                control.Progress(1, 1);
                ended = true;
                return 1;
            },
            [heard](int) { ++*heard; }, [heard](int, int) { ++*heard; });
        ASSERT_TRUE(RunEventsUntil([&] { return started.load(); }));
        clock.start();
    }
    // Leaving the scope destroyed jobs in under 200 ms, so the destructor did not wait for the 300
    // ms step.
    EXPECT_LT(clock.elapsed(), 200);
    EXPECT_FALSE(ended);
    // The work still finishes on its own afterwards; events are processed once more so that any
    // queued delivery would run, and none does.
    ASSERT_TRUE(RunEventsUntil([&] { return ended.load(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(*heard, 0);
}

TEST_F(BackgroundJobsTest, WhatTheWorkRaisesReachesTheStarter) {
    TBackgroundJobs jobs;
    std::exception_ptr error;
    bool finished = false;
    // The progress callback is left empty; the fourth argument receives the exception the work
    // threw.
    const TJobHandle job =
        jobs.Start<int>([](TJobControl&) -> int { throw EFilerError(QStringLiteral("読めません")); },
                        [&](int) { finished = true; }, {},
                        [&](std::exception_ptr e) { error = std::move(e); });
    ASSERT_TRUE(RunEventsUntil([&] { return job.Ended(); }));
    EXPECT_FALSE(finished);
    ASSERT_TRUE(error);
    try {
        // Caught as the base Exception type with its message kept.
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("読めません"));
    }

    // Waiting for the work raises it where the caller waits.
    EXPECT_THROW(jobs.RunAndWait<int>([](TJobControl&) -> int { throw EFilerError(QStringLiteral("x")); },
                                      {}),
                 EFilerError);
}

TEST_F(BackgroundJobsTest, RunAndWaitKeepsEventsRunningAndReturnsEvenWhenCancelled) {
    TBackgroundJobs jobs;
    TJobHandle handle;
    int reports = 0;
    // The caller cancels from an event, as a progress window's cancel button does.
    const int stoppedAt = jobs.RunAndWait<int>(
        [](TJobControl& control) {
            int i = 0;
            while (!control.Cancelled()) {
                control.Progress(++i, 0);
                std::this_thread::sleep_for(1ms);
            }
            return i;
        },
        [&](int, int) {
            if (++reports == 3) handle.Cancel();
        },
        &handle);
    // At least three steps ran before the third report cancelled; the exact count depends on
    // timing.
    EXPECT_GE(stoppedAt, 3);
    EXPECT_TRUE(handle.Ended());

    // The same work runs inline for the command-line tool.
    std::vector<int> inlineReports;
    // Each Progress call reaches the callback directly, once per call and in order.
    TInlineJobControl control([&](int done, int) { inlineReports.push_back(done); });
    int sum = 0;
    for (int i = 1; i <= 3; ++i) {
        sum += i;
        control.Progress(i, 3);
    }
    EXPECT_EQ(inlineReports, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(control.Cancelled());
    // An empty progress callback is accepted.
    EXPECT_EQ(jobs.RunAndWait<int>([](TJobControl&) { return 7; }, {}), 7);
}

} // namespace
} // namespace vellum
