#pragma once
// Work that takes longer than a frame, run on Qt's thread pool while the
// window stays responsive. The work is a plain function of a TJobControl, so
// the command-line tool and tests run the same function on their own thread
// (TInlineJobControl). Progress and the result reach the thread that started
// the job through its event loop, in the order they were made, the result
// last; a cancelled job reports nothing more. The work must not touch
// QPixmap, widgets or anything the starting thread uses meanwhile; what it
// needs it owns, or the starter keeps it untouched until the result arrives.

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace vellum {

// What a piece of work sees of its runner.
class TJobControl {
public:
    virtual ~TJobControl() = default;
    // Polled between steps: true once the job is cancelled; the work then stops soon.
    virtual bool Cancelled() const = 0;
    // Done of total steps. Cheap: reports that come faster than they are shown merge.
    virtual void Progress(int done, int total) = 0;
};

// Runs work on the calling thread, progress straight to a callback.
class TInlineJobControl : public TJobControl {
public:
    explicit TInlineJobControl(std::function<void(int done, int total)> progress = {},
                               std::function<bool()> cancelled = {})
        : FProgress(std::move(progress)), FCancelled(std::move(cancelled)) {}
    bool Cancelled() const override { return FCancelled && FCancelled(); }
    void Progress(int done, int total) override {
        if (FProgress) FProgress(done, total);
    }

private:
    std::function<void(int, int)> FProgress;
    std::function<bool()> FCancelled;
};

namespace detail {
struct TJobState;
}

// One started job, for cancelling it or asking whether it still runs.
class TJobHandle {
public:
    TJobHandle() = default;
    explicit TJobHandle(std::shared_ptr<detail::TJobState> state) : FState(std::move(state)) {}
    // The work sees Cancelled() at its next check; no callback of the job runs any more.
    void Cancel() const;
    bool Cancelled() const;
    // The work has returned or raised and the starting thread has heard of it.
    bool Ended() const;

private:
    std::shared_ptr<detail::TJobState> FState;
};

// The jobs of one owner (a window, a command). Callbacks run on the thread
// that made the owner, from its event loop. Destroying the owner cancels its
// jobs and returns at once: work still running ends its step on its own
// thread and what it reports is dropped.
class TBackgroundJobs {
public:
    TBackgroundJobs();
    ~TBackgroundJobs();
    TBackgroundJobs(const TBackgroundJobs&) = delete;
    TBackgroundJobs& operator=(const TBackgroundJobs&) = delete;

    using TProgress = std::function<void(int done, int total)>;
    // The work raised; rethrow it to report it as any other error.
    using TFailed = std::function<void(std::exception_ptr error)>;

    // Starts work(control) on the thread pool; finished(result) or failed(error)
    // follows its last progress report, unless the job was cancelled first.
    // The work runs even when cancelled before it begins: it decides what a
    // cancellation leaves behind.
    template <class R>
    TJobHandle Start(std::function<R(TJobControl&)> work, std::function<void(R)> finished,
                     const TProgress& progress = {}, TFailed failed = {}) {
        auto result = std::make_shared<std::optional<R>>();
        return StartJob([work = std::move(work),
                         result](TJobControl& control) { result->emplace(work(control)); },
                        progress,
                        [finished = std::move(finished), failed = std::move(failed),
                         result](const std::exception_ptr& error, bool cancelled) {
                            if (cancelled) return;
                            if (error) {
                                if (failed) failed(error);
                            } else if (finished) {
                                finished(std::move(**result));
                            }
                        });
    }

    // Runs work as a job and lets the calling thread's events run until the
    // work has ended, cancelled or not, so the work may use what the caller
    // owns: for a command that answers when the work is done while its
    // progress window stays live. handle, when given, is set before waiting;
    // the owner outlives the wait. Returns what the work returned (a cancelled
    // work decides what that is); raises what it raised.
    template <class R>
    R RunAndWait(std::function<R(TJobControl&)> work, TProgress progress, TJobHandle* handle = nullptr) {
        if (!HasEventLoop()) {
            TInlineJobControl control(std::move(progress));
            return work(control);
        }
        std::optional<R> result;
        std::exception_ptr error;
        bool ended = false;
        const TJobHandle job =
            StartJob([&result, &work](TJobControl& control) { result.emplace(work(control)); },
                     std::move(progress),
                     [&error, &ended](std::exception_ptr e, bool) {
                         error = std::move(e);
                         ended = true;
                     });
        if (handle) *handle = job;
        WaitUntil(ended);
        if (error) std::rethrow_exception(error);
        return std::move(*result);
    }

    // Cancels every job; returns at once.
    void CancelAll();
    // Jobs started and neither ended nor cancelled.
    int Running() const;

private:
    // ended(error, cancelled) runs on this thread once the work has returned or raised.
    TJobHandle StartJob(std::function<void(TJobControl&)> work, TProgress progress,
                        std::function<void(std::exception_ptr error, bool cancelled)> ended);
    // A program without an application object (a tool's early start-up) runs the work inline.
    static bool HasEventLoop();
    // Runs this thread's events until ended is set.
    static void WaitUntil(const bool& ended);

    // Receives the reports; gone with the owner, and with it the reports not yet delivered.
    std::unique_ptr<QObject> FReceiver;
    std::vector<std::shared_ptr<detail::TJobState>> FJobs;
};

} // namespace vellum
