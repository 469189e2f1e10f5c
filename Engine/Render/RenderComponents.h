#pragma once
// Registers the drawing components (Camera, SpriteRenderer, SpriteMask, LineRenderer,
// ParticleEffect, TextLabel) with the component registry, so prefabs and scenes can name them.
// The program calls it once at start-up; calling it again is harmless.
namespace Engine {

void RegisterRenderComponents();

}  // namespace Engine
