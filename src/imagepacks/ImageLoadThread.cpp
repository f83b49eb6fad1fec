/*
 * Runs a pack's image loader on a background job, with requests and finished pictures passing
 * through one mutex-guarded shared state. Request and SetLoader add work and start a job when none
 * is running. The job pops the newest index, calls the loader outside the lock, and queues the
 * picture unless Clear has bumped Generation in the meantime. When it ends, the job restarts
 * itself if requests arrived late and notifies the owner, who collects pictures with TakeResult.
 * The worker lambda holds its own shared_ptr to that state, so it reads no member of this object.
 */
#include "imagepacks/ImageLoadThread.h"

#include <algorithm>

namespace vellum {

TImageLoadThread::TImageLoadThread(std::function<void()> notify) : FNotify(std::move(notify)) {}

TImageLoadThread::~TImageLoadThread() {
    // Cancels the job explicitly before Clear touches the shared state.
    FJobs.reset();
    Clear();
}

void TImageLoadThread::SetLoader(TImageLoader loader) {
    bool start = false;
    {
        const std::lock_guard guard(FShared->Lock);
        FShared->Loader = std::move(loader);
        start = FShared->Loader && !FShared->Requests.empty();
    }
    if (start && !FRunning) StartJob();
}

void TImageLoadThread::Request(int index) {
    bool start = false;
    {
        const std::lock_guard guard(FShared->Lock);
        std::vector<int>& requests = FShared->Requests;
        // A duplicate is ignored and keeps its old place in the stack, so asking again does not
        // move it ahead of newer requests.
        if (std::find(requests.begin(), requests.end(), index) != requests.end()) return;
        requests.push_back(index);
        start = bool(FShared->Loader);
    }
    if (start && !FRunning) StartJob();
}

void TImageLoadThread::StartJob() {
    FRunning = true;
    std::shared_ptr<TShared> shared = FShared;
    FJobs->Start<int>(
        [shared](TJobControl& control) {
            int done = 0;
            while (!control.Cancelled()) {
                int index = -1;
                uint64_t generation = 0;
                TImageLoader loader;
                {
                    const std::lock_guard guard(shared->Lock);
                    if (shared->Requests.empty() || !shared->Loader) break;
                    // Taken from the back, so the newest request is served first: with requests 3,
                    // 7, 9 queued, 9 loads first.
                    index = shared->Requests.back();
                    shared->Requests.pop_back();
                    generation = shared->Generation;
                    // Copied out so the loader runs without the lock, and SetLoader can replace it
                    // meanwhile.
                    loader = shared->Loader;
                }
                auto picture = std::make_unique<TPictureEx>();
                try {
                    loader(*picture, index);
                } catch (const std::exception&) {
                    // A failed fetch drops the request; the gallery shows the error picture.
                    picture->Assign(ErrorPicture());
                }
                {
                    const std::lock_guard guard(shared->Lock);
                    // Clear ran while this image loaded, so the picture is dropped and not counted
                    // in progress.
                    if (generation != shared->Generation) continue;
                    shared->Results.emplace_back(index, std::move(picture));
                }
                control.Progress(++done, 0);
            }
            return done;
        },
        [this](int) {
            FRunning = false;
            bool more = false;
            {
                const std::lock_guard guard(FShared->Lock);
                // Requests may have arrived after the loop broke out but before this callback ran;
                // those requests start a new job here.
                more = !FShared->Requests.empty() && FShared->Loader;
            }
            if (more) StartJob();
            if (FNotify) FNotify();
        },
        [this](int, int) {
            if (FNotify) FNotify();
        },
        [this](const std::exception_ptr&) { FRunning = false; });
}

int TImageLoadThread::TakeResult(TPictureEx& picture) {
    std::unique_ptr<TPictureEx> taken;
    int index = -1;
    {
        const std::lock_guard guard(FShared->Lock);
        if (FShared->Results.empty()) return -1;
        index = FShared->Results.front().first;
        taken = std::move(FShared->Results.front().second);
        FShared->Results.pop_front();
    }
    picture.Assign(*taken);
    return index;
}

void TImageLoadThread::Clear() {
    const std::lock_guard guard(FShared->Lock);
    FShared->Requests.clear();
    FShared->Results.clear();
    // The bump makes any load already in flight discard its result when it finishes.
    ++FShared->Generation;
}

void TImageLoadThread::Stop() { Clear(); }

int TImageLoadThread::PendingRequests() const {
    const std::lock_guard guard(FShared->Lock);
    return int(FShared->Requests.size());
}

int TImageLoadThread::ReadyResults() const {
    const std::lock_guard guard(FShared->Lock);
    return int(FShared->Results.size());
}

} // namespace vellum
