#pragma once
// A colour gradient: colour keys and alpha keys over 0..1, the colours of a token's chain line.
//
// Evaluate(t) clamps t to 0..1 and reads colour and alpha separately: between two keys they are
// blended linearly (mode Blend) or take the later key's value (mode Fixed); before the first key and
// after the last they hold that key's value. Without colour keys the colour is white; without alpha
// keys the alpha is 1. A new gradient is white and opaque.
//
// As content (a .json asset or inline in a record):
//     {"mode":"Blend",
//      "colorKeys":[{"color":{"r":1,"g":0,"b":0},"time":0},{"color":{"r":0,"g":0,"b":1},"time":1}],
//      "alphaKeys":[{"alpha":1,"time":0}]}
// Key times lie in 0..1; keys are kept in order of time.
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/Fields.h"
#include "Engine/Core/Math.h"

namespace Engine {

class ReadContext;

enum class GradientMode { Blend, Fixed };

template <>
struct EnumNames<GradientMode> {
    static constexpr std::array values{std::pair{"Blend", GradientMode::Blend},
                                       std::pair{"Fixed", GradientMode::Fixed}};
};

struct GradientColorKey {
    Color color = Color::White();  // its alpha is carried, but Evaluate takes alpha from the alpha keys
    float time = 0;

    static constexpr auto Describe() {
        return Engine::Describe<GradientColorKey>("GradientColorKey", Field("color", &GradientColorKey::color),
                                                  Field("time", &GradientColorKey::time));
    }
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;

    static constexpr auto Describe() {
        return Engine::Describe<GradientAlphaKey>("GradientAlphaKey", Field("alpha", &GradientAlphaKey::alpha),
                                                  Field("time", &GradientAlphaKey::time));
    }
};

class Gradient : public Asset {
public:
    Gradient();
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);

    Color Evaluate(float time) const;
    std::span<const GradientColorKey> ColorKeys() const { return colorKeys; }
    std::span<const GradientAlphaKey> AlphaKeys() const { return alphaKeys; }
    GradientMode Mode() const { return mode; }

    void AfterRead(const ReadContext& context);
    static constexpr auto Describe() {
        return Engine::Describe<Gradient>("Gradient", Field("mode", &Gradient::mode),
                                          Field("colorKeys", &Gradient::colorKeys),
                                          Field("alphaKeys", &Gradient::alphaKeys));
    }

private:
    void SortKeys();

    GradientMode mode = GradientMode::Blend;
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
};

}  // namespace Engine
