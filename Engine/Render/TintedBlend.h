#pragma once
// Texels of a sprite image blended onto the off-screen frame, plain or under a tint or a fade,
// pixel for pixel as SDL's software renderer blends the texture (its blitter for each, rounding
// included), four texels at a time where the processor allows. SDL notes how it copies a texture for the modulation it was last
// drawn with, and asks for memory to note it again at every switch: a kind of token drawn both
// plain and tinted switched several times a frame. Drawn here, SDL only ever sees it plain.
#include <SDL.h>

namespace Engine {

// Whether BlendTinted can blend from source onto target.
bool CanBlendTinted(const SDL_Surface& source, const SDL_Surface& target);
// Blends the texels of part (inside source) onto target with its top left at `at`, each channel
// times tint's (alpha by tint.a) and then blended over what is there; what would fall outside
// target's clip rectangle is left out. A white, opaque tint blends as SDL blends a texture drawn
// plain, which rounds otherwise.
void BlendTinted(const SDL_Surface& source, SDL_Rect part, SDL_Surface& target, SDL_Point at, SDL_Color tint);

}  // namespace Engine
