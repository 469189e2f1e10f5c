#pragma once
// The small values that travel between the game and the ad SDK: requests, errors, rewards, sizes.
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace MobileAds {

// What the game asks for with a load. The game sends no keywords, targeting or extras, so a
// request carries nothing; it exists so that a load always says what it asks for.
struct AdRequest {};

enum class AdFormat { Rewarded, Interstitial, RewardedInterstitial, Banner };

std::string_view ToString(AdFormat format);

// Why a load or a show failed. The network may give no message.
struct AdError {
    enum Code : int {
        Internal = 0,
        InvalidRequest = 1,
        NetworkError = 2,
        NoFill = 3,
        NotReady = 4,
        AlreadyShown = 5,
        AnotherAdShowing = 6,
    };
    int code = Internal;
    std::optional<std::string> message;

    // "Code 3: No fill.", or "Code 3" without a message.
    std::string ToString() const;
};

// What a rewarded ad grants once watched.
struct Reward {
    double amount = 0;
    std::string type;
};

// What an impression earned, reported by the paid event.
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
};

// The smart banner spans the screen's width; the SDK picks its height from the screen's.
enum class AdSize { SmartBanner };

enum class AdPosition { Top, Bottom };

// Reported by the completion callback of Initialize.
struct InitializationStatus {
    bool ready = true;
};

// Thrown by a call the SDK cannot carry out (in the simulation only when a test asks for it).
class AdException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace MobileAds
