// Rewarded shows: one pending at a time, each settled once, on the main loop, by what its own ad
// reports (or a rewarded interstitial shown for it), or by the come-up timeout.
#include <exception>

#include "Engine/Core/Log.h"
#include "Scripts/Services/AdsCore.h"

namespace Services {

namespace {

// How long a rewarded ad may take to come up before its show ends with Error.
constexpr float REWARDED_COME_UP_SECONDS = 10;

}  // namespace

// The promise comes back already resolved in the editor, when no ad is ready, or while another
// show is pending. Otherwise it stays open, and each outcome below is queued rather than settled
// here, so the caller holds the promise before it resolves.
Vantler::Core::IPromise<RewardedShowResult> AdmobAdsManager::Core::ShowRewarded(const std::string& placementId) {
    TraceCall("ShowRewarded", placementId);
    OnRewardedAttemptToShow.Raise(placementId);
    if (state.WithLock([](const AdsState& s) { return s.editor; })) {
        OnRewardedSuccessfully.Raise(placementId);
        return RewardedPromise::Resolved(RewardedShowResult::Success);
    }
    if (!IsRewardedReady()) {
        RequestRewardedInterstitial();
        RequestRewarded();
        return RewardedPromise::Resolved(RewardedShowResult::NotReady);
    }
    // One rewarded ad on screen at a time: replacing the pending promise would leave it unsettled
    // for ever.
    const auto [promise, show] = state.WithLock([&](AdsState& s) {
        // The test for a pending promise and the creation of a new one share one lock, so two
        // threads cannot both start a show.
        PendingRewardedShow& pending = s.rewardedShow;
        if (pending.promise) return std::pair(RewardedPromise{}, std::uint64_t{0});
        pending.promise = RewardedPromise::Create();
        pending.placement = placementId;
        // begun only grows, while number returns to 0 when a show ends. If begun is 4, this show
        // is 5; after it ends, a late report for 5 meets 0 or 6 and is ignored.
        pending.number = ++pending.begun;
        pending.up = false;
        pending.earned = false;
        return std::pair(pending.promise, pending.number);
    });
    if (!promise) return RewardedPromise::Resolved(RewardedShowResult::NotReady);
    promise.Done([](const RewardedShowResult& result) {
        Engine::Log::Info(fmt::format("Rewarded ad resolved. Reward earned: {0}", ToString(result)));
    });
    OnRewardedShowStarted.Raise(placementId);
    // The ad is stored in the pending show before Show is called, so that its reports can be
    // matched to the show by NumberFor.
    const RewardedAdPtr ad = state.WithLock([](AdsState& s) { return s.rewardedShow.ad = s.rewarded.TakeFirst(); });
    try {
        // (No ad only if another thread took the last one meanwhile: the same as one not loaded.)
        if (ad && ad->IsLoaded()) {
            ad->Show();
            const std::size_t remaining = state.WithLock([](const AdsState& s) { return s.rewarded.ready.size(); });
            Engine::Log::Info(fmt::format(
                "Admob Ads Manager: Showing rewarded from cache. Remaining ready ads amount: {0}", remaining));
            RequestRewarded();
            // So that an SDK that never answers cannot hold every later show back.
            OnMainLoop(Wait::Unscaled, REWARDED_COME_UP_SECONDS,
                       [number = show](Core& core) { core.TimeOutRewardedShow(number); });
        } else {
            SettleRewardedLater(RewardedShowResult::NotReady, show);
        }
    } catch (const std::exception& error) {
        Engine::Log::Info(std::string("Error while trying to show rewarded ad. ") + error.what());
        SettleRewardedLater(RewardedShowResult::Error, show);
        RequestRewarded();
    }
    return promise;
}

// Lets a report from any thread settle on the main loop. The result is chosen now, but
// SettleRewarded reads earned again when it runs.
void AdmobAdsManager::Core::SettleRewardedLater(RewardedShowResult result, std::uint64_t show) {
    OnMainLoop(Wait::NextFrame, 0, [result, show](Core& core) { core.SettleRewarded(result, show); });
}

// Ends the show if its number is still the pending one; 0 and finished numbers do nothing, so
// several reports may queue results for the same show. State is moved out under the lock, and the
// promise and events run after it, because their handlers may call ShowRewarded, which takes the
// same non-recursive lock.
void AdmobAdsManager::Core::SettleRewarded(RewardedShowResult result, std::uint64_t show) {
    struct Ended {
        RewardedPromise promise;
        RewardedAdPtr ad;  // let go after the lock
        bool earned = false;
        std::string placement;
    };
    std::optional<Ended> ended = state.WithLock([&](AdsState& s) -> std::optional<Ended> {
        PendingRewardedShow& pending = s.rewardedShow;
        if (show == 0 || pending.number != show) return std::nullopt;
        pending.number = 0;
        // Cleared before it resolves, so a callback that shows again starts a show of its own.
        return Ended{std::exchange(pending.promise, RewardedPromise{}), std::exchange(pending.ad, nullptr),
                     pending.earned, ErrorText(pending.placement)};
    });
    if (!ended) return;
    // A reward outranks the queued result: if Canceled was queued and the reward arrived before
    // this ran, the promise still gets Success.
    ended->promise.Resolve(ended->earned ? RewardedShowResult::Success : result);
    OnRewardedClosed.Raise(ended->placement);
    RequestRewarded();
    RequestInterstitial();
    if (ended->earned) OnRewardedSuccessfully.Raise(ended->placement);
}

// Each timer carries its own show's number, so one left over from show 5 cannot end show 6. Once
// the ad is up the timer does nothing, however long the ad then runs.
void AdmobAdsManager::Core::TimeOutRewardedShow(std::uint64_t show) {
    const bool waiting =
        state.WithLock([&](const AdsState& s) { return s.rewardedShow.number == show && !s.rewardedShow.up; });
    if (!waiting) return;
    Engine::Log::Info(
        fmt::format("Admob Ads Manager: Rewarded ad did not come up within {0} seconds; the show ends with Error",
                    REWARDED_COME_UP_SECONDS));
    SettleRewarded(RewardedShowResult::Error, show);
}

std::uint64_t AdmobAdsManager::Core::PendingRewardedShowNumber() const {
    return state.WithLock([](const AdsState& s) { return s.rewardedShow.number; });
}

void AdmobAdsManager::Core::HandleRewardedOpening(const RewardedAdPtr& ad) {
    Engine::Log::Info("Rewarded ad is opening...");
    state.WithLock([&](AdsState& s) {
        if (s.rewardedShow.NumberFor(ad) != 0) s.rewardedShow.up = true;
    });
}

void AdmobAdsManager::Core::HandleRewardedShowFailed(const RewardedAdPtr& ad, const MobileAds::AdError& error) {
    Engine::Log::Info("Rewarded ad failed to show! " + ErrorText(error.message));
    auto [show, placement] = state.WithLock(
        [&](const AdsState& s) { return std::pair(s.rewardedShow.NumberFor(ad), s.rewardedShow.placement); });
    if (show == 0)
        LogLate("A failure to show");
    else
        SettleRewardedLater(RewardedShowResult::Error, show);
    OnRewardedError.Raise(RewardedAdErrorArgs{std::move(placement), "failed_showing", error.message});
}

// Only marks the show as earned; the promise waits for the ad to close or for another result.
void AdmobAdsManager::Core::HandleRewardEarned(const RewardedAdPtr& ad, const MobileAds::Reward&) {
    Engine::Log::Info("Reward earned...");
    const bool late = state.WithLock([&](AdsState& s) {
        const bool ours = s.rewardedShow.NumberFor(ad) != 0;
        if (ours) s.rewardedShow.earned = true;
        return !ours;
    });
    if (late) LogLate("A reward");
}

// Settles in two steps: the next frame checks that the show is still pending, then
// SettleRewardedLater queues the settlement itself. A reward that arrives after the close but
// before that settlement therefore still counts. The first reading of earned serves the log line
// alone.
void AdmobAdsManager::Core::HandleRewardedClosed(const RewardedAdPtr& ad) {
    std::uint64_t show = 0;
    const bool earned = state.WithLock([&](const AdsState& s) {
        show = s.rewardedShow.NumberFor(ad);
        return show != 0 && s.rewardedShow.earned;
    });
    Engine::Log::Info(fmt::format("Reward ad closed. Reward earned: {0}", earned ? "True" : "False"));
    OnMainLoop(Wait::NextFrame, 0, [show](Core& core) {
        const auto [pending, earnedNow] = core.state.WithLock([&](const AdsState& s) {
            return std::pair(show != 0 && s.rewardedShow.number == show, s.rewardedShow.earned);
        });
        // Something else, such as the timeout, has already ended this show.
        if (!pending) {
            Engine::Log::Info("Reward ad closed, but promise is null!");
            return;
        }
        core.SettleRewardedLater(earnedNow ? RewardedShowResult::Success : RewardedShowResult::Canceled, show);
    });
}

}  // namespace Services
