#pragma once
// Someone in front of the screen when a test ad comes up: looks at it for a moment (for a
// rewarded ad, until its reward has come), then taps its close button through synthetic input,
// as a person would. Bots and tests ask it every frame before they touch the game.
#include "MobileAds/AdNetwork.h"

namespace MobileAds {

class TestAdViewer {
public:
    explicit TestAdViewer(float lookSeconds = 1.5f) : lookSeconds(lookSeconds) {}

    // Once per frame, on the main thread. True while a full-screen ad is on screen (or the tap on
    // its close button is still on its way): leave the game alone until it returns false.
    bool Update();

    int AdsClosed() const { return closed; }

    // The finger it taps with, apart from any a bot uses for the game.
    static constexpr long long FINGER_ID = 7001;

private:
    float lookSeconds;
    int watching = 0;  // the show request's id of the ad being looked at
    float looked = 0;
    bool fingerDown = false;
    int closed = 0;
    AdScreen screen;  // kept from frame to frame, so looking allocates nothing
};

}  // namespace MobileAds
