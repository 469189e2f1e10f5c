#pragma once
// Shared by the render tests: images made on the spot, and a small off-screen scene whose pixels
// the tests sample at world positions.
//
// The scene is a 100x100 target with a camera at the origin seeing 10x10 world units, so one unit
// is ten pixels and world (0, 0) is the pixel (50, 50); y points up in the world, down in images.
#include <SDL.h>
#include <fmt/format.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "Engine/Assets/Sprite.h"
#include "Engine/Core/World.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/FrameBuilder.h"
#include "Engine/Render/RenderBackend.h"
#include "Engine/Render/Screen.h"

namespace RenderTesting {

using Pixel = Engine::Image::Pixel;

// A scratch folder for the test program's files, removed when the program ends.
inline const std::filesystem::path& TestFolder() {
    static const struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("linkpaint-render-tests-" + std::to_string(getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

// Writes a PNG whose pixels colour(x, y) gives (y from the top), with pixelsPerUnit and pivot in
// its metadata, and loads it as a sprite.
inline std::shared_ptr<Engine::Sprite> MakeSprite(const std::string& name, int width, int height,
                                                  const std::function<Pixel(int, int)>& colour,
                                                  float pixelsPerUnit = 10, Engine::Vector2 pivot = {0.5f, 0.5f}) {
    const std::filesystem::path file = TestFolder() / (name + ".png");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Pixel p = colour(x, y);
            auto* out = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch + 4 * x;
            out[0] = p.r, out[1] = p.g, out[2] = p.b, out[3] = p.a;
        }
    EXPECT_EQ(IMG_SavePNG(surface, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    std::ofstream(file.string() + ".meta")
        << R"({"pixelsPerUnit":)" << pixelsPerUnit << R"(,"pivot":{"x":)" << pivot.x << R"(,"y":)" << pivot.y << "}}";
    return Engine::Sprite::LoadFromFile({name, name, name + ".png", file});
}

// An opaque white square, one unit wide: tinting makes it any colour.
inline std::shared_ptr<Engine::Sprite> WhiteSquare() {
    static const auto sprite = MakeSprite("White", 10, 10, [](int, int) { return Pixel{255, 255, 255, 255}; });
    return sprite;
}

inline bool Near(Pixel actual, Pixel expected, int tolerance = 6) {
    auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    return close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b);
}

inline std::string Describe(Pixel p) { return fmt::format(" ({0}, {1}, {2}, {3})", p.r, p.g, p.b, p.a); }

constexpr Pixel Background{0, 0, 0, 255};

struct RenderScene : ::testing::Test {
    Engine::World world;
    std::unique_ptr<Engine::RenderBackend> backend = Engine::RenderBackend::Offscreen(100, 100);
    Engine::FrameBuilder builder;
    Engine::DrawList list;
    Engine::Image image;

    RenderScene() {
        Engine::Screen::SetSize(100, 100);
        Engine::GameObject& eye = Engine::GameObject::Create("Main Camera");
        eye.SetLocalPosition({0, 0, -10});
        auto& camera = eye.AddComponent<Engine::Camera>();
        camera.orthographicSize = 5;
        camera.backgroundColor = {0, 0, 0, 1};
    }

    // Builds and draws one frame, and keeps its pixels.
    const Engine::Image& Render() {
        const Engine::Color background = builder.Build({100, 100}, list);
        backend->Draw(list, background);
        image = backend->ReadPixels();
        return image;
    }
    // The pixel under a world point of the last frame.
    Pixel At(float x, float y) const {
        return image.At(static_cast<int>(std::floor(50 + 10 * x)), static_cast<int>(std::floor(50 - 10 * y)));
    }

    Engine::GameObject& Object(const std::string& name, Engine::Vector3 position = {}) {
        Engine::GameObject& object = Engine::GameObject::Create(name);
        object.SetLocalPosition(position);
        return object;
    }
};

}  // namespace RenderTesting
