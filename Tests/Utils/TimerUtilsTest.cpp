/*
 * Steps a simulated World frame by frame and checks on which frame the callbacks handed to
 * TimerUtils run. Each test builds its own World before asking for a delay, since the delay calls
 * are given no world and the checks look for their timer object in that one. Nothing here waits
 * for real seconds: time moves only through World::Step, and callbacks report back by writing to
 * locals captured by reference. The later tests cover what outlives a scene change, a failing
 * callback or a rerun of the load hooks.
 */
#include "Scripts/Utils/TimerUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Core/Application.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/World.h"

using namespace Engine;
using Quenlow::Core::Utils::TimerUtils;

namespace {

// Looks at root objects only and skips destroyed ones, so a timer lost with its scene is not
// counted.
int TimerObjects(const World& world) {
    int count = 0;
    for (int i = 0; i < world.RootCount(); ++i)
        if (world.Root(i).Name() == "Timer" && !world.Root(i).IsDestroyed()) ++count;
    return count;
}

enum class Measure { GameTime, RealTime };

struct DelayCase {
    const char* name;
    Measure measure;
    float delay;
    // 0 pauses game time; the RealTime rows expect the same frame whatever the scale.
    float timeScale;
    // Length passed to World::Step, before scaling or the cap: at 1.0 a game-time delay of 1 gains
    // 1/3 a frame and ends on frame 3.
    double frameSeconds;
    int framesBefore;   // frames stepped before the delay is asked for
    int expectedFrame;  // frames after the call until the callback runs; 0 for never
    // GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes
    // of the struct.
    friend void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.name; }
};

// Game time is scaled and capped at 1/3 s a frame; real time is neither.
const DelayCase delayCases[] = {
    {"OneSecond", Measure::GameTime, 1, 1, 0.1, 0, 10},
    {"CountedFromTheCall", Measure::GameTime, 1, 1, 0.1, 7, 10},
    {"HalfSpeed", Measure::GameTime, 1, 0.5f, 0.1, 0, 20},
    {"DoubleSpeed", Measure::GameTime, 1, 2, 0.1, 0, 5},
    {"PausedNeverEnds", Measure::GameTime, 1, 0, 0.1, 0, 0},
    {"LongFramesAreCapped", Measure::GameTime, 1, 1, 1.0, 0, 3},
    {"ZeroWaitsForTheNextFrame", Measure::GameTime, 0, 1, 0.1, 0, 1},
    {"RealtimeOneSecond", Measure::RealTime, 1, 1, 0.1, 0, 10},
    {"RealtimeAtHalfSpeed", Measure::RealTime, 1, 0.5f, 0.1, 0, 10},
    {"RealtimeWhilePaused", Measure::RealTime, 1, 0, 0.1, 0, 10},
    {"RealtimeLongFrame", Measure::RealTime, 1, 1, 1.0, 0, 1},
    {"RealtimeZeroWaitsForTheNextFrame", Measure::RealTime, 0, 0, 0.1, 0, 1},
};

class TimerDelayTest : public ::testing::TestWithParam<DelayCase> {};

