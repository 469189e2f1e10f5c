/*
 * The three logging operations have empty bodies, so their arguments are ignored.
 */
#include "Scripts/Services/AnalyticsManager.h"

namespace Services {

void AnalyticsManager::LogLevelCompleted(int) {}
void AnalyticsManager::LogRewardedAdEvent(const std::string&) {}
void AnalyticsManager::LogInterstitialAdEvent() {}

}  // namespace Services
