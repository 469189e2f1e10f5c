/*
 * Turns a checked JSON description into live objects. LoadFromFile parses the file and builds it
 * once into throwaway templates, so its faults surface as exceptions before a Scene exists.
 * LoadScene then hands the world a callback that runs Build, which repeats the same walk with real
 * objects.
 */
#include "Engine/Assets/Scene.h"

#include "Engine/Assets/ObjectTree.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"

namespace Engine {

std::shared_ptr<Scene> Scene::LoadFromFile(const AssetFile& file) {
    Json json = ParseJsonFile(file);
    // A trial build into templates finds every fault of the file before a world is touched.
    std::vector<std::unique_ptr<GameObject>> trial;
    detail::ObjectTreeReader reader(file, true);
    reader.Build(
        json,
        [&](std::string name) -> GameObject& {
            // The vector owns templates through pointers, so the reference returned here stays
            // valid when later roots make it grow.
            trial.push_back(GameObject::CreateTemplate(std::move(name)));
            return *trial.back();
        },
        "GameObject");
    return std::make_shared<Scene>(std::move(json), file);
}

Scene::Scene(Json description, AssetFile file)
    : description(std::make_shared<const Json>(std::move(description))), file(std::move(file)) {}

void Scene::Build() const {
    detail::ObjectTreeReader reader(file, false);
    try {
        reader.Build(
            *description,
            [](std::string name) -> GameObject& {
                GameObject& root = GameObject::Create(std::move(name));
                // Keeps the root dormant while later roots are still being read; the loop at the
                // end wakes it.
                root.SetActive(false);
                return root;
            },
            "GameObject");
    } catch (const ContentError& error) {
        // Only an asset changed on disk since the check can fail here; leave nothing half-built.
        Log::Error(error.what());
        for (GameObject* root : reader.Roots()) GameObject::Destroy(*root);
        return;
    }
    // Roots and RootsActive run in parallel: entry i of one describes entry i of the other. A root
    // whose flag is false stays inactive.
    for (std::size_t i = 0; i < reader.Roots().size(); ++i)
        if (reader.RootsActive()[i]) reader.Roots()[i]->SetActive(true);
}

namespace SceneManager {

bool LoadScene(std::string_view path) {
    std::shared_ptr<const Scene> scene;
    try {
        scene = std::static_pointer_cast<const Scene>(detail::LoadOrThrow(detail::AssetTypeOf<Scene>(), path));
    } catch (const ContentError& error) {
        Log::Error(error.what());
        return false;
    }
    // A missing scene arrives here as null, while a bad file arrives above as a ContentError; both
    // return before the world is touched.
    if (!scene) {
        Log::Error(fmt::format("Scene \"{0}\" not found", path));
        return false;
    }
    World::Current().LoadScene(scene->Name(), [&] { scene->Build(); });
    return true;
}

}  // namespace SceneManager
}  // namespace Engine
