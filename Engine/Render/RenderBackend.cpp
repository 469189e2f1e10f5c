#include "Engine/Render/RenderBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "Engine/Assets/Sprite.h"
#include "Engine/Assets/Typeface.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Clipping.h"
#include "Engine/Render/PolygonSpans.h"
#include "Engine/Render/ScaledTextures.h"

namespace Engine {
namespace {

// A line of text not drawn for this many frames is dropped (a few seconds at any frame rate).
constexpr int TextIdleFrames = 240;
// Fonts are opened per pixel size; sizes are clamped to what a phone screen can show.
constexpr int MinimumFontPixels = 2;
constexpr int MaximumFontPixels = 512;

std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// SDL refuses a whole call when any texture coordinate lies outside 0..1, and cutting at a
// texture's wrap lines leaves rounding errors either side of them.
SDL_Vertex ToSdl(const DrawVertex& v) {
    return {{v.position.x, v.position.y},
            ToSdl(v.color),
            {std::clamp(v.uv.x, 0.0f, 1.0f), std::clamp(v.uv.y, 0.0f, 1.0f)}};
}

int SharedCorners(const int* a, const int* b) {
    int shared = 0;
    for (int i = 0; i < 3; ++i) shared += a[i] == b[0] || a[i] == b[1] || a[i] == b[2];
    return shared;
}

bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Whether two textured triangles that follow each other and share two corners may be drawn as
// one rectangle copied straight from the texels between the texture coordinates of its top-left
// and bottom-right corners, as SDL's software renderer would try itself: many times faster than
// rasterising, and right only for an axis-aligned rectangle of one colour split along that
// diagonal, with the texture running along it unturned and unmirrored, a texel or more each way
// (SDL fills a rectangle of less with the colour alone).
bool CopiesStraight(std::span<const SDL_Vertex> forms, const int* first, const int* second, SDL_Point texels) {
    const auto shared = [&](int index) { return index == second[0] || index == second[1] || index == second[2]; };
    int own = -1;
    for (int i = 0; i < 3; ++i)
        if (!shared(first[i])) own = first[i];
    if (own < 0) return false;
    const std::array corners{own, second[0], second[1], second[2]};
    const auto at = [&](int index) -> const SDL_Vertex& { return forms[static_cast<std::size_t>(index)]; };
    float left = at(own).position.x, right = left, top = at(own).position.y, bottom = top;
    for (const int index : corners) {
        left = std::min(left, at(index).position.x), right = std::max(right, at(index).position.x);
        top = std::min(top, at(index).position.y), bottom = std::max(bottom, at(index).position.y);
    }
    // Pixel positions become ints on the way: a rectangle too far out for them is left to the
    // rasteriser's own cutting.
    constexpr float Farthest = 1 << 24;
    if (!(left < right && top < bottom && left >= -Farthest && right <= Farthest && top >= -Farthest &&
          bottom <= Farthest))
        return false;
    std::array<bool, 4> seen{};
    const SDL_Vertex* topLeft = nullptr;
    const SDL_Vertex* bottomRight = nullptr;
    for (const int index : corners) {
        const SDL_Vertex& v = at(index);
        const bool onLeft = v.position.x == left, onTop = v.position.y == top;
        if ((!onLeft && v.position.x != right) || (!onTop && v.position.y != bottom)) return false;
        if (!SameColor(v.color, at(own).color)) return false;
        bool& quadrant = seen[(onLeft ? 1u : 0u) + (onTop ? 2u : 0u)];
        if (quadrant) return false;
        quadrant = true;
        if (onLeft == onTop && index == own) return false;  // the diagonal must be the shared side
        if (onLeft && onTop) topLeft = &v;
        if (!onLeft && !onTop) bottomRight = &v;
    }
    for (const int index : corners) {
        const SDL_Vertex& v = at(index);
        if (v.tex_coord.x != (v.position.x == left ? topLeft : bottomRight)->tex_coord.x) return false;
        if (v.tex_coord.y != (v.position.y == top ? topLeft : bottomRight)->tex_coord.y) return false;
    }
    // The source rectangle as SDL works it out, in floats truncated to whole texels.
    const int x = static_cast<int>(topLeft->tex_coord.x * static_cast<float>(texels.x));
    const int y = static_cast<int>(topLeft->tex_coord.y * static_cast<float>(texels.y));
    const int w = static_cast<int>(bottomRight->tex_coord.x * static_cast<float>(texels.x) - static_cast<float>(x));
    const int h = static_cast<int>(bottomRight->tex_coord.y * static_cast<float>(texels.y) - static_cast<float>(y));
    return w > 0 && h > 0;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The picture before it is filled: a light silhouette that keeps a faint trace of the drawing,
// cool-tinted so that it reads as "not yet painted" on the warm card.
// Pixels of a 32-bit surface, channel by channel whatever their order.
template <class Visit>
void ForEachPixel(SDL_Surface& surface, Visit&& visit) {
    const SDL_PixelFormat& f = *surface.format;
    auto* row = static_cast<std::uint8_t*>(surface.pixels);
    for (int y = 0; y < surface.h; ++y, row += surface.pitch) {
        auto* pixels = reinterpret_cast<std::uint32_t*>(row);
        for (int x = 0; x < surface.w; ++x) {
            std::uint32_t& p = pixels[x];
            std::array<std::uint8_t, 4> rgba{static_cast<std::uint8_t>(p >> f.Rshift),
                                             static_cast<std::uint8_t>(p >> f.Gshift),
                                             static_cast<std::uint8_t>(p >> f.Bshift),
                                             static_cast<std::uint8_t>(p >> f.Ashift)};
            if (!visit(rgba)) continue;
            p = std::uint32_t{rgba[0]} << f.Rshift | std::uint32_t{rgba[1]} << f.Gshift |
                std::uint32_t{rgba[2]} << f.Bshift | std::uint32_t{rgba[3]} << f.Ashift;
        }
    }
}

// The picture before it is filled: a light silhouette that keeps a faint trace of the drawing,
// cool-tinted so that it reads as "not yet painted" on the warm card.
void MakePale(SDL_Surface& surface) {
    ForEachPixel(surface, [](std::array<std::uint8_t, 4>& p) {
        const float luminance = (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f;
        const float pale = 1 - (1 - luminance) * 0.32f;
        p[0] = ToByte(pale * 0.93f);
        p[1] = ToByte(pale * 0.95f);
        p[2] = ToByte(pale);
        return true;
    });
}

// A rectangle of opaque pixels around the image's centre: the opaque run across its middle row,
// grown up and down while the rows stay opaque along it. Left out (empty) when it is less than a
// quarter of the image, as round shapes' are.
SDL_Rect OpaqueInside(const SDL_Surface& surface) {
    const SDL_PixelFormat& f = *surface.format;
    const auto opaque = [&](int x, int y) {
        const auto* row = static_cast<const std::uint8_t*>(surface.pixels) + static_cast<std::ptrdiff_t>(y) * surface.pitch;
        return ((reinterpret_cast<const std::uint32_t*>(row)[x] & f.Amask) == f.Amask);
    };
    const int middle = surface.h / 2;
    int left = surface.w / 2, right = left;
    if (surface.w == 0 || surface.h == 0 || !opaque(left, middle)) return {};
    while (left > 0 && opaque(left - 1, middle)) --left;
    while (right < surface.w && opaque(right, middle)) ++right;
    const auto rowOpaque = [&](int y) {
        for (int x = left; x < right; ++x)
            if (!opaque(x, y)) return false;
        return true;
    };
    int top = middle, bottom = middle + 1;
    while (top > 0 && rowOpaque(top - 1)) --top;
    while (bottom < surface.h && rowOpaque(bottom)) ++bottom;
    const SDL_Rect inside{left, top, right - left, bottom - top};
    return 4 * inside.w * inside.h >= surface.w * surface.h ? inside : SDL_Rect{};
}

// Keeps TTF_Init and TTF_Quit balanced across backends.
struct FontLibrary {
    FontLibrary() { ready = TTF_Init() == 0; }
    ~FontLibrary() {
        if (ready) TTF_Quit();
    }
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
    bool ready = false;
};

}  // namespace

struct RenderBackend::State {
    struct TextureEntry {
        SDL_Texture* texture = nullptr;  // nullptr: failed to load, reported once
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
    };

    SDL_Renderer* renderer = nullptr;
    SurfacePtr surface;  // the off-screen target; empty for a window
    bool software = false;
    FontLibrary fontLibrary;
    std::filesystem::path fontFile = Typeface::File();
    bool fontFailed = false;
    std::map<int, TTF_Font*> fonts;
    std::unordered_map<std::string, TextureEntry> textures;  // by look and file
    // The entries each sprite drew from, by look; entries of an unordered_map stay where they are.
    struct SpriteTextures {
        std::filesystem::path::string_type file;
        std::array<const TextureEntry*, 2> textures{};
    };
    std::unordered_map<const Sprite*, SpriteTextures> bySprite;
    // By size and text; looked up without copying the text.
    using TextKey = std::pair<int, std::string_view>;
    struct TextOrder {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return TextKey{a.first, a.second} < TextKey{b.first, b.second};
        }
    };
    std::map<std::pair<int, std::string>, TextEntry, TextOrder> texts;
    std::uint64_t frame = 0;
    std::vector<SDL_Vertex> vertices;
    std::vector<DrawVertex> fitted;  // triangles cut down for the rasteriser, three a triangle
    std::vector<SDL_Vertex> fittedForms;
    std::vector<int> fittedIndices;
    std::vector<SDL_Vertex> guardedForms;  // a run of triangles with corners of their own added
    std::vector<int> guardedIndices;
    std::vector<Vector2> outline;  // of a polygon filled as rows
    std::vector<PixelRect> spans;
    std::vector<SDL_Rect> rows;
    std::optional<ScaledTextures> scaledTextures;  // once there is a renderer
    // Of each sprite image, a rectangle of its texels without a see-through one, if it has one
    // worth copying apart (the whole image, when it is opaque throughout).
    std::unordered_map<SDL_Texture*, SDL_Rect> opaqueInside;
    bool geometryFailed = false;

    ~State() {
        for (auto& [key, entry] : textures)
            if (entry.texture) SDL_DestroyTexture(entry.texture);
        for (auto& [key, entry] : texts) SDL_DestroyTexture(entry.texture);
        for (auto& [size, font] : fonts) TTF_CloseFont(font);
        scaledTextures.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
    }

    SDL_Texture* Texture(TextureRef ref);
    SDL_Texture* LoadTexture(const Sprite& sprite, TextureLook look);
    TTF_Font* Font(int pixels);
    const TextEntry* Text(const TextRun& run);
    void DrawText(const TextRun& run);
    void DropIdleTexts();
    // Triangles of corners (with their SDL forms) by indices, three a triangle.
    void DrawTriangles(SDL_Texture* texture, std::span<const DrawVertex> corners, std::span<const SDL_Vertex> forms,
                       std::span<const int> indices);
    // Triangles by indices, cut down where the rasteriser cannot take them; in software with
    // corners of their own wherever SDL would wrongly take a pair for a rectangle.
    void DrawFitted(SDL_Texture* texture, std::span<const DrawVertex> corners, std::span<const SDL_Vertex> forms,
                    std::span<const int> indices, const RasterTarget& raster);
    // Untextured triangles in software: polygons of one colour as rectangles of rows.
    void FillSoftware(std::span<const DrawVertex> corners, std::span<const SDL_Vertex> forms,
                      std::span<const int> indices, const RasterTarget& raster);
    void SubmitGuarded(SDL_Texture* texture, std::span<const SDL_Vertex> forms, std::span<const int> indices);
    // Two triangles that CopiesStraight took, as one rectangle.
    void DrawRectangle(SDL_Texture* texture, std::span<const SDL_Vertex> forms, std::array<int, 6> corners,
                       const RasterTarget& raster);
    void Submit(SDL_Texture* texture, std::span<const SDL_Vertex> forms, std::span<const int> indices);
    // The part of source (texels of drawn, texture or a copy of it at another size) that is opaque.
    SDL_Rect OpaqueTexels(SDL_Texture* texture, SDL_Texture* drawn, const SDL_Rect& source) const;
};

void RenderBackend::State::DrawTriangles(SDL_Texture* texture, std::span<const DrawVertex> corners,
                                         std::span<const SDL_Vertex> forms, std::span<const int> indices) {
    int w = 0, h = 0, texelsWide = 0, texelsHigh = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    if (texture != nullptr) SDL_QueryTexture(texture, nullptr, nullptr, &texelsWide, &texelsHigh);
    const RasterTarget raster{{static_cast<float>(w), static_cast<float>(h)},
                              {static_cast<float>(texelsWide), static_cast<float>(texelsHigh)}};
    if (!software) return DrawFitted(texture, corners, forms, indices, raster);
    if (texture == nullptr) return FillSoftware(corners, forms, indices, raster);
    // SDL's software renderer pairs each triangle with the one before, unless that one went into
    // a rectangle; so does this, drawing the pairs that copy straight as rectangles in their
    // place in the drawing order, and the runs between them as triangles.
    const SDL_Point texels{texelsWide, texelsHigh};
    std::size_t run = 0;
    for (std::size_t i = 3; i + 3 <= indices.size(); i += 3) {
        const int* held = indices.data() + i - 3;
        const int* next = indices.data() + i;
        if (i - 3 < run || SharedCorners(held, next) != 2 || !CopiesStraight(forms, held, next, texels))
            continue;
        DrawFitted(texture, corners, forms, indices.subspan(run, i - 3 - run), raster);
        DrawRectangle(texture, forms, {held[0], held[1], held[2], next[0], next[1], next[2]}, raster);
        run = i + 3;
    }
    DrawFitted(texture, corners, forms, indices.subspan(run), raster);
}

void RenderBackend::State::FillSoftware(std::span<const DrawVertex> corners, std::span<const SDL_Vertex> forms,
                                        std::span<const int> indices, const RasterTarget& raster) {
    // Each fan the list made of a polygon of one colour is filled as rows of pixels; the rest,
    // shaded corner to corner, go on as triangles.
    std::size_t run = 0;
    for (std::size_t fan = 0; fan + 3 <= indices.size();) {
        std::size_t end = fan + 3;
        while (end + 3 <= indices.size() && indices[end] == indices[fan] && indices[end + 1] == indices[end - 1])
            end += 3;
        const SDL_Color color = forms[static_cast<std::size_t>(indices[fan])].color;
        bool uniform = true;
        for (std::size_t i = fan; i < end; ++i)
            uniform = uniform && SameColor(forms[static_cast<std::size_t>(indices[i])].color, color);
        if (uniform) {
            DrawFitted(nullptr, corners, forms, indices.subspan(run, fan - run), raster);
            outline.clear();
            outline.push_back(corners[static_cast<std::size_t>(indices[fan])].position);
            for (std::size_t i = fan; i < end; i += 3)
                outline.push_back(corners[static_cast<std::size_t>(indices[i + 1])].position);
            outline.push_back(corners[static_cast<std::size_t>(indices[end - 1])].position);
            spans.clear();
            AppendSpans(outline, static_cast<int>(raster.size.x), static_cast<int>(raster.size.y), spans);
            rows.clear();
            for (const PixelRect& span : spans) rows.push_back({span.x, span.y, span.w, span.h});
            SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
            if (!rows.empty()) SDL_RenderFillRects(renderer, rows.data(), static_cast<int>(rows.size()));
            run = end;
        }
        fan = end;
    }
    DrawFitted(nullptr, corners, forms, indices.subspan(run), raster);
}

void RenderBackend::State::DrawFitted(SDL_Texture* texture, std::span<const DrawVertex> corners,
                                      std::span<const SDL_Vertex> forms, std::span<const int> indices,
                                      const RasterTarget& raster) {
    if (indices.empty()) return;
    const auto corner = [&](std::size_t i) -> const DrawVertex& {
        return corners[static_cast<std::size_t>(indices[i])];
    };
    std::size_t taken = 0;
    while (taken + 3 <= indices.size() && RasterizerTakes(corner(taken), corner(taken + 1), corner(taken + 2), raster))
        taken += 3;
    // Frames as they are drawn every day go to SDL as they are; only a call with a triangle that
    // the rasteriser cannot draw is rebuilt, with that triangle cut down.
    if (taken == indices.size()) {
        if (!software) return Submit(texture, forms, indices);
        return SubmitGuarded(texture, forms, indices);
    }
    fitted.clear();
    for (std::size_t i = 0; i + 3 <= indices.size(); i += 3)
        FitForRasterizer(corner(i), corner(i + 1), corner(i + 2), raster, fitted);
    fittedForms.clear();
    fittedIndices.clear();
    for (const DrawVertex& v : fitted) {
        fittedIndices.push_back(static_cast<int>(fittedForms.size()));
        fittedForms.push_back(ToSdl(v));
    }
    // No two pieces share an index, so SDL takes none of them for a rectangle.
    Submit(texture, fittedForms, fittedIndices);
}

void RenderBackend::State::SubmitGuarded(SDL_Texture* texture, std::span<const SDL_Vertex> forms,
                                         std::span<const int> indices) {
    const auto [low, high] = std::minmax_element(indices.begin(), indices.end());
    guardedForms.assign(forms.begin() + *low, forms.begin() + *high + 1);
    guardedIndices.clear();
    for (std::size_t i = 0; i + 3 <= indices.size(); i += 3) {
        std::array<int, 3> triangle{indices[i] - *low, indices[i + 1] - *low, indices[i + 2] - *low};
        // Corners of its own: SDL must not take the pair for a rectangle.
        if (i > 0 && SharedCorners(guardedIndices.data() + guardedIndices.size() - 3, triangle.data()) == 2)
            for (int& index : triangle) {
                guardedForms.push_back(guardedForms[static_cast<std::size_t>(index)]);
                index = static_cast<int>(guardedForms.size()) - 1;
            }
        guardedIndices.insert(guardedIndices.end(), triangle.begin(), triangle.end());
    }
    Submit(texture, guardedForms, guardedIndices);
}

void RenderBackend::State::DrawRectangle(SDL_Texture* texture, std::span<const SDL_Vertex> forms,
                                         std::array<int, 6> corners, const RasterTarget& raster) {
    const auto at = [&](int index) -> const SDL_Vertex& { return forms[static_cast<std::size_t>(index)]; };
    const SDL_Vertex* topLeft = &at(corners[0]);
    const SDL_Vertex* bottomRight = topLeft;
    for (const int index : corners) {
        const SDL_Vertex& v = at(index);
        if (v.position.x <= topLeft->position.x && v.position.y <= topLeft->position.y) topLeft = &v;
        if (v.position.x >= bottomRight->position.x && v.position.y >= bottomRight->position.y) bottomRight = &v;
    }
    const SDL_Color color = topLeft->color;
    const SDL_FPoint from = topLeft->position, to = bottomRight->position;
    // On whole pixels, cut down to the target: truncated, as SDL places a copy and as its
    // rasteriser lands the same corners.
    const auto pixel = [](float at) { return static_cast<int>(std::floor(at)); };
    const SDL_Rect whole{pixel(from.x), pixel(from.y), pixel(to.x) - pixel(from.x), pixel(to.y) - pixel(from.y)};
    const int targetWide = static_cast<int>(raster.size.x), targetHigh = static_cast<int>(raster.size.y);
    SDL_Rect onTarget{std::max(whole.x, 0), std::max(whole.y, 0), 0, 0};
    onTarget.w = std::min(whole.x + whole.w, targetWide) - onTarget.x;
    onTarget.h = std::min(whole.y + whole.h, targetHigh) - onTarget.y;
    if (onTarget.w <= 0 || onTarget.h <= 0) return;
    const SDL_FPoint uvFrom = topLeft->tex_coord, uvTo = bottomRight->tex_coord;
    // The whole texture at the size this part of it is shown, and the part of it on the target.
    const double wide = std::round(whole.w / (static_cast<double>(uvTo.x) - uvFrom.x));
    const double high = std::round(whole.h / (static_cast<double>(uvTo.y) - uvFrom.y));
    SDL_Texture* scaled = wide <= RenderBackend::MaximumSide && high <= RenderBackend::MaximumSide
                              ? scaledTextures->At(texture, static_cast<int>(wide), static_cast<int>(high))
                              : nullptr;
    SDL_Rect source{static_cast<int>(std::lround(uvFrom.x * wide)) + onTarget.x - whole.x,
                    static_cast<int>(std::lround(uvFrom.y * high)) + onTarget.y - whole.y, onTarget.w, onTarget.h};
    source.x = std::min(source.x, static_cast<int>(wide) - source.w);
    source.y = std::min(source.y, static_cast<int>(high) - source.h);
    if (scaled == nullptr || source.x < 0 || source.y < 0) {
        // Stretched by SDL from the texels the part on the target shows.
        const auto texel = [](float uvFrom, float uvTo, double share, int texels) {
            return static_cast<int>((uvFrom + (uvTo - uvFrom) * share) * texels);
        };
        const double left = (onTarget.x - whole.x) / static_cast<double>(whole.w);
        const double right = (onTarget.x + onTarget.w - whole.x) / static_cast<double>(whole.w);
        const double top = (onTarget.y - whole.y) / static_cast<double>(whole.h);
        const double bottom = (onTarget.y + onTarget.h - whole.y) / static_cast<double>(whole.h);
        const int tw = static_cast<int>(raster.textureSize.x), th = static_cast<int>(raster.textureSize.y);
        source.x = texel(uvFrom.x, uvTo.x, left, tw);
        source.y = texel(uvFrom.y, uvTo.y, top, th);
        // A texel at least: SDL fills a copy of none with the colour alone.
        source.x = std::min(source.x, tw - 1);
        source.y = std::min(source.y, th - 1);
        source.w = std::max(texel(uvFrom.x, uvTo.x, right, tw) - source.x, 1);
        source.h = std::max(texel(uvFrom.y, uvTo.y, bottom, th) - source.y, 1);
        scaled = texture;
    }
    SDL_SetTextureColorMod(scaled, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(scaled, color.a);
    // What is opaque of an opaque-coloured image is copied, not blended: over anything it is
    // itself. Blending costs ten times as much a pixel, and panels and cards are mostly opaque.
    const SDL_Rect solid = color.a == 255 ? OpaqueTexels(texture, scaled, source) : SDL_Rect{};
    const auto copy = [&](const SDL_Rect& part) {
        if (part.w <= 0 || part.h <= 0) return;
        const SDL_Rect onto{onTarget.x + part.x - source.x, onTarget.y + part.y - source.y, part.w, part.h};
        SDL_RenderCopy(renderer, scaled, &part, &onto);
    };
    if (solid.w <= 0 || solid.h <= 0 || source.w != onTarget.w || source.h != onTarget.h) {
        SDL_RenderCopy(renderer, scaled, &source, &onTarget);
    } else {
        SDL_SetTextureBlendMode(scaled, SDL_BLENDMODE_NONE);
        copy(solid);
        SDL_SetTextureBlendMode(scaled, SDL_BLENDMODE_BLEND);
        const int right = source.x + source.w, bottom = source.y + source.h;
        copy({source.x, source.y, source.w, solid.y - source.y});
        copy({source.x, solid.y + solid.h, source.w, bottom - solid.y - solid.h});
        copy({source.x, solid.y, solid.x - source.x, solid.h});
        copy({solid.x + solid.w, solid.y, right - solid.x - solid.w, solid.h});
    }
    SDL_SetTextureColorMod(scaled, 255, 255, 255);
    SDL_SetTextureAlphaMod(scaled, 255);
}

SDL_Rect RenderBackend::State::OpaqueTexels(SDL_Texture* texture, SDL_Texture* drawn, const SDL_Rect& source) const {
    const auto it = opaqueInside.find(texture);
    if (it == opaqueInside.end()) return {};
    int texelsWide = 0, texelsHigh = 0, drawnWide = 0, drawnHigh = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &texelsWide, &texelsHigh);
    SDL_QueryTexture(drawn, nullptr, nullptr, &drawnWide, &drawnHigh);
    const SDL_Rect& inside = it->second;
    // A resampled copy blends a texel or two across the edge of what is opaque.
    const bool whole = inside.w == texelsWide && inside.h == texelsHigh;
    const int margin = whole || drawn == texture ? 0 : 2;
    const auto scale = [](int at, int from, int to) { return static_cast<double>(at) * to / from; };
    const int left = static_cast<int>(std::ceil(scale(inside.x, texelsWide, drawnWide))) + margin;
    const int top = static_cast<int>(std::ceil(scale(inside.y, texelsHigh, drawnHigh))) + margin;
    const int right = static_cast<int>(std::floor(scale(inside.x + inside.w, texelsWide, drawnWide))) - margin;
    const int bottom = static_cast<int>(std::floor(scale(inside.y + inside.h, texelsHigh, drawnHigh))) - margin;
    SDL_Rect opaque{left, top, right - left, bottom - top}, part{};
    return SDL_IntersectRect(&opaque, &source, &part) ? part : SDL_Rect{};
}

void RenderBackend::State::Submit(SDL_Texture* texture, std::span<const SDL_Vertex> forms,
                                  std::span<const int> indices) {
    if (indices.empty()) return;
    if (SDL_RenderGeometry(renderer, texture, forms.data(), static_cast<int>(forms.size()), indices.data(),
                           static_cast<int>(indices.size())) != 0 &&
        !geometryFailed) {
        geometryFailed = true;  // once: it would repeat every frame
        Log::Error(fmt::format("Drawing failed: {0}", SDL_GetError()));
    }
}

SDL_Texture* RenderBackend::State::Texture(TextureRef ref) {
    if (ref.sprite == nullptr) return nullptr;
    // By the sprite first: no key to build. A sprite freed and another made at its address is
    // told apart by its file.
    const std::size_t look = static_cast<std::size_t>(ref.look);
    if (auto it = bySprite.find(ref.sprite); it != bySprite.end() && it->second.file == ref.sprite->File().native()) {
        if (it->second.textures[look] != nullptr) return it->second.textures[look]->texture;
    }
    std::string key = ref.sprite->File().string();
    key += ref.look == TextureLook::Pale ? "#pale" : "";
    auto [it, added] = textures.try_emplace(std::move(key));
    if (added) it->second.texture = LoadTexture(*ref.sprite, ref.look);
    SpriteTextures& seen = bySprite[ref.sprite];
    if (seen.file != ref.sprite->File().native()) seen = {ref.sprite->File().native(), {}};
    seen.textures[look] = &it->second;
    return it->second.texture;
}

SDL_Texture* RenderBackend::State::LoadTexture(const Sprite& sprite, TextureLook look) {
    const std::string file = sprite.File().string();
    SurfacePtr loaded(IMG_Load(file.c_str()));
    if (!loaded) {
        Log::Error(fmt::format("Sprite image {0} could not be loaded: {1}", file, IMG_GetError()));
        return nullptr;
    }
    // In the target's own channel order, so that drawing it swaps no channels; one copy at a
    // time, as the largest images are megabytes each.
    SurfacePtr native(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    loaded.reset();
    if (!native) {
        Log::Error(fmt::format("Sprite image {0} could not be converted: {1}", file, SDL_GetError()));
        return nullptr;
    }
    if (look == TextureLook::Pale) MakePale(*native);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, native.get());
    if (texture == nullptr) {
        Log::Error(fmt::format("Sprite image {0} could not become a texture: {1}", file, SDL_GetError()));
        return nullptr;
    }
    if (const SDL_Rect inside = OpaqueInside(*native); inside.w > 0) opaqueInside.emplace(texture, inside);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

TTF_Font* RenderBackend::State::Font(int pixels) {
    if (fontFailed || !fontLibrary.ready) return nullptr;
    pixels = std::clamp(pixels, MinimumFontPixels, MaximumFontPixels);
    if (auto it = fonts.find(pixels); it != fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontFile.string().c_str(), pixels);
    if (font == nullptr) {
        Log::Error(fmt::format("Font {0} could not be opened: {1}", fontFile.string(), TTF_GetError()));
        fontFailed = true;
        return nullptr;
    }
    fonts.emplace(pixels, font);
    return font;
}

const RenderBackend::State::TextEntry* RenderBackend::State::Text(const TextRun& run) {
    const TextKey key{run.pixelSize, run.text};
    if (auto it = texts.find(key); it != texts.end()) {
        it->second.lastUsed = frame;
        return &it->second;
    }
    TTF_Font* font = Font(run.pixelSize);
    if (font == nullptr) return nullptr;
    // Rendered white; the run's colour tints it, so a colour change costs no new texture.
    SurfacePtr surface(TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!surface) {
        Log::Error(fmt::format("Text \"{0}\" could not be rendered: {1}", run.text, TTF_GetError()));
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface.get());
    if (texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return &texts.insert_or_assign(std::pair{run.pixelSize, run.text}, TextEntry{texture, surface->w, surface->h, frame})
                .first->second;
}

void RenderBackend::State::DrawText(const TextRun& run) {
    const TextEntry* entry = Text(run);
    if (entry == nullptr) return;
    const float w = static_cast<float>(entry->width);
    const float h = static_cast<float>(entry->height);
    // Counter-clockwise on screen, where y points down.
    const float radians = run.rotation * 3.14159265f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    auto place = [&](float x, float y) {
        const float dx = x - run.pivot.x * w;
        const float dy = y - run.pivot.y * h;
        return Vector2{run.origin.x + dx * c + dy * s, run.origin.y - dx * s + dy * c};
    };
    const std::array<DrawVertex, 4> corners{DrawVertex{place(0, 0), {0, 0}, run.color},
                                            DrawVertex{place(w, 0), {1, 0}, run.color},
                                            DrawVertex{place(w, h), {1, 1}, run.color},
                                            DrawVertex{place(0, h), {0, 1}, run.color}};
    const std::array<SDL_Vertex, 4> forms{ToSdl(corners[0]), ToSdl(corners[1]), ToSdl(corners[2]), ToSdl(corners[3])};
    const std::array indices{0, 1, 2, 0, 2, 3};
    DrawTriangles(entry->texture, corners, forms, indices);
}

void RenderBackend::State::DropIdleTexts() {
    for (auto it = texts.begin(); it != texts.end();) {
        if (frame - it->second.lastUsed > TextIdleFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = texts.erase(it);
        } else {
            ++it;
        }
    }
}

RenderBackend::RenderBackend(std::unique_ptr<State> s) : state(std::move(s)) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(state->renderer, &w, &h);
    state->scaledTextures.emplace(state->renderer, std::int64_t{w} * h);
    SDL_SetRenderDrawBlendMode(state->renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    state->software = SDL_GetRendererInfo(state->renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

RenderBackend::~RenderBackend() = default;

std::unique_ptr<RenderBackend> RenderBackend::Offscreen(int width, int height) {
    if (width > MaximumSide || height > MaximumSide)
        throw RenderError(fmt::format("Off-screen frame of {0}x{1} is larger than {2} pixels a side", width, height,
                                      MaximumSide));
    auto s = std::make_unique<State>();
    s->surface.reset(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                    SDL_PIXELFORMAT_ARGB8888));
    if (!s->surface) throw RenderError(fmt::format("Off-screen frame could not be made: {0}", SDL_GetError()));
    s->renderer = SDL_CreateSoftwareRenderer(s->surface.get());
    if (s->renderer == nullptr) throw RenderError(fmt::format("Software renderer failed: {0}", SDL_GetError()));
    return std::unique_ptr<RenderBackend>(new RenderBackend(std::move(s)));
}

std::unique_ptr<RenderBackend> RenderBackend::ForWindow(SDL_Window* window) {
    auto s = std::make_unique<State>();
    s->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (s->renderer == nullptr) {
        Log::Warning(fmt::format("No accelerated renderer ({0}); drawing in software", SDL_GetError()));
        s->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (s->renderer == nullptr) throw RenderError(fmt::format("No renderer for the window: {0}", SDL_GetError()));
    return std::unique_ptr<RenderBackend>(new RenderBackend(std::move(s)));
}

void RenderBackend::Draw(const DrawList& list, Color clearColor) {
    State& s = *state;
    ++s.frame;
    const SDL_Color clear = ToSdl(clearColor);
    SDL_SetRenderDrawColor(s.renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(s.renderer);

    s.vertices.clear();
    for (const DrawVertex& v : list.Vertices()) s.vertices.push_back(ToSdl(v));
    for (const DrawCommand& command : list.Commands()) {
        if (command.text >= 0) {
            s.DrawText(list.Texts()[static_cast<std::size_t>(command.text)]);
            continue;
        }
        SDL_Texture* texture = s.Texture(command.texture);
        if (command.texture.sprite != nullptr && texture == nullptr) continue;
        s.DrawTriangles(texture, list.Vertices(), s.vertices,
                        list.Indices().subspan(command.firstIndex, command.indexCount));
    }
    s.DropIdleTexts();
    s.scaledTextures->EndFrame();
}

void RenderBackend::Present() {
    if (!state->surface) SDL_RenderPresent(state->renderer);
}

Image RenderBackend::ReadPixels() const {
    Image image;
    image.width = Width();
    image.height = Height();
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    if (SDL_RenderReadPixels(state->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(),
                             image.width * 4) != 0)
        Log::Error(fmt::format("The frame could not be read back: {0}", SDL_GetError()));
    return image;
}

bool RenderBackend::SavePng(const std::filesystem::path& file) const {
    Image image = ReadPixels();
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32,
                                                          image.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface || IMG_SavePNG(surface.get(), file.string().c_str()) != 0) {
        Log::Error(fmt::format("Screenshot {0} could not be written: {1}", file.string(), IMG_GetError()));
        return false;
    }
    return true;
}

int RenderBackend::Width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(state->renderer, &w, &h);
    return w;
}

int RenderBackend::Height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(state->renderer, &w, &h);
    return h;
}

bool RenderBackend::IsSoftware() const { return state->software; }

std::string RenderBackend::Name() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(state->renderer, &info) == 0 ? info.name : "unknown";
}

int RenderBackend::TextureCount() const { return static_cast<int>(state->textures.size()); }
int RenderBackend::TextCount() const { return static_cast<int>(state->texts.size()); }
int RenderBackend::ScaledCount() const { return state->scaledTextures->Count(); }

}  // namespace Engine
