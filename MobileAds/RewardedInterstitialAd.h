#pragma once
// A rewarded interstitial: loaded through a callback that hands over the ad (or the error), shown
// with a callback for the reward.
//
//     MobileAds::RewardedInterstitialAd::Load(adUnitId, {}, [](auto ad, const auto& error) {
//         if (ad) { ad->OnDismissed.Subscribe(...); keep(ad); }
//     });
//     ad->Show([](const MobileAds::Reward& reward) { ... });
//
// Callbacks arrive on the ad's callback thread (AdNetwork.h), never inside a call of this class.
// Every call is safe from any thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Engine/Core/Event.h"
#include "MobileAds/AdTypes.h"
#include "MobileAds/AdBase.h"

namespace MobileAds {

class RewardedInterstitialAd final : public detail::AdBase {
    struct Token {};

public:
    // The loaded ad and no error, or no ad and the error.
    using LoadCallback =
        std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, const std::optional<AdError>& error)>;
    using RewardCallback = std::function<void(const Reward& reward)>;

    static void Load(std::string adUnitId, const AdRequest& request, LoadCallback callback);
    RewardedInterstitialAd(Token, std::string adUnitId, LoadCallback callback);

    // Shows the ad; onReward runs if the viewer watches long enough. An ad that was shown before
    // reports OnPresentFailed.
    void Show(RewardCallback onReward);

    Engine::Event<const AdError&> OnPresentFailed;
    Engine::Event<> OnPresented;
    Engine::Event<> OnDismissed;
    // What the impression earned.
    Engine::Event<const AdValue&> OnPaid;

private:
    void DeliverLoaded() override;
    void DeliverLoadFailed(const AdError& error) override;
    void DeliverOpened() override { Raise(OnPresented); }
    void DeliverShowFailed(const AdError& error) override { Raise(OnPresentFailed, error); }
    void DeliverReward(const Reward& reward) override;
    void DeliverClosed() override { Raise(OnDismissed); }
    void DeliverPaid(const AdValue& value) override { Raise(OnPaid, value); }

    LoadCallback loadCallback;
    // Set by Show before the network hears of it, read only by deliveries after that.
    RewardCallback rewardCallback;
};

}  // namespace MobileAds
