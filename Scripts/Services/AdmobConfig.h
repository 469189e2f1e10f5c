#pragma once
// The ads configuration, authored as the asset "AdmobConfig", and the ad unit ids of one platform.
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/Fields.h"

namespace Services {

// Where the banner is anchored on the screen.
enum class AdBannerPosition : int {
    Top = 0,
    Bottom = 1,
};

// The ad unit ids of one platform; a new record has none.
struct AdsConfig {
    std::optional<std::string> rewardedAdUnitId;
    std::optional<std::string> interstitialUnitId;
    std::optional<std::string> bannerUnitId;
    std::optional<std::string> rewardedInterstitialUnitId;
    AdBannerPosition bannerPosition = AdBannerPosition::Bottom;

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<AdsConfig>("AdsConfig", Field("rewardedAdUnitId", &AdsConfig::rewardedAdUnitId),
                                           Field("interstitialUnitId", &AdsConfig::interstitialUnitId),
                                           Field("bannerUnitId", &AdsConfig::bannerUnitId),
                                           Field("rewardedInterstitialUnitId", &AdsConfig::rewardedInterstitialUnitId),
                                           Field("bannerPosition", &AdsConfig::bannerPosition));
    }
};

struct AdmobConfig : Engine::Asset {
    int rewardedCacheSize = 3;
    // Also the limit of the rewarded-interstitial cache.
    int interstitialCacheSize = 3;
    // Seconds of real time before a failed load is tried again.
    float loadDelayAfterLoadingFailure = 5;
    // The built-in test ids instead of the authored ones.
    bool useTestAds = true;
    bool showBanner = true;
    bool enableRewardedInterstitials = false;
    AdsConfig androidConfig;
    AdsConfig iOSConfig;

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<AdmobConfig>(
            "AdmobConfig", Field("rewardedCacheSize", &AdmobConfig::rewardedCacheSize),
            Field("interstitialCacheSize", &AdmobConfig::interstitialCacheSize),
            Field("loadDelayAfterLoadingFailure", &AdmobConfig::loadDelayAfterLoadingFailure),
            Field("useTestAds", &AdmobConfig::useTestAds), Field("showBanner", &AdmobConfig::showBanner),
            Field("enableRewardedInterstitials", &AdmobConfig::enableRewardedInterstitials),
            Field("androidConfig", &AdmobConfig::androidConfig), Field("iOSConfig", &AdmobConfig::iOSConfig));
    }
};

}  // namespace Services

template <>
struct Engine::EnumNames<Services::AdBannerPosition> {
    static constexpr std::array values{std::pair{"Top", Services::AdBannerPosition::Top},
                                       std::pair{"Bottom", Services::AdBannerPosition::Bottom}};
};