TEST_P(TimerDelayTest, RunsOnceWhenItsTimeIsUp) {
    const DelayCase& c = GetParam();
    World world;
    // The other tests set no scale and count on it being 1.
    Time::SetTimeScale(c.timeScale);
    for (int i = 0; i < c.framesBefore; ++i) world.Step(c.frameSeconds);

    // A list rather than a flag, so a second run would show up as an extra entry.
    std::vector<int> ranAt;
    // Subtracting the earlier frames makes the result relative to the call: with framesBefore 7, a
    // run on frame 17 is recorded as 10.
    auto callback = [&] { ranAt.push_back(Time::FrameCount() - c.framesBefore); };
    if (c.measure == Measure::GameTime)
        TimerUtils::Delay(c.delay, callback);
    else
        TimerUtils::DelayRealtime(c.delay, callback);
    EXPECT_TRUE(ranAt.empty()) << "never inside the call";

    // 100 frames is far past the latest expected one, 20, which leaves room to catch a repeat and
    // stands in for "never" in the paused case.
    for (int i = 0; i < 100; ++i) world.Step(c.frameSeconds);
    const std::vector<int> expected = c.expectedFrame ? std::vector<int>{c.expectedFrame} : std::vector<int>{};
    EXPECT_EQ(ranAt, expected);
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Delays, TimerDelayTest, ::testing::ValuesIn(delayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimerUtilsTest, DelaysStartedTogetherRunOnTheirOwnOnOneTimer) {
    World world;
    std::vector<std::string> ran;
    // The returned callback holds its own copy of the label, because the parameter is gone by the
    // time it runs.
    auto note = [&](std::string what) {
        return [&ran, what] { ran.push_back(what + "@" + std::to_string(Time::FrameCount())); };
    };
    TimerUtils::Delay(1, note("a"));
    TimerUtils::Delay(0.5f, note("b"));
    TimerUtils::DelayRealtime(0.3f, note("c"));
    TimerUtils::Delay(1, note("d"));
    // A callback may ask for the next delay; it is counted from then.
    TimerUtils::Delay(0.5f, [&] { TimerUtils::Delay(0.5f, note("chained")); });
    // Five delays, counting the outer one of the chain, share a single object.
    EXPECT_EQ(TimerObjects(world), 1);

    for (int i = 0; i < 30; ++i) world.Step(0.1);
    // Within one frame the order is the scheduler's business.
    std::sort(ran.begin(), ran.end());
    // The chained delay starts on frame 5 and needs 5 more frames, hence 10.
    EXPECT_EQ(ran, (std::vector<std::string>{"a@10", "b@5", "c@3", "chained@10", "d@10"}));
    EXPECT_EQ(TimerObjects(world), 1);
}

TEST(TimerUtilsTest, ASceneChangeDropsWaitingDelaysAndTheNextOneMakesANewTimer) {
    World world;
    int dropped = 0, kept = 0;
    TimerUtils::Delay(1, [&] { ++dropped; });
    TimerUtils::DelayRealtime(1, [&] { ++dropped; });
    for (int i = 0; i < 5; ++i) world.Step(0.1);
    // Read before the scene load, while the old timer can still be found.
    const int oldTimer = world.FindObjectOfType<TimerUtils>()->GetInstanceID();

    world.LoadScene("Level2");
    // Both delays had about 0.5 s left; 2 s more would have run them had they survived.
    for (int i = 0; i < 20; ++i) world.Step(0.1);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(TimerObjects(world), 0) << "the timer is not kept across scenes";

    TimerUtils::Delay(0.5f, [&] { ++kept; });
    // Stops the test here on failure, as the next line dereferences the timer it finds.
    ASSERT_EQ(TimerObjects(world), 1);
    EXPECT_NE(world.FindObjectOfType<TimerUtils>()->GetInstanceID(), oldTimer);
    for (int i = 0; i < 5; ++i) world.Step(0.1);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(dropped, 0);
}

// The usual way a level ends: a delayed scene change, which takes the timer it runs on.
TEST(TimerUtilsTest, ACallbackThatChangesTheSceneCanAskForTheNextDelay) {
    World world;
    int dropped = 0, next = 0;
    // Runs on frame 5. The inner delay must come after LoadScene to land on a new timer, while the
    // 1 s delay still waiting on the old one is lost.
    TimerUtils::Delay(0.5f, [&] {
        world.LoadScene("Level2");
        TimerUtils::Delay(0.2f, [&] { ++next; });
    });
    TimerUtils::Delay(1, [&] { ++dropped; });
    for (int i = 0; i < 20; ++i) world.Step(0.1);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(next, 1);
    EXPECT_EQ(TimerObjects(world), 1);
}

TEST(TimerUtilsTest, ABadCallbackIsLoggedAfterItsWaitAndOthersGoOn) {
    World world;
    LogCapture capture;
    int ran = 0;
    TimerUtils::Delay(0.5f, [] { throw std::runtime_error("tile missing"); });
    EXPECT_NO_THROW(TimerUtils::DelayRealtime(0.5f, nullptr));
    TimerUtils::Delay(1, [&] { ++ran; });

    for (int i = 0; i < 4; ++i) world.Step(0.1);
    EXPECT_TRUE(capture.Lines().empty()) << "nothing fails before the wait is over";
    // The fifth frame brings both waits to 0.5 s, so both failures are logged in this step.
    world.Step(0.1);
    const auto errors = capture.Texts(LogLevel::Exception);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "tile missing");
    EXPECT_FALSE(errors[1].empty());  // the empty callback's error

    for (int i = 0; i < 10; ++i) world.Step(0.1);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(capture.Texts(LogLevel::Exception).size(), 2u) << "each failure ends its own routine";
}

// Init is registered from TimerUtils.cpp at the earliest load stage; running that stage forgets
// the timer, so the next delay makes another one while the old one finishes its waits.
TEST(TimerUtilsTest, TheEarliestLoadStageForgetsTheTimer) {
    World world;
    int ran = 0;
    TimerUtils::Delay(0.2f, [&] { ++ran; });
    LoadHooks::Run(LoadStage::Earliest);
    TimerUtils::Delay(0.2f, [&] { ++ran; });
    // The old timer is forgotten but not destroyed, so both objects count and both callbacks still
    // run.
    EXPECT_EQ(TimerObjects(world), 2);
    for (int i = 0; i < 3; ++i) world.Step(0.1);
    EXPECT_EQ(ran, 2);
}

}  // namespace
