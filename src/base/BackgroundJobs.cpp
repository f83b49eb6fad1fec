#include "base/BackgroundJobs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace vellum {
namespace detail {

struct TJobState {
    std::atomic<bool> Cancelled{false};
    // Done and total of the latest report, in one word so they never tear.
    std::atomic<uint64_t> Latest{0};
    // A progress report waits in the receiver's queue: later ones only update Latest.
    std::atomic<bool> ProgressQueued{false};
    // Set by the owner's thread once it has heard the work ended.
    bool Ended = false;
    // Read by the pool thread, cleared by the owner as it goes.
    std::mutex ReceiverLock;
    QObject* Receiver = nullptr;
    // Fixed before the work starts; called on the owner's thread only.
    TBackgroundJobs::TProgress OnProgress;
    std::function<void(std::exception_ptr, bool)> OnEnded;

    // Queues call for the owner's thread; dropped when the owner is gone.
    void Post(std::function<void()> call) {
        const std::lock_guard lock(ReceiverLock);
        if (Receiver) QMetaObject::invokeMethod(Receiver, std::move(call), Qt::QueuedConnection);
    }
};

} // namespace detail

namespace {

class TPoolControl : public TJobControl {
public:
    explicit TPoolControl(std::shared_ptr<detail::TJobState> state) : FState(std::move(state)) {}
    bool Cancelled() const override { return FState->Cancelled.load(); }
    void Progress(int done, int total) override {
        FState->Latest.store(uint64_t(uint32_t(done)) << 32 | uint32_t(total));
        if (!FState->OnProgress || FState->ProgressQueued.exchange(true)) return;
        FState->Post([state = FState] {
            state->ProgressQueued = false;
            if (state->Cancelled) return;
            const uint64_t latest = state->Latest.load();
            state->OnProgress(int(uint32_t(latest >> 32)), int(uint32_t(latest)));
        });
    }

private:
    std::shared_ptr<detail::TJobState> FState;
};

} // namespace

void TJobHandle::Cancel() const {
    if (FState) FState->Cancelled = true;
}

bool TJobHandle::Cancelled() const { return FState && FState->Cancelled; }

bool TJobHandle::Ended() const { return FState && FState->Ended; }

TBackgroundJobs::TBackgroundJobs() : FReceiver(std::make_unique<QObject>()) {}

TBackgroundJobs::~TBackgroundJobs() {
    for (const auto& state : FJobs) {
        state->Cancelled = true;
        const std::lock_guard lock(state->ReceiverLock);
        state->Receiver = nullptr;
    }
    // Deleting the receiver drops the reports still queued for it.
}

TJobHandle TBackgroundJobs::StartJob(std::function<void(TJobControl&)> work, TProgress progress,
                                     std::function<void(std::exception_ptr, bool)> ended) {
    std::erase_if(FJobs, [](const auto& state) { return state->Ended; });
    auto state = std::make_shared<detail::TJobState>();
    state->Receiver = FReceiver.get();
    state->OnProgress = std::move(progress);
    state->OnEnded = std::move(ended);
    FJobs.push_back(state);
    QThreadPool::globalInstance()->start([state, work = std::move(work)] {
        std::exception_ptr error;
        TPoolControl control(state);
        try {
            work(control);
        } catch (...) {
            error = std::current_exception();
        }
        // Queued behind the last progress report, so it arrives after it.
        state->Post([state, error] {
            state->Ended = true;
            if (state->OnEnded) state->OnEnded(error, state->Cancelled);
        });
    });
    return TJobHandle(state);
}

void TBackgroundJobs::CancelAll() {
    for (const auto& state : FJobs) state->Cancelled = true;
}

int TBackgroundJobs::Running() const {
    return int(std::count_if(FJobs.begin(), FJobs.end(),
                             [](const auto& state) { return !state->Ended && !state->Cancelled; }));
}

bool TBackgroundJobs::HasEventLoop() { return QCoreApplication::instance() != nullptr; }

void TBackgroundJobs::WaitUntil(const bool& ended) {
    if (ended) return;
    QEventLoop loop;
    // The end arrives as an event of this thread; a short poll needs no signal of its own.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (ended) loop.quit();
    });
    poll.start();
    loop.exec();
}

} // namespace vellum
