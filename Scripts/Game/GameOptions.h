#pragma once
#include "Engine/Assets/Fields.h"

namespace Game {

// The player's choices in the settings panel, stored under a key of their own ({"sound":true,
// "music":true}), apart from the progress record: a damaged or missing one costs no progress.
struct GameOptions {
    bool sound = true;  // the effects: plucks, ticks, chimes, clicks
    bool music = true;

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<GameOptions>("GameOptions", Field("sound", &GameOptions::sound),
                                             Field("music", &GameOptions::music));
    }
};

}  // namespace Game
