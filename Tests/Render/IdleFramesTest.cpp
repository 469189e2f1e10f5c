#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Engine/Core/World.h"
#include "Engine/Render/FrameChange.h"
#include "Engine/Render/RenderStage.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Tests/Render/RenderTesting.h"

using namespace Engine;
using namespace RenderTesting;

namespace {

// A scrolling tile, cut where its texture wraps, and a square over it, as the start panel has
// them; one unit is ten pixels.
struct IdleFrames : RenderScene {
    SpriteRenderer& tile = Show("Tile", {0, 0, 0}, 10);
    SpriteRenderer& square = Show("Square", {2, 2, 0}, 2);

    IdleFrames() {
        tile.material = std::make_shared<Material>();
        Scroll(0);
    }

    SpriteRenderer& Show(const std::string& name, Vector3 position, float scale) {
        auto& renderer = Object(name, position).AddComponent<SpriteRenderer>();
        renderer.sprite = WhiteSquare();
        renderer.gameObject().SetLocalScale({scale, scale, 1});
        return renderer;
    }
    void Reset() {
        Scroll(0);
        square.gameObject().SetLocalPosition({2, 2, 0});
        square.color = Color::White();
        square.SetEnabled(true);
        Camera::Main()->backgroundColor = {0, 0, 0, 1};
    }
    // Slides the tile by a share of its width from where it started.
    void Scroll(float share) { tile.material->SetTextureOffset(MaterialProperties::MainTex, {0.5f + share, 0}); }
};

struct ChangeCase {
    const char* what;
    std::function<void(IdleFrames&)> change;
    float driftPixels;
    FrameChange expected;
    float tiles = 1;  // times the texture repeats across the tile
};

TEST_F(IdleFrames, AFrameIsTheSameADriftOrAChangeByWhatItDraws) {
    const ChangeCase cases[] = {
        {"nothing", [](IdleFrames&) {}, 2, FrameChange::None},
        // The tile is 100 pixels wide: a hundredth of its width is one pixel.
        {"a slow scroll", [](IdleFrames& f) { f.Scroll(0.01f); }, 2, FrameChange::Drift},
        {"a fast scroll", [](IdleFrames& f) { f.Scroll(0.2f); }, 2, FrameChange::Change},
        {"a scroll too fast for the time", [](IdleFrames& f) { f.Scroll(0.01f); }, 0.5f, FrameChange::Change},
        // Each repeat is 25 pixels wide and cut on its own: a hundredth of a repeat is a quarter pixel.
        {"a slow scroll of a repeated texture", [](IdleFrames& f) { f.Scroll(0.01f); }, 0.5f, FrameChange::Drift, 4},
        {"a fast scroll of a repeated texture", [](IdleFrames& f) { f.Scroll(0.1f); }, 2, FrameChange::Change, 4},
        {"a small move",
         [](IdleFrames& f) {
             f.square.gameObject().SetLocalPosition({2.1f, 2, 0});
         },
         2, FrameChange::Drift},
        {"a jump",
         [](IdleFrames& f) {
             f.square.gameObject().SetLocalPosition({0, 2, 0});
         },
         2, FrameChange::Change},
        {"a faint tint",
         [](IdleFrames& f) {
             f.square.color = {1, 1, 0.99f, 1};
         },
         2, FrameChange::Change},
        {"a square hidden", [](IdleFrames& f) { f.square.SetEnabled(false); }, 2, FrameChange::Change},
        {"a new background colour",
         [](IdleFrames&) {
             Camera::Main()->backgroundColor = {0, 0, 0.1f, 1};
         },
         2, FrameChange::Change},
    };
    for (const ChangeCase& c : cases) {
        Reset();
        tile.material->SetTextureScale(MaterialProperties::MainTex, {c.tiles, c.tiles});
        DrawList shown;
        const Color before = builder.Build({100, 100}, shown);
        c.change(*this);
        const Color after = builder.Build({100, 100}, list);
        EXPECT_EQ(CompareFrames({shown, before}, {list, after}, c.driftPixels).change, c.expected) << c.what;
    }
}

// A window stage draws the first frame, then only frames whose picture changed: the change after
// a long unchanged stretch is on screen in the very next frame.
TEST_F(IdleFrames, AWindowDrawsOnlyChangedFramesAndAChangeAfterAnIdleStretchAtOnce) {
    RenderStage stage(world, *backend, RenderStage::Frames::Changed);
    world.Step(0.1);
    EXPECT_EQ(stage.DrawnCount(), 1);
    for (int frame = 0; frame < 50; ++frame) world.Step(0.1);
    EXPECT_EQ(stage.FrameCount(), 51);
    EXPECT_EQ(stage.DrawnCount(), 1);
    EXPECT_EQ(stage.LastChange(), FrameChange::None);

    square.color = {1, 0, 0, 1};
    world.Step(0.1);
    EXPECT_EQ(stage.DrawnCount(), 2);
    EXPECT_EQ(stage.LastChange(), FrameChange::Change);
    image = backend->ReadPixels();
    EXPECT_TRUE(Near(At(2, 2), {255, 0, 0, 255})) << Describe(At(2, 2));

    // The slow background is drawn once it has crept a pixel, and then it is no change.
    Scroll(0.005f);
    world.Step(0.1);
    EXPECT_EQ(stage.DrawnCount(), 2);
    EXPECT_EQ(stage.LastChange(), FrameChange::Drift);
    Scroll(0.012f);
    world.Step(0.1);
    EXPECT_EQ(stage.DrawnCount(), 3);
    EXPECT_EQ(stage.LastChange(), FrameChange::Drift);
}

// A drift that stops short of a pixel still reaches the screen, once it has waited long enough.
TEST_F(IdleFrames, ADriftTooSmallToSeeIsDrawnAfterAWhile) {
    RenderStage stage(world, *backend, RenderStage::Frames::Changed);
    world.Step(0.1);
    Scroll(0.004f);
    double waited = 0;
    for (; stage.DrawnCount() == 1 && waited < 2; waited += 0.1) world.Step(0.1);
    EXPECT_EQ(stage.DrawnCount(), 2);
    EXPECT_GE(waited, 0.1);
    EXPECT_LE(waited, RenderStage::DriftPatience + 0.15);
}

TEST_F(IdleFrames, AHiddenWindowDrawsNothingAndALostPictureIsDrawnAgain) {
    RenderStage stage(world, *backend, RenderStage::Frames::Changed);
    world.Step(0.1);
    stage.SetHidden(true);
    square.color = {1, 0, 0, 1};
    for (int frame = 0; frame < 5; ++frame) world.Step(0.1);
    EXPECT_EQ(stage.DrawnCount(), 1);
    stage.SetHidden(false);
    world.Step(0.1);
    EXPECT_EQ(stage.DrawnCount(), 2);
    image = backend->ReadPixels();
    EXPECT_TRUE(Near(At(2, 2), {255, 0, 0, 255})) << Describe(At(2, 2));

    // Shown again, uncovered or resized, the window's picture is drawn whether it changed or not.
    stage.SetHidden(true);
    stage.SetHidden(false);
    world.Step(0.1);
    EXPECT_EQ(stage.DrawnCount(), 3);
    stage.Redraw();
    world.Step(0.1);
    world.Step(0.1);
    EXPECT_EQ(stage.DrawnCount(), 4);
}

// A frame that is written to a file is drawn whether it changed or not.
TEST_F(IdleFrames, AScreenshotOfAnUnchangedFrameIsStillWritten) {
    RenderStage stage(world, *backend, RenderStage::Frames::Changed);
    world.Step(0.1);
    const auto file = TestFolder() / "unchanged.png";
    std::filesystem::remove(file);
    stage.ScreenshotAt(3, file);
    for (int frame = 0; frame < 3; ++frame) world.Step(0.1);
    EXPECT_TRUE(stage.ScreenshotWritten());
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(stage.DrawnCount(), 2);
}

}  // namespace
