// Lines of text as textures of the backend's renderer. A line is rendered once at a size and kept
// under its text and that size. A line whose size animates (a panel's title growing in) would
// meet a new size every frame: it is drawn reduced from one of a few sizes a little larger
// instead, and rendered sharp at its own size again once that size holds for a few frames.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>

#include <fmt/format.h>

#include "Engine/Core/Log.h"
#include "Engine/Render/BackendState.h"

namespace Engine {
namespace {

// A line of text not drawn for this many frames is dropped (a few seconds at any frame rate).
constexpr int TextIdleFrames = 240;
// Sizes are clamped to what a phone screen can show.
constexpr int MinimumFontPixels = 2;
constexpr int MaximumFontPixels = 512;
// A size asked of a line this many drawn frames running is where its animation came to rest.
constexpr int SettleFrames = 15;

// Whether a line rendered at larger may be drawn reduced to pixels: by a fifth at most, which a
// moving line shows no trace of; never enlarged, which would blur it.
bool Reaches(int larger, int pixels) { return larger >= pixels && larger * 4 <= pixels * 5; }

// A size on a scale of steps less than an eighth apart, not less than pixels: a line growing past
// the sizes it has is rendered an eighth or so above, on this scale, so that the next sizes it
// grows through reach back to the same one.
int SizeStep(int pixels) {
    int step = 1;
    while (step * 16 <= pixels) step *= 2;
    return (pixels + step - 1) / step * step;
}

// The ink of a surface of 32-bit pixels, as TTF renders a line.
TextCoverage CoverageOf(const SDL_Surface& surface) {
    TextCoverage coverage{std::vector<std::uint8_t>(static_cast<std::size_t>(surface.w) * surface.h), surface.w,
                          surface.h};
    const SDL_PixelFormat& f = *surface.format;
    for (int y = 0; y < surface.h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface.pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * surface.pitch);
        for (int x = 0; x < surface.w; ++x)
            coverage.alpha[static_cast<std::size_t>(y) * surface.w + x] =
                static_cast<std::uint8_t>((row[x] & f.Amask) >> f.Ashift);
    }
    return coverage;
}

}  // namespace

TTF_Font* RenderBackend::State::Font(int pixels) {
    if (fontFailed || !fontLibrary.ready) return nullptr;
    pixels = std::clamp(pixels, MinimumFontPixels, MaximumFontPixels);
    // One face, set to each size in turn: opening the typeface again at each size parsed its file
    // and asked for memory some eighty times, and a face open per size held its tables each.
    if (font == nullptr) {
        font = TTF_OpenFont(fontFile.string().c_str(), pixels);
        if (font == nullptr) {
            Log::Error(fmt::format("Font {0} could not be opened: {1}", fontFile.string(), TTF_GetError()));
            fontFailed = true;
            return nullptr;
        }
        fontPixels = pixels;
    }
    if (pixels != fontPixels && TTF_SetFontSize(font, pixels) != 0) return nullptr;
    fontPixels = pixels;
    return font;
}

