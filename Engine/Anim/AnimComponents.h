#pragma once

namespace Engine {

// Registers the Animator with the component registry, so prefabs and scenes can name it. The
// program calls it once at start-up, before it loads content; calling it again is harmless.
void RegisterAnimComponents();

}  // namespace Engine
