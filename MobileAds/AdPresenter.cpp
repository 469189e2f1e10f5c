/*
 * Runs the ad screen once per frame. Update lets the network deliver, copies its state into
 * screen, then handles reward time and taps; Draw paints from that same copy. Layout rectangles
 * have their origin at the bottom left, like the pointer, while drawing counts y from the top, so
 * each shape is flipped on its way to the draw list. Taps and drawing share the AdLayout
 * functions, which keeps what is seen and what can be hit in one place.
 */
#include "MobileAds/AdPresenter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/World.h"
#include "Engine/Render/Screen.h"
#include "MobileAds/BannerView.h"
#include "MobileAds/NetworkCore.h"

namespace MobileAds {

namespace {

// The one presenter that Attach and Live look up; when Get gives null, Attach builds a new one.
Engine::Handle<AdPresenter> live;

// Uses the shorter side, so turning the device keeps the size. 1080 x 1920 gives 118.8, rounded to
// 119; 320 x 480 gives 35, raised to the minimum of 48.
float CloseButtonSize(int screenWidth, int screenHeight) {
    return std::max(48.0f, std::round(std::min(screenWidth, screenHeight) * 0.11f));
}

// Screen rectangle (origin bottom left) to a quad of target pixels (origin top left).
std::array<Engine::DrawVertex, 4> Quad(const ScreenRect& r, float targetHeight, Engine::Color color) {
    // Flips y: on a target 1000 high, a strip at y 0 with height 100 runs from 900 down to 1000.
    const float top = targetHeight - (r.y + r.height);
    const float bottom = targetHeight - r.y;
    return {Engine::DrawVertex{{r.x, top}, {}, color}, Engine::DrawVertex{{r.x + r.width, top}, {}, color},
            Engine::DrawVertex{{r.x + r.width, bottom}, {}, color}, Engine::DrawVertex{{r.x, bottom}, {}, color}};
}

void FillRect(Engine::DrawContext& context, const ScreenRect& r, Engine::Color color) {
    const auto quad = Quad(r, context.TargetSize().y, color);
    context.List().AddPolygon({}, quad);
}

// A bar of the given length and thickness through centre (target pixels), turned by degrees.
void Bar(Engine::DrawContext& context, Engine::Vector2 centre, float length, float thickness, float degrees,
         Engine::Color color) {
    const float a = degrees * 3.14159265f / 180;
    // Both vectors are half extents, so centre plus and minus them spans the full length and
    // thickness. The corners below are listed in order around the bar; another order would make
    // the outline cross itself.
    const Engine::Vector2 along{std::cos(a) * length / 2, std::sin(a) * length / 2};
    const Engine::Vector2 across{-std::sin(a) * thickness / 2, std::cos(a) * thickness / 2};
    const std::array<Engine::DrawVertex, 4> quad{
        Engine::DrawVertex{centre - along - across, {}, color}, Engine::DrawVertex{centre + along - across, {}, color},
        Engine::DrawVertex{centre + along + across, {}, color}, Engine::DrawVertex{centre - along + across, {}, color}};
    context.List().AddPolygon({}, quad);
}

void Disc(Engine::DrawContext& context, Engine::Vector2 centre, float radius, Engine::Color color) {
    // Corners stand 15 degrees apart on the circle, so the flat sides fall short of the true
    // radius by less than 1 percent.
    constexpr int Sides = 24;
    std::array<Engine::DrawVertex, Sides> corners{};
    for (int i = 0; i < Sides; ++i) {
        const float a = 2 * 3.14159265f * static_cast<float>(i) / Sides;
        corners[static_cast<std::size_t>(i)] = {
            {centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius}, {}, color};
    }
    context.List().AddPolygon({}, corners);
}

void Text(Engine::DrawContext& context, std::string_view text, float pixels, Engine::Vector2 origin,
          Engine::Color color, Engine::Vector2 pivot = {0.5f, 0.5f}) {
    // Sizes under 2 pixels are skipped and those above 512 are capped. The ad unit line, at 0.018
    // of the height, disappears on targets lower than about 111 pixels.
    if (pixels < 2) return;
    context.List().AddText(text,
                           {{}, static_cast<int>(std::lround(std::min(pixels, 512.0f))), color, origin, pivot, 0});
}

// Written from a buffer on the stack, not a string: these lines come in frames of play, which ask
// for no memory. (A line longer than the buffer's own room would still take some.)
template <class... Args>
void LogInfo(fmt::format_string<Args...> format, Args&&... args) {
    fmt::memory_buffer line;
    fmt::format_to(std::back_inserter(line), format, std::forward<Args>(args)...);
    Engine::Log::Info({line.data(), line.size()});
}

// Wording for the screen and the log, with a space in "Rewarded interstitial" where ToString in
// AdTypes.cpp has none.
std::string_view FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded: return "Rewarded";
        case AdFormat::Interstitial: return "Interstitial";
        case AdFormat::RewardedInterstitial: return "Rewarded interstitial";
        case AdFormat::Banner: return "Banner";
    }
    return "";
}

}  // namespace

