#pragma once
// A material: a named effect (the renderer's shader) plus its float, colour and texture properties.
//
// Materials are the one shared asset that changes at run time: a property set on the loaded
// material shows on every surface drawn with it (a scrolling background moves its texture offset);
// a surface that wants its own values takes a copy.
//
// As content:
//     {"effect":"Sprites/Fade",
//      "floats":{"_FadeAmount":1},
//      "colors":{"_Tint":{"r":1,"g":0.5,"b":0.5,"a":1}},
//      "textures":{"_MainTex":{"texture":"Sprites/Stripes","offset":{"x":0,"y":0},"scale":{"x":1,"y":1}}}}
// A property that was never set reads as 0, white, no texture, offset (0, 0) and scale (1, 1).
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/Fields.h"
#include "Engine/Assets/Sprite.h"
#include "Engine/Core/Math.h"

namespace Engine {

struct TextureProperty {
    AssetPtr<Sprite> texture;
    Vector2 offset{};
    Vector2 scale{1, 1};

    static constexpr auto Describe() {
        return Engine::Describe<TextureProperty>("TextureProperty", Field("texture", &TextureProperty::texture),
                                                 Field("offset", &TextureProperty::offset),
                                                 Field("scale", &TextureProperty::scale));
    }
};

class Material : public Asset {
public:
    static constexpr bool MutableAsset = true;
    template <class T>
    using Properties = std::map<std::string, T, std::less<>>;

    Material() = default;
    explicit Material(std::string effect) : effect(std::move(effect)) {}
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    // A small number for a property name, the same for the whole run; cheaper to keep than the name.
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);

    const std::string& Effect() const { return effect; }

    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value) { floats.insert_or_assign(std::string(name), value); }
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, Color value) { colors.insert_or_assign(std::string(name), value); }
    AssetPtr<Sprite> GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, AssetPtr<Sprite> texture) { Texture(name).texture = std::move(texture); }
    Vector2 GetTextureOffset(std::string_view name) const;
    void SetTextureOffset(std::string_view name, Vector2 offset) { Texture(name).offset = offset; }
    Vector2 GetTextureScale(std::string_view name) const;
    void SetTextureScale(std::string_view name, Vector2 scale) { Texture(name).scale = scale; }

    float GetFloat(int id) const { return GetFloat(PropertyName(id)); }
    void SetFloat(int id, float value) { SetFloat(PropertyName(id), value); }
    Color GetColor(int id) const { return GetColor(PropertyName(id)); }
    void SetColor(int id, Color value) { SetColor(PropertyName(id), value); }
    Vector2 GetTextureOffset(int id) const { return GetTextureOffset(PropertyName(id)); }
    void SetTextureOffset(int id, Vector2 offset) { SetTextureOffset(PropertyName(id), offset); }

    const Properties<float>& Floats() const { return floats; }
    const Properties<Color>& Colors() const { return colors; }
    const Properties<TextureProperty>& Textures() const { return textures; }

    static constexpr auto Describe() {
        return Engine::Describe<Material>("Material", Field("effect", &Material::effect),
                                          Field("floats", &Material::floats), Field("colors", &Material::colors),
                                          Field("textures", &Material::textures));
    }

private:
    TextureProperty& Texture(std::string_view name);
    const TextureProperty* FindTexture(std::string_view name) const;

    std::string effect;
    Properties<float> floats;
    Properties<Color> colors;
    Properties<TextureProperty> textures;
};

}  // namespace Engine
