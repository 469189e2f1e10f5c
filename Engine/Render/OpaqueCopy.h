#pragma once
// The opaque middle of a sprite image copied row by row onto the off-screen frame, tinted, pixel
// for pixel as SDL's software renderer copies a texture that is not blended (its rounding
// included). Copied by SDL itself, the middle had to come from a second texture that was never
// blended: switching one texture between copying and blending made SDL work out its copying anew,
// asking for memory, at every switch.
#include <SDL.h>

namespace Engine {

// Whether CopyOpaque can copy from source onto target.
bool CanCopyOpaque(const SDL_Surface& source, const SDL_Surface& target);
// Copies the texels of part (inside source) onto target with its top left at `at`, each colour
// channel times tint's as SDL's colour modulation does; alpha is copied as it is. What would fall
// outside target's clip rectangle is left out.
void CopyOpaque(const SDL_Surface& source, SDL_Rect part, SDL_Surface& target, SDL_Point at, SDL_Color tint);

}  // namespace Engine
