#include <gtest/gtest.h>

#include <vector>

#include "Engine/Core/Application.h"
#include "Engine/Core/FramePacer.h"
#include "Engine/Core/MainLoop.h"
#include "Engine/Core/World.h"

using namespace Engine;

namespace {

struct PaceCase {
    const char* what;
    FrameActivity activity;
    int expected;
};

TEST(FramePacer, AnythingButASlowDriftKeepsTheRequestedRate) {
    const PaceCase cases[] = {
        {"nothing moves", {}, FramePacer::IdleFrameRate},       {"a finger is down", {.pointerDown = true}, 120},
        {"a routine runs", {.routinesRunning = true}, 120},     {"a sound starts", {.soundStarted = true}, 120},
        {"the picture changes", {.pictureChanged = true}, 120},
    };
    for (const PaceCase& c : cases) {
        FramePacer pacer;
        EXPECT_EQ(pacer.Rate(c.activity, 120, 10), c.expected) << c.what;
    }
}

TEST(FramePacer, TheRequestedRateOutlastsActivityBrieflyAndIsNeverRaised) {
    FramePacer pacer;
    EXPECT_EQ(pacer.Rate({.pictureChanged = true}, 120, 10), 120);
    EXPECT_EQ(pacer.Rate({}, 120, 10 + FramePacer::Linger / 2), 120);
    EXPECT_EQ(pacer.Rate({}, 120, 10 + FramePacer::Linger * 2), FramePacer::IdleFrameRate);
    EXPECT_EQ(pacer.Rate({}, 4, 20), 4);
    EXPECT_EQ(pacer.Rate({}, -1, 20), -1);
}

// Below the requested rate the loop waits on the window instead of sleeping, for the time one
// frame at the lower rate leaves, and a wait cut short by a touch starts the next frame at once.
TEST(PacedLoop, BelowTheRequestedRateItWaitsOnTheWindowAndATouchEndsTheWait) {
    Application::SetTargetFrameRate(120);
    World world;
    int frames = 0;
    std::vector<double> waits;
    MainLoop::Pacing pacing{[&](int requested) { return frames < 3 ? requested : 10; },
                            [&](double seconds) {
                                waits.push_back(seconds);
                                return true;  // something came: no waiting here
                            }};
    MainLoop::RunPaced(
        world, [&] { return ++frames <= 6; }, 60, pacing);
    Application::Reset();
    // Frames 1 and 2 slept at 120 fps; after them every frame waited on the window.
    ASSERT_EQ(waits.size(), 4u);
    for (double seconds : waits) {
        EXPECT_GT(seconds, 0.05);
        EXPECT_LE(seconds, 0.1);
    }
}

}  // namespace
