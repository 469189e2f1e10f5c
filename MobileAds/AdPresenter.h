#pragma once
// The ad screen: draws the full-screen "Test ad" overlay and the banner strips over the game, and
// takes the viewer's taps on them. It also gives the network its frame: every frame it lets the
// network deliver what is due (Frames and Manual timing) or the callbacks that belong to the main
// loop (Free timing), before anything else of the ad screen happens.
//
// It lives on a "MobileAds" object that Initialize makes in the current world and keeps across
// scene changes. A rewarded ad grants its reward once it has been on screen for the network's
// rewardSeconds; closing it earlier grants none. The close button is in the top right corner.
//
// A full-screen ad holds the pointer from the frame it is first drawn until it is closed and the
// touch that closed it has ended: the game under it reads no touch, as on a phone, where the ad
// covers the game's view. Banners take only the taps on their strips.
#include <memory>

#include "Engine/Core/Math.h"
#include "Engine/Input/PointerCapture.h"
#include "Engine/Render/Renderer.h"
#include "MobileAds/AdNetwork.h"

namespace MobileAds {

// A rectangle in screen pixels with the origin at the bottom left, y up: where input reads taps.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;

    bool Contains(Engine::Vector2 point) const {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
    Engine::Vector2 Center() const { return {x + width / 2, y + height / 2}; }
};

namespace AdLayout {
// The full-screen ad's close button (what a tap must hit), on a screen of that size.
ScreenRect CloseButton(int screenWidth, int screenHeight);
// The strip a banner covers at that edge.
ScreenRect Banner(AdPosition position, int screenWidth, int screenHeight);
}  // namespace AdLayout

class AdPresenter final : public Engine::Renderer {
public:
    // Above everything else drawn in screen space.
    static constexpr int SORTING_ORDER = 1 << 24;

    // Puts the ad screen into the current world, once, and points it at the network. Main thread.
    static void Attach(std::shared_ptr<detail::NetworkCore> network);
    // The ad screen of the current world, or nullptr.
    static AdPresenter* Live();

    Engine::RenderSpace Space() const override { return Engine::RenderSpace::Screen; }
    void Draw(Engine::DrawContext& context) const override;

    // What the last frame showed, and how long the full-screen ad on it has been there.
    const AdScreen& Shown() const { return screen; }
    float SecondsOnScreen() const { return secondsOnScreen; }

protected:
    void Update() override;
    void OnDisable() override;

private:
    void DrawFullScreen(Engine::DrawContext& context, const FullScreenAdView& ad) const;
    void DrawBanner(Engine::DrawContext& context, const BannerStrip& banner) const;

    std::shared_ptr<detail::NetworkCore> network;
    AdScreen screen;
    int onScreenId = 0;
    float secondsOnScreen = 0;
    Engine::PointerCapture capture;
};

}  // namespace MobileAds
