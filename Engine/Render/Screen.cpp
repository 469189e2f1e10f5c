#include "Engine/Render/Screen.h"

#include <algorithm>

namespace Engine::Screen {
namespace {
// Portrait phone proportions until a window or a headless target says otherwise.
int width = 540;
int height = 960;
}  // namespace

int Width() { return width; }
int Height() { return height; }

void SetSize(int w, int h) {
    width = std::max(1, w);
    height = std::max(1, h);
}

}  // namespace Engine::Screen
