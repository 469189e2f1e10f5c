// The demo scene's panel at half opacity and its button, drawn by the software renderer at the
// default window size and sampled where they stand.
#include <gtest/gtest.h>

#include <memory>

#include "App/DemoScroll.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Assets/Scene.h"
#include "Engine/Core/World.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/FrameBuilder.h"
#include "Engine/Render/RenderBackend.h"
#include "Engine/Render/RenderComponents.h"
#include "Engine/Render/Screen.h"
#include "Engine/UI/Button.h"

using namespace Engine;

namespace {

// Runs the whole path from scene file to pixels. The members are built before the constructor's
// body, so the world exists when the scene loads, and `input` is declared before `world` so that
// it outlives it.
class DemoWidgets : public ::testing::Test {
protected:
    DemoWidgets() {
        // Both registrations come before LoadScene, which has to find the component types that the
        // scene names.
        RegisterRenderComponents();
        Demo::RegisterComponents();
        Screen::SetSize(540, 960);
        input.Install(world);
        EXPECT_TRUE(SceneManager::LoadScene("Scenes/Demo"));
    }
    // The body runs before the members are destroyed, so the resources are released while the
    // world still stands.
    ~DemoWidgets() override { Resources::UnloadAll(); }

    // Advances the world by one step, then draws and reads back. The returned image is the `shot`
    // member, which the next call overwrites.
    const Engine::Image& Frame() {
        world.Step(1.0 / 60);
        builder.Build({540, 960}, list);
        backend->Draw(list, {0, 0, 0, 1});
        shot = backend->ReadPixels();
        return shot;
    }

    InputSystem input;
    World world;
    std::unique_ptr<RenderBackend> backend = RenderBackend::Offscreen(540, 960);
    FrameBuilder builder;
    DrawList list;
    Engine::Image shot;
};

// The panel's card is navy at alpha 0.5 over the light pattern; the button is a green pill.
constexpr int PanelX = 40, PanelY = 785;
constexpr int ButtonX = 305, ButtonY = 835;

TEST_F(DemoWidgets, ThePanelShowsThePatternThroughItAndTheButtonIsOpaque) {
    const Engine::Image& image = Frame();
    const auto panel = image.At(PanelX, PanelY);
    EXPECT_GT(panel.r, 100) << "half way between the navy card and the light background";
    EXPECT_LT(panel.r, 190);
    EXPECT_GT(panel.b, panel.r);
    const auto button = image.At(ButtonX, ButtonY);
    EXPECT_NEAR(button.r, 92, 3);
    EXPECT_NEAR(button.g, 184, 3);
    EXPECT_NEAR(button.b, 102, 3);
}

TEST_F(DemoWidgets, TheButtonShowsItsPressedLookWhileHeld) {
    // `auto` copies the pixel, so it outlasts the frames drawn below.
    const auto before = Frame().At(ButtonX, ButtonY);
    // Image rows count from the top and the pointer's y from the bottom, so row 835 of 960 becomes
    // 959 - 835 = 124.
    input.Live().MouseMove({ButtonX, 959.0f - ButtonY});
    input.Live().MouseDown(MouseButton::Left);
    // One frame passes with the button held before the one that is sampled; the release below is
    // given the same.
    Frame();
    const auto held = Frame().At(ButtonX, ButtonY);
    EXPECT_LT(held.g, before.g - 20) << "the pressed tint darkens it";
    input.Live().MouseUp(MouseButton::Left);
    Frame();
    // Compared exactly, without a tolerance: nothing of the tint may remain after the release.
    EXPECT_EQ(Frame().At(ButtonX, ButtonY), before);
}

}  // namespace
