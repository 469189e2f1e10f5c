#pragma once
// Rectangles of one colour blended onto a 32-bit ARGB image, pixel for pixel as SDL's software
// renderer blends them (its rounding included), but several pixels at a time and nothing at
// all for a colour that is fully see-through: the panels and dims of a level's end
// cover the whole frame while they fade.
#include <SDL.h>

#include <span>

#include "Engine/Render/PolygonSpans.h"

namespace Engine {

// Whether BlendFill can draw onto target.
bool CanBlendFill(const SDL_Surface& target);
// Blends color over the pixels of rects (inside target), as SDL_BLENDMODE_BLEND would.
void BlendFill(SDL_Surface& target, std::span<const PixelRect> rects, SDL_Color color);

}  // namespace Engine
