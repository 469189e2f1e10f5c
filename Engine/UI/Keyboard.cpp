/*
 * Queues typed text and editing keys while they are wanted, and shortcuts at any time. Each Take
 * call swaps a whole queue with the caller's cleared vector, so both buffers get reused.
 */
#include "Engine/UI/Keyboard.h"

namespace Engine::UI {
Keyboard& Keyboard::Current() { return CurrentInstance<Keyboard>::GetOrDefault(); }

void Keyboard::Type(std::string_view utf8) {
    if (!wanted || utf8.empty() || pending.size() >= MaxPending) return;
    pending.push_back({std::string(utf8), EditKey::Submit});
}

void Keyboard::Press(EditKey key) {
    if (!wanted || pending.size() >= MaxPending) return;
    pending.push_back({{}, key});
}

void Keyboard::SetTextWanted(bool value) {
    if (wanted == value) return;
    wanted = value;
    if (!wanted) pending.clear();
    // Called last, with the flag and queue already settled, so a listener sees the new state.
    if (onTextWantedChanged) onTextWantedChanged(wanted);
}

void Keyboard::TakeEvents(std::vector<KeyboardEvent>& out) {
    out.clear();
    out.swap(pending);
}

void Keyboard::PressShortcut(Shortcut shortcut) {
    if (shortcuts.size() < MaxPending) shortcuts.push_back(shortcut);
}

void Keyboard::TakeShortcuts(std::vector<Shortcut>& out) {
    out.clear();
    out.swap(shortcuts);
}

}  // namespace Engine::UI
