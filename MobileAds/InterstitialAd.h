#pragma once
// A full-screen interstitial: it loads once and shows once; the viewer closes it (FullScreenAd.h).
#include <memory>
#include <string>

#include "MobileAds/FullScreenAd.h"

namespace MobileAds {

class InterstitialAd final : public FullScreenAd {
    struct Token {};

public:
    static std::shared_ptr<InterstitialAd> Create(std::string adUnitId);
    InterstitialAd(Token, std::string adUnitId);
};

}  // namespace MobileAds
