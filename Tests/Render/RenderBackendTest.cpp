#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "Engine/Core/Log.h"
#include "Engine/Core/MainLoop.h"
#include "Engine/Render/Clipping.h"
#include "Engine/Render/RenderStage.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Render/ScaledTextures.h"
#include "Tests/Render/RenderTesting.h"
#include "Tests/Support/AllocationCount.h"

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

// A sprite shown larger than its image draws from a copy at that size, kept while it is shown
// and made again only when the size changes; a sprite that grows frame by frame keeps no more
// than the last few sizes, and none stay once nothing is shown.
TEST_F(Backend, CopiesAtTheSizesShownAreKeptWhileShownAndDroppedAfter) {
    const auto sprite = MakeSprite("Grown", 4, 4, [](int x, int) {
        return x < 2 ? Pixel{255, 0, 0, 255} : Pixel{0, 0, 255, 255};
    });
    auto& renderer = Show(sprite, {});
    renderer.gameObject().SetLocalScale({5, 5, 1});
    Render();
    Render();
    EXPECT_EQ(backend->ScaledCount(), 1);
    EXPECT_TRUE(Near(At(-0.5f, 0), Pixel{255, 0, 0, 255})) << Describe(At(-0.5f, 0));
    EXPECT_TRUE(Near(At(0.5f, 0), Pixel{0, 0, 255, 255})) << Describe(At(0.5f, 0));
    for (int frame = 0; frame < 40; ++frame) {
        renderer.gameObject().SetLocalScale({5 + 0.1f * static_cast<float>(frame), 5, 1});
        Render();
    }
    EXPECT_LE(backend->ScaledCount(), ScaledTextures::IdleFrames + 1);
    EXPECT_GE(backend->ScaledCount(), 1);
    renderer.SetEnabled(false);
    for (int frame = 0; frame <= ScaledTextures::IdleFrames + 1; ++frame) Render();
    EXPECT_EQ(backend->ScaledCount(), 0);
}

// A sprite whose size animates (a token growing in) needs a copy at a new size every frame; the
// copies take the textures of those just dropped, so the frame asks SDL for none (a new texture
// each frame was five).
TEST_F(Backend, ASpriteWhoseSizeAnimatesDrawsIntoTheTexturesOfDroppedCopies) {
    const auto sprite = MakeSprite("Pulsing", 4, 4, [](int x, int) {
        return x < 2 ? Pixel{255, 0, 0, 255} : Pixel{0, 0, 255, 255};
    });
    auto& renderer = Show(sprite, {});
    const auto frameAt = [&](int pixels) {
        renderer.gameObject().SetLocalScale({0.1f * static_cast<float>(pixels), 0.1f * static_cast<float>(pixels), 1});
        backend->Draw(list, builder.Build({100, 100}, list));
    };
    // Sides of 57 to 64 pixels share one size class.
    constexpr std::array<int, 8> sides{57, 58, 59, 60, 61, 62, 63, 64};
    for (const int side : sides) frameAt(side);
    const long long before = TestSupport::heapAllocations.load();
    constexpr int Frames = 16;
    for (int frame = 0; frame < Frames; ++frame) frameAt(sides[static_cast<std::size_t>(frame % 8)]);
    EXPECT_LE(TestSupport::heapAllocations.load() - before, Frames);
    EXPECT_GE(backend->ScaledCount(), 1);
    Render();
    EXPECT_TRUE(Near(At(-1, 0), Pixel{255, 0, 0, 255})) << Describe(At(-1, 0));
    EXPECT_TRUE(Near(At(1, 0), Pixel{0, 0, 255, 255})) << Describe(At(1, 0));
}

// A panel with soft edges is copied in two ways, its opaque middle straight and its edges
// blended; switching one texture between them made SDL work out its copying anew twice a frame
// (an allocation each time). The middle is now copied by rows from the image's own texels.
TEST_F(Backend, APanelWithSoftEdgesIsDrawnFrameAfterFrameWithoutAskingForMemory) {
    const auto panel = [](int x, int y) {
        const bool edge = x < 4 || y < 4 || x >= 76 || y >= 76;
        return edge ? Pixel{255, 255, 255, 96} : Pixel{0, 200, 0, 255};
    };
    Show(MakeSprite("Panel", 80, 80, panel, 10), {});
    for (int frame = 0; frame < 3; ++frame) backend->Draw(list, builder.Build({100, 100}, list));
    const long long before = TestSupport::heapAllocations.load();
    for (int frame = 0; frame < 10; ++frame) backend->Draw(list, builder.Build({100, 100}, list));
    EXPECT_EQ(TestSupport::heapAllocations.load() - before, 0);
    Render();
    EXPECT_TRUE(Near(At(0, 0), Pixel{0, 200, 0, 255})) << Describe(At(0, 0));
    EXPECT_TRUE(Near(At(-3.8f, 0), Pixel{96, 96, 96, 255}))
        << "the edge is blended over the black" << Describe(At(-3.8f, 0));
}

