#include "MobileAds/RewardedAd.h"

namespace MobileAds {

std::shared_ptr<RewardedAd> RewardedAd::Create(std::string adUnitId) {
    auto ad = std::make_shared<RewardedAd>(Token{}, std::move(adUnitId));
    ad->Network().Bind(*ad);
    return ad;
}

RewardedAd::RewardedAd(Token, std::string adUnitId) : AdBase(AdFormat::Rewarded, std::move(adUnitId)) {}

void RewardedAd::Load(const AdRequest&) { Network().Load(*this); }
bool RewardedAd::IsLoaded() const { return Network().IsLoaded(*this); }
void RewardedAd::Show() { Network().Show(*this); }

}  // namespace MobileAds