RenderBackend::State::TextEntry* RenderBackend::State::Line(const std::string& text, int pixels) {
    if (auto it = texts.find(std::pair{pixels, std::string_view(text)}); it != texts.end()) return &it->second;
    TTF_Font* font = Font(pixels);
    if (font == nullptr) return nullptr;
    // Rendered white; the run's colour tints it, so a colour change costs no new texture.
    SurfacePtr surface(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!surface) {
        Log::Error(fmt::format("Text \"{0}\" could not be rendered: {1}", text, TTF_GetError()));
        return nullptr;
    }
    SDL_Texture* texture = MakeTexture(*surface);
    if (texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    TextEntry entry;
    entry.texture = texture;
    entry.pixels = pixels;
    entry.width = surface->w;
    entry.height = surface->h;
    entry.lastUsed = frame;
    if (software) entry.coverage = CoverageOf(*surface);
    return &texts.insert_or_assign(std::pair{pixels, text}, std::move(entry)).first->second;
}

RenderBackend::State::TextEntry* RenderBackend::State::LineFor(const TextRun& run) {
    const int pixels = std::clamp(run.pixelSize, MinimumFontPixels, MaximumFontPixels);
    // The smallest size of this line that is not smaller than pixels; its sizes sit together.
    const auto above = texts.lower_bound(std::pair{pixels, std::string_view(run.text)});
    const auto ofLine = [&](BySizedText<TextEntry>::iterator it) {
        return it != texts.end() && it->first.second == run.text;
    };
    if (ofLine(above) && above->first.first == pixels) return &above->second;
    TextEntry* from = nullptr;
    if (ofLine(above) && Reaches(above->first.first, pixels)) {
        from = &above->second;
    } else if (const auto below = above == texts.begin() ? texts.end() : std::prev(above);
               ofLine(below) && Reaches(pixels, below->first.first) && below->second.lastUsed + 1 >= frame) {
        // Drawn a little smaller just now: the line is growing, and is rendered with room to grow.
        from = Line(run.text, SizeStep(pixels + pixels / 8));
    } else {
        // A size of its own: most text never changes size.
        return Line(run.text, pixels);
    }
    if (from == nullptr || !Settled(*from, pixels)) return from;
    TextEntry* own = Line(run.text, pixels);
    return own != nullptr ? own : from;
}

bool RenderBackend::State::Settled(TextEntry& from, int pixels) {
    if (from.asked != pixels || from.askedAt + 1 < frame) from.askedFrames = 0;
    if (from.askedAt != frame) ++from.askedFrames;
    from.asked = pixels;
    from.askedAt = frame;
    return from.askedFrames >= SettleFrames;
}

SDL_Texture* RenderBackend::State::ReducedLine(TextEntry& entry, int width, int height) {
    if (entry.reduced == nullptr) {
        entry.reduced = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, entry.width,
                                          entry.height);
        if (entry.reduced == nullptr) return nullptr;
        SDL_SetTextureBlendMode(entry.reduced, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.reduced, SDL_ScaleModeLinear);
    }
    if (entry.reducedSize.x == width && entry.reducedSize.y == height) return entry.reduced;
    const SDL_Rect part{0, 0, width, height};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(entry.reduced, &part, &pixels, &pitch) != 0) return nullptr;
    DrawReduced(entry.coverage, width, height, static_cast<std::uint32_t*>(pixels), pitch, reducing);
    SDL_UnlockTexture(entry.reduced);
    entry.reducedSize = {width, height};
    return entry.reduced;
}

void RenderBackend::State::DrawText(const TextRun& run) {
    TextEntry* entry = LineFor(run);
    if (entry == nullptr) return;
    entry->lastUsed = frame;
    SDL_Texture* texture = entry->texture;
    float w = static_cast<float>(entry->width);
    float h = static_cast<float>(entry->height);
    Vector2 uv{1, 1};  // the far corner's texture coordinates
    if (const int pixels = std::clamp(run.pixelSize, MinimumFontPixels, MaximumFontPixels); pixels != entry->pixels) {
        const float scale = static_cast<float>(pixels) / static_cast<float>(entry->pixels);
        w = std::max(1.0f, std::round(w * scale));
        h = std::max(1.0f, std::round(h * scale));
        // SDL's software renderer would stretch the line through an image of its own each time;
        // a GPU reduces it as it draws.
        if (software) {
            texture = ReducedLine(*entry, static_cast<int>(w), static_cast<int>(h));
            if (texture == nullptr) return;
            uv = {w / static_cast<float>(entry->width), h / static_cast<float>(entry->height)};
        }
    }
    // Counter-clockwise on screen, where y points down.
    const float radians = run.rotation * 3.14159265f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    auto place = [&](float x, float y) {
        const float dx = x - run.pivot.x * w;
        const float dy = y - run.pivot.y * h;
        return Vector2{run.origin.x + dx * c + dy * s, run.origin.y - dx * s + dy * c};
    };
    const std::array<DrawVertex, 4> corners{
        DrawVertex{place(0, 0), {0, 0}, run.color}, DrawVertex{place(w, 0), {uv.x, 0}, run.color},
        DrawVertex{place(w, h), uv, run.color}, DrawVertex{place(0, h), {0, uv.y}, run.color}};
    const std::array<SDL_Vertex, 4> forms{ToSdl(corners[0]), ToSdl(corners[1]), ToSdl(corners[2]), ToSdl(corners[3])};
    const std::array indices{0, 1, 2, 0, 2, 3};
    DrawTriangles(texture, corners, forms, indices);
}

void RenderBackend::State::DropIdleTexts() {
    for (auto it = texts.begin(); it != texts.end();) {
        if (frame - it->second.lastUsed > TextIdleFrames) {
            DestroyLine(it->second);
            it = texts.erase(it);
        } else {
            ++it;
        }
    }
}

void RenderBackend::State::DestroyLine(TextEntry& entry) {
    for (SDL_Texture* texture : {entry.texture, entry.reduced}) {
        if (texture == nullptr) continue;
        if (scaledTextures) scaledTextures->Forget(texture);
        SDL_DestroyTexture(texture);
    }
}

}  // namespace Engine
