#pragma once
// Small helpers of the game's utility set.
#include <cstddef>
#include <stdexcept>

#include "Engine/Core/Math.h"
#include "Engine/Core/Random.h"

namespace Quenlow::Core::Utils {

class Utils {
public:
    // Folds an angle in degrees into [-180, 0) (both constants are 180 by design: 0 gives -180,
    // 270 gives -90, 359 gives -1), computed in single precision.
    static float NormalizeAngle(float angle);

    static Engine::Color WithAlpha(Engine::Color color, float alpha);

    // One element of the list, each with the same chance, from the shared random generator.
    // An empty list throws std::out_of_range.
    template <class List>
    static const auto& Random(const List& list) {
        const auto index = static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(list.size())));
        if (index >= list.size()) throw std::out_of_range("Utils::Random: the list is empty");
        return list[index];
    }
};

}  // namespace Quenlow::Core::Utils
