#pragma once
// Draws a DrawList with SDL's 2D renderer: the one place where draw data becomes SDL calls.
//
// Two targets share this one drawing path: a window's renderer (accelerated, or SDL's software
// renderer where there is no acceleration), and an off-screen image drawn by the software renderer,
// which needs no display, no video driver and no SDL_Init (headless runs, screenshots, tests).
//
// Sprite images are loaded with SDL_image from the sprite's file the first time the sprite is
// drawn and kept per file at about the size they are shown (loaded again if shown larger, dropped
// when not drawn for a few seconds); a derived look (TextureLook) is computed from the pixels once. Text is
// rendered with SDL_ttf from the bundled font; each line is kept as a texture under its text and
// size, and dropped once it has not been drawn for a few seconds, so a changing score does not
// fill memory. A line whose size animates is drawn reduced from a few sizes rendered a little
// larger, and rendered at its own size once that size holds. A file that cannot be loaded is
// reported once and draws nothing.
//
// Main thread only. This header keeps SDL out of its includers.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Render/DrawList.h"

struct SDL_Window;

namespace Engine {

class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Pixels read back from a target: 8-bit RGBA, rows from the top.
struct Image {
    struct Pixel {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
        friend bool operator==(Pixel, Pixel) = default;
    };
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;

    Pixel At(int x, int y) const { return pixels.at(static_cast<std::size_t>(y) * width + x); }
};

class RenderBackend {
public:
    // The largest side of an off-screen target, in pixels, and of the window the program opens:
    // frames up to it are drawn in full (its image is a quarter of a gigabyte).
    static constexpr int MaximumSide = 8192;

    // Throws RenderError when SDL cannot make the target, or for a side above MaximumSide.
    static std::unique_ptr<RenderBackend> Offscreen(int width, int height);
    static std::unique_ptr<RenderBackend> ForWindow(SDL_Window* window);
    ~RenderBackend();
    RenderBackend(const RenderBackend&) = delete;
    RenderBackend& operator=(const RenderBackend&) = delete;

    // Clears the target to clearColor and draws the list on it.
    void Draw(const DrawList& list, Color clearColor);
    // Shows the drawn frame in the window; nothing for an off-screen target.
    void Present();

    Image ReadPixels() const;
    // Writes what was drawn last as a PNG file; false, with an error line, when it cannot.
    bool SavePng(const std::filesystem::path& file) const;

    // The target's size in pixels (a window's drawable size, which follows resizing).
    int Width() const;
    int Height() const;
    bool IsSoftware() const;
    // SDL's name for the renderer ("software", "opengl", ...).
    std::string Name() const;

    // Cached textures, for tests of the caches: sprite images and looks, lines of text, copies of
    // images at the sizes they are shown (software drawing only).
    int TextureCount() const;
    int TextCount() const;
    int FontCount() const;  // faces of the typeface open: one, set to each size in turn
    int ScaledCount() const;
    // Bytes of the sprite images' texels as they are kept, and of the copies at shown sizes.
    std::int64_t TextureBytes() const;
    std::int64_t ScaledBytes() const;

private:
    struct State;
    explicit RenderBackend(std::unique_ptr<State> state);
    std::unique_ptr<State> state;
};

}  // namespace Engine
