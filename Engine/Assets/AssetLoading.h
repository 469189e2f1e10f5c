#pragma once
// The seam between the JSON reader and Resources: how a reference inside content loads its asset.
// Game code uses Resources.h; this header is for the readers of asset files.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include <nlohmann/json_fwd.hpp>

#include "Engine/Assets/Asset.h"

namespace Engine {

// One file being loaded.
struct AssetFile {
    std::string path;         // the resource path, "Levels/Level 7"
    std::string name;         // the asset name, "Level 7"
    std::string displayName;  // what messages call the file: the path with its extension
    std::filesystem::path file;
};

// Reads and parses a JSON asset file; throws ContentError naming the file when it cannot.
nlohmann::json ParseJsonFile(const AssetFile& file);

// A type that loads itself from its own file format, with a static
//     std::shared_ptr<T> LoadFromFile(const AssetFile&)   throwing ContentError on bad content,
// a FileExtension (".png") and a TypeName ("Sprite"). Other asset types are JSON records.
template <class T>
concept CustomAsset = requires(const AssetFile& file) {
    { T::LoadFromFile(file) } -> std::convertible_to<std::shared_ptr<T>>;
    { T::FileExtension } -> std::convertible_to<std::string_view>;
    { T::TypeName } -> std::convertible_to<std::string_view>;
};

namespace detail {

struct AssetType {
    const std::type_info* type;
    std::string_view typeName;
    std::string_view extension;
    std::shared_ptr<Asset> (*load)(const AssetFile&);
};

// Defined with the JSON reader (Json.h).
template <class T>
std::shared_ptr<Asset> LoadRecordAsset(const AssetFile& file);
template <class T>
constexpr std::string_view RecordTypeName();

template <class T>
std::shared_ptr<Asset> LoadCustomAsset(const AssetFile& file) {
    return T::LoadFromFile(file);
}

template <class T>
const AssetType& AssetTypeOf() {
    static const AssetType type = [] {
        if constexpr (CustomAsset<T>)
            return AssetType{&typeid(T), T::TypeName, T::FileExtension, &LoadCustomAsset<T>};
        else
            return AssetType{&typeid(T), RecordTypeName<T>(), ".json", &LoadRecordAsset<T>};
    }();
    return type;
}

// The asset at path, loaded and cached, or nullptr when no file of that type is there. Throws
// ContentError for bad content, a path that leaves the resources root, or a circular reference.
std::shared_ptr<const Asset> LoadOrThrow(const AssetType& type, std::string_view path);

}  // namespace detail
}  // namespace Engine
