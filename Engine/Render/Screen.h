#pragma once
// The size of the surface the game draws on, in pixels. The window (or the headless target) sets it;
// cameras and the canvas read it.
namespace Engine::Screen {

int Width();
int Height();
void SetSize(int width, int height);

}  // namespace Engine::Screen
