#include "Engine/UI/SdlTextInput.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "Engine/Assets/Typeface.h"
#include "Engine/Core/SizedText.h"
#include "Engine/UI/Keyboard.h"
#include "Engine/UI/TextMetrics.h"

namespace Engine::UI {
namespace {

int WatchEvents(void* user, SDL_Event* event) {
    static_cast<SdlTextInput*>(user)->Handle(*event);
    return 0;
}

bool ToEditKey(SDL_Keycode key, EditKey& out) {
    switch (key) {
        case SDLK_BACKSPACE: out = EditKey::Backspace; return true;
        case SDLK_DELETE: out = EditKey::Delete; return true;
        case SDLK_LEFT: out = EditKey::Left; return true;
        case SDLK_RIGHT: out = EditKey::Right; return true;
        case SDLK_HOME: out = EditKey::Home; return true;
        case SDLK_END: out = EditKey::End; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: out = EditKey::Submit; return true;
        default: return false;
    }
}

// Ctrl (Cmd on a Mac) with Z undoes, with Shift+Z or Y redoes.
bool ToShortcut(const SDL_Keysym& key, Shortcut& out) {
    if ((key.mod & (KMOD_CTRL | KMOD_GUI)) == 0) return false;
    if (key.sym == SDLK_z) {
        out = (key.mod & KMOD_SHIFT) != 0 ? Shortcut::Redo : Shortcut::Undo;
        return true;
    }
    if (key.sym == SDLK_y) {
        out = Shortcut::Redo;
        return true;
    }
    return false;
}

void FollowWish(bool wanted) {
    // Without video there is no text input to start (tests, headless runs).
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (wanted)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// The renderer's typeface, open for measuring only. SDL_ttf counts its users, so this keeps its
// own share of the library alongside the renderer's. A face open holds its shaping tables and
// glyphs, a few hundred kilobytes, and a label that grows or shrinks meets a new size every
// frame: one face is open, and is set to each size it measures at (widths are kept, so it is set
// only for a line not measured before).
class Fonts {
public:
    ~Fonts() {
        if (font != nullptr) TTF_CloseFont(font);
        if (started) TTF_Quit();
    }

    TTF_Font* At(int pixels) {
        if (failed) return nullptr;
        if (font != nullptr && pixels != size && TTF_SetFontSize(font, pixels) != 0) return Fail();
        if (font == nullptr) {
            if (!started) {
                started = TTF_Init() == 0;
                if (!started) return Fail();
            }
            font = TTF_OpenFont(Typeface::File().string().c_str(), pixels);
            if (font == nullptr) return Fail();
        }
        size = pixels;
        return font;
    }

    std::size_t OpenCount() const { return font != nullptr ? 1 : 0; }

private:
    TTF_Font* Fail() {
        failed = true;
        return nullptr;
    }

    TTF_Font* font = nullptr;
    int size = 0;
    bool started = false;
    bool failed = false;
};

// Widths already measured, by pixel size and text. Labels are placed every drawn frame, and
// shaping a line asks the shaper for memory each time; a line that stays on screen is measured
// once. Counters make new lines all the time, so the widths are forgotten together past a bound.
class MeasuredWidths {
public:
    static constexpr std::size_t MostLines = 512;

    const float* Find(int pixels, std::string_view text) const {
        const auto it = widths.find(std::pair{pixels, text});
        return it == widths.end() ? nullptr : &it->second;
    }

    float Keep(int pixels, std::string_view text, float width) {
        if (widths.size() >= MostLines) widths.clear();
        widths.emplace(std::pair{pixels, std::string(text)}, width);
        return width;
    }

private:
    BySizedText<float> widths;
};

Fonts& MeasuringFonts() {
    static Fonts fonts;
    return fonts;
}

}  // namespace

SdlTextInput::SdlTextInput(Keyboard& target) : target(target) {
    SDL_AddEventWatch(&WatchEvents, this);
    target.onTextWantedChanged = &FollowWish;
    FollowWish(target.TextWanted());
}

SdlTextInput::~SdlTextInput() {
    SDL_DelEventWatch(&WatchEvents, this);
    target.onTextWantedChanged = nullptr;
}

bool SdlTextInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_TEXTINPUT: target.Type(event.text.text); return true;
        case SDL_KEYDOWN: {
            if (Shortcut shortcut; ToShortcut(event.key.keysym, shortcut)) {
                target.PressShortcut(shortcut);
                return true;
            }
            EditKey key;
            if (!ToEditKey(event.key.keysym.sym, key)) return false;
            target.Press(key);
            return true;
        }
        default: return false;
    }
}

std::size_t MeasuringFontCount() { return MeasuringFonts().OpenCount(); }

float TextWidth(std::string_view utf8, int pixelSize) {
    Fonts& fonts = MeasuringFonts();
    static MeasuredWidths measured;
    static std::string line;  // SDL_ttf wants the text zero-terminated; main thread only
    pixelSize = std::clamp(pixelSize, 2, 512);
    if (const float* known = measured.Find(pixelSize, utf8)) return *known;
    line.assign(utf8);
    int width = 0;
    if (TTF_Font* font = fonts.At(pixelSize); font && TTF_SizeUTF8(font, line.c_str(), &width, nullptr) == 0)
        return measured.Keep(pixelSize, utf8, static_cast<float>(width));
    // No font: a typical advance of the bold face per character.
    int characters = 0;
    for (const char c : utf8) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return 0.62f * static_cast<float>(pixelSize) * static_cast<float>(characters);
}

}  // namespace Engine::UI
