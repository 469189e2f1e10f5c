#include "Scripts/Game/Level.h"

#include <fmt/format.h>

#include "Engine/Assets/Errors.h"
#include "Engine/Assets/Prefab.h"
#include "Engine/Assets/Resources.h"

namespace Game {

std::shared_ptr<const LevelView> Level::View() const {
    const auto prefab = Engine::Resources::Load<Engine::Prefab>(fmt::format("Prefabs/Levels/Level {0}", number));
    if (!prefab) throw Engine::InvalidPathException(fmt::format("Level {0} not found", number));
    const LevelView* view = prefab->Root().GetComponent<LevelView>();
    // A template without its picture would fail later, far from the cause; say which one it is.
    if (view == nullptr)
        throw Engine::InvalidPathException(
            fmt::format("Level {0} has no LevelView on the root of \"{1}\"", number, prefab->Path()));
    return std::shared_ptr<const LevelView>(prefab, view);
}

}  // namespace Game
