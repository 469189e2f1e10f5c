// The animator: triggers and flags choosing states, clips moving the token's and the element's
// "Root", rest values, inactivity, and controllers as content. Frames of 1/8 s keep clip times exact.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Engine/Anim/AnimComponents.h"
#include "Engine/Anim/Animator.h"
#include "Engine/Anim/AnimatorController.h"
#include "Engine/Assets/Json.h"
#include "Engine/Assets/Prefab.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"
#include "Engine/Render/RenderComponents.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Tests/Support/AllocationCount.h"

using namespace Engine;

namespace {

// An eighth is exact in binary floating point, so summed frame times land squarely on the times
// the tests check: two steps make exactly 0.25 s and four make 0.5 s.
constexpr double Frame = 0.125;

// Gives each test a world of its own and the controllers and prefabs kept beside this source file.
// Tests drive the animator only by setting parameters and stepping the world, then read the
// transforms and sprite colours that come out.
class AnimatorTest : public ::testing::Test {
protected:
    // The old root is read in the initialiser list, before the body points Resources at the
    // fixtures; read any later, the fixture folder itself would be what the destructor restores.
    AnimatorTest() : previousRoot(Resources::Root()) {
        RegisterRenderComponents();
        RegisterAnimComponents();
        Resources::SetRoot(std::filesystem::path(__FILE__).parent_path() / "Fixtures" / "Resources");
    }
    // The root is process-wide, so a test that left it changed would send later tests to the wrong
    // content. This body runs before the members are destroyed, while previousRoot is still valid.
    ~AnimatorTest() override { Resources::SetRoot(previousRoot); }

    // A token as the board has it: the animator on the object, the sprites under "Root".
    GameObject& Token() {
        const auto prefab = Resources::Load<Prefab>("Prefabs/Token");
        EXPECT_NE(prefab, nullptr);
        return prefab->Instantiate();
    }
    static GameObject& Root(GameObject& object) { return *object.FindChild("Root"); }
    // Returns a reference into the live token, so a test can write through it as game code would,
    // as well as read what the animator wrote.
    static SpriteRenderer& Sprite(GameObject& token, const char* name) {
        return *Root(token).FindChild(name)->GetComponent<SpriteRenderer>();
    }
    // An element: the animator on the object, "Root" below it at its authored place and size.
    GameObject& Element() {
        GameObject& element = GameObject::Create("Element");
        GameObject& root = element.AddChild("Root");
        // Neither the place nor the size is a neutral value, so a clip that wrote absolute values
        // would be told apart from one that works relative to the rest pose: half of a 0.5 scale
        // is 0.25, not 0.5.
        root.SetLocalPosition({2, 3, 0});
        root.SetLocalScale({0.5f, 0.5f, 1});
        element.AddComponent<Animator>().controller = Resources::Load<AnimatorController>("Animators/Element");
        return element;
    }
    // Parameters set between calls are acted on in the next frame. The frame that enters a state
    // shows it at time 0, so Step(3) after a trigger leaves the clip at 0.25 s, not 0.375 s.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(Frame);
    }

    // Declared before the world, so it is set first and destroyed last.
    std::filesystem::path previousRoot;
    World world;
};

// The integer form of a parameter name, which SetTrigger, SetBool and GetBool accept as well as
// the name itself. Tests use both forms, which must mean the same parameter.
const int BounceHash = Animator::StringToHash("Bounce");
const int FadeOutHash = Animator::StringToHash("FadeOut");

TEST_F(AnimatorTest, BounceTriggerPlaysTheClipOnRootAndReturnsToIdle) {
    GameObject& token = Token();
    Animator& animator = *token.GetComponent<Animator>();
    // One frame lets the animator enter its default state before anything is triggered.
    Step();
    EXPECT_EQ(animator.CurrentState(), "Idle");

    animator.SetTrigger(BounceHash);
    // The first frame shows the clip's first pose; then it runs in game time.
    const float expected[] = {1, 1.25f, 1.5f, 1.25f, 1};
    // The five frames fall at 0, 0.125, 0.25, 0.375 and 0.5 s. The peak of 1.5 is the third, and
    // by the fifth the clip is over and the scale is back at rest.
    for (float scale : expected) {
        Step();
        EXPECT_NEAR(Root(token).LocalScale().x, scale, 1e-4f);
        EXPECT_NEAR(Root(token).LocalScale().y, scale, 1e-4f);
        EXPECT_FLOAT_EQ(Root(token).LocalScale().z, 1);
    }
    EXPECT_EQ(animator.CurrentState(), "Idle");
    EXPECT_FLOAT_EQ(token.LocalScale().x, 1) << "only the Root child is animated";
}

