// The circle-overlap query: what it finds, how many, and in which order.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"
#include "Engine/Physics/Physics2D.h"
#include "Tests/Support/AllocationCount.h"

using namespace Engine;

namespace {

// The world comes first because the objects are created in it. The buffer has eight places and is
// reused by each query, so a test using Query sees at most the eight nearest circles.
struct OverlapCircle : ::testing::Test {
    World world;
    std::array<CircleCollider2D*, 8> buffer{};

    // The position is local: with a parent it is measured in the parent's space, without one it is
    // the world position. The object owns the collider, so the reference is good only until that
    // object is freed.
    CircleCollider2D& Circle(Vector2 at, float radius = 0.5f, GameObject* parent = nullptr) {
        GameObject& object = parent ? parent->AddChild("Token") : GameObject::Create("Token");
        object.SetLocalPosition({at.x, at.y, 0});
        auto& collider = object.AddComponent<CircleCollider2D>();
        collider.radius = radius;
        return collider;
    }
    // Copies out just the entries this query wrote; those past the count may be left from an
    // earlier one.
    std::vector<CircleCollider2D*> Query(Vector2 point, float radius) {
        const int count = Physics2D::OverlapCircle(point, radius, buffer);
        return {buffer.begin(), buffer.begin() + count};
    }
    // Compares addresses, so another circle at the same place does not pass for this one.
    bool Finds(Vector2 point, float radius, const CircleCollider2D& collider) {
        for (CircleCollider2D* found : Query(point, radius))
            if (found == &collider) return true;
        return false;
    }
};

// A circle is found when the distance between centres is at most the sum of the radii. At distance
// 3 with radii 1 and 2 it counts, at 3.01 it does not. A negative collider radius acts as 0, so at
// distance 1 a query of radius 1 reaches it and one of 0.9 falls short.
TEST_F(OverlapCircle, FindsExactlyTheCirclesThatOverlapOrTouch) {
    struct Case {
        const char* what;
        Vector2 colliderAt;
        float colliderRadius;
        Vector2 point;
        float radius;
        bool found;
    };
    const Case cases[] = {
        {"overlapping", {1, 0}, 0.5f, {0, 0}, 0.75f, true},
        {"apart", {3, 0}, 0.5f, {0, 0}, 1, false},
        {"touching edges count", {3, 0}, 1, {0, 0}, 2, true},
        {"just past touching", {3.01f, 0}, 1, {0, 0}, 2, false},
        {"a point inside", {2, 2}, 0.5f, {2.2f, 1.9f}, 0, true},
        {"a point on the edge", {2, 2}, 0.5f, {2.5f, 2}, 0, true},
        {"a point outside", {2, 2}, 0.5f, {2.6f, 2}, 0, false},
        {"diagonal apart", {1, 1}, 0.5f, {0, 0}, 0.9f, false},  // 1.414 > 1.4
        {"negative collider radius is a point", {1, 0}, -5, {0, 0}, 1, true},
        {"negative collider radius, apart", {1, 0}, -5, {0, 0}, 0.9f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CircleCollider2D& collider = Circle(c.colliderAt, c.colliderRadius);
        EXPECT_EQ(Finds(c.point, c.radius, collider), c.found);
        // Takes this circle away so that the next case starts with an empty scene.
        GameObject::Destroy(collider.gameObject());
    }
}

// The collider sits at (1, 0) under a board carrying the transform. Turned by 90 degrees, that
// point goes to (0, 1) and the offset (0.5, 0) to (0, 0.5), which puts the centre at (0, 1.5). The
// radius grows by the larger axis without its sign: scale (0.5, 3) gives 0.5 * 3 = 1.5, and scale
// -2 gives 1.
TEST_F(OverlapCircle, CollidersFollowTheirObjectsTransform) {
    struct Case {
        const char* what;
        Vector3 parentPosition;
        float parentRotation;
        Vector3 scale;
        Vector2 offset;
        Vector2 expectedCenter;
        float expectedRadius;
    };
    const Case cases[] = {
        {"moved with the parent", {5, 1, 0}, 0, {1, 1, 1}, {}, {6, 1}, 0.5f},
        {"offset in local space", {0, 0, 0}, 0, {1, 1, 1}, {0, 0.25f}, {1, 0.25f}, 0.5f},
        {"offset turns with the parent", {0, 0, 0}, 90, {1, 1, 1}, {0.5f, 0}, {0, 1.5f}, 0.5f},
        {"radius scales", {0, 0, 0}, 0, {2, 2, 1}, {}, {2, 0}, 1},
        {"by the larger axis", {0, 0, 0}, 0, {0.5f, 3, 1}, {}, {0.5f, 0}, 1.5f},
        {"mirrored scale", {0, 0, 0}, 0, {-2, 1, 1}, {}, {-2, 0}, 1},
        {"turned and stretched", {0, 0, 0}, 45, {2, 0.5f, 1}, {}, {1.4142136f, 1.4142136f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& board = GameObject::Create("Board");
        board.SetLocalPosition(c.parentPosition);
        board.SetLocalRotation(c.parentRotation);
        board.SetLocalScale(c.scale);
        CircleCollider2D& collider = Circle({1, 0}, 0.5f, &board);
        collider.offset = c.offset;
        EXPECT_NEAR(collider.WorldCenter().x, c.expectedCenter.x, 1e-5f);
        EXPECT_NEAR(collider.WorldCenter().y, c.expectedCenter.y, 1e-5f);
        EXPECT_NEAR(collider.WorldRadius(), c.expectedRadius, 1e-5f);
        EXPECT_TRUE(Finds(c.expectedCenter, 0, collider));
        // Probes of radius 0.1 just inside and just outside reach of the scaled radius.
        EXPECT_TRUE(Finds(c.expectedCenter + Vector2{c.expectedRadius + 0.099f, 0}, 0.1f, collider));
        // The other probe goes along x and this one along y, so a stretched board must still give
        // a round collider. For radius 0.5 the reach is 0.6: 0.599 is found and 0.601 is not.
        EXPECT_FALSE(Finds(c.expectedCenter + Vector2{0, c.expectedRadius + 0.101f}, 0.1f, collider));
        GameObject::Destroy(board);
    }
}

// No step runs between the move and the queries, so the new position has to count at once.
TEST_F(OverlapCircle, AMovedObjectIsFoundWhereItIsNow) {
    CircleCollider2D& collider = Circle({0, 0});
    collider.gameObject().SetPosition({10, 10, 0});
    EXPECT_FALSE(Finds({0, 0}, 0.1f, collider));
    EXPECT_TRUE(Finds({10, 10}, 0.1f, collider));
}

// The order goes by distance to the centre, not to the edge. The big circle covers the query
// point, yet its centre at 0.6 puts it behind the three at 0.5. The farthest circle is created
// first, so creation order alone would give a wrong answer.
TEST_F(OverlapCircle, NearestCentreComesFirstAndEqualDistancesInCreationOrder) {
    CircleCollider2D& far = Circle({0.8f, 0});
    CircleCollider2D& near = Circle({0.3f, 0});
    CircleCollider2D& middleLeft = Circle({-0.5f, 0});
    CircleCollider2D& middleUp = Circle({0, 0.5f});
    CircleCollider2D& middleDown = Circle({0, -0.5f});
    // A large circle a little further away: still after the nearer centres.
    CircleCollider2D& big = Circle({0, 0.6f}, 3);
    EXPECT_EQ(Query({0, 0}, 0.5f),
              (std::vector<CircleCollider2D*>{&near, &middleLeft, &middleUp, &middleDown, &big, &far}));

    // Disabling and enabling again reshuffles the internal list, not the answer.
    middleLeft.SetEnabled(false);
    middleLeft.SetEnabled(true);
    // The circle switched off and on still leads the three at equal distance, so ties go by
    // creation and not by when a collider was last enabled.
    EXPECT_EQ(Query({0, 0}, 0.5f),
              (std::vector<CircleCollider2D*>{&near, &middleLeft, &middleUp, &middleDown, &big, &far}));
}

TEST_F(OverlapCircle, NeverWritesMoreThanTheBufferAndKeepsTheNearest) {
    std::vector<CircleCollider2D*> byDistance;
    // Creates the farthest circle first and inserts each at the front, so byDistance[0] is the one
    // at the origin. A query that merely kept the first eight it met would return the wrong ones.
    for (int i = 19; i >= 0; --i) byDistance.insert(byDistance.begin(), &Circle({0.01f * float(i), 0}));
    std::array<CircleCollider2D*, 10> storage{};
    storage.fill(nullptr);
    // The query is given eight of the ten places; the rest stay null to show any write past the
    // end.
    const int count = Physics2D::OverlapCircle({0, 0}, 1, std::span(storage).first(8));
    ASSERT_EQ(count, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(storage[static_cast<std::size_t>(i)], byDistance[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(storage[8], nullptr) << "nothing written past the buffer";
    // The result is the number written, not the number overlapping: with no room it is 0, although
    // all twenty circles are in reach.
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 1, {}), 0);
    EXPECT_EQ(Physics2D::OverlapCircle({100, 0}, 1, storage), 0);
}

// All the circles lie at the origin, so only their state decides which are found.
TEST_F(OverlapCircle, OnlyEnabledCollidersOnActiveObjectsAreFound) {
    CircleCollider2D& plain = Circle({0, 0});
    CircleCollider2D& disabled = Circle({0, 0});
    disabled.SetEnabled(false);
    CircleCollider2D& inactive = Circle({0, 0});
    inactive.gameObject().SetActive(false);
    GameObject& hiddenBoard = GameObject::Create("Hidden board");
    CircleCollider2D& underInactiveParent = Circle({0, 0}, 0.5f, &hiddenBoard);
    hiddenBoard.SetActive(false);
    CircleCollider2D& destroyed = Circle({0, 0});
    GameObject::Destroy(destroyed.gameObject());  // found no more, even before the frame ends
    auto prefab = GameObject::CreateTemplate("Token");
    prefab->AddComponent<CircleCollider2D>();

    EXPECT_EQ(Query({0, 0}, 0.1f), (std::vector<CircleCollider2D*>{&plain}));
    // The count follows the same rule as the query: disabled, inactive, destroyed and template
    // colliders are left out.
    EXPECT_EQ(Physics2D::ColliderCount(), 1);

    disabled.SetEnabled(true);
    inactive.gameObject().SetActive(true);
    hiddenBoard.SetActive(true);
    // The template itself stays outside the scene, and its copy comes last below because it was
    // created last.
    CircleCollider2D* copy = GameObject::Instantiate(*prefab).GetComponent<CircleCollider2D>();
    EXPECT_EQ(Query({0, 0}, 0.1f),
              (std::vector<CircleCollider2D*>{&plain, &disabled, &inactive, &underInactiveParent, copy}));

    plain.SetEnabled(false);
    EXPECT_EQ(Query({0, 0}, 0.1f).size(), 4u);
    // The size is taken before and after this step, so freeing the destroyed object must neither
    // lose a live collider nor bring back a dead one.
    world.Step(1.0 / 60);  // destroyed objects are freed: nothing dangles in the list
    EXPECT_EQ(Query({0, 0}, 0.1f).size(), 4u);
}

TEST_F(OverlapCircle, ACollidersCopyIsFoundApartFromItsOriginal) {
    CircleCollider2D& original = Circle({0, 0});
    // Set before copying, so the check on the copy shows that the current value is carried over
    // and not the default.
    original.radius = 0.25f;
    GameObject& copyObject = GameObject::Instantiate(original.gameObject());
    copyObject.SetPosition({4, 0, 0});
    auto* copy = copyObject.GetComponent<CircleCollider2D>();
    EXPECT_EQ(copy->radius, 0.25f);
    EXPECT_EQ(Query({0, 0}, 0.1f), (std::vector<CircleCollider2D*>{&original}));
    EXPECT_EQ(Query({4, 0}, 0.1f), (std::vector<CircleCollider2D*>{copy}));
}

// The circle lies right at the query point, so the empty result can only come from the negative
// radius.
TEST_F(OverlapCircle, ANegativeQueryRadiusIsLoggedAndFindsNothing) {
    Circle({0, 0});
    LogCapture log;
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, -1, buffer), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "OverlapCircle: the query radius is negative; nothing is found"));
}

}  // namespace

// Pools keep their tokens' colliders made and disabled; taking out more at once than ever before
// must not grow the query's list in the middle of play.
TEST(ColliderList, EnablingMoreCollidersThanEverBeforeAsksForNoMemory) {
    World world;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 200; ++i) {
        GameObject& object = GameObject::Create("Pooled");
        object.AddComponent<CircleCollider2D>();
        // Each object goes inactive before the next is made, so no more than one collider is
        // active at a time during the setup. A list that grew only with the active ones would then
        // have to grow in the measured loop.
        object.SetActive(false);
        objects.push_back(&object);
    }
    world.Step(0.02);
    // Taken after the setup and one full step, so their allocations stay out of the difference.
    const long long before = TestSupport::ThreadAllocations();
    for (GameObject* object : objects) object->SetActive(true);
    EXPECT_EQ(TestSupport::ThreadAllocations() - before, 0);
    // Shows that the loop really enabled all 200; without this the zero above could come from
    // doing nothing.
    EXPECT_EQ(Physics2D::ColliderCount(), 200);
}