// The frame SDL's software renderer draws of triangles (three corners each) over background.
Image SdlDrawing(const std::vector<DrawVertex>& triangles, SDL_Color background) {
    const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> frame(
        SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame.get());
    EXPECT_NE(renderer, nullptr) << SDL_GetError();
    SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, background.a);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const auto byte = [](float c) { return static_cast<Uint8>(std::lround(c * 255)); };
    for (std::size_t i = 0; i + 3 <= triangles.size(); i += 3) {
        std::array<SDL_Vertex, 3> corners{};
        for (std::size_t k = 0; k < 3; ++k) {
            const DrawVertex& v = triangles[i + k];
            corners[k] = {{v.position.x, v.position.y},
                          {byte(v.color.r), byte(v.color.g), byte(v.color.b), byte(v.color.a)},
                          {0, 0}};
        }
        SDL_RenderGeometry(renderer, nullptr, corners.data(), 3, nullptr, 0);
    }
    Image image{100, 100, std::vector<Pixel>(100 * 100)};
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), 400);
    SDL_DestroyRenderer(renderer);
    return image;
}

int PixelsApart(const Image& a, const Image& b) {
    int different = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) different += a.pixels[i] != b.pixels[i];
    return different;
}

// Polygons shaded corner to corner, a fade over the whole frame and a chain link coloured from
// end to end, are blended straight onto the frame, frame after frame without asking for memory
// (SDL made a scratch image for every triangle), and show what SDL's own triangles would.
TEST_F(Backend, ShadedPolygonsAreDrawnAsSdlDrawsThemWithoutAskingForMemory) {
    const auto corner = [](float x, float y, Color colour) { return DrawVertex{{x, y}, {}, colour}; };
    const Color clear{0.2f, 0.1f, 0.3f, 0}, dim{0.2f, 0.1f, 0.3f, 0.7f};
    const Color from{1, 0.8f, 0.1f, 1}, to{0.1f, 0.4f, 0.9f, 0.5f};
    const std::vector<std::vector<DrawVertex>> polygons{
        {corner(-20, -30, clear), corner(120, -30, clear), corner(120, 130, dim), corner(-20, 130, dim)},
        {corner(10.3f, 40.6f, from), corner(80.8f, 52.1f, to), corner(79.4f, 60.9f, to), corner(8.9f, 49.4f, from)},
    };
    list.Clear();
    std::vector<DrawVertex> triangles;
    for (const auto& polygon : polygons) {
        list.AddPolygon({}, polygon);
        triangles.insert(triangles.end(), {polygon[0], polygon[1], polygon[2], polygon[0], polygon[2], polygon[3]});
    }
    const Color background{0.9f, 0.5f, 0.1f, 1};
    for (int frame = 0; frame < 3; ++frame) backend->Draw(list, background);
    const long long before = TestSupport::heapAllocations.load();
    for (int frame = 0; frame < 10; ++frame) backend->Draw(list, background);
    EXPECT_EQ(TestSupport::heapAllocations.load() - before, 0);
    EXPECT_EQ(PixelsApart(backend->ReadPixels(), SdlDrawing(triangles, {230, 128, 26, 255})), 0);
}

// A shaded polygon reaching far past the frame, more than SDL's integers hold, is blended from
// the pieces of it that SDL would have been handed.
TEST_F(Backend, AShadedPolygonFarLargerThanTheFrameIsDrawnFromThePiecesSdlWouldTake) {
    const auto corner = [](float x, float y, Color colour) { return DrawVertex{{x, y}, {}, colour}; };
    const std::array polygon{corner(-4e6f, -3e6f, {1, 0, 0, 0.1f}), corner(5e6f, -2e6f, {0, 1, 0, 0.9f}),
                             corner(3e6f, 6e6f, {0, 0, 1, 0.5f}), corner(-3e6f, 4e6f, {1, 1, 0, 0.3f})};
    list.Clear();
    list.AddPolygon({}, polygon);
    backend->Draw(list, {0, 0, 0, 1});
    const RasterTarget frame{{100, 100}, {0, 0}};
    ASSERT_FALSE(RasterizerTakes(polygon[0], polygon[1], polygon[2], frame));
    std::vector<DrawVertex> pieces;
    FitForRasterizer(polygon[0], polygon[1], polygon[2], frame, pieces);
    FitForRasterizer(polygon[0], polygon[2], polygon[3], frame, pieces);
    const Image ours = backend->ReadPixels();
    EXPECT_EQ(PixelsApart(ours, SdlDrawing(pieces, {0, 0, 0, 255})), 0);
    EXPECT_NE(ours.At(50, 50), (Pixel{0, 0, 0, 255})) << "the middle of the frame is covered";
}

