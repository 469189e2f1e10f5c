/*
 * Turns property names into small ids and back, and looks up a material's values by name. The id
 * overloads fetch the name with PropertyName and then take the same name lookups, so both forms
 * reach the same entries. The const lookups leave the maps unchanged and give a default for a
 * missing name, while Texture inserts the missing entry for the texture setters to write into.
 */
#include "Engine/Assets/Material.h"

#include <deque>
#include <unordered_map>

namespace Engine {
namespace {

struct PropertyNames {
    std::deque<std::string> names;  // a deque keeps the references PropertyName hands out
    std::unordered_map<std::string, int> ids;
};

PropertyNames& Names() {
    static PropertyNames names;
    return names;
}

}  // namespace

int Material::PropertyToID(std::string_view name) {
    PropertyNames& table = Names();
    // The size before the insertion is the next free id, so ids run 0, 1, 2 and equal the index in
    // names. A known name keeps its stored id, and nothing is appended.
    const auto [it, added] = table.ids.try_emplace(std::string(name), static_cast<int>(table.names.size()));
    if (added) table.names.emplace_back(name);
    return it->second;
}

const std::string& Material::PropertyName(int id) {
    static const std::string none;
    const PropertyNames& table = Names();
    // A negative id, or one not handed out yet, gives the empty name.
    return id >= 0 && static_cast<std::size_t>(id) < table.names.size() ? table.names[static_cast<std::size_t>(id)]
                                                                        : none;
}

float Material::GetFloat(std::string_view name) const {
    const auto it = floats.find(name);
    return it == floats.end() ? 0.0f : it->second;
}

Color Material::GetColor(std::string_view name) const {
    const auto it = colors.find(name);
    return it == colors.end() ? Color::White() : it->second;
}

const TextureProperty* Material::FindTexture(std::string_view name) const {
    const auto it = textures.find(name);
    return it == textures.end() ? nullptr : &it->second;
}

TextureProperty& Material::Texture(std::string_view name) {
    auto it = textures.find(name);
    // A new entry has scale (1, 1) and no texture, so setting only an offset leaves the other two
    // at their defaults.
    if (it == textures.end()) it = textures.emplace(std::string(name), TextureProperty{}).first;
    return it->second;
}

AssetPtr<Sprite> Material::GetTexture(std::string_view name) const {
    const TextureProperty* texture = FindTexture(name);
    return texture ? texture->texture : nullptr;
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
    const TextureProperty* texture = FindTexture(name);
    return texture ? texture->offset : Vector2{};
}

Vector2 Material::GetTextureScale(std::string_view name) const {
    const TextureProperty* texture = FindTexture(name);
    return texture ? texture->scale : Vector2{1, 1};
}

}  // namespace Engine
