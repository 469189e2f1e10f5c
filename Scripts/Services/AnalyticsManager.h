#pragma once
// The place for an analytics integration, on the game controller's object. None is part of the
// game, so every operation does nothing; the controller keeps the component but calls none of them.
#include <string>

#include "Engine/Assets/Fields.h"
#include "Engine/Core/Component.h"

namespace Services {

class AnalyticsManager : public Engine::Component {
public:
    // Authored.
    std::string devKey;
    std::string appleAppId;

    void LogLevelCompleted(int level);
    void LogRewardedAdEvent(const std::string& placementId);
    void LogInterstitialAdEvent();

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<AnalyticsManager>("AnalyticsManager", Field("devKey", &AnalyticsManager::devKey),
                                                  Field("appleAppId", &AnalyticsManager::appleAppId));
    }

protected:
    void Start() override {}
};

}  // namespace Services
