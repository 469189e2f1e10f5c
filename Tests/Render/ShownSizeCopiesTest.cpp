// Sprites drawn from copies at the size they are shown, with their opaque middles copied by rows
// onto the frame: the very pixels SDL's software renderer leaves when it draws the image itself,
// and frame after frame without asking for memory.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

#include "Engine/Render/ScaledTextures.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Tests/Render/RenderTesting.h"
#include "Tests/Support/AllocationCount.h"

using namespace Engine;
using namespace RenderTesting;

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A colour channel as the backend hands it to SDL.
std::uint8_t Byte(float channel) { return static_cast<std::uint8_t>(std::lround(channel * 255.0f)); }

constexpr int Side = 40;  // texels of the panel, one a pixel at scale 1
constexpr int Frame = 100;

// A panel with soft edges four texels wide around an opaque middle that changes texel by texel,
// so that every resampling shows.
Pixel PanelTexel(int x, int y) {
    const bool edge = x < 4 || y < 4 || x >= Side - 4 || y >= Side - 4;
    if (edge) return {static_cast<std::uint8_t>(200 + x), 180, static_cast<std::uint8_t>(40 + y), 96};
    return {static_cast<std::uint8_t>(6 * x), static_cast<std::uint8_t>(250 - 5 * y), static_cast<std::uint8_t>(x * y),
            255};
}

SurfacePtr PanelImage() {
    SurfacePtr image(SDL_CreateRGBSurfaceWithFormat(0, Side, Side, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            const Pixel p = PanelTexel(x, y);
            static_cast<std::uint32_t*>(image->pixels)[y * image->pitch / 4 + x] =
                SDL_MapRGBA(image->format, p.r, p.g, p.b, p.a);
        }
    return image;
}

// What SDL's software renderer draws of the panel copied whole onto dst over black.
Image DrawnBySdl(SDL_Rect dst, SDL_Color tint) {
    SurfacePtr frame(SDL_CreateRGBSurfaceWithFormat(0, Frame, Frame, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame.get());
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SurfacePtr image = PanelImage();
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, image.get());
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
    Image drawn;
    drawn.width = drawn.height = Frame;
    drawn.pixels.resize(static_cast<std::size_t>(Frame) * Frame);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, drawn.pixels.data(), Frame * 4);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    return drawn;
}

struct ShownSizeCopies : RenderScene {
    SpriteRenderer& Show(Vector3 position, float scale, Color color) {
        static const auto panel = MakeSprite("SoftPanel", Side, Side, PanelTexel);
        auto& renderer = Object("Panel", position).AddComponent<SpriteRenderer>();
        renderer.sprite = panel;
        renderer.color = color;
        renderer.gameObject().SetLocalScale({scale, scale, 1});
        return renderer;
    }
    void DrawFrames(int frames) {
        for (int frame = 0; frame < frames; ++frame) backend->Draw(list, builder.Build({100, 100}, list));
    }
};

