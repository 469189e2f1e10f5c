#pragma once
// Starting the ad SDK.
#include <functional>

#include "MobileAds/AdTypes.h"

namespace MobileAds {

// Starts the SDK on the current network: the ad screen (full-screen ads and banners, drawn by the
// engine) joins the current world, which must exist. onComplete runs once on a callback thread.
// Main thread; calling it again only reports completion again.
void Initialize(std::function<void(const InitializationStatus&)> onComplete);

}  // namespace MobileAds