namespace AdLayout {

// On 1080 x 1920 the size is 119 and the margin 42, which puts the lower left corner at 919, 1759.
ScreenRect CloseButton(int screenWidth, int screenHeight) {
    const float size = CloseButtonSize(screenWidth, screenHeight);
    const float margin = std::round(size * 0.35f);
    return {static_cast<float>(screenWidth) - margin - size, static_cast<float>(screenHeight) - margin - size, size,
            size};
}

ScreenRect Banner(AdPosition position, int screenWidth, int screenHeight) {
    const auto height = static_cast<float>(BannerView::SmartBannerHeight(screenWidth, screenHeight));
    const float y = position == AdPosition::Top ? static_cast<float>(screenHeight) - height : 0.0f;
    return {0, y, static_cast<float>(screenWidth), height};
}

}  // namespace AdLayout

void AdPresenter::Attach(std::shared_ptr<detail::NetworkCore> network) {
    if (Engine::World::CurrentOrNull() == nullptr) {
        Engine::Log::Warning("MobileAds: no world to draw ads in; full-screen ads and banners stay invisible");
        return;
    }
    // A repeated call only swaps the network; a second presenter would advance it and read taps
    // twice.
    if (AdPresenter* presenter = live.Get()) {
        presenter->network = std::move(network);
        return;
    }
    Engine::GameObject& object = Engine::GameObject::Create("MobileAds");
    AdPresenter& presenter = object.AddComponent<AdPresenter>();
    presenter.network = std::move(network);
    presenter.sortingOrder = SORTING_ORDER;
    Engine::GameObject::DontDestroyOnLoad(object);
    live = &presenter;
}

AdPresenter* AdPresenter::Live() { return live.Get(); }

void AdPresenter::Update() {
    if (!network) return;
    // The network's frame comes first, so what it delivers shows in this frame.
    if (network->Timing() == AdNetwork::Timing::Free)
        network->RunMainThreadCallbacks();
    else
        network->Advance(Engine::Time::RealtimeSinceStartup());
    // Read after delivery, so the tests below and Draw see this frame's state.
    network->Screen(screen);

    const int width = Engine::Screen::Width();
    const int height = Engine::Screen::Height();
    if (screen.fullScreen) {
        const FullScreenAdView& ad = *screen.fullScreen;
        // A new id restarts the clock at 0, leaving out the frame time from before the ad
        // appeared. As 0 means no ad here, an ad's own id must differ from 0 for its start to be
        // noticed.
        if (ad.id != onScreenId) {
            onScreenId = ad.id;
            secondsOnScreen = 0;
            LogInfo("MobileAds: test ad on screen: {0} \"{1}\"", FormatName(ad.format), ad.adUnitId);
        } else {
            // Unscaled time, so a game that slows or pauses its own clock does not hold up the
            // reward.
            secondsOnScreen += Engine::Time::UnscaledDeltaTime();
        }
        // Tested before the close tap: when both fall in one frame, the reward is granted first.
        // The rewardGranted flag keeps later frames from granting again, and a rewardSeconds of 0
        // grants in the first frame.
        if (ad.offersReward && !ad.rewardGranted && secondsOnScreen >= network->Settings().rewardSeconds)
            network->GrantReward();
        // Order matters in this condition: Close is called only for a press inside the button, and
        // the line is logged only if it returns true.
        if (capture.PointerPressed() && AdLayout::CloseButton(width, height).Contains(capture.PointerPosition()) &&
            network->Close())
            LogInfo("MobileAds: test ad closed after {0:.2f} s", secondsOnScreen);
        // Granting or closing may have changed the state, so it is read again for Draw and for the
        // pointer hold. The reference ad points into screen and must not be used past this call.
        network->Screen(screen);
        capture.Hold(screen.fullScreen.has_value());
        return;
    }
    capture.Hold(false);
    // Cleared so that the next full-screen ad starts its time from 0, whatever its id.
    onScreenId = 0;
    secondsOnScreen = 0;
    if (!capture.PointerPressed()) return;
    // One press taps at most one banner, the first in the list whose strip contains it.
    for (const BannerStrip& banner : screen.banners) {
        if (AdLayout::Banner(banner.position, width, height).Contains(capture.PointerPosition())) {
            network->TapBanner(banner.position);
            break;
        }
    }
}

