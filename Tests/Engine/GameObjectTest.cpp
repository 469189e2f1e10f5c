/*
 * Checks GameObject trees inside a live World: copying, handles, searches, transforms, reparenting
 * and changes made during a walk. Each test gets a fresh world from the fixture, which is what
 * Create places its objects in. Templates are held by the test itself and do not count among the
 * world's roots. Destroying an object hides it from handles and searches at once, while its memory
 * is given back by a later Step, so the tests that look at reused slots must step first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"

using namespace Engine;

namespace {

// A token-like component whose references point at parts of its own hierarchy and outside it.
struct View : Component {
    Handle<GameObject> root;
    Handle<Component> part;
    Handle<GameObject> outside;
    int fillAmount = 0;
};

// Has no behaviour: it is there to be found by type and pointed at by handles.
struct Part : Component {};

// Scaling and rotating leave small rounding errors, so each axis is compared with a tolerance
// instead of exactly.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Constructing the world makes it the current one, so it has to exist before a test body creates
// its first object.
struct GameObjects : ::testing::Test {
    World world;
};

// Instantiate copies the whole tree and then has to tell two sorts of reference apart: those to
// something inside the tree must lead to the matching part of the copy, those to something outside
// must stay as they are.
TEST_F(GameObjects, CopyRepointsInternalReferencesAndKeepsOutsideOnes) {
    GameObject& level = GameObject::Create("Level");
    auto prefab = GameObject::CreateTemplate("Token");
    GameObject& root = prefab->AddChild("Root");
    root.SetLocalPosition({0, 0.5f, 0});
    auto& part = root.AddComponent<Part>();
    auto& view = prefab->AddComponent<View>();
    view.root = &root;
    view.part = &part;
    // The level is no part of the prefab's tree, so the copy must share this target with the
    // template.
    view.outside = &level;
    view.fillAmount = 7;

    GameObject& copy = GameObject::Instantiate(*prefab);
    auto* copiedView = copy.GetComponent<View>();
    ASSERT_NE(copiedView, nullptr);
    GameObject* copiedRoot = copy.FindChild("Root");
    ASSERT_NE(copiedRoot, nullptr);
    // If the reference were copied as it stands, the new token would act on the template's child.
    EXPECT_NE(copiedRoot, &root);
    EXPECT_FALSE(copiedRoot->IsTemplate());
    EXPECT_EQ(copiedRoot->LocalPosition(), (Vector3{0, 0.5f, 0}));
    EXPECT_EQ(copiedView->root.Get(), copiedRoot);
    EXPECT_EQ(copiedView->part.Get(), copiedRoot->GetComponent<Part>());
    EXPECT_EQ(copiedView->outside.Get(), &level) << "references out of the copied tree stay";
    EXPECT_EQ(copiedView->fillAmount, 7);
    EXPECT_NE(copiedView->GetInstanceID(), view.GetInstanceID());
    EXPECT_EQ(view.root.Get(), &root) << "the template is untouched";

    // The source is now a live object and not a template, and its references must be repointed
    // once more, to the second copy's own child.
    GameObject& second = GameObject::Instantiate(copy);
    EXPECT_EQ(second.GetComponent<View>()->root.Get(), second.FindChild("Root")) << "copies of copies too";
}

TEST_F(GameObjects, TemplateChildrenCopyWithTheirTemplate) {
    auto prefab = GameObject::CreateTemplate("Token");
    auto& view = prefab->AddComponent<View>();
    view.fillAmount = 3;
    GameObject& copy = GameObject::Instantiate(*prefab);
    EXPECT_FALSE(copy.IsTemplate());
    EXPECT_TRUE(prefab->IsTemplate());
    EXPECT_EQ(copy.GetComponent<View>()->fillAmount, 3);
    // The copy alone is counted, as the template does not stand in the scene.
    EXPECT_EQ(world.RootCount(), 1);
}

TEST_F(GameObjects, HandlesReadEmptyAfterDestroyAndNeverReachANewOccupant) {
    GameObject& first = GameObject::Create("First");
    auto& part = first.AddComponent<Part>();
    Handle<GameObject> objectHandle(first);
    Handle<Part> partHandle(part);
    GameObject::Destroy(first);
    // The step ends the frame and frees the destroyed object, so its slots can be taken again by
    // the loop below.
    world.Step(0.02);
    EXPECT_FALSE(objectHandle);
    EXPECT_FALSE(partHandle);
    EXPECT_EQ(partHandle.Get(), nullptr);

    // The freed slots are reused; the old handles must not see the new objects.
    for (int i = 0; i < 4; ++i) GameObject::Create("Later").AddComponent<Part>();
    EXPECT_FALSE(objectHandle);
    EXPECT_FALSE(partHandle);
    // A handle made from null equals a default one, so both spell "nothing".
    EXPECT_EQ(Handle<GameObject>(), Handle<GameObject>(nullptr));
}

// The tree is Board with two children named Cell, and Deep under the second. Parts sit on the
// first Cell and on Deep, so switching off the second Cell hides one of the two.
TEST_F(GameObjects, HierarchyFindsAndComponentSearches) {
    GameObject& board = GameObject::Create("Board");
    GameObject& a = GameObject::Create("Cell");
    GameObject& b = GameObject::Create("Cell");
    GameObject& deep = GameObject::Create("Deep");
    a.SetParent(&board);
    b.SetParent(&board);
    deep.SetParent(&b);
    a.AddComponent<Part>();
    deep.AddComponent<Part>();
    // Deep stays switched on itself, yet counts as inactive because its parent is off.
    b.SetActive(false);

    EXPECT_EQ(board.FindChild("Cell"), &a) << "the first child of that name";
    EXPECT_EQ(board.FindChild("Deep"), nullptr) << "direct children only";
    EXPECT_EQ(board.GetComponentsInChildren<Part>().size(), 2u) << "inactive ones included";
    EXPECT_EQ(board.GetComponentsInChildren<Part>(false).size(), 1u);
    EXPECT_EQ(board.GetComponent<Part>(), nullptr);

    // No step follows: the destroyed Cell must drop out of searches at once, which lets the second
    // one of that name be found.
    GameObject::Destroy(a);
    EXPECT_EQ(board.FindChild("Cell"), &b) << "destroyed children are not found";
    EXPECT_EQ(world.FindObjectOfType<Part>(), nullptr) << "the remaining one is inactive";
    b.SetActive(true);
    EXPECT_EQ(FindObjectOfType<Part>(), deep.GetComponent<Part>());
}

TEST_F(GameObjects, WorldTransformFollowsParents) {
    GameObject& board = GameObject::Create("Board");
    board.SetLocalPosition({10, 20, 0});
    board.SetLocalScale({2, 2, 1});
    GameObject& token = GameObject::Create("Token");
    token.SetParent(&board, false);
    token.SetLocalPosition({1, 3, 0});
    // The parent's scale applies before its position: 10 + 2 * 1 = 12 and 20 + 2 * 3 = 26.
    ExpectNear(token.Position(), {12, 26, 0});

    // Setting a world position solves for the local one: (0 - 10) / 2 = -5 and (0 - 20) / 2 = -10.
    token.SetPosition({0, 0, 0});
    ExpectNear(token.LocalPosition(), {-5, -10, 0});

    board.SetLocalRotation(90);
    token.SetLocalPosition({1, 0, 0});
    // The angle is in degrees, counterclockwise. (1, 0) scales to (2, 0), turns to (0, 2) and
    // moves to (10, 22).
    ExpectNear(token.Position(), {10, 22, 0});
    ExpectNear(board.InverseTransformPoint(token.Position()), {1, 0, 0});
}

TEST_F(GameObjects, ReparentingKeepsTheWorldPlacementUnlessAskedNot) {
    GameObject& board = GameObject::Create("Board");
    board.SetLocalPosition({4, 4, 0});
    board.SetLocalScale({0.5f, 0.5f, 1});
    GameObject& token = GameObject::Create("Token");
    token.SetLocalPosition({5, 6, 0});

    token.SetParent(&board);
    ExpectNear(token.Position(), {5, 6, 0});
    // To stay at (5, 6) under a parent at (4, 4) with scale 0.5, the local position becomes (1 /
    // 0.5, 2 / 0.5) = (2, 4), and the local scale has to make up for the parent's half.
    ExpectNear(token.LocalPosition(), {2, 4, 0});
    ExpectNear(token.LossyScale(), {1, 1, 1});

    token.SetParent(nullptr);
    ExpectNear(token.Position(), {5, 6, 0});
    EXPECT_EQ(world.RootCount(), 2);

    // With false the local values are kept and the object moves in the world instead.
    token.SetParent(&board, false);
    ExpectNear(token.LocalPosition(), {5, 6, 0});
}

// A refused SetParent logs one error and leaves the old parent in place. The first attempt would
// close a loop, the second would hang a live object under a template.
TEST_F(GameObjects, CyclesAndForeignParentsAreRefused) {
    LogCapture log;
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child");
    child.SetParent(&parent);
    parent.SetParent(&child);
    EXPECT_EQ(parent.Parent(), nullptr);
    auto prefab = GameObject::CreateTemplate("Prefab");
    child.SetParent(prefab.get());
    EXPECT_EQ(child.Parent(), &parent);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
}

TEST_F(GameObjects, InstanceIdentitiesAreDistinct) {
    GameObject& a = GameObject::Create();
    GameObject& b = GameObject::Create();
    auto& pa = a.AddComponent<Part>();
    EXPECT_NE(a.GetInstanceID(), b.GetInstanceID());
    // Objects and components share one range of identities, so an object and its own component
    // must differ as well.
    EXPECT_NE(a.GetInstanceID(), pa.GetInstanceID());
    EXPECT_EQ(&pa.gameObject(), &a);
}

}  // namespace

// A visitor that changes the tree it walks would pull the children's list from under the walk:
// each change is refused with an error that says what to do instead, and the walk goes on whole.
TEST_F(GameObjects, TreeChangesFromInsideAWalkAreRefusedAndTheWalkFinishes) {
    GameObject& board = GameObject::Create("Board");
    for (const char* name : {"A", "B", "C"}) board.AddChild(name);
    GameObject& elsewhere = GameObject::Create("Elsewhere");
    auto prefab = GameObject::CreateTemplate("Token");
    // make is a plain function pointer, so the lambdas below can capture nothing and get what they
    // need as arguments.
    struct Change {
        const char* what;
        void (*make)(GameObject& visited, GameObject& elsewhere, const GameObject& prefab);
        const char* walked;  // the object whose children would change
        int madeAtTheRoot;   // objects the refused changes still made, one per child walked
    };
    // AddChild and Instantiate first make an object and are then refused the link, so three
    // visited children leave three objects at the root. SetParent makes nothing and leaves none.
    const Change changes[] = {
        {"AddChild", [](GameObject& o, GameObject&, const GameObject&) { o.AddChild("Late"); }, "A", 3},
        {"SetParent", [](GameObject& o, GameObject& away, const GameObject&) { o.SetParent(&away); }, "Board", 0},
        {"Instantiate", [](GameObject& o, GameObject&, const GameObject& p) { GameObject::Instantiate(p, &o); }, "A",
         3},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        LogCapture log;
        // Counted anew for each change, because objects left at the root by an earlier round stay
        // there.
        const int roots = world.RootCount();
        std::vector<std::string> visited;
        board.Visit(true, [&](const GameObject& o) {
            visited.push_back(o.Name());
            // The visitor gets const objects; casting is legal as they were not created const.
            // Board itself is passed over, so three changes give three errors.
            if (&o != &board) change.make(const_cast<GameObject&>(o), elsewhere, *prefab);
            return false;
        });
        EXPECT_EQ(visited, (std::vector<std::string>{"Board", "A", "B", "C"}));
        EXPECT_EQ(board.ChildCount(), 3);
        ASSERT_EQ(log.Texts(LogLevel::Error).size(), 3u);
        // The first error comes from the visit to A, which is why the table names A where the
        // visited object's own children would change.
        const std::string error = log.Texts(LogLevel::Error).front();
        EXPECT_NE(error.find(std::string(change.what) + ": \"" + change.walked + "\" is being walked"),
                  std::string::npos)
            << error;
        EXPECT_NE(error.find("change the tree after it"), std::string::npos) << error;
        EXPECT_NE(error.find("Engine/Core/GameObject.cpp:"), std::string::npos) << error;
        // What was made still exists, at the root of the scene.
        EXPECT_EQ(world.RootCount() - roots, change.madeAtTheRoot);
    }
    // After the walk the tree changes as usual.
    board.Child(0).SetParent(&elsewhere);
    EXPECT_EQ(board.ChildCount(), 2);
}
