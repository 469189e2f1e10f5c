/*
 * Pins down the order in which components get their callbacks as objects are created, activated,
 * stepped, destroyed and replaced by a new scene. A Recorder appends its name and the callback to
 * the fixture's journal, and a test compares what gathered there with the expected list. Some
 * callbacks run inside the call that causes them, others wait for World::Step, so where the
 * journal is taken is part of what is tested.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"
#include "Tests/Engine/Recorder.h"

using namespace Engine;
using EngineTests::Journal;
using EngineTests::Recorder;

namespace {

struct Lifecycle : ::testing::Test {
    Journal journal;  // outlives the world, whose teardown still writes OnDestroy into it
    World world;

    // Hands over the entries and leaves the journal empty, so each comparison covers just what
    // happened since the last one.
    Journal Take() { return std::exchange(journal, {}); }
};

// Awake and OnEnable run inside AddComponent; Start waits for the next step and comes before even
// the fixed update.
TEST_F(Lifecycle, ActiveObjectWakesAtOnceAndStartsBeforeItsFirstUpdate) {
    GameObject& object = GameObject::Create("A");
    object.AddComponent<Recorder>(&journal);
    EXPECT_EQ(Take(), (Journal{"R.Awake", "R.OnEnable"}));

    world.Step(0.02);  // one fixed step per 0.02 s frame
    EXPECT_EQ(Take(), (Journal{"R.Start", "R.FixedUpdate", "R.Update"}));
    world.Step(0.02);
    EXPECT_EQ(Take(), (Journal{"R.FixedUpdate", "R.Update"}));
}

TEST_F(Lifecycle, InactiveObjectWakesWhenFirstActivated) {
    GameObject& object = GameObject::Create("A");
    // Must come before AddComponent, which would otherwise wake the recorder at once.
    object.SetActive(false);
    object.AddComponent<Recorder>(&journal);
    world.Step(0.02);
    EXPECT_TRUE(Take().empty()) << "an inactive object runs nothing";

    object.SetActive(true);
    EXPECT_EQ(Take(), (Journal{"R.Awake", "R.OnEnable"}));
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(Take(), (Journal{"R.OnDisable", "R.OnEnable"})) << "Awake runs once only";
}

TEST_F(Lifecycle, ChildOfInactiveParentWakesWithTheParent) {
    GameObject& parent = GameObject::Create("P");
    parent.SetActive(false);
    GameObject& child = GameObject::Create("C");
    child.SetParent(&parent);
    child.AddComponent<Recorder>(&journal, "C");
    // Added after the child's recorder, so the expected "parents first" can come from the
    // hierarchy and not from the order of adding.
    parent.AddComponent<Recorder>(&journal, "P");
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ(Take(), (Journal{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"})) << "parents first";
    parent.SetActive(false);
    EXPECT_EQ(Take(), (Journal{"C.OnDisable", "P.OnDisable"})) << "children first";
}

TEST_F(Lifecycle, DisabledComponentWakesButIsNotEnabledOrUpdated) {
    GameObject& object = GameObject::Create("A");
    // Keeps Awake back until the recorder is disabled; on an active object it would be enabled
    // before SetEnabled could run.
    object.SetActive(false);
    auto& recorder = object.AddComponent<Recorder>(&journal);
    recorder.SetEnabled(false);
    object.SetActive(true);
    world.Step(0.02);
    EXPECT_EQ(Take(), (Journal{"R.Awake"}));

    recorder.SetEnabled(true);
    world.Step(0.02);
    // Start was not lost while the component was disabled: it is made up for before the first
    // update.
    EXPECT_EQ(Take(), (Journal{"R.OnEnable", "R.Start", "R.FixedUpdate", "R.Update"}));
}

TEST_F(Lifecycle, DestroyStopsAtOnceAndFreesAtTheEndOfTheFrame) {
    GameObject& parent = GameObject::Create("P");
    parent.AddComponent<Recorder>(&journal, "P");
    GameObject& child = GameObject::Create("C");
    child.SetParent(&parent);
    child.AddComponent<Recorder>(&journal, "C");
    world.Step(0.02);
    // Drops the entries of waking and the first frame, so that the next comparison sees the
    // destruction alone.
    Take();

    Handle<GameObject> handle(parent);
    GameObject::Destroy(parent);
    // The whole tree is disabled before anything in it gets OnDestroy, and children go before
    // their parent in both passes.
    EXPECT_EQ(Take(), (Journal{"C.OnDisable", "P.OnDisable", "C.OnDestroy", "P.OnDestroy"}));
    EXPECT_FALSE(handle) << "handles read empty at once";
    EXPECT_EQ(parent.Name(), "P") << "memory stays until the end of the frame";
    // The destroyed root is still counted until the step below ends the frame.
    EXPECT_EQ(world.RootCount(), 1);

    world.Step(0.02);
    EXPECT_TRUE(Take().empty()) << "no callbacks after destroy";
    EXPECT_EQ(world.RootCount(), 0);
    EXPECT_EQ(world.ComponentCount(), 0);
}

TEST_F(Lifecycle, ComponentMadeDuringUpdateStartsInTheNextFrame) {
    struct Spawner : Component {
        Journal* journal = nullptr;
        // Update runs each frame, so without this flag the second step would add another recorder.
        bool spawned = false;
        void Update() override {
            if (spawned) return;
            spawned = true;
            gameObject().AddComponent<Recorder>(journal, "New");
        }
    };
    GameObject& object = GameObject::Create("A");
    object.AddComponent<Spawner>().journal = &journal;
    world.Step(0.02);
    // The new component wakes inside the running Update, but neither starts nor updates in that
    // frame.
    EXPECT_EQ(Take(), (Journal{"New.Awake", "New.OnEnable"}));
    world.Step(0.02);
    EXPECT_EQ(Take(), (Journal{"New.Start", "New.FixedUpdate", "New.Update"}));
}

TEST_F(Lifecycle, ApplicationEventsReachActiveComponentsOnly) {
    GameObject::Create("A").AddComponent<Recorder>(&journal, "A");
    GameObject& sleeping = GameObject::Create("B");
    sleeping.AddComponent<Recorder>(&journal, "B");
    // Lets B start before it is switched off, so its silence later comes from being inactive and
    // not from never having started.
    world.Step(0.02);
    sleeping.SetActive(false);
    Take();

    world.SendApplicationPause(true);
    world.SendApplicationPause(false);
    world.SendApplicationQuit();
    EXPECT_EQ(Take(), (Journal{"A.Pause", "A.Resume", "A.Quit"}));
}

TEST_F(Lifecycle, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    struct Faulty : Component {
        void Update() override { throw std::runtime_error("broken update"); }
    };
    LogCapture log;
    // Created ahead of B, so the exception must not keep B from its turn. The log holds the
    // exception's own text.
    GameObject::Create("A").AddComponent<Faulty>();
    GameObject::Create("B").AddComponent<Recorder>(&journal);
    world.Step(0.02);
    EXPECT_EQ(log.Texts(LogLevel::Exception), std::vector<std::string>{"broken update"});
    EXPECT_EQ(Take(), (Journal{"R.Awake", "R.OnEnable", "R.Start", "R.FixedUpdate", "R.Update"}));
}

TEST_F(Lifecycle, SceneLoadDestroysAllButKeptObjects) {
    GameObject& kept = GameObject::Create("Dispatcher");
    GameObject::DontDestroyOnLoad(kept);
    GameObject::Create("Board").AddComponent<Recorder>(&journal, "Board");
    Take();

    // The old scene's objects get their last callbacks within this call, and the function passed
    // in fills the new scene.
    world.LoadScene("Next", [&] { GameObject::Create("Fresh"); });
    EXPECT_EQ(Take(), (Journal{"Board.OnDisable", "Board.OnDestroy"}));
    // The board still takes up a root until the frame ends, so the roots are counted after a step.
    world.Step(0.02);
    ASSERT_EQ(world.RootCount(), 2);
    EXPECT_EQ(world.Root(0).Name(), "Dispatcher");
    EXPECT_EQ(world.Root(1).Name(), "Fresh");
    EXPECT_EQ(world.SceneName(), "Next");
}

TEST_F(Lifecycle, TemplatesRunNothingUntilCopied) {
    auto prefab = GameObject::CreateTemplate("Token");
    prefab->AddComponent<Recorder>(&journal);
    world.Step(0.02);
    EXPECT_TRUE(Take().empty());

    // The copy is live, so it wakes within this call, while the template it came from stays
    // silent.
    GameObject::Instantiate(*prefab);
    EXPECT_EQ(Take(), (Journal{"R.Awake", "R.OnEnable"}));
}

}  // namespace
