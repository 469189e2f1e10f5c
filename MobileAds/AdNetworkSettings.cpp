/*
 * Turns JSON text into checked settings. ReadFile loads the whole file and hands it to ReadText,
 * which parses it and fills a default-constructed object, so absent members keep their defaults.
 * AfterRead holds the range rules and reports violations through the ReadContext, which carries
 * the display name.
 */
#include "MobileAds/AdNetworkSettings.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "Engine/Assets/Errors.h"
#include "Engine/Assets/Json.h"

namespace MobileAds {

void AdNetworkSettings::AfterRead(const Engine::ReadContext& context) {
    const auto share = [&](float value, std::string_view name) {
        // Written as a negated range test so that NaN, which fails every comparison, is refused
        // too; value < 0 || value > 1 would let it through.
        if (!(value >= 0 && value <= 1)) context.Fail(fmt::format("{0} must be from 0 to 1, got {1}", name, value));
    };
    share(fillRate, "fillRate");
    share(loadFailureRate, "loadFailureRate");
    share(showFailureRate, "showFailureRate");
    const auto latency = [&](const LatencyRange& range, std::string_view name) {
        // Equal ends pass: 0.5 to 0.5 is a fixed delay.
        if (!(range.min >= 0 && range.max >= range.min))
            context.Fail(fmt::format("{0} needs 0 <= min <= max, got {1} to {2}", name, range.min, range.max));
    };
    latency(loadLatency, "loadLatency");
    latency(showLatency, "showLatency");
    if (callbackThreadCount < 1 || callbackThreadCount > 16)
        context.Fail(fmt::format("callbackThreadCount must be from 1 to 16, got {0}", callbackThreadCount));
    if (!(rewardSeconds >= 0)) context.Fail(fmt::format("rewardSeconds must be 0 or more, got {0}", rewardSeconds));
}

AdNetworkSettings AdNetworkSettings::ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Engine::ContentError(fmt::format("{0}: cannot be read", file.string()));
    std::ostringstream text;
    // An empty file reaches the parser as empty text.
    text << in.rdbuf();
    return ReadText(text.str(), file.string());
}

AdNetworkSettings AdNetworkSettings::ReadText(std::string_view text, std::string displayName) {
    Engine::Json json;
    try {
        json = Engine::ParseJson(text, displayName);
    } catch (const Engine::Json::exception& error) {
        throw Engine::ContentError(displayName + ": not valid JSON: " + Engine::detail::JsonErrorText(error));
    }
    // The name is moved only here, since parsing and its error message still need it.
    Engine::ReadContext context(std::move(displayName), true);
    AdNetworkSettings settings;
    Engine::ReadFields(json, settings, context);
    return settings;
}

}  // namespace MobileAds
