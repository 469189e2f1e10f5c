#pragma once
// What a RenderBackend holds, for the files that draw with it: RenderBackend.cpp (the target, the
// frame, what every renderer does), SoftwareDrawing.cpp (the shortcuts of the software renderer),
// BackendTextures.cpp (sprite images as textures) and BackendText.cpp (lines of text as textures).
// Private to Engine/Render.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Engine/Assets/Typeface.h"
#include "Engine/Core/SizedText.h"
#include "Engine/Render/Clipping.h"
#include "Engine/Render/PolygonSpans.h"
#include "Engine/Render/RenderBackend.h"
#include "Engine/Render/ScaledTextures.h"
#include "Engine/Render/TextCoverage.h"

namespace Engine {

class Sprite;

inline std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

inline SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// SDL refuses a whole call when any texture coordinate lies outside 0..1, and cutting at a
// texture's wrap lines leaves rounding errors either side of them.
inline SDL_Vertex ToSdl(const DrawVertex& v) {
    return {
        {v.position.x, v.position.y}, ToSdl(v.color), {std::clamp(v.uv.x, 0.0f, 1.0f), std::clamp(v.uv.y, 0.0f, 1.0f)}};
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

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

struct RenderBackend::State {
    struct TextureEntry {
        SDL_Texture* texture = nullptr;  // nullptr: failed to load, reported once
        std::uint64_t lastUsed = 0;
        // The image file's size, and the share of it each way that the texture keeps.
        SDL_Point texels{};
        double kept = 1;
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;  // the line in white, at its own size
        int pixels = 0;                  // the size it was rendered at
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
        // In software, for drawing the line smaller: its ink, and a texture holding it reduced to
        // reducedSize at the top left.
        TextCoverage coverage;
        SDL_Texture* reduced = nullptr;
        SDL_Point reducedSize{};
        // The size last asked of it to be drawn reduced to, in how many drawn frames running,
        // the last of them at askedAt.
        int asked = 0;
        int askedFrames = 0;
        std::uint64_t askedAt = 0;
    };

    SDL_Renderer* renderer = nullptr;
    SurfacePtr surface;  // the off-screen target; empty for a window
    bool software = false;
    FontLibrary fontLibrary;
    std::filesystem::path fontFile = Typeface::File();
    bool fontFailed = false;
    TTF_Font* font = nullptr;  // opened once, set to the size of each line as it is rendered
    int fontPixels = 0;
    std::unordered_map<std::string, TextureEntry> textures;  // by look and file
    // The entries each sprite drew from, by look; entries of an unordered_map stay where they are.
    struct SpriteTextures {
        std::filesystem::path::string_type file;
        std::array<TextureEntry*, 2> textures{};
    };
    std::unordered_map<const Sprite*, SpriteTextures> bySprite;
    BySizedText<TextEntry> texts;  // by size and text
    std::vector<float> reducing;   // DrawReduced's pass across, kept for the next line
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
    // The target's size when the sprite images were loaded: they are kept no larger than it, and
    // loaded again once the target grows past it (a window made larger).
    SDL_Point loadedFor{};
    bool geometryFailed = false;

    ~State() {
        for (auto& [key, entry] : textures)
            if (entry.texture) SDL_DestroyTexture(entry.texture);
        for (auto& [key, entry] : texts) DestroyLine(entry);
        if (font) TTF_CloseFont(font);
        scaledTextures.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
    }

    // The sprite image of ref, loaded the first time it is drawn (by the triangles of corners at
    // indices) at no less than the size they show it at.
    SDL_Texture* Texture(TextureRef ref, std::span<const DrawVertex> corners, std::span<const int> indices);
    void LoadTexture(const Sprite& sprite, TextureLook look, SDL_FPoint shown, TextureEntry& entry);
    // A texture of image's texels; in software a streaming one, whose texels can be read, so that
    // copies at other sizes are made from them and its opaque middle is copied by rows.
    SDL_Texture* MakeTexture(SDL_Surface& image);
    // Destroys an entry's texture and what was made of it.
    void Unload(TextureEntry& entry);
    // Drops every sprite image and copy of one, to be loaded again for a target of width x height.
    void ForgetTextures(int width, int height);
    TTF_Font* Font(int pixels);
    // text rendered at pixels, now or before; nullptr when it cannot be.
    TextEntry* Line(const std::string& text, int pixels);
    // What to draw run from: its line at its own size, or while its size is changing, at one a
    // little larger, to be drawn reduced.
    TextEntry* LineFor(const TextRun& run);
    // Whether from has been asked to be drawn at pixels for a few frames running.
    bool Settled(TextEntry& from, int pixels);
    // In software, a texture holding entry's line reduced to width x height at its top left.
    SDL_Texture* ReducedLine(TextEntry& entry, int width, int height);
    void DrawText(const TextRun& run);
    void DropIdleTexts();
    // Destroys a line's textures and what was made of them.
    void DestroyLine(TextEntry& entry);
    // Drops the sprite images not drawn for a few seconds (a finished level's picture, its pale
    // looks once filled), with their copies; what is drawn again is loaded again.
    void DropIdleTextures();
    // Triangles of corners (with their SDL forms) by indices, three a triangle.
    void DrawTriangles(SDL_Texture* texture, std::span<const DrawVertex> corners, std::span<const SDL_Vertex> forms,
                       std::span<const int> indices);
    // Triangles by indices, cut down where the rasteriser cannot take them; in software with
    // corners of their own wherever SDL would wrongly take a pair for a rectangle.
    void DrawFitted(SDL_Texture* texture, std::span<const DrawVertex> corners, std::span<const SDL_Vertex> forms,
                    std::span<const int> indices, const RasterTarget& raster);
    // Textured triangles in software: pairs that copy straight as rectangles, the rest fitted.
    void DrawSoftware(SDL_Texture* texture, std::span<const DrawVertex> corners, std::span<const SDL_Vertex> forms,
                      std::span<const int> indices, const RasterTarget& raster);
    // Untextured triangles in software: polygons of one colour as rectangles of rows.
    void FillSoftware(std::span<const DrawVertex> corners, std::span<const SDL_Vertex> forms,
                      std::span<const int> indices, const RasterTarget& raster);
    // The rows in spans, in one colour: blended in place on an off-screen target, else by SDL.
    void FillRows(SDL_Color color);
    // Whether fills may be blended straight onto the off-screen frame.
    bool FillsInPlace() const;
    // Shaded triangles by indices, blended in place as SDL would draw them (FillsInPlace must hold).
    void BlendShaded(std::span<const DrawVertex> corners, std::span<const SDL_Vertex> forms,
                     std::span<const int> indices, const RasterTarget& raster);
    void SubmitGuarded(SDL_Texture* texture, std::span<const SDL_Vertex> forms, std::span<const int> indices);
    // Two triangles that CopiesStraight took, as one rectangle.
    void DrawRectangle(SDL_Texture* texture, std::span<const SDL_Vertex> forms, std::array<int, 6> corners,
                       const RasterTarget& raster);
    void Submit(SDL_Texture* texture, std::span<const SDL_Vertex> forms, std::span<const int> indices);
    // Copies the opaque middle solid of source (texels of drawn) onto the off-screen frame at
    // onto, tinted by color, unblended; false (nothing drawn) where it is left to SDL to blend
    // with the rest: a middle too small to be worth it, a target that is not the frame, a texture
    // whose texels cannot be read.
    static constexpr int LeastCopiedShare = 64;  // of the target's pixels, one in this many
    bool CopySolid(SDL_Texture* drawn, const SDL_Rect& source, const SDL_Rect& solid, SDL_Point onto, SDL_Color color,
                   const RasterTarget& raster);
    // The texels of texture when what is drawn goes straight onto the off-screen frame, with
    // what SDL still holds drawn first; nullptr when SDL must draw it.
    const SDL_Surface* FrameTexels(SDL_Texture* texture);
    // Likewise, for a blended texture that TintedBlend can draw.
    const SDL_Surface* TintableTexels(SDL_Texture* texture);
    // The part of source that is opaque: texels of texture as drawn, drawn.x by drawn.y of them
    // (resampled: a copy of it at another size).
    SDL_Rect OpaqueTexels(SDL_Texture* texture, bool resampled, SDL_Point drawn, const SDL_Rect& source) const;
};

}  // namespace Engine
