#pragma once
// A scene file: the objects a scene starts with, in the object-tree format of prefabs
// (ObjectTree.h), with any number of root objects.
//
// SceneManager::LoadScene checks the whole file first, so a bad scene file leaves the running scene
// as it was. Then the world's scene is replaced: every root is built inactive, with its components
// and fields, references are filled in, and the roots are activated in file order, so every object
// of the scene exists before the first Awake runs.
#include <memory>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/AssetLoading.h"

namespace Engine {

class Scene : public Asset {
public:
    static constexpr std::string_view FileExtension = ".json";
    static constexpr std::string_view TypeName = "Scene";
    static std::shared_ptr<Scene> LoadFromFile(const AssetFile& file);

    Scene(nlohmann::json description, AssetFile file);

    // Builds the scene's objects into the current world, beside whatever is there.
    void Build() const;

private:
    // Held apart so that users of scenes need not compile the JSON library.
    std::shared_ptr<const nlohmann::json> description;
    AssetFile file;
};

namespace SceneManager {
// Makes the scene at the resource path the world's scene, named after the asset. False, with an
// error line, when there is no such scene or its file is bad; the running scene then stays.
bool LoadScene(std::string_view path);
}  // namespace SceneManager

}  // namespace Engine
