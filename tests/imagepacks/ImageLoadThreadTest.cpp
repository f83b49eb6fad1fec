/*
 * Tests of TImageLoadThread, which queues image requests by index, runs the loader set by
 * SetLoader off the GUI thread, and hands results back through TakeResult. TakeResult returns -1
 * when no result is ready. The tests pump Qt events while they wait. The recording loader builds
 * an (index + 1) x 1 bitmap, so each result's width shows which request it answered. It can also
 * be held in a spin to keep a load running while the test clears or destroys the thread.
 */
#include "imagepacks/ImageLoadThread.h"

#include "imaging/SafetyBitmap.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace vellum {
namespace {

// Returns as soon as done() holds or after ms milliseconds; a timeout is not a failure by itself,
// so the expectations that follow must catch it.
void RunEventsUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Loads image n as an n x 1 bitmap, noting the order and the thread.
struct TRecorder {
    // Guards Order, which the loader appends to from the worker thread.
    std::mutex Lock;
    std::vector<int> Order;
    // Cleared if any load runs on the thread that created the loader.
    std::atomic<bool> OffGuiThread{true};
    // While true, each load spins before doing anything, which keeps a job in progress.
    std::atomic<bool> Hold{false};
};

// The id of the calling test thread is captured here, before the loader runs elsewhere.
TImageLoader RecordingLoader(const std::shared_ptr<TRecorder>& recorder) {
    const std::thread::id gui = std::this_thread::get_id();
    return [recorder, gui](TPictureEx& picture, int index) {
        while (recorder->Hold) std::this_thread::yield();
        if (std::this_thread::get_id() == gui) recorder->OffGuiThread = false;
        {
            const std::lock_guard guard(recorder->Lock);
            recorder->Order.push_back(index);
        }
        auto bitmap = std::make_unique<TSafetyBitmap>();
        bitmap->SetDIB(TDIB(index + 1, 1, 24));
        picture.SetGraphic(std::move(bitmap));
    };
}

// Requests 0 to 4 are made before a loader is set, then 3 again; the duplicate must not add a
// sixth load. Loading runs newest first, giving 4, 3, 2, 1, 0, and results are taken in the same
// order.
TEST(ImageLoadThread, ServesTheLastRequestFirstAndHandsOverInOrder) {
    auto recorder = std::make_shared<TRecorder>();
    TImageLoadThread thread;
    // Queued before there is a loader: it then takes the last first.
    for (int i = 0; i < 5; ++i) thread.Request(i);
    thread.Request(3); // already queued
    thread.SetLoader(RecordingLoader(recorder));
    std::vector<int> taken;
    RunEventsUntil([&] {
        TPictureEx picture;
        for (int index; (index = thread.TakeResult(picture)) >= 0;) {
            EXPECT_EQ(picture.Width(), index + 1);
            taken.push_back(index);
        }
        return taken.size() == 5;
    });
    EXPECT_EQ(recorder->Order, (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(taken, recorder->Order);
    EXPECT_TRUE(recorder->OffGuiThread);
    TPictureEx none;
    EXPECT_EQ(thread.TakeResult(none), -1);
}

// With Hold set, the first job is stuck, so Clear finds the others still queued and one load in
// progress.
TEST(ImageLoadThread, ClearDropsRequestsAndResults) {
    auto recorder = std::make_shared<TRecorder>();
    recorder->Hold = true;
    TImageLoadThread thread;
    thread.SetLoader(RecordingLoader(recorder));
    for (int i = 0; i < 4; ++i) thread.Request(i);
    thread.Clear();
    EXPECT_EQ(thread.PendingRequests(), 0);
    recorder->Hold = false;
    RunEventsUntil([&] { return !thread.Busy(); });
    // What was being loaded when cleared is not handed over.
    EXPECT_EQ(thread.ReadyResults(), 0);
    // After a clear, the thread still serves new requests.
    thread.Request(7);
    TPictureEx picture;
    int index = -1;
    RunEventsUntil([&] { return (index = thread.TakeResult(picture)) >= 0; });
    EXPECT_EQ(index, 7);
}

// Destroying the thread while its loader is held must return within a second. The 200 ms of events
// afterwards give a late result time to arrive, so any delivery to the destroyed owner would show.
TEST(ImageLoadThread, DestroyedWhileLoadingNeitherWaitsNorCrashes) {
    auto recorder = std::make_shared<TRecorder>();
    recorder->Hold = true;
    QElapsedTimer timer;
    timer.start();
    {
        TImageLoadThread thread;
        thread.SetLoader(RecordingLoader(recorder));
        for (int i = 0; i < 3; ++i) thread.Request(i);
    }
    EXPECT_LT(timer.elapsed(), 1000);
    recorder->Hold = false;
    // The job ends on its own; nothing reaches the gone owner.
    RunEventsUntil([] { return false; }, 200);
}

} // namespace
} // namespace vellum