TEST_F(AnimatorTest, ClipsMoveRelativeToTheRestValueAndPutItBack) {
    GameObject& element = Element();
    Animator& animator = *element.GetComponent<Animator>();
    Step();
    animator.SetTrigger("Appear");
    Step(2);  // first pose, then 1/8 s in: scale 0.5 of full, 0.75 below its place
    // The clip's scale multiplies the rest scale, 0.5 x 0.5 = 0.25, while its position is added to
    // the rest position, 3 + (-0.75) = 2.25.
    EXPECT_NEAR(Root(element).LocalScale().x, 0.25f, 1e-4f);
    EXPECT_NEAR(Root(element).LocalPosition().y, 3 - 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(Root(element).LocalPosition().x, 2) << "PositionX is not animated";
    // Five frames after the trigger the clip has reached 0.5 s, its end, and the state has moved
    // on by itself to Shown, with Root exactly where it was authored.
    Step(3);
    EXPECT_EQ(animator.CurrentState(), "Shown");
    EXPECT_FLOAT_EQ(Root(element).LocalScale().x, 0.5f);
    EXPECT_FLOAT_EQ(Root(element).LocalPosition().y, 3);
}

TEST_F(AnimatorTest, FadeOutFlagFadesEverySpriteUnderRootHoldsAndFalseRestoresTheIdleLook) {
    GameObject& token = Token();
    Animator& animator = *token.GetComponent<Animator>();
    Step();
    animator.SetBool(FadeOutHash, true);
    EXPECT_TRUE(animator.GetBool(FadeOutHash));
    // The entering frame counts as time 0, so three frames are 0.25 s, the middle of the fade:
    // alpha has come down to 0.5 of its rest value and scale to 0.75.
    Step(3);  // 0.25 s into the fade
    EXPECT_NEAR(Sprite(token, "Sprite").color.a, 0.5f, 1e-4f);
    // The highlight's own alpha is 0.5, so half of it is 0.25. Writing the clip's value straight
    // into every sprite would give 0.5 here and lose the difference between them.
    EXPECT_NEAR(Sprite(token, "Highlight").color.a, 0.25f, 1e-4f) << "alpha multiplies each sprite's own";
    EXPECT_FLOAT_EQ(Sprite(token, "Sprite").color.r, 1) << "the colour channels stay";
    EXPECT_NEAR(Root(token).LocalScale().x, 0.75f, 1e-4f);

    // A flag that stays true holds the last pose instead of restarting the clip.
    Step(10);
    // Ten more frames bring the state to 1.5 s, well past the end of the fade. The transition's
    // condition still holds all that time, yet it must not enter Fade again, or the token would
    // flash back to full alpha.
    EXPECT_EQ(animator.CurrentState(), "Fade");
    EXPECT_FLOAT_EQ(Sprite(token, "Sprite").color.a, 0);
    EXPECT_FLOAT_EQ(Root(token).LocalScale().x, 0.5f);

    animator.SetBool("FadeOut", false);
    // One frame is enough to leave Fade and put back everything it moved, each sprite to its own
    // alpha: 1 for the sprite, 0.5 for the highlight.
    Step();
    EXPECT_EQ(animator.CurrentState(), "Idle");
    EXPECT_FLOAT_EQ(Sprite(token, "Sprite").color.a, 1);
    EXPECT_FLOAT_EQ(Sprite(token, "Highlight").color.a, 0.5f);
    EXPECT_FLOAT_EQ(Root(token).LocalScale().x, 1);
}

TEST_F(AnimatorTest, PropertiesNoStateMovesBelongToGameCode) {
    GameObject& token = Token();
    Animator& animator = *token.GetComponent<Animator>();
    Step();
    // A dimmed token (SetHalfHidden) keeps its alpha while idle and while bouncing.
    Sprite(token, "Sprite").color.a = 0.5f;
    // The bounce moves only scale, so the animator must leave alpha alone; writing back an alpha
    // remembered from the first frame would undo the dimming with 1.
    animator.SetTrigger(BounceHash);
    Step(3);
    EXPECT_FLOAT_EQ(Sprite(token, "Sprite").color.a, 0.5f);
    // A fade of a dimmed token starts from its dimmed look and returns to it.
    animator.SetBool(FadeOutHash, true);
    // The flag interrupts the bounce at its peak. The rest alpha is the 0.5 the game code wrote
    // after the first frame, so halfway through the fade it is 0.5 x 0.5 = 0.25.
    Step(3);
    EXPECT_NEAR(Sprite(token, "Sprite").color.a, 0.25f, 1e-4f);
    animator.SetBool(FadeOutHash, false);
    Step();
    // The fade ends on the dimmed 0.5, not on the prefab's 1.
    EXPECT_FLOAT_EQ(Sprite(token, "Sprite").color.a, 0.5f);
}

TEST_F(AnimatorTest, ATriggerFiredAgainReplaysTheClipWithoutDriftingTheRestValue) {
    GameObject& token = Token();
    Animator& animator = *token.GetComponent<Animator>();
    Step();
    animator.SetTrigger(BounceHash);
    Step(3);  // at the peak
    animator.SetTrigger(BounceHash);
    // The trigger restarts the state it is already in: the time returns to 0 and the first pose is
    // shown again in this same frame.
    Step();
    EXPECT_EQ(animator.CurrentState(), "Bounce");
    EXPECT_FLOAT_EQ(animator.StateTime(), 0);
    EXPECT_NEAR(Root(token).LocalScale().x, 1, 1e-4f) << "the replay starts from the rest scale, not the peak";
    Step(2);
    // Had the replay taken the peak as its rest scale, this would read 1.5 x 1.5 = 2.25, and every
    // replay would leave the object larger.
    EXPECT_NEAR(Root(token).LocalScale().x, 1.5f, 1e-4f);
    Step(2);
    EXPECT_FLOAT_EQ(Root(token).LocalScale().x, 1);
}

TEST_F(AnimatorTest, ATriggerWaitsForAStateThatTakesIt) {
    GameObject& element = Element();
    Animator& animator = *element.GetComponent<Animator>();
    Step();
    // The last element is still popping in when the picture celebrates.
    animator.SetTrigger("Appear");
    Step();
    animator.SetTrigger("Celebrate");
    // The pop is now at 0.375 s of its 0.5 s. No transition out of Appear takes Celebrate, so the
    // trigger stays set rather than being lost.
    Step(3);
    EXPECT_EQ(animator.CurrentState(), "Appear");
    // The frame the pop ends the element is shown, and the waiting trigger takes it on.
    Step();
    EXPECT_EQ(animator.CurrentState(), "Celebrate");
    // A looping clip wraps: 10 degrees at a quarter and three quarters of a second.
    Step(2);
    EXPECT_NEAR(Root(element).LocalRotation(), 10, 1e-3f);
    Step(4);
    EXPECT_NEAR(Root(element).LocalRotation(), 10, 1e-3f);
    Step(2);
    EXPECT_NEAR(Root(element).LocalRotation(), 0, 1e-3f);
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTrigger) {
    GameObject& element = Element();
    Animator& animator = *element.GetComponent<Animator>();
    Step();
    animator.SetTrigger("Celebrate");  // nothing takes it while hidden
    animator.SetTrigger("Appear");
    // Both triggers were set, but only Appear was taken, so Celebrate is still pending here and
    // can be withdrawn in the middle of the clip.
    Step(2);
    animator.ResetTrigger(Animator::StringToHash("Celebrate"));
    // Runs past the end of Appear. A trigger still pending would have carried the element from
    // Shown to Celebrate, as in the test above.
    Step(5);
    EXPECT_EQ(animator.CurrentState(), "Shown");
}

TEST_F(AnimatorTest, WhileInactiveTriggersAreDroppedAndFlagsKept) {
    GameObject& token = Token();
    Animator& animator = *token.GetComponent<Animator>();
    Step();
    token.SetActive(false);
    animator.SetTrigger(BounceHash);
    animator.SetBool(FadeOutHash, true);
    token.SetActive(true);
    // The first frame after reactivation already enters Fade, so a kept flag needs no extra frame
    // to take effect.
    Step();
    EXPECT_EQ(animator.CurrentState(), "Fade") << "the flag set while inactive applies";
    EXPECT_TRUE(animator.GetBool(FadeOutHash));
    animator.SetBool(FadeOutHash, false);
    Step(8);
    EXPECT_EQ(animator.CurrentState(), "Idle") << "the bounce fired while inactive never plays";

    // A disabled animator counts as inactive.
    animator.SetEnabled(false);
    animator.SetTrigger(BounceHash);
    animator.SetEnabled(true);
    // Two frames would leave a bounce at 0.125 s, in mid-clip, so finding Idle means the trigger
    // did not survive being disabled.
    Step(2);
    EXPECT_EQ(animator.CurrentState(), "Idle");
}

TEST_F(AnimatorTest, DeactivatingMidClipRestoresTheRestLookAndReactivatingStartsOver) {
    // A token returned to its pool while still fading.
    GameObject& token = Token();
    Animator& animator = *token.GetComponent<Animator>();
    Step();
    animator.SetBool(FadeOutHash, true);
    Step(3);
    token.SetActive(false);
    // No frame has run since SetActive(false): the rest look is put back by the deactivation
    // itself. A pooled object gets no frames in which to do it later.
    EXPECT_FLOAT_EQ(Sprite(token, "Sprite").color.a, 1);
    EXPECT_FLOAT_EQ(Root(token).LocalScale().x, 1);
    // Reuse clears the flag while the token waits in the pool.
    animator.SetBool(FadeOutHash, false);
    token.SetActive(true);
    Step();
    EXPECT_EQ(animator.CurrentState(), "Idle");
    // The state starts over at time 0 instead of going on from where the fade was cut off.
    EXPECT_FLOAT_EQ(animator.StateTime(), 0);
    EXPECT_FLOAT_EQ(Sprite(token, "Sprite").color.a, 1);
}

// A token in play: made once, then bounced, faded, put away and handed out again many times. Only
// making it may allocate; a state beginning in play, sprites gathered included, must not.
TEST_F(AnimatorTest, ATokenPlayedAfterItWasMadeAllocatesNothing) {
    GameObject& token = Token();
    Animator& animator = *token.GetComponent<Animator>();
    // The world's own lists of objects changing activity grow once; no state has begun yet.
    Step();
    token.SetActive(false);
    token.SetActive(true);
    Step();
    ASSERT_EQ(animator.CurrentState(), "Idle");

    // Read after the warm-up, so that loading, instantiating and the first activation are not
    // counted. The measured stretch holds no test assertions, whose own allocations could be
    // counted with the animator's.
    const long long before = TestSupport::heapAllocations.load();
    for (int round = 0; round < 3; ++round) {
        animator.SetTrigger(BounceHash);
        // Five frames play the whole bounce and return to Idle; the next three leave the fade at
        // 0.25 s, so the deactivation has something to restore in each round.
        Step(5);
        animator.SetBool(FadeOutHash, true);
        Step(3);
        token.SetActive(false);  // back to its pool mid-fade
        animator.SetBool(FadeOutHash, false);
        token.SetActive(true);
        Step();
    }
    EXPECT_EQ(TestSupport::heapAllocations.load() - before, 0);
    EXPECT_FLOAT_EQ(Sprite(token, "Sprite").color.a, 1);
}

TEST_F(AnimatorTest, AnimatorAdvancesInGameTime) {
    GameObject& token = Token();
    Animator& animator = *token.GetComponent<Animator>();
    Step();
    animator.SetTrigger(BounceHash);
    Step();
    world.GetTime().timeScale = 0;
    // With the time scale at 0 frames still run, but the clip stays on its first pose.
    Step(4);
    EXPECT_FLOAT_EQ(animator.StateTime(), 0);
    world.GetTime().timeScale = 2;
    // At double speed one frame is worth 0.25 s, which takes the bounce from its start straight to
    // the peak.
    Step();
    EXPECT_NEAR(Root(token).LocalScale().x, 1.5f, 1e-4f);
}

TEST_F(AnimatorTest, ParametersTheControllerDoesNotDeclareAreIgnored) {
    GameObject& token = Token();
    Animator& animator = *token.GetComponent<Animator>();
    Step();
    // Captured from here so that the check at the end covers only the calls below. It allows no
    // line of any level: an undeclared parameter is ignored silently.
    LogCapture log;
    animator.SetTrigger("Celebrate");
    animator.SetBool("Sparkle", true);
    animator.SetBool(BounceHash, true);  // a trigger is no flag
    animator.SetTrigger(FadeOutHash);    // nor a flag a trigger
    Step();
    EXPECT_EQ(animator.CurrentState(), "Idle");
    EXPECT_FALSE(animator.GetBool("Sparkle"));
    EXPECT_FALSE(animator.GetBool(BounceHash));
    EXPECT_FALSE(animator.GetBool(FadeOutHash));

    // An animator without a controller declares no parameters, so it keeps no flags, and its state
    // name is empty.
    Animator& empty = GameObject::Create("Bare").AddComponent<Animator>();
    empty.SetTrigger(BounceHash);
    empty.SetBool(FadeOutHash, true);
    Step();
    EXPECT_FALSE(empty.GetBool(FadeOutHash));
    EXPECT_EQ(empty.CurrentState(), "");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AnimatorTest, FlagsSetBeforeTheFirstFrameAreKeptAndCopiesKeepFlagsButNotTriggers) {
    // A pool makes its tokens from an inactive template and sets flags before they ever run.
    const auto prefab = Resources::Load<Prefab>("Prefabs/Token");
    ASSERT_NE(prefab, nullptr);
    GameObject& original = prefab->Instantiate();
    original.SetActive(false);
    Animator& animator = *original.GetComponent<Animator>();
    // The flag can be set and read back before a single frame has run, and on an inactive object.
    animator.SetBool(FadeOutHash, true);
    EXPECT_TRUE(animator.GetBool(FadeOutHash));

    GameObject& copy = GameObject::Instantiate(original);
    Animator& copied = *copy.GetComponent<Animator>();
    EXPECT_TRUE(copied.GetBool(FadeOutHash));
    // Changing the copy must not reach the original; the check near the end reads the original's
    // flag to prove it.
    copied.SetBool(FadeOutHash, false);
    copy.SetActive(true);
    copied.SetTrigger(BounceHash);
    // The first of these frames both starts the controller and takes the trigger, so the third is
    // already at the peak.
    Step(3);
    EXPECT_EQ(copied.CurrentState(), "Bounce");
    EXPECT_NEAR(Root(copy).LocalScale().x, 1.5f, 1e-4f);
    EXPECT_TRUE(animator.GetBool(FadeOutHash)) << "the original keeps its own flag";
    EXPECT_FLOAT_EQ(Root(original).LocalScale().x, 1);
}

TEST_F(AnimatorTest, ParameterIdentitiesAreStableAndDistinct) {
    // Checked by the compiler, so the hash has to stay usable in constant expressions, and a
    // literal and a std::string with the same text must agree.
    static_assert(Animator::StringToHash("Bounce") == Animator::StringToHash(std::string("Bounce")));
    EXPECT_EQ(Animator::StringToHash("FadeOut"), FadeOutHash);
    EXPECT_NE(Animator::StringToHash("Appear"), Animator::StringToHash("Celebrate"));
    EXPECT_NE(Animator::StringToHash("Bounce"), Animator::StringToHash("bounce"));
}

TEST_F(AnimatorTest, ATargetThatIsNotThereIsReportedOnceAndTheRestStillPlays) {
    LogCapture log;
    GameObject& element = Element();
    GameObject::Destroy(*element.FindChild("Root"));
    // Frees the child before the first frame, so the animator never sees it.
    world.FreeDestroyed();
    Animator& animator = *element.GetComponent<Animator>();
    Step();
    animator.SetTrigger("Appear");
    // The state machine goes on without its target: six frames finish Appear, so that Celebrate
    // can be taken next. Both states run, but the missing object is reported only once.
    Step(6);
    animator.SetTrigger("Celebrate");
    Step(6);
    EXPECT_EQ(animator.CurrentState(), "Celebrate");
    const auto warnings = log.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Animator on \"Element\": no object \"Root\" for controller \"Element\"");
}

