/*
 * Checks that prefab and scene files become object trees with their components, fields and
 * references resolved, mostly by loading fixture content through Resources and SceneManager. The
 * fixture points the process-wide resources root at that content and zeroes the static counters in
 * Spinner, which then show whether component code has run. Loading a prefab leaves the counters
 * alone, Instantiate and LoadScene raise the awake count at once, and the start count is read
 * after World::Step. The last test writes its own files to a temporary folder and loads them
 * without going through Resources.
 */
#include "Engine/Assets/Prefab.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Engine/Assets/Resources.h"
#include "Engine/Assets/Scene.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"
#include "Tests/Assets/TestContent.h"

using namespace Engine;
using namespace AssetsTest;
using ::testing::HasSubstr;

namespace {

struct Prefabs : ::testing::Test {
    // Member initialisers run before the constructor body, so this is the root from before
    // SetRoot. Read any later, it would be the fixture root and the destructor would restore the
    // wrong one.
    std::filesystem::path previousRoot = Resources::Root();
    World world;
    Prefabs() {
        RegisterTestComponents();
        Resources::SetRoot(FixtureRoot());
        // Statics outlive a test, so exact counts such as 2 after two Instantiate calls hold only
        // if each test starts from zero.
        Spinner::awakes = Spinner::starts = 0;
        Spinner::markerSetInAwake = false;
    }
    ~Prefabs() override { Resources::SetRoot(previousRoot); }
};

TEST_F(Prefabs, LoadingGivesATemplateWithItsComponentsAndFieldsThatRunsNothing) {
    const auto prefab = Resources::Load<Prefab>("Prefabs/Wheel");
    ASSERT_NE(prefab, nullptr);
    const GameObject& root = prefab->Root();
    EXPECT_TRUE(root.IsTemplate());
    EXPECT_EQ(root.Name(), "Wheel") << "the root is named after the asset unless the file names it";
    EXPECT_EQ(root.LocalPosition(), (Vector3{1, 2, 0}));
    EXPECT_EQ(world.RootCount(), 0) << "a template is in no scene";

    const Spinner* spinner = root.GetComponent<Spinner>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_FLOAT_EQ(spinner->speed, 2.5f);
    const GameObject* hub = root.FindChild("Hub");
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->LocalScale(), (Vector3{2, 2, 1}));
    EXPECT_FLOAT_EQ(hub->LocalRotation(), 90);
    EXPECT_EQ(spinner->target.Get(), hub) << "a reference may point forwards in the file";
    EXPECT_EQ(spinner->marker.Get(), hub->GetComponent<Marker>());
    ASSERT_EQ(spinner->spokes.size(), 3u);
    EXPECT_EQ(spinner->spokes[0].Get(), hub->FindChild("Spoke"));
    EXPECT_EQ(spinner->spokes[1].Get(), &root);
    // An empty reference keeps its place in the list, which is why the size is 3 and not 2.
    EXPECT_FALSE(spinner->spokes[2]);
    EXPECT_EQ(spinner->sprite, Resources::Load<Sprite>("Sprites/Dot"));

    const Marker* rootMarker = root.GetComponent<Marker>();
    ASSERT_NE(rootMarker, nullptr);
    EXPECT_EQ(rootMarker->value, 4);
    EXPECT_FALSE(rootMarker->Enabled());
    const GameObject* spare = root.FindChild("Spare");
    ASSERT_NE(spare, nullptr);
    EXPECT_FALSE(spare->ActiveSelf());
    // The counters are read after a step, so that work put off until the next frame would show
    // too.
    world.Step(0.1);
    EXPECT_EQ(Spinner::awakes, 0);
    EXPECT_EQ(Spinner::starts, 0);
}

TEST_F(Prefabs, InstantiateCopiesIntoTheSceneWithInternalReferencesPointingIntoTheCopy) {
    const auto prefab = Resources::Load<Prefab>("Prefabs/Wheel");
    ASSERT_NE(prefab, nullptr);
    GameObject& first = prefab->Instantiate();
    GameObject& second = prefab->Instantiate();
    EXPECT_EQ(world.RootCount(), 2);
    EXPECT_EQ(Spinner::awakes, 2);

    for (GameObject* copy : {&first, &second}) {
        EXPECT_FALSE(copy->IsTemplate());
        const Spinner* spinner = copy->GetComponent<Spinner>();
        ASSERT_NE(spinner, nullptr);
        GameObject* hub = copy->FindChild("Hub");
        ASSERT_NE(hub, nullptr);
        // A reference still aimed at the template, or at the other copy, would differ from this
        // copy's own hub.
        EXPECT_EQ(spinner->target.Get(), hub);
        EXPECT_EQ(spinner->marker.Get(), hub->GetComponent<Marker>());
        EXPECT_EQ(spinner->spokes[0].Get(), hub->FindChild("Spoke"));
        // In the template this entry is the template's root, so in a copy it has to become the
        // copy's root.
        EXPECT_EQ(spinner->spokes[1].Get(), copy);
        EXPECT_EQ(spinner->sprite, prefab->Root().GetComponent<Spinner>()->sprite) << "assets are shared, not copied";
        EXPECT_FALSE(copy->FindChild("Spare")->ActiveInHierarchy());
    }
    EXPECT_NE(first.FindChild("Hub"), second.FindChild("Hub"));
    EXPECT_EQ(prefab->Root().GetComponent<Spinner>()->target.Get(), prefab->Root().FindChild("Hub"))
        << "the template is untouched";

    world.Step(0.1);
    EXPECT_EQ(Spinner::starts, 2);
    // With the first copy destroyed and a step run, the second must still resolve its reference,
    // which shows that the copies do not lean on each other.
    GameObject::Destroy(first);
    world.Step(0.1);
    EXPECT_EQ(second.GetComponent<Spinner>()->target.Get(), second.FindChild("Hub"));
}

