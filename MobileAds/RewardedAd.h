#pragma once
// A rewarded ad: it loads once, shows once, and grants its reward when watched long enough.
//
//     auto ad = MobileAds::RewardedAd::Create(adUnitId);
//     ad->OnLoaded.Subscribe(...);     // subscribe first: callbacks may come as soon as it loads
//     ad->Load(MobileAds::AdRequest{});
//     ...
//     if (ad->IsLoaded()) ad->Show();  // then OnOpening, OnRewardEarned (if watched), OnClosed
//
// Callbacks arrive on the ad's callback thread (AdNetwork.h), never inside a call of this class.
// Every call is safe from any thread.
#include <memory>
#include <string>

#include "Engine/Core/Event.h"
#include "MobileAds/AdTypes.h"
#include "MobileAds/NetworkCore.h"

namespace MobileAds {

class RewardedAd final : public detail::AdBase {
    struct Token {};

public:
    static std::shared_ptr<RewardedAd> Create(std::string adUnitId);
    RewardedAd(Token, std::string adUnitId);

    // A second load of the same ad is ignored with a warning.
    void Load(const AdRequest& request);
    // Loaded and not yet shown.
    bool IsLoaded() const;
    // Shows the ad over the game. An ad that is not loaded (or was shown) reports OnShowFailed.
    void Show();

    Engine::Event<> OnLoaded;
    Engine::Event<const AdError&> OnLoadFailed;
    Engine::Event<> OnOpening;
    Engine::Event<const AdError&> OnShowFailed;
    Engine::Event<const Reward&> OnRewardEarned;
    Engine::Event<> OnClosed;

private:
    void DeliverLoaded() override { Raise(OnLoaded); }
    void DeliverLoadFailed(const AdError& error) override { Raise(OnLoadFailed, error); }
    void DeliverOpened() override { Raise(OnOpening); }
    void DeliverShowFailed(const AdError& error) override { Raise(OnShowFailed, error); }
    void DeliverReward(const Reward& reward) override { Raise(OnRewardEarned, reward); }
    void DeliverClosed() override { Raise(OnClosed); }
};

}  // namespace MobileAds