TEST_F(AnimatorTest, TargetPathsReachDeeperChildrenAndTheObjectItself) {
    // Each curve has a single key and so a constant value, which makes the first frame enough to
    // check. The transition names no "from", yet it is taken from Rest, the first state and the
    // default here.
    const auto controller = std::make_shared<AnimatorController>(FromJsonText<AnimatorController>(R"({
        "parameters":[{"name":"Go","type":"Trigger"}],
        "states":[{"name":"Rest"},
                  {"name":"Move","duration":1,"tracks":[
                     {"target":"","property":"PositionX","curve":{"keys":[{"time":0,"value":4}]}},
                     {"target":"Root/Star","property":"ScaleY","curve":{"keys":[{"time":0,"value":3}]}}]}],
        "transitions":[{"to":"Move","conditions":[{"parameter":"Go"}]}]})"));
    GameObject& object = GameObject::Create("Picture");
    object.SetLocalPosition({1, 0, 0});
    GameObject& star = object.AddChild("Root").AddChild("Star");
    Animator& animator = object.AddComponent<Animator>();
    animator.controller = controller;
    Step();
    animator.SetTrigger("Go");
    Step();
    // Position adds, 1 + 4 = 5, and an empty target means the animator's own object. Scale
    // multiplies, 1 x 3 = 3, on the child reached through the path.
    EXPECT_FLOAT_EQ(object.LocalPosition().x, 5);
    EXPECT_FLOAT_EQ(star.LocalScale().y, 3);
    EXPECT_FLOAT_EQ(star.LocalScale().x, 1);
}

