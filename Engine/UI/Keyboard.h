#pragma once
// Typing as the text inputs read it: text and editing keys, written by the platform (the SDL
// translation in SdlTextInput) or by tests, and taken by the text input in focus.
//
// Typing reaches a keyboard only while a text input wants it (one has the focus); at other times
// it is dropped, so keys pressed while playing never turn up in a field opened later. What comes
// in waits until the focused input's next Update, at most MaxPending events (the rest is dropped).
//
// One keyboard is current at a time: the one constructed last and still alive, else a
// process-wide default. Tests construct their own. Main thread only.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/CurrentInstance.h"

namespace Engine::UI {

enum class EditKey { Backspace, Delete, Left, Right, Home, End, Submit };

// Commands of a screen rather than of a field (Ctrl+Z, Ctrl+Y): they reach the keyboard whether or
// not a field has the focus, and wait, at most MaxPending, until the screen takes them.
enum class Shortcut { Undo, Redo };

struct KeyboardEvent {
    std::string text;  // typed text (UTF-8); empty for an editing key
    EditKey key = EditKey::Submit;
};

class Keyboard {
public:
    static constexpr std::size_t MaxPending = 64;

    Keyboard() = default;
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    static Keyboard& Current();

    void Type(std::string_view utf8);
    void Press(EditKey key);

    // Whether a text input has the focus. Dropping the wish drops what is waiting.
    bool TextWanted() const { return wanted; }
    void SetTextWanted(bool value);
    // Told when TextWanted changes; the platform shows or hides its on-screen keyboard.
    std::function<void(bool)> onTextWantedChanged;

    // Moves what is waiting into out (cleared first).
    void TakeEvents(std::vector<KeyboardEvent>& out);

    void PressShortcut(Shortcut shortcut);
    // Moves the shortcuts waiting into out (cleared first).
    void TakeShortcuts(std::vector<Shortcut>& out);

private:
    std::vector<KeyboardEvent> pending;
    std::vector<Shortcut> shortcuts;
    bool wanted = false;
    CurrentInstance<Keyboard>::Entry entry{*this};
};

}  // namespace Engine::UI
