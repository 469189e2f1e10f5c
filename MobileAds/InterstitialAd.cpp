/*
 * Makes interstitial ads, calling Bind only after construction, when a shared_ptr owns the ad and
 * weak_from_this gives a usable pointer.
 */
#include "MobileAds/InterstitialAd.h"

namespace MobileAds {

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string adUnitId) {
    auto ad = std::make_shared<InterstitialAd>(Token{}, std::move(adUnitId));
    ad->Bind();
    return ad;
}

InterstitialAd::InterstitialAd(Token, std::string adUnitId)
    : FullScreenAd(AdFormat::Interstitial, std::move(adUnitId)) {}

}  // namespace MobileAds