TEST_F(AnimatorTest, SwappingTheControllerPutsBackWhatTheOldOneMovedAndKeepsSameNamedFlags) {
    GameObject& token = Token();
    Animator& animator = *token.GetComponent<Animator>();
    Step();
    animator.SetBool(FadeOutHash, true);
    Step(3);
    // Shares only the flag's name with the old controller and never moves scale, so a scale of 1
    // afterwards can only come from putting the old value back.
    const auto calm = std::make_shared<AnimatorController>(FromJsonText<AnimatorController>(R"({
        "parameters":[{"name":"FadeOut","type":"Bool"}],
        "states":[{"name":"Still"},{"name":"Gone","tracks":[
                    {"target":"Root","property":"Alpha","curve":{"keys":[{"time":0,"value":0.5}]}}]}],
        "transitions":[{"to":"Gone","conditions":[{"parameter":"FadeOut"}]}]})"));
    animator.controller = calm;
    // The swap is a plain assignment; this frame undoes the old pose, starts the new controller
    // and takes its transition.
    Step();
    EXPECT_FLOAT_EQ(Root(token).LocalScale().x, 1) << "the old fade's scale is put back";
    EXPECT_EQ(animator.CurrentState(), "Gone") << "the flag carried over, by name";
    // The old fade had alpha at 0.5. Taking that as the rest value would give 0.5 x 0.5 = 0.25.
    EXPECT_FLOAT_EQ(Sprite(token, "Sprite").color.a, 0.5f) << "from the rest alpha, not the half-faded one";
}

