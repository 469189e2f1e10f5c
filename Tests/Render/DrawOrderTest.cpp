/*
 * Checks the order in which FrameBuilder draws renderers, using probes that record their names
 * instead of drawing. A test adds probes with Add and calls Frame, which empties the shared
 * record, builds one frame and returns the names as they came. Renderers of equal sorting order go
 * by age, so the order of the Add calls is part of what a test checks.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/FrameBuilder.h"
#include "Engine/Render/Renderer.h"

using namespace Engine;

namespace {

// Global because Draw is const and is handed nothing of the test's. The fixture empties it before
// each test and each frame.
std::vector<std::string> drawn;

// Records its name when asked to draw.
struct Probe : Renderer {
    std::string name;
    RenderSpace space = RenderSpace::World;
    bool fails = false;
    RenderSpace Space() const override { return space; }
    void Draw(DrawContext&) const override {
        // Thrown before the name is recorded, so a failing probe never appears among the drawn.
        if (fails) throw std::runtime_error("broken renderer " + name);
        drawn.push_back(name);
    }
};

struct DrawOrder : ::testing::Test {
    // The world comes first, so it exists when cameraObject is created below.
    World world;
    FrameBuilder builder;
    DrawList list;
    GameObject& cameraObject = GameObject::Create("Main Camera");

    DrawOrder() {
        cameraObject.AddComponent<Camera>();
        drawn.clear();
    }
    Probe& Add(const std::string& name, int order, GameObject* parent = nullptr) {
        GameObject& object = parent ? parent->AddChild(name) : GameObject::Create(name);
        Probe& probe = object.AddComponent<Probe>();
        probe.name = name;
        probe.sortingOrder = order;
        return probe;
    }
    std::vector<std::string> Frame() {
        drawn.clear();
        builder.Build({100, 100}, list);
        return drawn;
    }
};

using Names = std::vector<std::string>;

TEST_F(DrawOrder, SortingOrderFirstThenTheOlderRenderer) {
    Add("a", 1);
    Add("b", 0);
    Add("c", 1);
    Add("d", -2);
    // Order -2, then 0, then the two at 1, where a was created before c.
    EXPECT_EQ(Frame(), (Names{"d", "b", "a", "c"}));
}

TEST_F(DrawOrder, ACopyIsNewerThanEverythingBeforeIt) {
    Probe& a = Add("a", 0);
    Add("b", 0);
    GameObject::Instantiate(a.gameObject());
    // The copy carries the name of its original, so the second a is the copy, drawn after the
    // older b.
    EXPECT_EQ(Frame(), (Names{"a", "b", "a"}));
}

TEST_F(DrawOrder, ChangingSortingOrderReordersTheNextFrame) {
    Probe& a = Add("a", 0);
    Add("b", 0);
    EXPECT_EQ(Frame(), (Names{"a", "b"}));
    a.sortingOrder = 1;  // as a token leaving the board does
    EXPECT_EQ(Frame(), (Names{"b", "a"}));
}

TEST_F(DrawOrder, OnlyEnabledRenderersOnActiveObjectsDraw) {
    GameObject& parent = GameObject::Create("parent");
    Add("child", 0, &parent);
    Add("disabled", 0).SetEnabled(false);
    Add("inactive", 0).gameObject().SetActive(false);
    Add("shown", 0);
    EXPECT_EQ(Frame(), (Names{"child", "shown"}));
    // The child itself is not touched: an inactive parent is enough to stop it.
    parent.SetActive(false);
    EXPECT_EQ(Frame(), (Names{"shown"}));
}

TEST_F(DrawOrder, ScreenSpaceDrawsOverTheWorldWhateverTheOrder) {
    // The orders are set against the expected result: by sortingOrder alone, -100 would draw
    // first.
    Add("overlay", -100).space = RenderSpace::Screen;
    Add("world", 100);
    EXPECT_EQ(Frame(), (Names{"world", "overlay"}));
}

TEST_F(DrawOrder, WithoutACameraOnlyScreenSpaceDrawsOnBlack) {
    Add("overlay", 0).space = RenderSpace::Screen;
    Add("world", 0);
    cameraObject.SetActive(false);
    // Build is called directly to get at the background colour it returns, so the record is
    // emptied by hand.
    drawn.clear();
    EXPECT_EQ(builder.Build({100, 100}, list), (Color{0, 0, 0, 1}));
    EXPECT_EQ(drawn, (Names{"overlay"}));
}

TEST_F(DrawOrder, ABrokenRendererIsLoggedAndTheOthersStillDraw) {
    LogCapture log;
    Add("a", 0);
    Add("broken", 1).fails = true;
    Add("c", 2);
    // That c still draws shows the exception was caught for the one renderer and did not end the
    // frame.
    EXPECT_EQ(Frame(), (Names{"a", "c"}));
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "broken renderer broken"));
}

}  // namespace
