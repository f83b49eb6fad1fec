#pragma once
// Loads a pack's images off the GUI thread: the image asked for last is
// served first, finished images are taken over on the owner's thread in the
// order they were made. Runs as a job of the owner's TBackgroundJobs, so
// destroying the loader (a closed gallery) cancels it without waiting.

#include "base/BackgroundJobs.h"
#include "imagepacks/ImagePack.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vellum {

class TImageLoadThread {
public:
    // notify runs on the owner's thread whenever an image is finished.
    explicit TImageLoadThread(std::function<void()> notify = {});
    ~TImageLoadThread();
    TImageLoadThread(const TImageLoadThread&) = delete;
    TImageLoadThread& operator=(const TImageLoadThread&) = delete;

    // What loads the images; must be safe off this thread (TImagePack::ThreadLoader).
    void SetLoader(TImageLoader loader);
    // Queues index unless it is queued already, and wakes the loader.
    void Request(int index);
    // The oldest finished image into picture; its index, or -1 when none is ready.
    int TakeResult(TPictureEx& picture);
    // Drops the queued requests and the finished images, and whatever is being loaded now.
    void Clear();
    // Clear, and no more loading until the next request.
    void Stop();
    int PendingRequests() const;
    int ReadyResults() const;
    bool Busy() const { return FRunning; }

private:
    struct TShared {
        std::mutex Lock;
        TImageLoader Loader;
        std::vector<int> Requests;
        std::deque<std::pair<int, std::unique_ptr<TPictureEx>>> Results;
        uint64_t Generation = 0;
    };
    void StartJob();

    std::shared_ptr<TShared> FShared = std::make_shared<TShared>();
    std::function<void()> FNotify;
    bool FRunning = false;
    // Last: destroyed first, cancelling the job before the rest goes.
    std::unique_ptr<TBackgroundJobs> FJobs = std::make_unique<TBackgroundJobs>();
};

} // namespace vellum
