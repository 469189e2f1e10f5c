/*
 * Gives ad formats and errors a readable text form.
 */
#include "MobileAds/AdTypes.h"

#include <fmt/format.h>

namespace MobileAds {

std::string_view ToString(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded: return "Rewarded";
        case AdFormat::Interstitial: return "Interstitial";
        case AdFormat::RewardedInterstitial: return "RewardedInterstitial";
        case AdFormat::Banner: return "Banner";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

std::string AdError::ToString() const {
    // An empty message still counts as present and leaves "Code 3: ".
    return message ? fmt::format("Code {0}: {1}", code, *message) : fmt::format("Code {0}", code);
}

}  // namespace MobileAds
