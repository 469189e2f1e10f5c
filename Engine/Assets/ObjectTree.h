#pragma once
// Reads the object-tree format shared by prefabs and scenes. Engine-internal: use Prefab and Scene.
//
//     {"objects":[
//       {"name":"Token","active":true,
//        "position":{"x":0,"y":0,"z":0},"rotation":0,"scale":{"x":1,"y":1,"z":1},
//        "components":[{"type":"TokenView","enabled":true,"fields":{"root":"Token/Root"}}],
//        "children":[{"name":"Root","components":[...],"children":[...]}]}
//     ]}
// Every member but the object list is optional. A reference to an object of the tree is its path
// from a root, the root's name first ("Token/Root"); a reference to a component is the path of its
// object, and the field's type says which component. References are resolved once the whole tree
// exists, so they may point forwards.
#include <functional>
#include <string>
#include <vector>

#include "Engine/Assets/AssetLoading.h"
#include "Engine/Assets/Json.h"

namespace Engine::detail {

class ObjectTreeReader {
public:
    // An object spends two levels of JSON (the object, its "children" list), so parsed text never
    // goes deeper; the reader also refuses a deeper value made in code, since it recurses per level.
    static constexpr int MaxObjectDepth = MaxJsonDepth / 2;

    ObjectTreeReader(const AssetFile& file, bool reportUnknownMembers);

    // Builds every root of json with makeRoot(name) and everything below it; afterwards Roots()
    // and RootsActive() hold the roots and their authored active flags, which the caller applies.
    // Throws ContentError; the caller disposes of the roots made so far.
    void Build(const Json& json, const std::function<GameObject&(std::string name)>& makeRoot,
               const std::string& defaultRootName);

    const std::vector<GameObject*>& Roots() const { return roots; }
    const std::vector<bool>& RootsActive() const { return rootsActive; }
    // The number of root objects json describes (it must have a valid object list).
    static std::size_t RootCount(const Json& json, const AssetFile& file);

private:
    void ReadObject(const Json& json, GameObject& object, const std::string& path, bool applyActive, int depth);
    void ReadComponent(const Json& json, GameObject& object, const std::string& path, std::size_t index);

    ReadContext context;
    ObjectReferences references;
    std::vector<GameObject*> roots;
    std::vector<bool> rootsActive;
};

}  // namespace Engine::detail
