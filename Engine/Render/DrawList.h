#pragma once
// One frame of drawing as plain data: textured triangles and lines of text, in drawing order.
//
// Renderers (sprites, lines, particles, text, and the UI's widgets) append to a DrawList in draw
// order; RenderBackend turns the list into SDL calls, for a window and off-screen alike, so both
// draw exactly the same thing. Nothing here knows SDL.
//
// Positions are target pixels with the origin at the top left and y down, as images are stored.
// Texture coordinates run 0..1 across the image from its top left. A vertex colour multiplies the
// texture (or is the colour, without one); alpha is straight and blends over what is below.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Math.h"

namespace Engine {

class Sprite;

// Which pixels a textured triangle samples: a sprite's image as it is, or a look that the backend
// derives from it once, when first drawn.
enum class TextureLook : std::uint8_t {
    Normal,
    Pale,  // a light, desaturated silhouette of the image: the picture before it is filled
};

struct TextureRef {
    // nullptr draws solid colour. The sprite must outlive the frame's drawing, which the renderer
    // holding it guarantees.
    const Sprite* sprite = nullptr;
    TextureLook look = TextureLook::Normal;

    friend bool operator==(const TextureRef&, const TextureRef&) = default;
};

struct DrawVertex {
    Vector2 position;
    Vector2 uv;
    Color color = Color::White();
};

// One line of text. The backend renders it with the bundled font and caches the result.
struct TextRun {
    std::string text;  // UTF-8, one line
    int pixelSize = 16;
    Color color = Color::White();
    Vector2 origin;             // target pixels
    Vector2 pivot{0.5f, 0.5f};  // the point of the text's box that sits at origin, from its top left
    float rotation = 0;         // degrees, counter-clockwise as seen on screen

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

struct DrawCommand {
    TextureRef texture;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    int text = -1;  // an index into Texts() for a line of text; -1 for triangles

    friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
};

class DrawList {
public:
    void Clear();

    // A convex polygon as a fan of triangles from its first corner. Polygons that follow each
    // other with the same texture share one command, so a run of them is one backend call.
    void AddPolygon(TextureRef texture, std::span<const DrawVertex> corners);
    void AddText(TextRun run);
    // The same for text with the size, colour and place of style (whose own text is not read),
    // copied into a line kept from an earlier frame: a long line drawn every frame asks for no
    // memory.
    void AddText(std::string_view text, const TextRun& style);

    std::span<const DrawVertex> Vertices() const { return vertices; }
    // Three per triangle; int because that is what the backend takes.
    std::span<const int> Indices() const { return indices; }
    std::span<const DrawCommand> Commands() const { return commands; }
    std::span<const TextRun> Texts() const { return {texts.data(), textCount}; }

private:
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;
    std::vector<DrawCommand> commands;
    // Lines past textCount are kept from earlier frames, their text's room with them.
    TextRun& NextText();

    std::vector<TextRun> texts;
    std::size_t textCount = 0;
};

}  // namespace Engine
