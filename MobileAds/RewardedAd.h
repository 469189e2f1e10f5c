#pragma once
// A rewarded ad: it loads once, shows once, and grants its reward when watched long enough.
//
//     auto ad = MobileAds::RewardedAd::Create(adUnitId);
//     ad->OnLoaded.Subscribe(...);     // subscribe first: callbacks may come as soon as it loads
//     ad->Load(MobileAds::AdRequest{});
//     ...
//     if (ad->IsLoaded()) ad->Show();  // then OnOpening, OnRewardEarned (if watched), OnClosed
//
// Everything but the reward is a full-screen ad's (FullScreenAd.h).
#include <memory>
#include <string>

#include "Engine/Core/Event.h"
#include "MobileAds/AdTypes.h"
#include "MobileAds/FullScreenAd.h"

namespace MobileAds {

class RewardedAd final : public FullScreenAd {
    struct Token {};

public:
    static std::shared_ptr<RewardedAd> Create(std::string adUnitId);
    RewardedAd(Token, std::string adUnitId);

    Engine::Event<const Reward&> OnRewardEarned;

private:
    void DeliverReward(const Reward& reward) override { Raise(OnRewardEarned, reward); }
};

}  // namespace MobileAds
