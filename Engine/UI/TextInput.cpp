/*
 * Edits one line of UTF-8 text by byte offset while keeping the caret on character boundaries.
 * Update takes the keyboard's events and passes them to Type or Press, which change the text and
 * caret first and then raise OnValueChanged through Changed. The fields share one focus handle,
 * and Focus and Blur keep the keyboard's wish for text in step with it. Text from SetText or Type
 * goes through AppendPrintable before it is stored.
 */
#include "Engine/UI/TextInput.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/DrawList.h"
#include "Engine/Render/Renderer.h"
#include "Engine/UI/Layout.h"
#include "Engine/UI/TextDrawing.h"
#include "Engine/UI/TextMetrics.h"

namespace Engine::UI {
namespace {

// One field edits at a time, on the main thread.
Handle<TextInput> focused;
std::vector<KeyboardEvent> typed;

constexpr float BlinkPeriod = 1.0f;  // seconds; the caret shows for the first half

// UTF-8 marks the second and later bytes of a character with the top bits 10.
bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Steps over one byte and then over its continuation bytes: in the bytes 61 C3 A9, offset 1 gives
// 3. At the end it stays there.
std::size_t NextBoundary(const std::string& s, std::size_t i) {
    if (i >= s.size()) return s.size();
    for (++i; i < s.size() && Continuation(static_cast<unsigned char>(s[i])); ++i) {}
    return i;
}

// From offset 3 in the bytes 61 C3 A9 it first lands on A9, a continuation byte, and goes on to 1.
std::size_t PreviousBoundary(const std::string& s, std::size_t i) {
    if (i == 0) return 0;
    for (--i; i > 0 && Continuation(static_cast<unsigned char>(s[i])); --i) {}
    return i;
}

int CountCharacters(std::string_view s) {
    int count = 0;
    for (const char c : s) count += !Continuation(static_cast<unsigned char>(c));
    return count;
}

// Line breaks, tabs and other control characters have no place in a one-line name.
bool Printable(std::uint32_t code) {
    return code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0) && code != 0x2028 && code != 0x2029;
}

// Appends the printable characters of in (well-formed UTF-8 only) to out, at most limit of them;
// bytes that form no character are skipped.
void AppendPrintable(std::string_view in, std::string& out, int limit) {
    std::size_t i = 0;
    while (i < in.size() && limit > 0) {
        const auto lead = static_cast<unsigned char>(in[i]);
        // C0 and C1 could only begin overlong forms and F5 upwards would pass 10FFFF, so they get
        // length 0, as does a stray continuation byte.
        std::size_t length = lead < 0x80                   ? 1
                             : lead >= 0xC2 && lead < 0xE0 ? 2
                             : lead >= 0xE0 && lead < 0xF0 ? 3
                             : lead >= 0xF0 && lead < 0xF5 ? 4
                                                           : 0;
        if (length == 0 || i + length > in.size()) {
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits: for length 2 the mask is 0xFF >> 3 = 0x1F, so C3 A9
        // starts as 3 and ends as 3 << 6 | 0x29 = 0xE9.
        std::uint32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
        bool wellFormed = true;
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(in[i + k]);
            wellFormed = wellFormed && Continuation(c);
            code = (code << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and code points past Unicode's end are not characters.
        static constexpr std::array<std::uint32_t, 5> smallest{0, 0, 0x80, 0x800, 0x10000};
        wellFormed = wellFormed && code >= smallest[length] && code <= 0x10FFFF && !(code >= 0xD800 && code < 0xE000);
        if (!wellFormed) {
            // Moves on by one byte only, so a good character after a broken lead survives: C3 41
            // loses C3 and keeps 41.
            ++i;
            continue;
        }
        // Only appended characters use up the limit; a dropped tab costs no room.
        if (Printable(code)) {
            out.append(in.substr(i, length));
            --limit;
        }
        i += length;
    }
}

std::string Limited(std::string_view value, int maxLength) {
    std::string out;
    AppendPrintable(value, out, maxLength > 0 ? maxLength : INT_MAX);
    return out;
}

}  // namespace

void TextInput::SetText(std::string value) {
    std::string next = Limited(value, maxLength);
    // Set before the comparison, so the caret goes to the end even when the text is unchanged and
    // no event is raised.
    caret = std::string::npos;
    if (next == text) return;
    text = std::move(next);
    Changed();
}

// npos is larger than any size, so it reads as the end, as does an offset beyond a text that has
// become shorter.
std::size_t TextInput::CaretByte() const { return caret > text.size() ? text.size() : caret; }

int TextInput::CaretIndex() const { return CountCharacters(std::string_view(text).substr(0, CaretByte())); }

TextInput* TextInput::Focused() { return focused.Get(); }

void TextInput::Focus() {
    if (!IsActiveAndEnabled() || !IsInteractable() || IsFocused()) return;
    // The previous field must blur while it still holds the handle, since Blur does nothing
    // otherwise. It turns the wish for text off, and the last line here turns it on again.
    if (TextInput* previous = focused.Get()) previous->Blur();
    focused = this;
    caret = std::string::npos;
    blink = 0;
    Keyboard::Current().SetTextWanted(true);
}

void TextInput::Blur() {
    // Without this check, disabling an unfocused field would stop the typing of the field that has
    // the focus.
    if (!IsFocused()) return;
    focused = nullptr;
    Keyboard::Current().SetTextWanted(false);
}

bool TextInput::IsInteractable() const { return interactable && detail::PanelsInteractable(gameObject()); }

void TextInput::Type(std::string_view utf8) {
    // Counted in characters, not bytes: with maxLength 5 and the text 61 C3 A9, 3 more fit. A text
    // already over the limit gives a negative room and takes nothing.
    const int room = maxLength > 0 ? maxLength - CountCharacters(text) : INT_MAX;
    if (room <= 0) return;
    std::string inserted;
    AppendPrintable(utf8, inserted, room);
    if (inserted.empty()) return;
    const std::size_t at = CaretByte();
    text.insert(at, inserted);
    // Set before Changed, so a listener sees the caret after the new text, and a caret it moves
    // itself is not overwritten.
    caret = at + inserted.size();
    Changed();
}

void TextInput::Press(EditKey key) {
    const std::size_t at = CaretByte();
    blink = 0;
    switch (key) {
        case EditKey::Backspace:
            if (at == 0) return;
            caret = PreviousBoundary(text, at);
            // With the caret at 3 in 61 C3 A9, the caret is now 1 and both bytes of the last
            // character go.
            text.erase(caret, at - caret);
            Changed();
            break;
        case EditKey::Delete:
            if (at == text.size()) return;
            text.erase(at, NextBoundary(text, at) - at);
            caret = at;
            Changed();
            break;
        case EditKey::Left: caret = PreviousBoundary(text, at); break;
        case EditKey::Right: caret = NextBoundary(text, at); break;
        case EditKey::Home: caret = 0; break;
        case EditKey::End: caret = std::string::npos; break;
        case EditKey::Submit:
            // The focus is given up before the event, so a listener that focuses a field, even
            // this one, keeps that focus.
            Blur();
            OnSubmit.Raise(text);
            break;
    }
}

void TextInput::Changed() {
    blink = 0;
    OnValueChanged.Raise(text);
}

void TextInput::Update() {
    if (!IsFocused()) return;
    if (!IsInteractable()) return Blur();
    // Wraps the time, so 0.9 + 0.3 gives 0.2. It runs before the events, so an edit that resets
    // blink shows the caret in the same frame.
    blink = std::fmod(blink + Time::UnscaledDeltaTime(), BlinkPeriod);
    Keyboard::Current().TakeEvents(typed);
    for (const KeyboardEvent& event : typed) {
        if (!event.text.empty())
            Type(event.text);
        else
            Press(event.key);
        // A listener may have moved the focus away: what is left was typed for this field only.
        if (!IsFocused()) break;
    }
    typed.clear();
}

void TextInput::OnDisable() { Blur(); }

void TextInput::DrawWidget(WidgetDrawContext& context) const {
    const float alpha = context.placement->alpha;
    const bool empty = text.empty();
    Color color = empty ? placeholderColor : textColor;
    color.a *= alpha;
    const detail::TextPlace place =
        detail::DrawLine(context, empty ? placeholder : text, fontSize, color, TextAlignment::Left, padding);
    if (!IsFocused() || blink >= BlinkPeriod / 2) return;

    const detail::TextPlace caretPlace =
        place.pixelSize > 0 ? place : detail::PlaceText(context, fontSize);
    if (caretPlace.pixelSize == 0) return;
    const std::string_view before = std::string_view(text).substr(0, CaretByte());
    // TextWidth answers in target pixels and unitsPerPixel turns that back into the widget's
    // units: 60 pixels at 0.5 add 30.
    const float x = context.placement->rect.min.x + padding +
                    (before.empty() ? 0 : TextWidth(before, caretPlace.pixelSize) * caretPlace.unitsPerPixel);
    // Two pixels wide at least, as tall as a line of the text.
    const float halfWidth = std::max(fontSize * 0.04f, caretPlace.unitsPerPixel);
    const float halfHeight = fontSize * 0.6f;
    Color caretColor = textColor;
    caretColor.a *= alpha;
    const Affine2& m = context.placement->toCanvas;
    const float y = caretPlace.middle;
    // Each corner goes through the placement's map, so the caret turns and scales with the field.
    const std::array<DrawVertex, 4> corners{
        DrawVertex{context.ToTarget(m({x - halfWidth, y - halfHeight})), {}, caretColor},
        DrawVertex{context.ToTarget(m({x + halfWidth, y - halfHeight})), {}, caretColor},
        DrawVertex{context.ToTarget(m({x + halfWidth, y + halfHeight})), {}, caretColor},
        DrawVertex{context.ToTarget(m({x - halfWidth, y + halfHeight})), {}, caretColor}};
    context.Target().List().AddPolygon({}, corners);
}

}  // namespace Engine::UI
