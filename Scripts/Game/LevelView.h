#pragma once
#include "Engine/Assets/Fields.h"
#include "Engine/Core/Component.h"

namespace Game {

// The picture of a level, on the root of its template "Prefabs/Levels/Level <number>". For now it
// only marks that root; the picture's elements and their filling arrive with the picture itself.
class LevelView : public Engine::Component {
public:
    static constexpr auto Describe() { return Engine::Describe<LevelView>("LevelView"); }
};

}  // namespace Game
