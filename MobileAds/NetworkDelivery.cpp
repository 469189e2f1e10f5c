// How the network's answers reach the ads: what is due, on which thread, and when (by its own
// clock in free timing, at the frame's sync point otherwise).
#include <algorithm>

#include "MobileAds/NetworkCore.h"

namespace MobileAds::detail {

// Picks the earliest due job among the decided ones. The strict comparison leaves ties to the job
// queued first. With now at 2.0 and due times 1.5, 0.5 and 3.0, the second goes first, the first
// follows on the next call, and the third waits.
std::optional<NetworkCore::Job> NetworkCore::TakeDue() {
    const double now = NowLocked();
    auto due = pending.end();
    for (auto it = pending.begin(); it != pending.end(); ++it)
        if (it->decided && it->due <= now && (due == pending.end() || it->due < due->due)) due = it;
    if (due == pending.end()) return std::nullopt;
    Job taken = std::move(*due);
    pending.erase(due);
    return taken;
}

// The strong reference keeps the core alive while work is queued on a thread. In mainQueue it
// forms a cycle, which running the queue or Shutdown breaks.
NetworkCore::Delivery NetworkCore::MakeDelivery(Job request) {
    const int thread = request.thread;
    return {thread, [self = shared_from_this(), request = std::move(request)] { self->Apply(request); }};
}

// Call it without the lock: Apply takes it, and so does the push to mainQueue.
void NetworkCore::Dispatch(Delivery delivery) {
    if (timing == AdNetwork::Timing::Free) {
        if (delivery.thread < 0) {
            std::lock_guard guard(lock);
            if (!shutDown) mainQueue.push_back(std::move(delivery.run));
        } else {
            threads[static_cast<std::size_t>(delivery.thread)]->Post(std::move(delivery.run));
        }
        return;
    }
    // Frames and Manual: delivered now, and the caller waits.
    if (delivery.thread < 0) {
        try {
            delivery.run();
        } catch (...) {
            LogCallbackError(std::current_exception());
        }
    } else {
        threads[static_cast<std::size_t>(delivery.thread)]->RunAndWait(std::move(delivery.run));
    }
}

// Works in two halves: state changes under the lock, then handlers with it released, since a
// handler may call straight back into the core. A delivery that comes after shutdown or the ad's
// destruction is dropped and not counted.
void NetworkCore::Apply(const Job& request) {
    AdBase* ad = request.ad.get();
    std::optional<AdError> failure = request.failure;
    {
        std::lock_guard guard(lock);
        if (shutDown || (ad != nullptr && ad->destroyed)) return;
        ++counts.callbacks;
        switch (request.step) {
            case Step::Load: ad->state = failure ? AdBase::State::LoadFailed : AdBase::State::Loaded; break;
            case Step::Show:
                // The screen is claimed on delivery, not on request: of two shows in flight, the
                // first delivered wins and the other fails here.
                if (!failure && presented) failure = AdError{AdError::AnotherAdShowing, "Another ad is on screen."};
                if (!failure) {
                    presented = request.ad;
                    presentedView = FullScreenAdView{
                        request.id, ad->format, ad->adUnitId,
                        ad->format == AdFormat::Rewarded || ad->format == AdFormat::RewardedInterstitial, false};
                }
                // A failed show ends as Shown too, so the ad cannot be shown again. An ad refused
                // as not ready keeps its state and may still load.
                if (ad->state == AdBase::State::Showing) ad->state = AdBase::State::Shown;
                break;
            default: break;
        }
    }
    switch (request.step) {
        case Step::Init:
            try {
                if (request.complete) request.complete();
            } catch (...) {
                LogCallbackError(std::current_exception());
            }
            break;
        case Step::Load: failure ? ad->DeliverLoadFailed(*failure) : ad->DeliverLoaded(); break;
        case Step::Show:
            if (failure) {
                ad->DeliverShowFailed(*failure);
            } else {
                ad->DeliverOpened();
                // The impression earns a little, as an impression does.
                ad->DeliverPaid(AdValue{10000, "USD"});
            }
            break;
        case Step::Reward:
            ad->DeliverReward(Reward{static_cast<double>(settings.rewardAmount), settings.rewardType});
            break;
        case Step::Close: ad->DeliverClosed(); break;
        case Step::Open: ad->DeliverOpened(); break;
    }
}

// Each wake-up starts the search afresh, because pending may have changed while the lock was free.
void NetworkCore::ClockLoop() {
    std::unique_lock guard(lock);
    while (!shutDown) {
        auto next = pending.end();
        for (auto it = pending.begin(); it != pending.end(); ++it)
            if (it->decided && (next == pending.end() || it->due < next->due)) next = it;
        if (next == pending.end()) {
            changed.wait(guard);
            continue;
        }
        // due counts seconds from started, so 1.25 becomes the moment 1.25 seconds after
        // construction. An earlier job queued meanwhile signals changed and cuts the wait short.
        if (next->due > NowLocked()) {
            const auto at = started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                          std::chrono::duration<double>(next->due));
            changed.wait_until(guard, at);
            continue;
        }
        Job request = std::move(*next);
        pending.erase(next);
        guard.unlock();
        Dispatch(MakeDelivery(std::move(request)));
        guard.lock();
    }
}

// Time does not run backwards: an earlier now leaves frameNow as it was.
void NetworkCore::Advance(double now) {
    {
        std::lock_guard guard(lock);
        if (timing == AdNetwork::Timing::Free) return;
        frameNow = std::max(frameNow, now);
    }
    // Jobs are taken one at a time, so one that a handler queues and that is already due goes out
    // in this same call. shutDown is checked on each round because a handler may set it.
    for (;;) {
        std::optional<Job> next;
        {
            std::lock_guard guard(lock);
            if (shutDown) return;
            next = TakeDue();
        }
        if (!next) return;
        Dispatch(MakeDelivery(std::move(*next)));
    }
}

// The swap lets the work run without the lock, and whatever is queued meanwhile waits for the next
// call. Each piece has its own try, so one that throws does not stop the rest.
void NetworkCore::RunMainThreadCallbacks() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard guard(lock);
        batch.swap(mainQueue);
    }
    for (auto& run : batch) {
        try {
            run();
        } catch (...) {
            LogCallbackError(std::current_exception());
        }
    }
}

}  // namespace MobileAds::detail
