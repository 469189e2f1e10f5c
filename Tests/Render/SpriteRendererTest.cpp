#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Render/SpriteMask.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Tests/Render/RenderTesting.h"

using namespace Engine;
using namespace RenderTesting;

namespace {

constexpr Pixel Red{255, 0, 0, 255};
constexpr Pixel Blue{0, 0, 255, 255};

struct Sprites : RenderScene {
    SpriteRenderer& Square(Vector3 position, Color color = {1, 0, 0, 1}, int order = 0) {
        auto& renderer = Object("Square", position).AddComponent<SpriteRenderer>();
        renderer.sprite = WhiteSquare();
        renderer.color = color;
        renderer.sortingOrder = order;
        return renderer;
    }
};

TEST_F(Sprites, APlacedSpriteCoversItsRectangleAroundThePivot) {
    struct Case {
        const char* name;
        Vector2 pivot;
        Vector3 position, scale;
        float rotation;
        std::vector<Vector2> covered, uncovered;
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {2, 1, 0}, {1, 1, 1}, 0, {{2, 1}, {1.6f, 0.6f}}, {{1.3f, 1}, {2, 1.7f}}},
        {"bottom-left pivot", {0, 0}, {-2, -2, 0}, {1, 1, 1}, 0, {{-1.9f, -1.9f}, {-1.1f, -1.1f}}, {{-2.2f, -1.5f}}},
        {"stretched", {0.5f, 0.5f}, {0, 0, 0}, {3, 1, 1}, 0, {{-1.3f, 0}, {1.3f, 0}}, {{0, 0.7f}, {1.7f, 0}}},
        {"turned 90 degrees", {0, 0}, {0, 0, 0}, {2, 1, 1}, 90, {{-0.5f, 1.5f}}, {{1.5f, 0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sprite = MakeSprite(
            "Pivot", 10, 10,
            [](int, int) {
                return Pixel{255, 255, 255, 255};
            },
            10, c.pivot);
        GameObject& object = Object("Sprite", c.position);
        object.SetLocalScale(c.scale);
        object.SetLocalRotation(c.rotation);
        auto& renderer = object.AddComponent<SpriteRenderer>();
        renderer.sprite = sprite;
        renderer.color = {1, 0, 0, 1};
        Render();
        for (Vector2 p : c.covered)
            EXPECT_TRUE(Near(At(p.x, p.y), Red)) << p.x << ", " << p.y << Describe(At(p.x, p.y));
        for (Vector2 p : c.uncovered) EXPECT_TRUE(Near(At(p.x, p.y), Background)) << p.x << ", " << p.y;
        GameObject::Destroy(object);
        world.FreeDestroyed();
    }
}

// A rectangle on screen may be copied straight from its texture, but only when the image runs
// along it unturned: a sprite turned by right angles or mirrored shows each quarter of its image
// where that quarter went, scrolled across its wrap line or not.
TEST_F(Sprites, TurnedAndMirroredSpritesShowEachQuarterOfTheirImageWhereItWent) {
    constexpr Pixel Green{0, 255, 0, 255}, White{255, 255, 255, 255};
    // Red at the image's top left, green top right, blue bottom left, white bottom right.
    const auto sprite = MakeSprite(
        "Quarters", 20, 20, [&](int x, int y) { return y < 10 ? (x < 10 ? Red : Green) : (x < 10 ? Blue : White); });
    struct Case {
        const char* name;
        float rotation;
        Vector3 scale;
        float scroll;               // of the main texture, a whole turn: the same image, cut at its wrap line
        std::array<Pixel, 4> seen;  // at the top left, top right, bottom left, bottom right on screen
    };
    const Case cases[] = {
        {"as it is", 0, {1, 1, 1}, 0, {Red, Green, Blue, White}},
        {"scrolled a whole turn", 0, {1, 1, 1}, 1, {Red, Green, Blue, White}},
        {"turned a quarter", 90, {1, 1, 1}, 0, {Green, White, Red, Blue}},
        {"turned half", 180, {1, 1, 1}, 0, {White, Blue, Green, Red}},
        {"turned three quarters", 270, {1, 1, 1}, 0, {Blue, Red, White, Green}},
        {"turned a quarter and scrolled", 90, {1, 1, 1}, 1, {Green, White, Red, Blue}},
        {"mirrored across", 0, {-1, 1, 1}, 0, {Green, Red, White, Blue}},
        {"mirrored upside down", 0, {1, -1, 1}, 0, {Blue, White, Red, Green}},
        {"doubled", 0, {2, 2, 1}, 0, {Red, Green, Blue, White}},
        {"grown by a half and scrolled", 0, {1.5f, 1.5f, 1}, 1, {Red, Green, Blue, White}},
        {"doubled and turned a quarter", 90, {2, 2, 1}, 0, {Green, White, Red, Blue}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& object = Object("Sprite");
        object.SetLocalRotation(c.rotation);
        object.SetLocalScale(c.scale);
        auto& renderer = object.AddComponent<SpriteRenderer>();
        renderer.sprite = sprite;
        if (c.scroll != 0) renderer.OwnMaterial().SetTextureOffset(MaterialProperties::MainTex, {c.scroll, 0});
        Render();
        const std::array<Vector2, 4> points{Vector2{-0.5f, 0.5f}, {0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}};
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_TRUE(Near(At(points[i].x, points[i].y), c.seen[i]))
                << points[i].x << ", " << points[i].y << Describe(At(points[i].x, points[i].y)) << " instead of"
                << Describe(c.seen[i]);
        GameObject::Destroy(object);
        world.FreeDestroyed();
    }
}

// A rectangle that shows less than one texel, stretched, still shows that texel: SDL would fill
// it with the corners' colour instead.
TEST_F(Sprites, ASpriteStretchedFromWithinOneTexelShowsThatTexel) {
    const auto sprite = MakeSprite("Halves", 2, 2, [](int x, int) { return x == 0 ? Red : Blue; });
    GameObject& object = Object("Sprite");
    object.SetLocalScale({20, 20, 1});
    auto& renderer = object.AddComponent<SpriteRenderer>();
    renderer.sprite = sprite;
    renderer.OwnMaterial().SetTextureScale(MaterialProperties::MainTex, {0.1f, 0.1f});
    renderer.OwnMaterial().SetTextureOffset(MaterialProperties::MainTex, {0.05f, 0.05f});
    Render();
    EXPECT_TRUE(Near(At(0, 0), Red)) << Describe(At(0, 0));
    EXPECT_TRUE(Near(At(-1.5f, 1.5f), Red)) << Describe(At(-1.5f, 1.5f));
}

TEST_F(Sprites, ColourTintsAndAlphaBlendsOverWhatIsBelow) {
    Square({0, 0, 0}, {1, 1, 1, 1}, 0);
    Square({0.5f, 0, 0}, {0, 0, 1, 0.5f}, 1);
    Render();
    EXPECT_TRUE(Near(At(-0.3f, 0), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(0.2f, 0), {128, 128, 255, 255})) << Describe(At(0.2f, 0));  // over white
    EXPECT_TRUE(Near(At(0.8f, 0), {0, 0, 128, 255})) << Describe(At(0.8f, 0));      // over black
}

TEST_F(Sprites, OverlappingSpritesShowTheLaterOneInDrawOrder) {
    Square({0, 0, 0}, {0, 0, 1, 1}, 1);
    Square({0.4f, 0, 0}, {1, 0, 0, 1}, 0);
    Render();
    EXPECT_TRUE(Near(At(0.2f, 0), Blue));  // the higher sorting order wins, though made first
}

struct Masks : Sprites {
    // A two-unit mask over -1..1 in both axes.
    SpriteMask& mask = [this]() -> SpriteMask& {
        GameObject& object = Object("Mask");
        object.SetLocalScale({2, 2, 1});
        auto& m = object.AddComponent<SpriteMask>();
        m.sprite = WhiteSquare();
        return m;
    }();
    // Two units wide over -0.5..1.5: partly under the mask.
    SpriteRenderer& Straddling(SpriteMaskInteraction interaction) {
        SpriteRenderer& renderer = Square({0.5f, 0, 0});
        renderer.gameObject().SetLocalScale({2, 1, 1});
        renderer.maskInteraction = interaction;
        return renderer;
    }
};

TEST_F(Masks, EachInteractionShowsItsSideOfTheMask) {
    struct Case {
        SpriteMaskInteraction interaction;
        bool underMask, besideMask;
    };
    const Case cases[] = {
        {SpriteMaskInteraction::None, true, true},
        {SpriteMaskInteraction::VisibleInsideMask, true, false},
        {SpriteMaskInteraction::VisibleOutsideMask, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.interaction));
        SpriteRenderer& renderer = Straddling(c.interaction);
        Render();
        EXPECT_EQ(Near(At(0, 0), Red), c.underMask);
        EXPECT_EQ(Near(At(1.3f, 0), Red), c.besideMask);
        EXPECT_TRUE(Near(At(-0.8f, 0), Background));  // the mask itself is never drawn
        GameObject::Destroy(renderer.gameObject());
    }
}

TEST_F(Masks, OnlyActiveEnabledMasksCount) {
    Straddling(SpriteMaskInteraction::VisibleOutsideMask);
    mask.SetEnabled(false);
    Render();
    EXPECT_TRUE(Near(At(0, 0), Red));
    mask.SetEnabled(true);
    mask.gameObject().SetActive(false);
    Render();
    EXPECT_TRUE(Near(At(0, 0), Red));
    mask.gameObject().SetActive(true);
    Render();
    EXPECT_TRUE(Near(At(0, 0), Background));
}

TEST_F(Masks, WithoutAnyMaskInsideShowsNothingAndOutsideShowsAll) {
    GameObject::Destroy(mask.gameObject());
    world.FreeDestroyed();
    Square({-2, 0, 0}).maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    Square({2, 0, 0}).maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
    Render();
    EXPECT_TRUE(Near(At(-2, 0), Background));
    EXPECT_TRUE(Near(At(2, 0), Red));
}

TEST_F(Masks, TheMaskFollowsItsObject) {
    Straddling(SpriteMaskInteraction::VisibleOutsideMask);
    mask.gameObject().SetLocalPosition({1.5f, 0, 0});
    mask.gameObject().SetLocalRotation(45);
    Render();
    EXPECT_TRUE(Near(At(-0.3f, 0), Red));        // uncovered now
    EXPECT_TRUE(Near(At(1.3f, 0), Background));  // under the turned mask
    EXPECT_TRUE(Near(At(1.5f, 1.2f), Background));
}

TEST_F(Masks, OverlappingMasksShowATranslucentSpriteOnce) {
    GameObject& second = Object("Second mask", {0.5f, 0, 0});
    second.SetLocalScale({2, 2, 1});
    second.AddComponent<SpriteMask>().sprite = WhiteSquare();
    SpriteRenderer& renderer = Straddling(SpriteMaskInteraction::VisibleInsideMask);
    renderer.color = {1, 0, 0, 0.5f};
    Render();
    EXPECT_TRUE(Near(At(0.3f, 0), {128, 0, 0, 255})) << Describe(At(0.3f, 0));  // under both masks
    EXPECT_TRUE(Near(At(1.3f, 0), {128, 0, 0, 255}));                           // under the second
}

struct Materials : Sprites {
    SpriteRenderer& Painted(std::string_view effect) {
        SpriteRenderer& renderer = Square({0, 0, 0}, {1, 1, 1, 1});
        renderer.sprite = MakeSprite("Brick", 10, 10, [](int, int) { return Pixel{200, 40, 40, 255}; });
        renderer.material = std::make_shared<Material>(std::string(effect));
        return renderer;
    }
    Pixel Centre(SpriteRenderer& renderer, float fade) {
        renderer.material->SetFloat(MaterialProperties::FadeAmount, fade);
        Render();
        return At(0, 0);
    }
};

TEST_F(Materials, FadeAmountBlendsFromAPaleSilhouetteToFullColour) {
    SpriteRenderer& renderer = Painted(Effects::Fade);
    const Pixel full = Centre(renderer, 0);
    const Pixel half = Centre(renderer, 0.5f);
    const Pixel untouched = Centre(renderer, 1);
    EXPECT_TRUE(Near(full, {200, 40, 40, 255})) << Describe(full);
    // Untouched: light and nearly grey, so the picture reads as not yet painted.
    EXPECT_GT(std::min({untouched.r, untouched.g, untouched.b}), 170) << Describe(untouched);
    EXPECT_LT(std::max({untouched.r, untouched.g, untouched.b}) - std::min({untouched.r, untouched.g, untouched.b}),
              20);
    // Half way: half way, channel by channel, with no background showing through.
    EXPECT_NEAR(half.r, (full.r + untouched.r) / 2, 3);
    EXPECT_NEAR(half.g, (full.g + untouched.g) / 2, 3);
    EXPECT_NEAR(half.b, (full.b + untouched.b) / 2, 3);
    // Amounts beyond the ends hold the ends.
    EXPECT_EQ(Centre(renderer, 2), untouched);
    EXPECT_EQ(Centre(renderer, -1), full);
}

TEST_F(Materials, OtherEffectsIgnoreFadeAmount) {
    SpriteRenderer& renderer = Painted(Effects::Default);
    EXPECT_TRUE(Near(Centre(renderer, 1), {200, 40, 40, 255}));
}

TEST_F(Materials, AnUnknownEffectDrawsPlainlyAndSaysSoOnce) {
    LogCapture log;
    SpriteRenderer& renderer = Painted("Sprites/Glitter");
    EXPECT_TRUE(Near(Centre(renderer, 1), {200, 40, 40, 255}));
    Render();
    EXPECT_EQ(
        log.Texts(LogLevel::Warning),
        std::vector<std::string>{"Material effect \"Sprites/Glitter\" is unknown; drawing with \"Sprites/Default\""});
}

TEST_F(Materials, ColourPropertyMultipliesTheTint) {
    SpriteRenderer& renderer = Square({0, 0, 0}, {1, 1, 0, 1});
    renderer.material = std::make_shared<Material>();
    renderer.material->SetColor(MaterialProperties::Color, {0.5f, 1, 1, 1});
    Render();
    EXPECT_TRUE(Near(At(0, 0), {128, 255, 0, 255})) << Describe(At(0, 0));
}

TEST_F(Materials, MainTextureOffsetScrollsTheImageAndWrapsAround) {
    // Two units wide: red on the image's left half, blue on its right.
    SpriteRenderer& renderer = Square({0, 0, 0}, {1, 1, 1, 1});
    renderer.sprite = MakeSprite("Halves", 20, 10, [](int x, int) {
        return x < 10 ? Pixel{255, 0, 0, 255} : Pixel{0, 0, 255, 255};
    });
    renderer.material = std::make_shared<Material>();
    struct Case {
        float offset;
        std::vector<Pixel> across;  // at a tenth, four tenths, six tenths and nine tenths of the width
    };
    const Case cases[] = {
        {0, {Red, Red, Blue, Blue}},      {0.5f, {Blue, Blue, Red, Red}},    {0.25f, {Red, Blue, Blue, Red}},
        {-0.25f, {Blue, Red, Red, Blue}}, {1000.5f, {Blue, Blue, Red, Red}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        renderer.material->SetTextureOffset(MaterialProperties::MainTex, {c.offset, 0});
        Render();
        const float at[] = {0.1f, 0.4f, 0.6f, 0.9f};
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_TRUE(Near(At(-1 + 2 * at[i] + 0.05f, 0), c.across[i], 40)) << i << Describe(At(-1 + 2 * at[i], 0));
    }
}

TEST_F(Materials, EveryScrollOffsetDrawsTheWholeSprite) {
    // Cutting at the wrap line leaves texture coordinates a rounding error outside 0..1, which
    // SDL refuses: the sprite (and all else in its batch) must still be drawn.
    SpriteRenderer& renderer = Square({0, 0, 0}, {1, 1, 1, 1});
    renderer.gameObject().SetLocalScale({3, 3, 1});
    renderer.gameObject().SetLocalRotation(30);
    renderer.material = std::make_shared<Material>();
    renderer.material->SetTextureScale(MaterialProperties::MainTex, {1.7f, 2.3f});
    LogCapture log;
    for (int step = 1; step < 40; ++step) {
        SCOPED_TRACE(step);
        renderer.material->SetTextureOffset(MaterialProperties::MainTex, {0.0371f * step, -0.0537f * step});
        Render();
        for (Vector2 p : {Vector2{0, 0}, Vector2{0.9f, 0.4f}, Vector2{-0.5f, -0.9f}, Vector2{0.3f, -1.1f}})
            ASSERT_TRUE(Near(At(p.x, p.y), {255, 255, 255, 255})) << p.x << ", " << p.y << Describe(At(p.x, p.y));
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(Materials, WithoutASpriteTheMainTextureIsDrawn) {
    SpriteRenderer& renderer = Square({0, 0, 0}, {1, 1, 1, 1});
    renderer.sprite = nullptr;
    renderer.material = std::make_shared<Material>();
    renderer.material->SetTexture(MaterialProperties::MainTex,
                                  MakeSprite("Blue", 10, 10, [](int, int) { return Blue; }));
    Render();
    EXPECT_TRUE(Near(At(0, 0), Blue));
}

TEST(SpriteRendererMaterial, OwnMaterialIsACopyThatChangesOnlyThisRenderer) {
    World world;
    auto shared = std::make_shared<Material>(std::string(Effects::Fade));
    shared->SetFloat(MaterialProperties::FadeAmount, 1);
    GameObject& object = GameObject::Create("Element");
    auto& mine = object.AddComponent<SpriteRenderer>();
    auto& other = GameObject::Create("Other").AddComponent<SpriteRenderer>();
    mine.material = other.material = shared;

    Material& own = mine.OwnMaterial();
    EXPECT_EQ(&own, &mine.OwnMaterial());  // made once
    EXPECT_NE(&own, shared.get());
    EXPECT_EQ(own.Effect(), Effects::Fade);
    own.SetFloat(MaterialProperties::FadeAmount, 0.25f);
    EXPECT_EQ(shared->GetFloat(MaterialProperties::FadeAmount), 1);
    EXPECT_EQ(other.material, shared);

    // A copy of the object owns a copy of the copy.
    auto& copied = *GameObject::Instantiate(object).GetComponent<SpriteRenderer>();
    EXPECT_NE(copied.material, mine.material);
    EXPECT_EQ(copied.material->GetFloat(MaterialProperties::FadeAmount), 0.25f);
    EXPECT_EQ(&copied.OwnMaterial(), copied.material.get());

    auto& bare = GameObject::Create("Bare").AddComponent<SpriteRenderer>();
    EXPECT_EQ(bare.OwnMaterial().Effect(), "");
}

}  // namespace