// An image larger than the frame is kept at no more than the frame's size, shape kept, and shows
// the same picture: here 400x300 texels shown 100x75 pixels across a frame of 100x100.
TEST_F(Backend, AnImageLargerThanTheFrameIsKeptAtTheFramesSizeAndShowsTheSamePicture) {
    const auto quarters = [](int x, int y) {
        if (y < 150) return x < 200 ? Pixel{255, 0, 0, 255} : Pixel{0, 255, 0, 255};
        return x < 200 ? Pixel{0, 0, 255, 255} : Pixel{255, 255, 0, 255};
    };
    Show(MakeSprite("Large", 400, 300, quarters, 40), {});
    Render();
    EXPECT_EQ(backend->TextureCount(), 1);
    EXPECT_LE(backend->TextureBytes(), std::int64_t{100} * 75 * 4);
    const std::array<std::pair<Vector2, Pixel>, 4> seen{{{{-2.5f, 2}, {255, 0, 0, 255}},
                                                         {{2.5f, 2}, {0, 255, 0, 255}},
                                                         {{-2.5f, -2}, {0, 0, 255, 255}},
                                                         {{2.5f, -2}, {255, 255, 0, 255}}}};
    for (const auto& [where, colour] : seen)
        EXPECT_TRUE(Near(At(where.x, where.y), colour)) << where.x << ", " << where.y << Describe(At(where.x, where.y));
}

// An image is kept at about the size it is shown; one that grows past what is kept is loaded
// again at its new size, sharp, instead of stretching the small copy.
TEST_F(Backend, AnImageShownLargerThanWhatIsKeptIsLoadedAgainAtItsNewSize) {
    const auto stripes = [](int x, int) { return x % 8 < 4 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 255}; };
    auto& renderer = Show(MakeSprite("Growing", 400, 400, stripes, 40), {});
    renderer.gameObject().SetLocalScale({0.1f, 0.1f, 1});  // 10 pixels across
    Render();
    EXPECT_LE(backend->TextureBytes(), std::int64_t{25} * 25 * 4);
    renderer.gameObject().SetLocalScale({1, 1, 1});  // the frame's width
    Render();
    EXPECT_EQ(backend->TextureCount(), 1);
    EXPECT_GE(backend->TextureBytes(), std::int64_t{100} * 100 * 4);
    // Stripes four texels wide are one pixel wide: neighbours differ, unlike a stretched blur.
    int contrasts = 0;
    for (int x = 10; x < 90; ++x) contrasts += std::abs(image.At(x, 50).r - image.At(x + 1, 50).r) > 64;
    EXPECT_GE(contrasts, 40);
}

// An image grown past the frame and growing on (a hill rising behind a finished picture) keeps
// room to grow: it is not decoded again frame after frame.
TEST_F(Backend, AnImageGrowingPastTheFrameIsNotLoadedAgainEveryFrame) {
    const auto stripes = [](int x, int) { return x % 8 < 4 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 255}; };
    auto& renderer = Show(MakeSprite("Rising", 400, 400, stripes, 40), {});
    float scale = 1.1f;  // a little wider than the frame
    renderer.gameObject().SetLocalScale({scale, scale, 1});
    Render();
    int reloads = 0;
    for (int frame = 0; frame < 12; ++frame) {
        const std::int64_t kept = backend->TextureBytes();
        scale *= 1.03f;
        renderer.gameObject().SetLocalScale({scale, scale, 1});
        Render();
        reloads += backend->TextureBytes() != kept;
    }
    EXPECT_LE(reloads, 1);
    EXPECT_EQ(backend->TextureCount(), 1);
}

