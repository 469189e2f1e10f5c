// The demo scene, drawn headless as `linkpaint --headless --scene Demo --frames 120 --screenshot`
// draws it, checked at places whose content is known: each feature the demo shows must be there.
#include <gtest/gtest.h>

#include "App/DemoScroll.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Assets/Scene.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/MainLoop.h"
#include "Engine/Render/RenderComponents.h"
#include "Engine/Render/RenderStage.h"
#include "Tests/Render/RenderTesting.h"

using namespace Engine;
using namespace RenderTesting;

namespace {

class DemoScreenshot : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterRenderComponents();
        Demo::RegisterComponents();
        Resources::UnloadAll();  // the scrolling material starts from its authored offset
        World world;
        LogCapture log;
        ASSERT_TRUE(SceneManager::LoadScene("Scenes/Demo"));
        auto backend = RenderBackend::Offscreen(540, 960);
        RenderStage stage(world, *backend, RenderStage::Frames::OnlyScreenshots);
        stage.ScreenshotAt(120, TestFolder() / "demo.png");
        MainLoop::RunHeadless(world, 120, 1.0 / 60);
        ASSERT_TRUE(stage.ScreenshotWritten());

        SDL_Surface* loaded = IMG_Load((TestFolder() / "demo.png").string().c_str());
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        shot.width = rgba->w;
        shot.height = rgba->h;
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x) {
                const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + 4 * x;
                shot.pixels.push_back({p[0], p[1], p[2], p[3]});
            }
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(loaded);
        Resources::UnloadAll();
    }

    // The demo's camera sees 16 units of height: 60 pixels a unit, the origin at the centre.
    static Pixel At(float x, float y) {
        return shot.At(static_cast<int>(270 + 60 * x), static_cast<int>(480 - 60 * y));
    }
    template <class Test>
    static int CountAround(float x, float y, float radius, Test&& test) {
        int count = 0;
        for (float dy = -radius; dy <= radius; dy += 1.0f / 60)
            for (float dx = -radius; dx <= radius; dx += 1.0f / 60) count += test(At(x + dx, y + dy)) ? 1 : 0;
        return count;
    }
    static bool Reddish(Pixel p) { return p.r > 180 && p.g < 130 && p.b < 130; }
    static bool Bluish(Pixel p) { return p.b > 200 && p.r < 140; }
    static bool Greyish(Pixel p) {
        return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) < 30 && std::min({p.r, p.g, p.b}) > 150;
    }
    // The scrolling pattern: light, a little blue.
    static bool Pattern(Pixel p) { return p.r > 190 && p.g > 200 && p.b > 220 && p.b >= p.r; }

    static Image shot;
};

Image DemoScreenshot::shot;

TEST_F(DemoScreenshot, IsTheWindowsSize) {
    EXPECT_EQ(shot.width, 540);
    EXPECT_EQ(shot.height, 960);
}

TEST_F(DemoScreenshot, SpritesOverlapInDrawOrder) {
    // The square (order 1) covers the circle (order 0) where they overlap.
    EXPECT_TRUE(Bluish(At(-2.62f, 5.1f))) << Describe(At(-2.62f, 5.1f));
    // The star covers the diamond: the same order, and the star is newer.
    const Pixel tie = At(1.8f, 5.1f);
    EXPECT_TRUE(tie.b > tie.g + 60 && tie.r > tie.g) << Describe(tie);
}

TEST_F(DemoScreenshot, TheMaskHidesWhatStandsOutsideMaskedUnderIt) {
    EXPECT_TRUE(Reddish(At(-2.65f, 0.6f)));  // on the board: shown
    EXPECT_TRUE(Reddish(At(-2.65f, 2.7f)));  // the part below the board's edge
    EXPECT_TRUE(Pattern(At(-2.65f, 3.1f)));  // the part above it, under the mask
    EXPECT_TRUE(Pattern(At(-2.65f, 3.7f)));  // wholly under the mask
    EXPECT_TRUE(Bluish(At(-1.15f, 3.7f)));   // inside-masked: shown under the mask
    EXPECT_FALSE(Bluish(At(-1.15f, 0.6f)));  // ... and hidden on the board
}

TEST_F(DemoScreenshot, ThePictureFillsFromPaleToFullColour) {
    // The roofs: pale grey untouched, red filled, in between half way.
    const Pixel untouched = At(-2.8f, -1.83f), half = At(0, -1.83f), filled = At(2.8f, -1.83f);
    EXPECT_TRUE(Greyish(untouched)) << Describe(untouched);
    EXPECT_TRUE(Reddish(filled)) << Describe(filled);
    EXPECT_GT(half.r - half.g, 20) << Describe(half);
    EXPECT_LT(half.r - half.g, filled.r - filled.g);
}

TEST_F(DemoScreenshot, TheLineRunsThroughItsGradient) {
    EXPECT_TRUE(Reddish(At(0.8f, 0.32f))) << Describe(At(0.8f, 0.32f));
    const Pixel middle = At(2.3f, 1.2f);
    EXPECT_TRUE(middle.r > 200 && middle.g > 150 && middle.b < 120) << Describe(middle);
    EXPECT_TRUE(Bluish(At(3.8f, 2.08f))) << Describe(At(3.8f, 2.08f));
}

TEST_F(DemoScreenshot, TheBurstIsInFlight) {
    const int warm = CountAround(2.3f, 3.1f, 1.3f, [](Pixel p) { return p.r > 220 && p.g > 100 && p.b < 150; });
    EXPECT_GT(warm, 300);
}

TEST_F(DemoScreenshot, TextIsDrawn) {
    const int ink = CountAround(0, 7.2f, 0.4f, [](Pixel p) { return p.r < 90 && p.g < 90 && p.b < 120; });
    EXPECT_GT(ink, 300);
}

TEST_F(DemoScreenshot, TheBackgroundPatternFillsTheRest) {
    EXPECT_TRUE(Pattern(At(-4.2f, -7.5f)));
    EXPECT_TRUE(Pattern(At(4.2f, 7.5f)));
}

}  // namespace