// Scaled, tinted, see-through and cut by the frame's edges: pixel for pixel what SDL draws.
TEST_F(ShownSizeCopies, LeaveThePixelsSdlLeavesDrawingTheImageItself) {
    struct Case {
        const char* name;
        Vector3 position;  // of the panel's centre, ten pixels a unit from the frame's centre
        float scale;
        Color color;
        SDL_Rect onFrame;  // where SDL is asked to draw it
    };
    const Color white = Color::White();
    const Case cases[] = {
        {"at its own size", {0, 0, 0}, 1, white, {30, 30, 40, 40}},
        {"tinted", {0, 0, 0}, 1, {0.8f, 0.4f, 1, 1}, {30, 30, 40, 40}},
        {"half as large again", {0, 0, 0}, 1.5f, white, {20, 20, 60, 60}},
        {"three quarters of its size, tinted", {0, 0, 0}, 0.75f, {1, 0.2f, 0.6f, 1}, {35, 35, 30, 30}},
        {"larger, across the frame's left edge", {-4, 0, 0}, 1.5f, white, {-20, 20, 60, 60}},
        {"across the frame's bottom edge, tinted", {0, -4, 0}, 1, {0.6f, 0.6f, 0.2f, 1}, {30, 70, 40, 40}},
        {"see-through by half", {0, 0, 0}, 1.25f, {1, 1, 1, 0.5f}, {25, 25, 50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& panel = Show(c.position, c.scale, c.color);
        DrawFrames(2);  // once a copy is made, and from it
        Render();
        const SDL_Color tint{Byte(c.color.r), Byte(c.color.g), Byte(c.color.b), Byte(c.color.a)};
        const Image expected = DrawnBySdl(c.onFrame, tint);
        int differing = 0;
        for (int y = 0; y < Frame; ++y)
            for (int x = 0; x < Frame; ++x)
                if (!(image.At(x, y) == expected.At(x, y)) && differing++ < 3)
                    ADD_FAILURE() << x << ", " << y << Describe(image.At(x, y)) << " where SDL leaves"
                                  << Describe(expected.At(x, y));
        EXPECT_EQ(differing, 0);
        GameObject::Destroy(panel.gameObject());
    }
}

}  // namespace

// A panel at its own size has no copy at all: its middle is copied by rows from its own texels.
TEST_F(ShownSizeCopies, APanelAtItsOwnSizeIsDrawnWithoutASecondTexture) {
    Show({}, 1, Color::White());
    DrawFrames(3);
    EXPECT_EQ(backend->ScaledCount(), 0);
    EXPECT_EQ(backend->ScaledBytes(), 0);
    const long long before = TestSupport::heapAllocations.load();
    DrawFrames(10);
    EXPECT_EQ(TestSupport::heapAllocations.load() - before, 0);
}

// Tokens grow in one after another, each through a dozen sizes and several size classes; once
// the first has grown, the next take the textures it gave up, and no frame asks for memory.
TEST_F(ShownSizeCopies, SpritesGrowingInOneAfterAnotherAskForNoMemoryOnceTheFirstHas) {
    auto& panel = Show({}, 0.5f, Color::White());
    const auto growIn = [&] {
        for (int step = 0; step <= 12; ++step) {
            const float scale = 0.5f + 0.05f * static_cast<float>(step);
            panel.gameObject().SetLocalScale({scale, scale, 1});
            DrawFrames(1);
        }
        DrawFrames(60);  // grown, a second or so of play before the next
    };
    growIn();
    const long long before = TestSupport::heapAllocations.load();
    for (int token = 0; token < 3; ++token) growIn();
    EXPECT_EQ(TestSupport::heapAllocations.load() - before, 0);
    EXPECT_GE(backend->ScaledCount(), 1);
}

// One image drawn plain, tinted and faded in the same frame, at its own size and larger: SDL
// noted its copying anew at each switch of modulation, asking for memory every time.
TEST_F(ShownSizeCopies, AnImageDrawnPlainTintedAndFadedAsksForNoMemoryFrameAfterFrame) {
    Show({-2.5f, 2.5f, 0}, 1, Color::White());
    Show({2.5f, 2.5f, 0}, 1, {0.5f, 1, 0.5f, 1});
    Show({-2.5f, -2.5f, 0}, 1.25f, Color::White());
    Show({2.5f, -2.5f, 0}, 1.25f, {1, 1, 1, 0.6f});
    DrawFrames(3);
    const long long before = TestSupport::heapAllocations.load();
    DrawFrames(10);
    EXPECT_EQ(TestSupport::heapAllocations.load() - before, 0);
}

// A set of shown-size copies on a software renderer, with a streaming image to copy.
struct ScaledTexturesSet : testing::Test {
    SurfacePtr frame{SDL_CreateRGBSurfaceWithFormat(0, Frame, Frame, 32, SDL_PIXELFORMAT_ARGB8888)};
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame.get());
    SDL_Texture* image = NewImage();
    std::optional<ScaledTextures> scaled{std::in_place, renderer, Frame * Frame};

    ~ScaledTexturesSet() override {
        scaled.reset();
        SDL_DestroyTexture(image);
        SDL_DestroyRenderer(renderer);
    }
    SDL_Texture* NewImage() {
        return SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, Side, Side);
    }
    // The heap allocations of copying the image at width x height.
    long long CopyAt(SDL_Texture* of, int width, int height) {
        const long long before = TestSupport::heapAllocations.load();
        EXPECT_NE(scaled->At(of, width, height), nullptr) << width << "x" << height;
        return TestSupport::heapAllocations.load() - before;
    }
    // Every copy given up, its texture kept spare.
    void GiveUpCopies() {
        for (int f = 0; f <= ScaledTextures::IdleFrames; ++f) scaled->EndFrame();
        ASSERT_EQ(scaled->Count(), 0);
    }
};

// The set's list of copies has room for the first ones made when it is built, so the first copy
// of play asks for memory only for its texture, as a copy made later into a new texture does.
TEST_F(ScaledTexturesSet, TheFirstCopyAsksForNoMoreMemoryThanALaterOne) {
    ASSERT_NE(scaled->Texels(image), nullptr);
    const long long first = CopyAt(image, 60, 60);
    // Given up, then its spare texture given back: the next copy needs a new one.
    for (int f = 0; f <= ScaledTextures::SpareFrames + ScaledTextures::IdleFrames + 1; ++f) scaled->EndFrame();
    ASSERT_EQ(scaled->Count() + scaled->SpareCount(), 0);
    const long long later = CopyAt(image, 60, 60);
    EXPECT_GT(later, 0);
    EXPECT_EQ(first, later);
}

// A small token shown after a larger one has gone takes the larger one's small spare texture.
TEST_F(ScaledTexturesSet, ASmallCopyTakesASmallSpareManyTimesItsSize) {
    CopyAt(image, 60, 60);
    GiveUpCopies();
    ASSERT_EQ(scaled->SpareCount(), 1);
    EXPECT_EQ(CopyAt(image, 12, 12), 0);
    EXPECT_EQ(scaled->SpareCount(), 0);
}

// A crowd of tokens of a hundred sizes, gone and followed by another crowd of the same sizes:
// the second takes the first's textures and its places in the list, asking for no memory.
TEST_F(ScaledTexturesSet, ACrowdAsLargeAsTheLastAsksForNoMemory) {
    constexpr int Sizes = 100;
    for (int size = 0; size < Sizes; ++size) CopyAt(image, 8 * (size + 1), 8);
    GiveUpCopies();
    ASSERT_EQ(scaled->SpareCount(), Sizes);
    SDL_Texture* next = NewImage();
    ASSERT_NE(scaled->Texels(next), nullptr);
    long long asked = 0;
    for (int size = 0; size < Sizes; ++size) asked += CopyAt(next, 8 * (size + 1), 8);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(scaled->SpareCount(), 0);
    scaled->Forget(next);
    SDL_DestroyTexture(next);
}
