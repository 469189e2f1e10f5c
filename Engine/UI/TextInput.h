#pragma once
// A single-line text field: the board builder's board name.
//
// A click on the field gives it the focus (and the keyboard's typing); a press anywhere else, on
// another widget or on the game, takes the focus away, as does Submit (Enter). While focused it
// takes what was typed since its last Update, in order: text goes in at the caret, Backspace
// removes the character before the caret, Delete the one after it, Left, Right, Home and End move
// the caret. Characters are Unicode code points; control characters and line breaks are dropped,
// and typing stops at maxLength characters (0: no limit). Every edit that changes the text raises
// OnValueChanged with the new text; Submit raises OnSubmit.
//
// It draws its text (or, while empty, the placeholder) left-aligned inside the rectangle after
// `padding`, centred vertically, and while focused a caret that blinks in real time. Text wider
// than the field runs past its right edge; maxLength is how content keeps it inside. The field's
// background is an Image on the same object, added before the TextInput.
//
// A copy starts with no listeners and without the focus.
#include <cstddef>
#include <string>
#include <string_view>

#include "Engine/Assets/Fields.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/NotCopied.h"
#include "Engine/UI/Keyboard.h"
#include "Engine/UI/Widget.h"

namespace Engine::UI {

class TextInput : public Widget {
public:
    std::string placeholder;
    int maxLength = 0;
    float fontSize = 48;
    Color textColor{0.1f, 0.1f, 0.15f, 1};
    Color placeholderColor{0.1f, 0.1f, 0.15f, 0.45f};
    float padding = 24;
    bool interactable = true;

    NotCopied<Event<const std::string&>> OnValueChanged;
    NotCopied<Event<const std::string&>> OnSubmit;

    const std::string& Text() const { return text; }
    // Replaces the text, cut to maxLength, with the caret at its end; raises OnValueChanged when
    // the text changed.
    void SetText(std::string value);
    // Characters (code points) before the caret.
    int CaretIndex() const;

    // The focused input, or nullptr.
    static TextInput* Focused();
    bool IsFocused() const { return Focused() == this; }
    // Takes the focus from whichever input has it; nothing while inactive or unable to react.
    void Focus();
    void Blur();
    // Its own interactable and every enclosing panel's.
    bool IsInteractable() const;

    // What the keyboard's events do; code and tests may call them directly, focused or not.
    void Type(std::string_view utf8);
    void Press(EditKey key);

    void DrawWidget(WidgetDrawContext& context) const override;
    bool CatchesPointer() const override { return true; }

    static constexpr auto Describe() {
        return Engine::Describe<TextInput>(
            "TextInput", Field("text", &TextInput::text), Field("placeholder", &TextInput::placeholder),
            Field("maxLength", &TextInput::maxLength), Field("fontSize", &TextInput::fontSize),
            Field("textColor", &TextInput::textColor), Field("placeholderColor", &TextInput::placeholderColor),
            Field("padding", &TextInput::padding), Field("interactable", &TextInput::interactable));
    }

protected:
    void Update() override;
    void OnDisable() override;

private:
    std::size_t CaretByte() const;
    void Changed();

    std::string text;
    NotCopied<std::size_t, std::string::npos> caret;  // a byte offset on a character boundary; npos: the end
    NotCopied<float> blink;
};

}  // namespace Engine::UI
