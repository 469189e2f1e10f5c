#pragma once
// One token kind: its look, its sound and how much it fills the picture.
#include <vector>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/AudioClip.h"
#include "Engine/Assets/Fields.h"
#include "Engine/Assets/Gradient.h"
#include "Engine/Assets/Prefab.h"
#include "Engine/Assets/Sprite.h"

namespace Game {

struct Token : Engine::Asset {
    // The chain line's colours; its first colour key also tints the selection highlight.
    Engine::Gradient color;
    // The token view template; every token of this kind comes from that template's pool.
    Engine::AssetPtr<Engine::Prefab> prefab;
    int fillAmount = 1;
    Engine::AssetPtr<Engine::AudioClip> collectSound;
    // Never falls, cannot be selected, and holds up the tokens above it.
    bool isStatic = false;
    // When not empty, each token of this kind shows one of these, drawn at random.
    std::vector<Engine::AssetPtr<Engine::Sprite>> randomSprites;

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<Token>("Token", Field("color", &Token::color), Field("prefab", &Token::prefab),
                                       Field("fillAmount", &Token::fillAmount),
                                       Field("collectSound", &Token::collectSound), Field("isStatic", &Token::isStatic),
                                       Field("randomSprites", &Token::randomSprites));
    }
};

}  // namespace Game
