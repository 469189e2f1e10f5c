// A token template authored as content: its collider comes with the fields the file gives.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "Engine/Assets/Prefab.h"
#include "Engine/Core/World.h"
#include "Engine/Physics/Physics2D.h"
#include "Engine/Physics/PhysicsComponents.h"

using namespace Engine;

namespace {

TEST(ColliderPrefab, ATemplatesColliderIsReadFromContentAndFoundOnceCopied) {
    RegisterPhysicsComponents();
    World world;
    const auto file = std::filesystem::temp_directory_path() / "linkpaint-physics-token.json";
    // The unnamed stream closes at the end of this statement, so the whole text is on disk before
    // the prefab is loaded.
    std::ofstream(file) << R"({"objects":[{"name":"Token","components":[
        {"type":"CircleCollider2D","fields":{"radius":0.4,"offset":{"x":0,"y":0.1}}}]}]})";
    const auto prefab = Prefab::LoadFromFile({"Prefabs/Token", "Token", "Prefabs/Token.json", file});
    // The file goes before anything is checked, so a failing assertion leaves nothing behind and
    // the prefab has to live on what it has already read.
    std::filesystem::remove(file);
    ASSERT_NE(prefab, nullptr);
    const auto* authored = prefab->Root().GetComponent<CircleCollider2D>();
    ASSERT_NE(authored, nullptr);
    EXPECT_FLOAT_EQ(authored->radius, 0.4f);
    EXPECT_EQ(authored->offset, (Vector2{0, 0.1f}));
    EXPECT_EQ(Physics2D::ColliderCount(), 0) << "a template is in no scene";

    GameObject& token = prefab->Instantiate();
    token.SetPosition({2, 3, 0});
    std::array<CircleCollider2D*, 8> found{};
    // The copy's circle is centred at (2, 3.1), the position plus the offset. The probe is 0.35
    // away, within the combined reach of 0.4 + 0.05.
    ASSERT_EQ(Physics2D::OverlapCircle({2, 3.45f}, 0.05f, found), 1);
    EXPECT_EQ(found[0], token.GetComponent<CircleCollider2D>());
}

}  // namespace
