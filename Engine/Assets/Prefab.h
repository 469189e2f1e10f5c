#pragma once
// A prefab: a template object tree loaded from content, copied into the scene by Instantiate.
//
// The file is the object-tree format of scenes (ObjectTree.h) with exactly one root object; the
// root is named after the asset unless the file names it. The template belongs to no scene and runs
// nothing; every copy gets its own objects, and references inside the tree point into the copy.
#include <memory>
#include <string_view>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/AssetLoading.h"
#include "Engine/Core/GameObject.h"

namespace Engine {

class Prefab : public Asset {
public:
    static constexpr std::string_view FileExtension = ".json";
    static constexpr std::string_view TypeName = "Prefab";
    static std::shared_ptr<Prefab> LoadFromFile(const AssetFile& file);

    explicit Prefab(std::unique_ptr<GameObject> root) : root(std::move(root)) {}

    const GameObject& Root() const { return *root; }
    // A copy in the current scene, under parent or at the root.
    GameObject& Instantiate(GameObject* parent = nullptr) const { return GameObject::Instantiate(*root, parent); }

private:
    std::unique_ptr<GameObject> root;
};

}  // namespace Engine
