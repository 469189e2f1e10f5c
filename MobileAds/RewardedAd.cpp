/*
 * Makes rewarded ads; a shared_ptr owns the ad before Bind runs, and the network's Load and Show
 * need that.
 */
#include "MobileAds/RewardedAd.h"

namespace MobileAds {

std::shared_ptr<RewardedAd> RewardedAd::Create(std::string adUnitId) {
    auto ad = std::make_shared<RewardedAd>(Token{}, std::move(adUnitId));
    ad->Bind();
    return ad;
}

RewardedAd::RewardedAd(Token, std::string adUnitId) : FullScreenAd(AdFormat::Rewarded, std::move(adUnitId)) {}

}  // namespace MobileAds