void AdPresenter::OnDisable() {
    // An ad screen that stops looking at the network no longer covers the game.
    capture.Hold(false);
}

void AdPresenter::Draw(Engine::DrawContext& context) const {
    // Banners go first so that the full-screen overlay covers them.
    for (const BannerStrip& banner : screen.banners) DrawBanner(context, banner);
    if (screen.fullScreen) DrawFullScreen(context, *screen.fullScreen);
}

void AdPresenter::DrawBanner(Engine::DrawContext& context, const BannerStrip& banner) const {
    const Engine::Vector2 size = context.TargetSize();
    const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
    // Laid out from the target's size, while Update tests taps against Engine::Screen's; the two
    // must agree for taps to land on the strip drawn here.
    const ScreenRect strip = AdLayout::Banner(banner.position, width, height);
    FillRect(context, strip, {0.96f, 0.96f, 0.98f, 1});
    // A thin rule on the side that faces the game.
    const float rule = std::max(1.0f, strip.height * 0.04f);
    // The inner side is the lower edge of a top strip and the upper edge of a bottom one. A bottom
    // strip 150 high has a rule of 6, from y 144 to 150.
    FillRect(context,
             {strip.x, banner.position == AdPosition::Top ? strip.y : strip.y + strip.height - rule, strip.width, rule},
             {0.72f, 0.74f, 0.8f, 1});
    // Text takes target pixels and does not flip y as FillRect does. For a bottom strip 150 high
    // on a 1920 target this is 1845.
    const float middle = size.y - (strip.y + strip.height / 2);
    Text(context, "Test ad", strip.height * 0.36f, {strip.height * 0.4f, middle}, {0.2f, 0.22f, 0.3f, 1}, {0, 0.5f});
    Text(context, "Banner", strip.height * 0.28f, {size.x - strip.height * 0.4f, middle}, {0.45f, 0.47f, 0.55f, 1},
         {1, 0.5f});
}

void AdPresenter::DrawFullScreen(Engine::DrawContext& context, const FullScreenAdView& ad) const {
    const Engine::Vector2 size = context.TargetSize();
    const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
    FillRect(context, {0, 0, size.x, size.y}, {0.07f, 0.08f, 0.11f, 0.97f});
    // The panel covers 0.34 to 0.66 of the height, the same span from either end, so the text
    // positions below, counted from the top, fall inside it.
    FillRect(context, {size.x * 0.08f, size.y * 0.34f, size.x * 0.84f, size.y * 0.32f}, {0.16f, 0.18f, 0.25f, 1});

    Text(context, "Test ad", size.y * 0.07f, {size.x / 2, size.y * 0.42f}, {1, 1, 1, 1});
    Text(context, FormatName(ad.format), size.y * 0.03f, {size.x / 2, size.y * 0.49f}, {0.78f, 0.8f, 0.88f, 1});
    Text(context, ad.adUnitId, size.y * 0.018f, {size.x / 2, size.y * 0.535f}, {0.55f, 0.58f, 0.66f, 1});
    if (ad.offersReward) {
        // The network is set here, since Update fills screen only when it has one. Rounding up
        // keeps the countdown from reaching 0 early: after 0.8 of 5 seconds, 4.2 are left and the
        // line says 5.
        const float left = std::max(0.0f, network->Settings().rewardSeconds - secondsOnScreen);
        const std::string line = ad.rewardGranted ? std::string("Reward earned")
                                                  : fmt::format("Reward in {0} s", static_cast<int>(std::ceil(left)));
        Text(context, line, size.y * 0.03f, {size.x / 2, size.y * 0.60f}, {1, 0.8f, 0.3f, 1});
    }

    const ScreenRect close = AdLayout::CloseButton(width, height);
    // Disc and Bar take target pixels, so the centre is flipped here.
    const Engine::Vector2 centre{close.x + close.width / 2, size.y - (close.y + close.height / 2)};
    // The disc fits inside the square that takes taps, so the square's corners outside it close
    // the ad too.
    Disc(context, centre, close.width / 2, {0.92f, 0.93f, 0.96f, 1});
    const Engine::Color cross{0.12f, 0.13f, 0.17f, 1};
    Bar(context, centre, close.width * 0.5f, close.width * 0.09f, 45, cross);
    Bar(context, centre, close.width * 0.5f, close.width * 0.09f, -45, cross);
}

}  // namespace MobileAds
