#pragma once
// Triangles whose corners differ in colour, blended onto a 32-bit ARGB image pixel for pixel as
// SDL's software renderer draws them (its corners on whole pixels, its top-left rule, its
// truncated colours and its blending included), but row by row in place: SDL colours such a
// triangle pixel by pixel into a scratch image the size of its bounding box and blends that, and
// a level's end fades in a frame-covering one at every frame of its fade.
#include <SDL.h>

namespace Engine {

// Blends triangle abc, coloured between its corners, over target (CanBlendFill must hold) as
// SDL_RenderGeometry would with SDL_BLENDMODE_BLEND. The corners must be ones the rasteriser
// takes (RasterizerTakes): SDL's integers would overflow on others.
void BlendShadedTriangle(SDL_Surface& target, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);

}  // namespace Engine
