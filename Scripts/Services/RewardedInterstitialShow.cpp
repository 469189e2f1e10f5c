// Rewarded interstitial shows: what such an ad reports belongs to the rewarded show pending when
// it was shown, or to none.
#include <exception>
#include <stdexcept>

#include "Engine/Core/Log.h"
#include "Scripts/Services/AdsCore.h"

namespace Services {

// Shows a cached rewarded interstitial and turns what it reports into a result for a numbered
// rewarded show. The number is read first and travels with the ad, both in the list of shown ads
// and in the reward callback. Present failure and dismissal take the ad off that list to get the
// number back, while presenting only looks it up. Results are queued for the main loop, where the
// first to match the pending number ends the show and later ones find no match.
void AdmobAdsManager::Core::ShowRewardedInterstitial() {
    TraceCall("ShowRewardedInterstitial");
    // Its outcome belongs to the rewarded show pending now (the main loop's, as this call is).
    const std::uint64_t show = PendingRewardedShowNumber();
    if (!IsRewardedInterstitialReady()) {
        SettleRewardedLater(RewardedShowResult::NotReady, show);
        return;
    }
    RewardedInterstitialPtr ad;
    try {
        Engine::Log::Info("Showing rewarded interstitial ad from cache.");
        // The ad is listed under the same lock that takes it from the cache, and before Show, so a
        // report made during Show already finds its number. With no show pending nothing is
        // listed, and a later lookup gives 0.
        ad = state.WithLock([&](AdsState& s) {
            RewardedInterstitialPtr first = s.rewardedInterstitials.TakeFirst();
            if (first && show != 0) s.rewardedInterstitialShows.Add(first, show);
            return first;
        });
        if (!ad) throw std::runtime_error("no rewarded interstitial left in the cache");
        ad->Show([weak = weak_from_this(), show](const MobileAds::Reward& reward) {
            if (const auto core = weak.lock()) core->HandleRewardedInterstitialReward(show, reward);
        });
        RequestRewardedInterstitial();
    } catch (const std::exception& error) {
        Engine::Log::Error(error.what());
        // Unlists the ad, so that a later dismissal gets 0 and settles nothing. The pointer is
        // still null when the cache turned out empty.
        if (ad) TakeRewardedInterstitialShow(ad);
        RequestRewardedInterstitial();
        SettleRewardedLater(RewardedShowResult::Error, show);
    }
}

std::uint64_t AdmobAdsManager::Core::TakeRewardedInterstitialShow(const RewardedInterstitialPtr& ad) {
    return state.WithLock([&](AdsState& s) { return s.rewardedInterstitialShows.Take(ad); }).second;
}

void AdmobAdsManager::Core::HandleRewardedInterstitialReward(std::uint64_t show, const MobileAds::Reward& reward) {
    bool pending = false;
    const bool earned = state.WithLock([&](AdsState& s) {
        // A reward of amount 0 does not set earned, so on its own it ends the show as Canceled.
        pending = show != 0 && s.rewardedShow.number == show;
        if (pending && reward.amount > 0) s.rewardedShow.earned = true;
        return s.rewardedShow.earned;
    });
    SettleRewardedLater(earned ? RewardedShowResult::Success : RewardedShowResult::Canceled, show);
    Engine::Log::Info(fmt::format("Rewarded interstitial reward: {0}, {1}", reward.amount, reward.type));
    if (show != 0 && !pending) LogLate("A rewarded interstitial's reward");
}

void AdmobAdsManager::Core::HandleRewardedInterstitialPresentFailed(const RewardedInterstitialPtr& ad,
                                                                    const MobileAds::AdError&) {
    SettleRewardedLater(RewardedShowResult::Error, TakeRewardedInterstitialShow(ad));
    RequestRewardedInterstitial();
}

void AdmobAdsManager::Core::HandleRewardedInterstitialPresented(const RewardedInterstitialPtr& ad) {
    state.WithLock([&](AdsState& s) {
        if (s.rewardedInterstitialShows.Holds(ad, s.rewardedShow.number)) s.rewardedShow.up = true;
    });
}

void AdmobAdsManager::Core::HandleRewardedInterstitialDismissed(const RewardedInterstitialPtr& ad) {
    const std::uint64_t show = TakeRewardedInterstitialShow(ad);
    // If this ad's show is already over, the flag may belong to a newer one; the result is then
    // dropped, because the number no longer matches.
    const bool earned = state.WithLock([](const AdsState& s) { return s.rewardedShow.earned; });
    SettleRewardedLater(earned ? RewardedShowResult::Success : RewardedShowResult::Canceled, show);
    RequestRewardedInterstitial();
}

}  // namespace Services
