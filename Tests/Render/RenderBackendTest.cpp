#include <gtest/gtest.h>

#include <filesystem>

#include "Engine/Core/Log.h"
#include "Engine/Core/MainLoop.h"
#include "Engine/Render/RenderStage.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Tests/Render/RenderTesting.h"

using namespace Engine;
using namespace RenderTesting;

namespace {

struct Backend : RenderScene {
    SpriteRenderer& Show(std::shared_ptr<Sprite> sprite, Vector3 position) {
        auto& renderer = Object("Sprite", position).AddComponent<SpriteRenderer>();
        renderer.sprite = std::move(sprite);
        return renderer;
    }
};

TEST_F(Backend, EachImageAndLookIsLoadedOnce) {
    const auto sprite = MakeSprite("Once", 10, 10, [](int, int) { return Pixel{0, 200, 0, 255}; });
    Show(sprite, {-2, 0, 0});
    Show(sprite, {2, 0, 0});
    Render();
    Render();
    EXPECT_EQ(backend->TextureCount(), 1);
    auto& pale = Show(sprite, {0, 2, 0});
    pale.material = std::make_shared<Material>(std::string(Effects::Fade));
    pale.material->SetFloat(MaterialProperties::FadeAmount, 1);
    Render();
    EXPECT_EQ(backend->TextureCount(), 2);
}

TEST_F(Backend, AnImageThatCannotBeLoadedIsReportedOnceAndDrawsNothing) {
    const auto broken = MakeSprite("Vanishing", 10, 10, [](int, int) { return Pixel{0, 200, 0, 255}; });
    std::filesystem::remove(broken->File());
    Show(broken, {-2, 0, 0});
    Show(WhiteSquare(), {2, 0, 0});
    LogCapture log;
    Render();
    Render();
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("Vanishing.png could not be loaded"), std::string::npos);
    EXPECT_TRUE(Near(At(-2, 0), Background));
    EXPECT_TRUE(Near(At(2, 0), {255, 255, 255, 255}));
}

TEST_F(Backend, AScreenshotHoldsThePixelsThatWereDrawn) {
    Show(WhiteSquare(), {0, 0, 0}).color = {0.2f, 0.6f, 1, 1};
    Render();
    const auto file = TestFolder() / "shot.png";
    ASSERT_TRUE(backend->SavePng(file));
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(rgba->w, 100);
    EXPECT_EQ(rgba->h, 100);
    for (const auto& [x, y] : {std::pair{50, 50}, std::pair{10, 10}, std::pair{55, 45}}) {
        const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + 4 * x;
        EXPECT_EQ((Pixel{p[0], p[1], p[2], p[3]}), image.At(x, y)) << x << ", " << y;
    }
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
}

TEST_F(Backend, AScreenshotThatCannotBeWrittenSaysWhy) {
    LogCapture log;
    Render();
    EXPECT_FALSE(backend->SavePng(TestFolder() / "no such folder" / "shot.png"));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(Backend, HeadlessStagesDrawOnlyTheFrameTheyWrite) {
    Show(WhiteSquare(), {0, 0, 0});
    const auto file = TestFolder() / "frame3.png";
    std::filesystem::remove(file);
    LogCapture log;
    RenderStage stage(world, *backend, RenderStage::Frames::OnlyScreenshots);
    stage.ScreenshotAt(3, file);
    MainLoop::RunHeadless(world, 2, 0.1);
    EXPECT_EQ(stage.FrameCount(), 2);
    EXPECT_TRUE(stage.LastFrame().Commands().empty());  // nothing built yet
    EXPECT_FALSE(std::filesystem::exists(file));
    MainLoop::RunHeadless(world, 2, 0.1);
    EXPECT_TRUE(stage.ScreenshotWritten());
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(stage.LastFrame().Commands().size(), 1u);
}

TEST_F(Backend, AWindowStageDrawsEveryFrameAndStepsAsideWhenDestroyed) {
    bool earlierStageRan = false;
    world.renderStage = [&] { earlierStageRan = true; };
    Show(WhiteSquare(), {0, 0, 0});
    {
        RenderStage stage(world, *backend, RenderStage::Frames::Every);
        world.Step(0.1);
        EXPECT_EQ(stage.LastFrame().Commands().size(), 1u);
        EXPECT_TRUE(Near(backend->ReadPixels().At(50, 50), {255, 255, 255, 255}));
        EXPECT_FALSE(earlierStageRan);
    }
    world.Step(0.1);
    EXPECT_TRUE(earlierStageRan);
}

TEST(RenderStageScreen, TheScreenTakesTheTargetsSize) {
    World world;
    auto backend = RenderBackend::Offscreen(320, 200);
    RenderStage stage(world, *backend, RenderStage::Frames::Every);
    EXPECT_EQ(Screen::Width(), 320);
    EXPECT_EQ(Screen::Height(), 200);
    EXPECT_TRUE(backend->IsSoftware());
}

}  // namespace
