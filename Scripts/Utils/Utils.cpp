/*
 * Folds an angle by whole half-turns, so 90 gives -90, and puts a new alpha into a copied colour.
 */
#include "Scripts/Utils/Utils.h"

#include <cmath>

namespace Quenlow::Core::Utils {

float Utils::NormalizeAngle(float angle) {
    const float shifted = angle + 180.0f;
    const float turns = std::floor(shifted / 180.0f);
    return angle - turns * 180.0f;
}

Engine::Color Utils::WithAlpha(Engine::Color color, float alpha) {
    color.a = alpha;
    return color;
}

}  // namespace Quenlow::Core::Utils
