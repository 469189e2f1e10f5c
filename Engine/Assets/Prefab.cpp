/*
 * Turns one JSON asset file into a Prefab: it checks the root count, builds the tree as a template
 * and hands ownership of the root to the new asset.
 */
#include "Engine/Assets/Prefab.h"

#include "Engine/Assets/ObjectTree.h"

namespace Engine {

std::shared_ptr<Prefab> Prefab::LoadFromFile(const AssetFile& file) {
    const Json json = ParseJsonFile(file);
    const std::size_t count = detail::ObjectTreeReader::RootCount(json, file);
    if (count != 1)
        throw ContentError(fmt::format("{0}: a prefab has exactly one root object, not {1}", file.displayName, count));
    std::unique_ptr<GameObject> root;
    detail::ObjectTreeReader reader(file, true);
    reader.Build(
        json,
        [&](std::string name) -> GameObject& {
            root = GameObject::CreateTemplate(std::move(name));
            return *root;
        },
        file.name);
    // Build only reports the authored active flag, so it is applied here, once the whole tree
    // exists.
    root->SetActive(reader.RootsActive().front());
    return std::make_shared<Prefab>(std::move(root));
}

}  // namespace Engine
