#pragma once

namespace Engine::UI {

// Registers the widgets (Canvas, RectTransform, Panel, Image, Label, Button, TextInput) with the
// component registry, so prefabs and scenes can name them. The program calls it once at start-up,
// before it loads content; calling it again is harmless.
void RegisterUIComponents();

}  // namespace Engine::UI
