#pragma once
// One full-screen format's cache (the ready list, the ad of the latest request while it loads, the
// time of the last attempt) and its rules (where the configuration keeps its cache limit and unit
// id, the least time between two requests). The ads service keeps one slot per format, under its
// lock; the slot never calls the SDK, so nothing it does can wait for an SDK thread.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/Services/AdmobConfig.h"

namespace Services {

// So that the first load of a format is never held back by its spacing.
inline constexpr double NO_LOAD_YET = -100;

// What a request that the rules let go out needs: the unit id, and how many ads were ready then.
struct SlotRequest {
    std::string unitId;
    std::size_t ready = 0;
};

template <class Ad>
struct AdSlot {
    using AdPtr = std::shared_ptr<Ad>;

    AdSlot(int AdmobConfig::*cacheLimit, std::optional<std::string> AdsConfig::*unitId, double spacing,
           bool AdmobConfig::*enabled = nullptr)
        : cacheLimit(cacheLimit), unitId(unitId), spacing(spacing), enabled(enabled) {}

    // The rules, fixed for the slot's life.
    int AdmobConfig::*cacheLimit;
    std::optional<std::string> AdsConfig::*unitId;
    // The least real time between two attempts; exactly this much is enough. 0: no spacing, and
    // attempts are not timed.
    double spacing;
    // A switch that must be on for any request; none: always on.
    bool AdmobConfig::*enabled;

    std::vector<AdPtr> ready;
    AdPtr loading;  // the ad of the latest request, until it loads or fails
    double lastAttempt = NO_LOAD_YET;

    // A request when the rules let one go out at `now` (counted as an attempt), else none. `ids` are
    // the unit ids in use: the built-in test ids or the authored ones.
    std::optional<SlotRequest> BeginRequest(const AdmobConfig& config, const AdsConfig& ids, double now) {
        if (enabled && !(config.*enabled)) return std::nullopt;
        if (spacing > 0 && now - lastAttempt < spacing) return std::nullopt;
        if (static_cast<long long>(ready.size()) >= config.*cacheLimit) return std::nullopt;
        if (spacing > 0) lastAttempt = now;
        const std::optional<std::string>& id = ids.*unitId;
        return SlotRequest{id ? *id : std::string(), ready.size()};
    }

    // The oldest ready ad, taken out; nullptr when none is ready.
    AdPtr TakeFirst() {
        if (ready.empty()) return nullptr;
        AdPtr first = std::move(ready.front());
        ready.erase(ready.begin());
        return first;
    }

    // A load reported success: the latest request's ad is ready (it need not be the one that
    // loaded; a slot whose ad failed meanwhile stays empty).
    void PromoteLoading() {
        if (loading) ready.push_back(std::exchange(loading, nullptr));
    }
};

}  // namespace Services
