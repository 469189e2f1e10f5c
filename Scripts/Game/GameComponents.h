#pragma once

namespace Game {

// Registers every component of the game with the engine's component registry, so prefabs and scenes
// can name them. The program calls it once at start-up, before it loads content; calling it again is
// harmless.
void RegisterComponents();

}  // namespace Game