// Bad controllers fail to load with the field that is wrong.
struct BadController {
    // Becomes part of the test's name, so it may hold only letters and digits and must differ from
    // the other cases.
    const char* name;
    const char* json;
    // The path to the faulty value as the error writes it, with array indices from 0.
    const char* field;
    // A fragment of the expected message, not the whole text.
    const char* message;
};

class BadControllerTest : public ::testing::TestWithParam<BadController> {};

TEST_P(BadControllerTest, IsRefusedNamingTheField) {
    try {
        FromJsonText<AnimatorController>(GetParam().json);
        // Reached only if the bad controller was accepted. An exception of another type is not
        // caught here and fails the test too.
        FAIL() << "accepted " << GetParam().json;
    } catch (const ContentError& error) {
        const std::string text = error.what();
        // The closing quote is part of the search, so "states[0]" does not match an error about
        // "states[0].next".
        EXPECT_NE(text.find(std::string("field \"") + GetParam().field + "\""), std::string::npos) << text;
        EXPECT_NE(text.find(GetParam().message), std::string::npos) << text;
    }
}

// Some cases hold a second fault, and the field expected fixes which one is reported:
// UnknownTarget also uses an undeclared parameter and UnknownSource also lacks a condition, yet
// the state names are what the error must point to. Parameters without a "type" are triggers,
// which TriggerStartingSet and FalseTrigger rely on. In PropertyMovedTwice "Scale" already covers
// "ScaleY", so the two tracks collide although their names differ.
INSTANTIATE_TEST_SUITE_P(
    Controllers, BadControllerTest,
    ::testing::Values(
        BadController{"NoState", R"({"states":[]})", "states", "at least one state"},
        BadController{"StateTwice", R"({"states":[{"name":"A"},{"name":"A"}]})", "states[1]",
                      "state \"A\" is declared twice"},
        BadController{"UnknownNext", R"({"states":[{"name":"A","next":"B"}]})", "states[0].next",
                      "there is no state \"B\""},
        BadController{"NegativeDuration", R"({"states":[{"name":"A","duration":-1}]})", "states[0]",
                      "duration must be"},
        BadController{"PropertyMovedTwice", R"({"states":[{"name":"A","tracks":[{"target":"Root","property":"Scale"},
                                                          {"target":"Root","property":"ScaleY"}]}]})",
                      "states[0].tracks[1]", "\"ScaleY\" is moved twice on \"Root\""},
        BadController{"UnknownProperty", R"({"states":[{"name":"A","tracks":[{"property":"Size"}]}]})",
                      "states[0].tracks[0].property", "expected one of"},
        BadController{"UnknownDefault", R"({"states":[{"name":"A"}],"defaultState":"B"})", "defaultState",
                      "there is no state \"B\""},
        BadController{"ParameterTwice",
                      R"({"parameters":[{"name":"Go"},{"name":"Go","type":"Bool"}],"states":[{"name":"A"}]})",
                      "parameters[1]", "parameter \"Go\" is declared twice"},
        BadController{"TriggerStartingSet", R"({"parameters":[{"name":"Go","value":true}],"states":[{"name":"A"}]})",
                      "parameters[0]", "trigger \"Go\" cannot start set"},
        BadController{"NoCondition", R"({"states":[{"name":"A"}],"transitions":[{"to":"A"}]})", "transitions[0]",
                      "a transition needs a condition"},
        BadController{"UnknownTarget",
                      R"({"states":[{"name":"A"}],"transitions":[{"to":"B","conditions":[{"parameter":"Go"}]}]})",
                      "transitions[0].to", "there is no state \"B\""},
        BadController{"UnknownSource", R"({"states":[{"name":"A"}],"transitions":[{"from":"C","to":"A"}]})",
                      "transitions[0].from", "there is no state \"C\""},
        BadController{"UnknownParameter",
                      R"({"states":[{"name":"A"}],"transitions":[{"to":"A","conditions":[{"parameter":"Go"}]}]})",
                      "transitions[0].conditions[0]", "there is no parameter \"Go\""},
        BadController{"FalseTrigger", R"({"parameters":[{"name":"Go"}],"states":[{"name":"A"}],
                          "transitions":[{"to":"A","conditions":[{"parameter":"Go","value":false}]}]})",
                      "transitions[0].conditions[0]", "\"Go\" is a trigger"}),
    [](const ::testing::TestParamInfo<BadController>& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, ABrokenControllerFileIsOneErrorLineNamingTheFileAndTheField) {
    LogCapture log;
    // Loading through Resources turns the refusal into a null result and a log line, where
    // FromJsonText throws.
    EXPECT_EQ(Resources::Load<AnimatorController>("Animators/Broken"), nullptr);
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // The log line adds the file's path to the field and the reason, so whoever edits the content
    // can find the mistake from that line alone.
    EXPECT_NE(errors[0].find("Animators/Broken.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("transitions[0].to"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("there is no state \"Bounce\""), std::string::npos) << errors[0];
}

}  // namespace
