#pragma once
// Typing from SDL into a Keyboard: the only UI file that knows SDL (it also measures text for the
// caret, TextMetrics.h). This header keeps SDL out of its includers.
//
//   Engine::Window window(world, ...);
//   Engine::UI::SdlTextInput typing(Engine::UI::Keyboard::Current());
//
// While it lives it watches SDL's events as the window's pump reads them (an SDL event watch, so
// the window's own loop needs no change) and writes SDL_TEXTINPUT text and the editing keys
// (Backspace, Delete, arrows left and right, Home, End, Return and keypad Enter) into the
// keyboard, and Ctrl+Z / Ctrl+Y (Cmd on a Mac; Ctrl+Shift+Z too) as the Undo and Redo shortcuts. It follows the keyboard's wish for text: SDL's text input (and a phone's on-screen
// keyboard) is on only while a field has the focus. Composition of text in an input method
// (SDL_TEXTEDITING) is not shown; the composed text arrives as typed text.
union SDL_Event;

namespace Engine::UI {

class Keyboard;

class SdlTextInput {
public:
    explicit SdlTextInput(Keyboard& target);
    ~SdlTextInput();
    SdlTextInput(const SdlTextInput&) = delete;
    SdlTextInput& operator=(const SdlTextInput&) = delete;

    // Writes the event into the keyboard; true when it was typing.
    bool Handle(const SDL_Event& event);

private:
    Keyboard& target;
};

}  // namespace Engine::UI
