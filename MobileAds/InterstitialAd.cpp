#include "MobileAds/InterstitialAd.h"

namespace MobileAds {

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string adUnitId) {
    auto ad = std::make_shared<InterstitialAd>(Token{}, std::move(adUnitId));
    ad->Network().Bind(*ad);
    return ad;
}

InterstitialAd::InterstitialAd(Token, std::string adUnitId) : AdBase(AdFormat::Interstitial, std::move(adUnitId)) {}

void InterstitialAd::Load(const AdRequest&) { Network().Load(*this); }
bool InterstitialAd::IsLoaded() const { return Network().IsLoaded(*this); }
void InterstitialAd::Show() { Network().Show(*this); }

}  // namespace MobileAds
