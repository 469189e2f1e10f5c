/*
 * Checks how World::Step turns frame lengths into game time, fixed steps and an order of stages.
 * Each test makes its own World, sets the time scale after that and feeds it frame lengths by
 * hand, so the results don't depend on how fast the test runs. Components and stage callbacks
 * record what they saw, and the tests compare those records with values worked out beforehand.
 */
#include <gtest/gtest.h>

#include "Engine/Core/World.h"

using namespace Engine;

namespace {

struct FixedCounter : Component {
    int steps = 0;
    float lastDelta = 0;
    void FixedUpdate() override {
        ++steps;
        // Read inside the step, where DeltaTime must be the fixed step and not the frame's length.
        lastDelta = Time::DeltaTime();
    }
};

struct FixedStepCase {
    double frameSeconds;
    int frames;
    float timeScale;
    int expectedSteps;
};

TEST(Time, FixedStepsCatchUpWithGameTime) {
    // The steps are the scaled time over 0.02 s: 4 x 0.05 = 0.2 s gives 10. The two long frames
    // count as a third of a second each, and 0.667 / 0.02 leaves 33 whole steps.
    const FixedStepCase cases[] = {
        {0.02, 10, 1, 10},        // one per frame
        {1.0 / 60, 60, 1, 50},    // 1 s of play at 60 frames per second
        {1.0 / 120, 120, 1, 50},  // and at 120
        {0.05, 4, 1, 10},         // slow frames run several steps
        {0.02, 10, 0.5f, 5},      // slow motion
        {0.02, 10, 0, 0},         // paused
        {1.0, 2, 1, 33},          // a long hitch is capped at a third of a second per frame
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameSeconds << " s x " << c.frames << " at scale " << c.timeScale);
        World world;
        Time::SetTimeScale(c.timeScale);
        auto& counter = GameObject::Create().AddComponent<FixedCounter>();
        for (int i = 0; i < c.frames; ++i) world.Step(c.frameSeconds);
        EXPECT_EQ(counter.steps, c.expectedSteps);
        // The paused case runs no step and so has no delta to check.
        if (counter.steps > 0) {
            EXPECT_FLOAT_EQ(counter.lastDelta, 0.02f) << "DeltaTime is the step inside it";
        }
    }
}

TEST(Time, ScaledAndRealTimeAdvanceApart) {
    World world;
    Time::SetTimeScale(0.5f);
    for (int i = 0; i < 10; ++i) world.Step(0.1);
    EXPECT_NEAR(Time::TimeSinceStart(), 0.5, 1e-9);
    EXPECT_NEAR(Time::UnscaledTimeSinceStart(), 1.0, 1e-9);
    // Follows the lengths passed to Step and not the wall clock, since ten steps take far less
    // than a second to run.
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 1.0, 1e-9);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
    EXPECT_EQ(Time::FrameCount(), 10);
}

TEST(Time, FrameStagesRunInTheDocumentedOrder) {
    std::vector<std::string> order;
    struct Stages : Component {
        // A pointer, because a local class can't use the variables of the function around it.
        std::vector<std::string>* order = nullptr;
        void Start() override {
            order->push_back("start");
            StartRoutine(Watch());
        }
        void FixedUpdate() override { order->push_back("fixed"); }
        void Update() override { order->push_back("update"); }
        // Goes round once in two frames. After frame 1's fixed step it waits for the next frame,
        // so it misses that frame's update and wakes in frame 2. It ends that frame after
        // rendering and sees the next fixed step in frame 3.
        Routine Watch() {
            for (;;) {
                co_await NextFixedStep{};
                order->push_back("after fixed");
                co_await NextFrame{};
                order->push_back("after update");
                co_await EndOfFrame{};
                order->push_back("end of frame");
            }
        }
    };
    World world;
    world.inputStage = [&] { order.push_back("input"); };
    world.renderStage = [&] { order.push_back("render"); };
    // Set before the first Step, because Start already writes through it.
    GameObject::Create().AddComponent<Stages>().order = &order;
    world.Step(0.02);
    world.Step(0.02);
    world.Step(0.02);
    const std::vector<std::string> expected{
        "input", "start", "fixed",       "after fixed",  "update", "render",  // a routine started in Start
        "input", "fixed", "update",      "after update", "render", "end of frame",
        "input", "fixed", "after fixed", "update",       "render"};
    EXPECT_EQ(order, expected);
}

}  // namespace
