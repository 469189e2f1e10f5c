#pragma once
// How the simulated ad network behaves: latency, fill, failures, the callback threads, and the
// reward of rewarded ads. Read from a JSON file (--ads-sim FILE); every member is optional:
//
//     {"seed": 7, "loadLatency": {"min": 0.5, "max": 1.5}, "showLatency": {"min": 0.1, "max": 0.3},
//      "fillRate": 1, "loadFailureRate": 0, "showFailureRate": 0,
//      "callbackThread": "Sdk", "callbackThreadCount": 3,
//      "rewardSeconds": 5, "rewardAmount": 10, "rewardType": "coins"}
//
// The defaults behave like the network's test ad units: every request fills after a short wait
// and nothing fails.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Engine/Assets/Fields.h"

namespace Engine {
class ReadContext;
}

namespace MobileAds {

// Which thread runs the SDK's callbacks.
enum class CallbackThread {
    Sdk,   // one thread of the SDK's own
    Main,  // the main loop, once per frame
    Any,   // one of callbackThreadCount SDK threads, chosen per ad at random
};

// Seconds of delay, drawn uniformly from min to max.
struct LatencyRange {
    float min = 0;
    float max = 0;

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<LatencyRange>("LatencyRange", Field("min", &LatencyRange::min),
                                              Field("max", &LatencyRange::max));
    }
};

struct AdNetworkSettings {
    // Seeds the network's own random stream; absent: the run's seed, or 1.
    std::optional<int> seed;
    LatencyRange loadLatency{0.5f, 1.5f};
    LatencyRange showLatency{0.1f, 0.3f};
    // The share of load requests that come back with an ad; the rest report "No fill".
    float fillRate = 1;
    // The share of load requests that fail with a network error, before fill is considered.
    float loadFailureRate = 0;
    // The share of shows of a loaded ad that fail to present.
    float showFailureRate = 0;
    CallbackThread callbackThread = CallbackThread::Sdk;
    int callbackThreadCount = 3;
    // How long a rewarded ad has to stay on screen before it grants its reward.
    float rewardSeconds = 5;
    float rewardAmount = 10;
    std::string rewardType = "coins";

    // Refuses rates outside 0..1, negative or reversed latencies and thread counts outside 1..16.
    void AfterRead(const Engine::ReadContext& context);

    static constexpr auto Describe() {
        using Engine::Field;
        using S = AdNetworkSettings;
        return Engine::Describe<S>(
            "AdNetworkSettings", Field("seed", &S::seed), Field("loadLatency", &S::loadLatency),
            Field("showLatency", &S::showLatency), Field("fillRate", &S::fillRate),
            Field("loadFailureRate", &S::loadFailureRate), Field("showFailureRate", &S::showFailureRate),
            Field("callbackThread", &S::callbackThread), Field("callbackThreadCount", &S::callbackThreadCount),
            Field("rewardSeconds", &S::rewardSeconds), Field("rewardAmount", &S::rewardAmount),
            Field("rewardType", &S::rewardType));
    }

    // Reads a settings file. Throws Engine::ContentError naming the file (and the field) when it
    // cannot be read, is not JSON or holds a bad value; members that are no setting are warnings.
    static AdNetworkSettings ReadFile(const std::filesystem::path& file);
    // The same from text, for tests.
    static AdNetworkSettings ReadText(std::string_view text, std::string displayName = "ad network settings");
};

}  // namespace MobileAds

template <>
struct Engine::EnumNames<MobileAds::CallbackThread> {
    static constexpr std::array values{std::pair{"Sdk", MobileAds::CallbackThread::Sdk},
                                       std::pair{"Main", MobileAds::CallbackThread::Main},
                                       std::pair{"Any", MobileAds::CallbackThread::Any}};
};
