/*
 * Tests when routines resume, what stops them and what they take from the heap. The table of waits
 * runs one routine per case in a new World and notes the frame and stage in which it went on. The
 * Routines fixture starts routines on a component, advances its World with Step and counts how
 * often they ran. The last two tests measure memory, first on the frame pool alone and then on a
 * whole batch of routines for which room was made beforehand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "Engine/Core/FramePool.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/RoutineFrames.h"
#include "Engine/Core/World.h"
#include "Tests/Support/AllocationCount.h"

using namespace Engine;

namespace {

// Until becomes true on frame 3, while AlreadyTrue holds from the start, which separates waiting
// for a condition from passing straight through it.
enum class Wait { NextFrame, EndOfFrame, NextFixedStep, Seconds, SecondsRealtime, Until, AlreadyTrue };
enum class StartIn { BeforeFirstFrame, Update, FixedUpdate };

// Where in the frame a routine resumed, as seen by markers the frame loop passes.
struct Resumed {
    int frame;
    std::string stage;
    friend bool operator==(const Resumed&, const Resumed&) = default;
    // Lets a failed comparison print as "3:updated".
    friend std::ostream& operator<<(std::ostream& os, const Resumed& r) { return os << r.frame << ":" << r.stage; }
};

// Holds the last stage passed and is not cleared between frames.
std::string stage;  // written by StageMarker and the render stage

struct StageMarker : Component {
    void FixedUpdate() override { stage = "fixed"; }
    void Update() override { stage = "updated"; }
};

// Waits once in the chosen way and then records where it woke. The arguments are copied into the
// coroutine, but out points to the caller's variable, which must live until the routine has ended.
Routine WaitOnce(Wait wait, float seconds, std::optional<Resumed>* out) {
    switch (wait) {
        case Wait::NextFrame: co_await NextFrame{}; break;
        case Wait::EndOfFrame: co_await EndOfFrame{}; break;
        case Wait::NextFixedStep: co_await NextFixedStep{}; break;
        case Wait::Seconds: co_await WaitForSeconds{seconds}; break;
        case Wait::SecondsRealtime: co_await WaitForSecondsRealtime{seconds}; break;
        case Wait::Until: co_await WaitUntil{[] { return Time::FrameCount() >= 3; }}; break;
        case Wait::AlreadyTrue: co_await WaitUntil{[] { return true; }}; break;
    }
    *out = Resumed{Time::FrameCount(), stage};
}

struct Starter : Component {
    StartIn where{};
    Wait wait{};
    float seconds = 0;
    std::optional<Resumed>* out = nullptr;
    bool done = false;

    void Go() {
        // Set before the start so that later frames, or a second fixed step in the same frame,
        // don't start another routine.
        done = true;
        StartRoutine(WaitOnce(wait, seconds, out));
    }
    void FixedUpdate() override {
        if (!done && where == StartIn::FixedUpdate) Go();
    }
    void Update() override {
        if (!done && where == StartIn::Update) Go();
    }
};

struct WaitCase {
    const char* name;
    Wait wait;
    float seconds;
    StartIn where;
    double frameSeconds;
    float timeScale;
    Resumed expected;
    friend void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }
};

// Fixed steps are 0.02 s: at 0.01 s frames one falls in every second frame, at 0.04 s two per frame.
const WaitCase waitCases[] = {
    {"NextFrameFromOutside", Wait::NextFrame, 0, StartIn::BeforeFirstFrame, 0.02, 1, {1, "updated"}},
    {"NextFrameFromUpdate", Wait::NextFrame, 0, StartIn::Update, 0.02, 1, {2, "updated"}},
    {"NextFrameFromFixedStep", Wait::NextFrame, 0, StartIn::FixedUpdate, 0.02, 1, {2, "updated"}},
    {"EndOfFrameFromOutside", Wait::EndOfFrame, 0, StartIn::BeforeFirstFrame, 0.02, 1, {1, "rendered"}},
    {"EndOfFrameFromUpdate", Wait::EndOfFrame, 0, StartIn::Update, 0.02, 1, {1, "rendered"}},
    {"FixedStepWhenItComes", Wait::NextFixedStep, 0, StartIn::BeforeFirstFrame, 0.01, 1, {2, "fixed"}},
    {"FixedStepFromUpdate", Wait::NextFixedStep, 0, StartIn::Update, 0.02, 1, {2, "fixed"}},
    {"FixedStepSecondInFrame", Wait::NextFixedStep, 0, StartIn::FixedUpdate, 0.04, 1, {1, "fixed"}},
    {"SecondsOfGameTime", Wait::Seconds, 0.05f, StartIn::BeforeFirstFrame, 0.02, 1, {3, "updated"}},
    {"SecondsExactlyOnAFrame", Wait::Seconds, 0.06f, StartIn::BeforeFirstFrame, 0.02, 1, {3, "updated"}},
    {"SecondsAtHalfSpeed", Wait::Seconds, 0.05f, StartIn::BeforeFirstFrame, 0.02, 0.5f, {5, "updated"}},
    {"ZeroSecondsIsNextFrame", Wait::Seconds, 0, StartIn::Update, 0.02, 1, {2, "updated"}},
    {"RealtimeIgnoresTimeScale", Wait::SecondsRealtime, 0.05f, StartIn::BeforeFirstFrame, 0.02, 0, {3, "updated"}},
    {"UntilConditionHolds", Wait::Until, 0, StartIn::BeforeFirstFrame, 0.02, 1, {3, "updated"}},
    {"UntilAlreadyTrueGoesOn", Wait::AlreadyTrue, 0, StartIn::BeforeFirstFrame, 0.02, 1, {0, "before"}},
};

class RoutineWaits : public ::testing::TestWithParam<WaitCase> {};

// For the timed waits, 0.05 s at 0.02 s a frame passes on frame 3 (0.06 s). At half speed each
// frame adds 0.01 s, so it takes 5 frames. The real-time wait still ends on frame 3 with a time
// scale of 0.
TEST_P(RoutineWaits, ResumeOnTheExpectedFrameAndStage) {
    const WaitCase& c = GetParam();
    World world;
    world.renderStage = [] { stage = "rendered"; };
    // The stage outlives each case, so the last one's value is overwritten here. The condition
    // that is already true must still see "before" on frame 0, since its routine never suspends.
    stage = "before";
    Time::SetTimeScale(c.timeScale);
    GameObject& object = GameObject::Create("Runner");
    object.AddComponent<StageMarker>();
    std::optional<Resumed> resumed;
    auto& starter = object.AddComponent<Starter>();
    starter.where = c.where;
    starter.wait = c.wait;
    starter.seconds = c.seconds;
    starter.out = &resumed;
    // Started before the first Step, while the frame count is 0. A wait for the next frame
    // therefore ends in frame 1, whereas one started in frame 1's Update ends in frame 2.
    if (c.where == StartIn::BeforeFirstFrame) starter.Go();

    // The latest resume expected is frame 5, so eight frames are enough to tell a late routine
    // from one that never wakes.
    for (int frame = 1; frame <= 8 && !resumed; ++frame) world.Step(c.frameSeconds);
    // Stops the test here because reading an empty optional below would be undefined.
    ASSERT_TRUE(resumed.has_value()) << "never resumed";
    EXPECT_EQ(*resumed, c.expected);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, RoutineWaits, ::testing::ValuesIn(waitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Never ends by itself. It counts once inside the start and once for each frame that resumes it,
// so a count of 3 means two frames.
Routine CountFrames(int* frames) {
    for (;;) {
        ++*frames;
        co_await NextFrame{};
    }
}

// An object with one component that owns the routines under test.
struct Owned {
    // Declared before owner, which is initialized from it. A World must exist by then, since the
    // object is created in it.
    GameObject& object = GameObject::Create("Owner");
    Component& owner = object.AddComponent<StageMarker>();
};

// Holds the World in a base class because bases are built in the order listed and before the
// members of the fixture. Listed ahead of Owned, it makes the World exist before the object is
// created.
struct WorldFirst {
    World world;
};

struct Routines : ::testing::Test, WorldFirst, Owned {};

TEST_F(Routines, FirstStepRunsInsideTheStartingCall) {
    int frames = 0;
    const RoutineHandle handle = owner.StartRoutine(CountFrames(&frames));
    EXPECT_EQ(frames, 1);
    EXPECT_TRUE(handle.IsRunning());
    world.Step(0.02);
    world.Step(0.02);
    EXPECT_EQ(frames, 3);
}

// Every way of stopping has to end the routine at once: the handle is checked before another frame
// runs, and two more frames must add nothing.
TEST_F(Routines, StopByHandleDestroyAndDeactivate) {
    struct Case {
        const char* name;
        std::function<void(Owned&, RoutineHandle)> stop;
    };
    const Case cases[] = {
        {"StopRoutine", [](Owned& t, RoutineHandle h) { t.owner.StopRoutine(h); }},
        {"StopAllRoutines", [](Owned& t, RoutineHandle) { t.owner.StopAllRoutines(); }},
        {"DeactivateOwner", [](Owned& t, RoutineHandle) { t.object.SetActive(false); }},
        {"DeactivateParent",
         [](Owned& t, RoutineHandle) {
             // The owner stays active itself here. It becomes inactive only through its parent,
             // and that must stop the routine too.
             GameObject& parent = GameObject::Create("Parent");
             t.object.SetParent(&parent);
             parent.SetActive(false);
         }},
        {"DestroyOwnerObject", [](Owned& t, RoutineHandle) { GameObject::Destroy(t.object); }},
        {"DestroyOwnerComponent", [](Owned& t, RoutineHandle) { GameObject::Destroy(t.owner); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hides the fixture's world for this case and must come before Owned, whose object is
        // created in it.
        World local;
        Owned t;  // a fresh owner in the fresh world
        int frames = 0;
        const RoutineHandle handle = t.owner.StartRoutine(CountFrames(&frames));
        local.Step(0.02);
        c.stop(t, handle);
        EXPECT_FALSE(handle.IsRunning());
        local.Step(0.02);
        local.Step(0.02);
        // One count from the start and one from the step before the stop.
        EXPECT_EQ(frames, 2);
        EXPECT_EQ(local.Routines().RunningCount(), 0);
    }
}

TEST_F(Routines, DisablingTheComponentKeepsItsRoutines) {
    int frames = 0;
    owner.StartRoutine(CountFrames(&frames));
    // Routines depend on the object being active, not on their component being enabled, so this
    // one goes on to count 2.
    owner.SetEnabled(false);
    world.Step(0.02);
    EXPECT_EQ(frames, 2);
}

TEST_F(Routines, ReactivatedObjectDoesNotResumeStoppedRoutines) {
    int frames = 0;
    owner.StartRoutine(CountFrames(&frames));
    object.SetActive(false);
    // Activating the object again brings nothing back: the count stays at the 1 from the start.
    object.SetActive(true);
    world.Step(0.02);
    EXPECT_EQ(frames, 1);
}

Routine DestroyOwnOwner(GameObject* object, bool* afterDestroy) {
    co_await NextFrame{};
    // Destroys the object that owns the running routine, from inside it. The flag written next
    // belongs to the test and not to the object, so it is still valid.
    GameObject::Destroy(*object);
    *afterDestroy = true;  // the step finishes; the routine ends at its next wait
    co_await NextFrame{};
    *afterDestroy = false;
}

TEST_F(Routines, RoutineThatDestroysItsOwnObjectEndsSafely) {
    bool afterDestroy = false;
    owner.StartRoutine(DestroyOwnOwner(&object, &afterDestroy));
    world.Step(0.02);
    world.Step(0.02);
    // Would be false again if the routine had gone on past its second wait.
    EXPECT_TRUE(afterDestroy);
    EXPECT_EQ(world.Routines().RunningCount(), 0);
}

// The wait comes first so that the exception is thrown during a Step and not inside StartRoutine.
Routine FailAfterAFrame() {
    co_await NextFrame{};
    throw std::runtime_error("routine broke");
}

TEST_F(Routines, ErrorEndsOnlyThatRoutineAndIsLogged) {
    LogCapture log;
    int frames = 0;
    owner.StartRoutine(FailAfterAFrame());
    // Started after the failing routine, so it also shows that the error doesn't cut short the
    // rest of the frame's resumes: 1 + 2 frames gives 3.
    owner.StartRoutine(CountFrames(&frames));
    world.Step(0.02);
    world.Step(0.02);
    EXPECT_EQ(log.Texts(LogLevel::Exception), std::vector<std::string>{"routine broke"});
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(world.Routines().RunningCount(), 1);
}

TEST_F(Routines, FailingConditionEndsItsRoutine) {
    LogCapture log;
    bool resumed = false;
    // A coroutine lambda keeps its captures in the lambda object and not in its own frame, so what
    // it needs is passed as a parameter.
    auto waitOnBrokenCondition = [](bool* resumed) -> Routine {
        // Tested once on reaching the wait, where n becomes 1 and the answer is false, and again
        // during the Step, where n becomes 2 and it throws. The error ends the routine instead of
        // resuming it.
        co_await WaitUntil{[n = 0]() mutable {
            if (++n > 1) throw std::runtime_error("condition broke");
            return false;
        }};
        *resumed = true;
    };
    owner.StartRoutine(waitOnBrokenCondition(&resumed));
    world.Step(0.02);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(log.Texts(LogLevel::Exception), std::vector<std::string>{"condition broke"});
    EXPECT_EQ(world.Routines().RunningCount(), 0);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefusedWithAMessage) {
    LogCapture log;
    object.SetActive(false);
    int frames = 0;
    const RoutineHandle handle = owner.StartRoutine(CountFrames(&frames));
    // A refused start still returns a handle, which reports not running, and no line of the
    // routine's body has run.
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Routine not started: the object \"Owner\" is inactive"));
}

TEST_F(Routines, RoutineStartedByARoutineWaitsForTheNextFrame) {
    int inner = 0;
    auto outer = [](Component* owner, int* inner) -> Routine {
        co_await NextFrame{};
        // Adds a routine while the scheduler is resuming others. The new one must not be picked up
        // in that same pass, or inner would already be 2 after the first Step.
        owner->StartRoutine(CountFrames(inner));
    };
    owner.StartRoutine(outer(&owner, &inner));
    world.Step(0.02);
    EXPECT_EQ(inner, 1) << "only its first step, inside the start";
    world.Step(0.02);
    EXPECT_EQ(inner, 2);
}

}  // namespace

// Frames of a size the pool has run out of come several at a time, each time as many again as it
// has made: sixty-four routines alive at once reach the heap four times, not sixty-four.
TEST(RoutineFramePool, ABusierMomentThanEverBeforeTakesFewHeapAllocations) {
    constexpr std::size_t Size = 2000;  // a size class no routine of these tests uses
    // The statistics are running totals, so only the difference from here counts.
    const std::size_t before = Engine::FramePool::GetStats().heapAllocations;
    std::vector<void*> frames;
    // Doubling gives batches of n, n, 2n and 4n, together 8n, so four allocations cover 64 frames
    // if the first batch holds at least 8.
    for (int i = 0; i < 64; ++i) frames.push_back(Engine::FramePool::Allocate(Size));
    EXPECT_LE(Engine::FramePool::GetStats().heapAllocations - before, 4u);
    for (void* frame : frames) Engine::FramePool::Free(frame, Size);
    // Measured from the same starting point, so this second round may not add to the four
    // allocations of the first.
    for (int i = 0; i < 64; ++i) frames[static_cast<std::size_t>(i)] = Engine::FramePool::Allocate(Size);
    EXPECT_LE(Engine::FramePool::GetStats().heapAllocations - before, 4u) << "freed frames are used again";
    for (void* frame : frames) Engine::FramePool::Free(frame, Size);
}

namespace {
struct RoutineOwner : Engine::Component {};
Engine::Routine OneFrame() { co_await Engine::NextFrame{}; }
}  // namespace

// What a level makes room for when it is built: that many routines at once, more than ever ran
// before, then start, wait and end with no frame and no table entry taken from the heap.
TEST(RoutineReserve, AsManyRoutinesAtOnceAsWereMadeRoomForRunWithoutAskingForMemory) {
    Engine::World world;
    auto& owner = Engine::GameObject::Create("Owner").AddComponent<RoutineOwner>();
    // What the first frame allocates is done before the measuring begins.
    world.Step(0.02);
    constexpr int Count = 300;
    {
        // Makes 300 real routines, so the frames have exactly the size needed later. The block
        // must close before the starts below, because frames still held here could not serve them.
        Engine::RoutineFrames frames(Count);
        for (int i = 0; i < Count; ++i) frames.Add(OneFrame());
        // Reserve takes a total and not an addition, hence the running count plus the new ones.
        world.Routines().Reserve(static_cast<std::size_t>(world.Routines().RunningCount()) + frames.Count());
    }
    // Read after the reserve, whose own allocations are allowed.
    const long long before = TestSupport::ThreadAllocations();
    for (int i = 0; i < Count; ++i) owner.StartRoutine(OneFrame());
    EXPECT_EQ(world.Routines().RunningCount(), Count);
    world.Step(0.02);
    world.Step(0.02);
    EXPECT_EQ(world.Routines().RunningCount(), 0);
    // Covers the whole life of the routines: creating, starting, waiting and ending.
    EXPECT_EQ(TestSupport::ThreadAllocations() - before, 0);
}
