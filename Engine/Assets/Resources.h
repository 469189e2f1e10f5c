#pragma once
// Authored content by resource path: "Levels/Level 7" is Assets/Resources/Levels/Level 7.json.
//
// A resource path is relative to the resources root, uses '/' between folders and has no
// extension; the asset's type picks the file (.json for records, prefabs, scenes, materials, curves
// and gradients, .png for sprites, .wav for audio clips). Paths cannot leave the root: ".." parts,
// absolute paths and files that resolve (through links) outside the root are refused.
//
// Loaded assets are cached and shared: two loads of one path and type give the same object, which
// lives as long as the cache or its last user. Load returns nullptr when no file of the type is at
// the path, silently: callers decide whether that is an error.
//
// Bad content (not valid JSON, a field of the wrong type, an unknown component type, a reference
// that leads nowhere, a path that leaves the root, a circular reference) is one error line in the
// log naming the file and the field, and a missing asset; nothing of a failed load stays cached,
// so a fixed file loads on the next try. Assets it referred to that loaded fine stay cached.
//
// LoadAll(folder) loads every file of the type in the folder and its subfolders, in the order of
// their resource paths compared by parts: runs of digits by their value ("Level 2" before
// "Level 10"), everything else byte by byte. Files whose name begins with '.' are skipped; a bad
// file is reported and left out, the others still load.
//
// Loading a record type (a described asset read from JSON) needs its reader: a source that loads
// one includes Json.h, so that the many that load prefabs and sprites need not compile it.
//
// Main thread only.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/AssetLoading.h"

namespace Engine {

class Resources {
public:
    // The folder that resource paths are relative to (by default the source tree's
    // Assets/Resources). Setting it drops the cache.
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();

    template <class T>
    static AssetPtr<T> Load(std::string_view path) {
        return Cast<T>(LoadReported(detail::AssetTypeOf<T>(), path));
    }

    template <class T>
    static std::vector<AssetPtr<T>> LoadAll(std::string_view folder) {
        std::vector<AssetPtr<T>> assets;
        for (auto& asset : LoadAllReported(detail::AssetTypeOf<T>(), folder)) assets.push_back(Cast<T>(asset));
        return assets;
    }

    // Forgets every cached asset; assets still in use live on with their users.
    static void UnloadAll();
    static std::size_t CachedCount();

    // Compares resource paths in LoadAll's order.
    static bool NaturalLess(std::string_view a, std::string_view b);

private:
    friend std::shared_ptr<const Asset> detail::LoadOrThrow(const detail::AssetType&, std::string_view);

    template <class T>
    static AssetPtr<T> Cast(const std::shared_ptr<const Asset>& asset) {
        return std::const_pointer_cast<typename AssetPtr<T>::element_type>(std::static_pointer_cast<const T>(asset));
    }
    static std::shared_ptr<const Asset> LoadReported(const detail::AssetType& type, std::string_view path);
    static std::vector<std::shared_ptr<const Asset>> LoadAllReported(const detail::AssetType& type,
                                                                     std::string_view folder);
    static std::shared_ptr<const Asset> LoadCore(const detail::AssetType& type, std::string_view path);
};

}  // namespace Engine