TEST_F(Prefabs, SceneFileBecomesTheRunningSceneWithEveryObjectBeforeTheFirstAwake) {
    GameObject& leftover = GameObject::Create("Leftover");
    ASSERT_TRUE(SceneManager::LoadScene("Scenes/Demo"));
    EXPECT_EQ(world.SceneName(), "Demo");
    // This is asked before FreeDestroyed, and leftover is not used afterwards, since the reference
    // must not outlive its object.
    EXPECT_FALSE(leftover.IsAlive()) << "the previous scene is gone";
    world.FreeDestroyed();
    ASSERT_EQ(world.RootCount(), 3);
    GameObject& camera = world.Root(0);
    GameObject& board = world.Root(1);
    EXPECT_EQ(camera.Name(), "Camera");
    EXPECT_EQ(board.Name(), "Board");
    EXPECT_FALSE(camera.IsTemplate());

    const Spinner* spinner = camera.GetComponent<Spinner>();
    ASSERT_NE(spinner, nullptr);
    // The camera is root 0 and the cell sits under root 1, so this reference can be filled only
    // once both trees exist.
    EXPECT_EQ(spinner->target.Get(), board.FindChild("Cell")) << "references across root objects";
    EXPECT_EQ(spinner->marker->value, 9);
    EXPECT_EQ(Spinner::awakes, 1);
    EXPECT_TRUE(Spinner::markerSetInAwake);
    EXPECT_FALSE(world.Root(2).ActiveSelf()) << "a root authored inactive stays inactive";
    EXPECT_TRUE(camera.ActiveSelf());

    world.Step(0.1);
    EXPECT_EQ(Spinner::starts, 1) << "the scene runs";

    ASSERT_TRUE(SceneManager::LoadScene("Scenes/Demo"));
    world.FreeDestroyed();
    EXPECT_EQ(world.RootCount(), 3) << "a scene loads afresh every time";
    // The counter was not reset between the loads: one awake from the first and one from the
    // second make 2.
    EXPECT_EQ(Spinner::awakes, 2);
}

TEST_F(Prefabs, BadOrMissingSceneLeavesTheRunningSceneAsItWas) {
    GameObject& kept = GameObject::Create("Kept");
    // A scene that is not there is an error here, whereas Resources::Load returns null for a
    // missing asset without logging. Each path gets its own LogCapture, so the count of one
    // applies to each load.
    for (const char* path : {"Bad/Scene", "Scenes/Nowhere"}) {
        LogCapture log;
        EXPECT_FALSE(SceneManager::LoadScene(path));
        const auto errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << path;
        EXPECT_THAT(errors[0], HasSubstr(path));
        EXPECT_TRUE(kept.IsAlive());
        EXPECT_EQ(world.RootCount(), 1);
    }
}

// A component that checks what content gave it once every field is read, in whatever order.
struct Gauge : Component {
    float low = 0;
    float high = 1;
    inline static int checks = 0;
    // The two fields can be compared only once both are read. With low 3 arriving while high is
    // still at its default of 1, a check made per field would refuse the valid pair 3 and 5.
    void AfterRead(const ReadContext& context) {
        ++checks;
        if (low > high) context.Fail("low must not be above high");
    }
    static constexpr auto Describe() {
        return Engine::Describe<Gauge>("Gauge", Field("low", &Gauge::low), Field("high", &Gauge::high));
    }
};

TEST_F(Prefabs, AComponentChecksWhatContentGaveItOnceAllItsFieldsAreRead) {
    ComponentRegistry::Register<Gauge>();
    Gauge::checks = 0;
    TempDir dir;
    auto load = [&](const std::string& fields) {
        dir.Write("Gauge.json",
                  R"({"objects":[{"name":"Dial","components":[{"type":"Gauge","fields":)" + fields + "}]}]}");
        // Called directly, LoadFromFile lets a ContentError reach the caller, where
        // Resources::Load would log it and return null.
        return Prefab::LoadFromFile({"Gauge", "Gauge", "Gauge.json", dir / "Gauge.json"});
    };

    const auto fine = load(R"({"high":5,"low":3})");
    EXPECT_EQ(Gauge::checks, 1);
    EXPECT_FLOAT_EQ(fine->Root().GetComponent<Gauge>()->low, 3);

    try {
        // The omitted high keeps its default of 1, and 3 is above 1, so defaults take part in the
        // check as well.
        load(R"({"low":3})");
        // Reached only when nothing was thrown; without this line a missing exception would pass
        // unnoticed.
        ADD_FAILURE() << "a gauge whose low is above its high was accepted";
    } catch (const ContentError& error) {
        EXPECT_THAT(error.what(),
                    HasSubstr("Gauge.json: object \"Dial\", component \"Gauge\": low must not be above high"));
    }
}

}  // namespace
