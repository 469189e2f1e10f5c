/*
 * Adds the UI component types to the engine's registry, with one Register call for each type.
 */
#include "Engine/UI/UIComponents.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/Panel.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/TextInput.h"

namespace Engine::UI {

void RegisterUIComponents() {
    // Types are listed by hand, so a new component needs its own include and line here.
    ComponentRegistry::Register<Canvas>();
    ComponentRegistry::Register<RectTransform>();
    ComponentRegistry::Register<Panel>();
    ComponentRegistry::Register<Image>();
    ComponentRegistry::Register<Label>();
    ComponentRegistry::Register<Button>();
    ComponentRegistry::Register<TextInput>();
}

}  // namespace Engine::UI
