#pragma once
// Turns the current world's scene into one frame's draw list: gathers the sprite masks and the
// renderers of active objects, puts the renderers in draw order (Renderer.h) and lets each draw.
// Keeps its buffers from frame to frame.
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Render/Clipping.h"
#include "Engine/Render/DrawList.h"
#include "Engine/Render/Renderer.h"

namespace Engine {

class Renderer;
class SpriteMask;

class FrameBuilder {
public:
    // Clears list and fills it for a target of targetSize pixels, as the main camera sees the
    // scene. Returns the colour the frame starts from: the main camera's background, or black
    // when the scene has no camera (screen-space renderers still draw).
    Color Build(Vector2 targetSize, DrawList& list);

private:
    std::vector<Renderer*> renderers;
    std::vector<SpriteMask*> foundMasks;
    std::vector<MaskShape> masks;
    ClipBuffers clipping;
};

}  // namespace Engine
