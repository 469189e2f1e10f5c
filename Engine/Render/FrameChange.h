#pragma once
// How a frame's drawing differs from the picture on screen, so that a window draws only frames
// that look different and can slow down while nothing moves but a slow drift (the scrolling
// background). Compares the draw lists themselves: whatever changes what is drawn shows here,
// whoever changed it.
#include "Engine/Core/Math.h"
#include "Engine/Render/DrawList.h"

namespace Engine {

enum class FrameChange {
    None,    // the same picture: nothing to draw
    Drift,   // the same shapes, colours and text, each moved by no more than a few pixels
    Change,  // anything else
};

struct DrawnFrame {
    const DrawList& list;
    Color background;
};

struct FrameDifference {
    FrameChange change = FrameChange::None;
    float pixels = 0;  // of a drift: the largest move of a corner, or of a texel under its shape
};

// Drift when no corner, and no texel of a texture sliding under its shape, moved more than
// driftPixels from shown to next.
FrameDifference CompareFrames(DrawnFrame shown, DrawnFrame next, float driftPixels);

}  // namespace Engine
