#pragma once

namespace Game::Tools {

// Registers the authoring components (BoardBuilder, FlowLayout, Playtest) with the component registry;
// Game::RegisterComponents calls it. Calling it again is harmless.
void RegisterComponents();

}  // namespace Game::Tools
