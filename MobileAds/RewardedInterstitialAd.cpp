/*
 * Loads and shows rewarded interstitials, with plain callbacks for the load result and the reward.
 * Load returns nothing: the network's job carries the ad, and the caller first gets hold of it in
 * the load callback, so it must keep that pointer to show the ad later.
 */
#include "MobileAds/RewardedInterstitialAd.h"

#include "MobileAds/NetworkCore.h"

namespace MobileAds {

void RewardedInterstitialAd::Load(std::string adUnitId, const AdRequest&, LoadCallback callback) {
    auto ad = std::make_shared<RewardedInterstitialAd>(Token{}, std::move(adUnitId), std::move(callback));
    ad->Bind();
    ad->Network().Load(*ad);
}

RewardedInterstitialAd::RewardedInterstitialAd(Token, std::string adUnitId, LoadCallback callback)
    : AdBase(AdFormat::RewardedInterstitial, std::move(adUnitId)), loadCallback(std::move(callback)) {}

void RewardedInterstitialAd::Show(RewardCallback onReward) {
    rewardCallback = std::move(onReward);
    Network().Show(*this);
}

void RewardedInterstitialAd::DeliverLoaded() {
    if (!loadCallback) return;
    try {
        // The handler gets a shared_ptr of its own, and anything it throws is logged and goes no
        // further.
        loadCallback(std::static_pointer_cast<RewardedInterstitialAd>(shared_from_this()), std::nullopt);
    } catch (...) {
        detail::LogCallbackError(std::current_exception());
    }
}

void RewardedInterstitialAd::DeliverLoadFailed(const AdError& error) {
    if (!loadCallback) return;
    try {
        loadCallback(nullptr, error);
    } catch (...) {
        detail::LogCallbackError(std::current_exception());
    }
}

void RewardedInterstitialAd::DeliverReward(const Reward& reward) {
    if (!rewardCallback) return;
    try {
        rewardCallback(reward);
    } catch (...) {
        detail::LogCallbackError(std::current_exception());
    }
}

}  // namespace MobileAds