// An image not drawn for a few seconds (a finished level's picture) gives its memory back, and
// is loaded again, the same, when it is drawn again.
TEST_F(Backend, AnImageNotDrawnForAFewSecondsIsDroppedAndLoadedAgainWhenShown) {
    auto& renderer = Show(MakeSprite("Resting", 10, 10, [](int, int) { return Pixel{0, 0, 255, 255}; }), {});
    renderer.gameObject().SetLocalScale({3, 3, 1});
    Render();
    EXPECT_EQ(backend->TextureCount(), 1);
    renderer.SetEnabled(false);
    for (int frame = 0; frame < 300; ++frame) Render();
    EXPECT_EQ(backend->TextureCount(), 0);
    EXPECT_EQ(backend->TextureBytes(), 0);
    EXPECT_EQ(backend->ScaledCount(), 0);
    renderer.SetEnabled(true);
    Render();
    EXPECT_EQ(backend->TextureCount(), 1);
    EXPECT_TRUE(Near(At(0, 0), Pixel{0, 0, 255, 255})) << Describe(At(0, 0));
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

// Red grows to the right and green downwards, so a pixel tells which part of the image it shows.
Pixel Gradient(float x, float y, int side) {
    const auto level = [side](float at) { return static_cast<std::uint8_t>(std::lround(255 * at / (side - 1))); };
    return {level(x), level(y), 100, 255};
}

// SDL's rasteriser reads outside a texture once a triangle's area times a texel coordinate leaves
// 32 bits: with large images, large frames, or both. Each case turns the sprite so that it is
// drawn as triangles, and reads back, on a grid over the frame, the part of the image each pixel
// must show.
TEST(LargeDrawing, ATurnedSpriteShowsItsImageWhateverTheSizesOfFrameAndImage) {
    struct Case {
        const char* name;
        int frame;
        int texels;
        float pixelsPerUnit;  // the frame is 10 units high
    };
    const Case cases[] = {
        {"a 4096-texel sprite filling a 540-pixel frame", 540, 4096, 409.6f},
        {"a 4096-texel sprite forty frames across", 100, 4096, 10},
        {"a 512-texel sprite filling a 4150-pixel frame", 4150, 512, 51.2f},
        {"a 512-texel sprite filling a frame of 8192 pixels", 8192, 512, 51.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Screen::SetSize(c.frame, c.frame);
        GameObject& eye = GameObject::Create("Main Camera");
        eye.SetLocalPosition({0, 0, -10});
        auto& camera = eye.AddComponent<Camera>();
        camera.orthographicSize = 5;
        camera.backgroundColor = {0, 0, 0, 1};
        GameObject& object = GameObject::Create("Sprite");
        constexpr float Turn = 30;
        object.SetLocalRotation(Turn);
        auto& renderer = object.AddComponent<SpriteRenderer>();
        renderer.sprite = MakeSprite(
            fmt::format("Gradient{0}", c.texels), c.texels, c.texels,
            [&](int x, int y) { return Gradient(static_cast<float>(x), static_cast<float>(y), c.texels); },
            c.pixelsPerUnit);
        auto backend = RenderBackend::Offscreen(c.frame, c.frame);
        FrameBuilder builder;
        DrawList list;
        LogCapture log;
        backend->Draw(list, builder.Build({static_cast<float>(c.frame), static_cast<float>(c.frame)}, list));
        const Image image = backend->ReadPixels();
        EXPECT_TRUE(log.Lines().empty());

        const float half = static_cast<float>(c.texels) / c.pixelsPerUnit / 2;  // the sprite's, in units
        const float perUnit = static_cast<float>(c.frame) / 10;
        const float turn = Turn * 3.14159265f / 180;
        int seen = 0;
        for (int i = 1; i < 10; ++i)
            for (int j = 1; j < 10; ++j) {
                const int px = c.frame * i / 10, py = c.frame * j / 10;
                const float wx = (static_cast<float>(px) + 0.5f - static_cast<float>(c.frame) / 2) / perUnit;
                const float wy = (static_cast<float>(c.frame) / 2 - static_cast<float>(py) - 0.5f) / perUnit;
                // Back into the sprite's own axes.
                const float lx = wx * std::cos(turn) + wy * std::sin(turn);
                const float ly = -wx * std::sin(turn) + wy * std::cos(turn);
                if (std::abs(lx) > 0.95f * half || std::abs(ly) > 0.95f * half) continue;
                const float texelX = (lx + half) / (2 * half) * static_cast<float>(c.texels);
                const float texelY = (half - ly) / (2 * half) * static_cast<float>(c.texels);
                const Pixel expected = Gradient(texelX, texelY, c.texels);
                EXPECT_TRUE(Near(image.At(px, py), expected, 3))
                    << px << ", " << py << Describe(image.At(px, py)) << " instead of" << Describe(expected);
                ++seen;
            }
        EXPECT_GE(seen, 40);
    }
}

TEST(LargeDrawing, AFrameLargerThanTheLargestWindowIsRefusedWithAMessage) {
    for (const auto& [w, h] : {std::pair{RenderBackend::MaximumSide + 1, 16}, {16, RenderBackend::MaximumSide + 1}}) {
        try {
            RenderBackend::Offscreen(w, h);
            ADD_FAILURE() << w << "x" << h << " made";
        } catch (const RenderError& error) {
            EXPECT_NE(std::string(error.what()).find("larger than 8192 pixels a side"), std::string::npos)
                << error.what();
        }
    }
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
