/*
 * Plays a person in front of a full-screen ad, one step per frame: notice a new ad by its id, add
 * up the time spent looking, press the close button, lift a frame later. The pending lift is
 * handled before the ad state is read, so a press is released even when the ad has already gone.
 */
#include "MobileAds/TestAdViewer.h"

#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/Screen.h"
#include "MobileAds/AdNetwork.h"
#include "MobileAds/AdPresenter.h"

namespace MobileAds {

bool TestAdViewer::Update() {
    Engine::InputState& input = Engine::Input::Live();
    const ScreenRect close = AdLayout::CloseButton(Engine::Screen::Width(), Engine::Screen::Height());
    if (fingerDown) {
        // Lifted one frame after it went down: a tap.
        if (input.TouchSupported())
            input.FingerUp(FINGER_ID);
        else
            input.MouseUp(Engine::MouseButton::Left);
        fingerDown = false;
        ++closed;
        return true;
    }
    AdNetwork::Current().Screen(screen);
    if (!screen.fullScreen) {
        watching = 0;
        return false;
    }
    if (screen.fullScreen->id != watching) {
        watching = screen.fullScreen->id;
        looked = 0;
        return true;
    }
    // Unscaled time keeps counting when the game's time scale is zero.
    looked += Engine::Time::UnscaledDeltaTime();
    const bool rewardComing = screen.fullScreen->offersReward && !screen.fullScreen->rewardGranted;
    if (looked < lookSeconds || rewardComing) return true;
    if (input.TouchSupported()) {
        input.FingerDown(FINGER_ID, close.Center());
    } else {
        input.MouseMove(close.Center());
        input.MouseDown(Engine::MouseButton::Left);
    }
    fingerDown = true;
    return true;
}

}  // namespace MobileAds
