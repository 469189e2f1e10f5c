/*
 * Walks a draw list in order and turns each command into SDL work. Draw converts the vertices
 * once, sends text to DrawText and other commands to DrawTriangles, which chooses a path by
 * renderer kind and texture, and leaves dropping idle cache entries to the end. Both factories put
 * a renderer into a State before handing it to the constructor, which needs it to size the
 * scaled-texture budget and to learn whether drawing is in software.
 */
#include "Engine/Render/RenderBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <span>

#include <fmt/format.h>

#include "Engine/Core/Log.h"
#include "Engine/Render/BackendState.h"

namespace Engine {
void RenderBackend::State::DrawTriangles(SDL_Texture* texture, std::span<const DrawVertex> corners,
                                         std::span<const SDL_Vertex> forms, std::span<const int> indices) {
    // The texel size stays 0 by 0 for an untextured call, so the raster target then carries only
    // the output size.
    int w = 0, h = 0, texelsWide = 0, texelsHigh = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    if (texture != nullptr) SDL_QueryTexture(texture, nullptr, nullptr, &texelsWide, &texelsHigh);
    const RasterTarget raster{{static_cast<float>(w), static_cast<float>(h)},
                              {static_cast<float>(texelsWide), static_cast<float>(texelsHigh)}};
    if (!software) return DrawFitted(texture, corners, forms, indices, raster);
    if (texture == nullptr) return FillSoftware(corners, forms, indices, raster);
    DrawSoftware(texture, corners, forms, indices, raster);
}

// corners and forms are the same vertices in two layouts, and indices must be valid for both: the
// corners are tested and cut, the forms are what SDL receives when nothing needs cutting.
void RenderBackend::State::DrawFitted(SDL_Texture* texture, std::span<const DrawVertex> corners,
                                      std::span<const SDL_Vertex> forms, std::span<const int> indices,
                                      const RasterTarget& raster) {
    if (indices.empty()) return;
    const auto corner = [&](std::size_t i) -> const DrawVertex& {
        return corners[static_cast<std::size_t>(indices[i])];
    };
    // Counts the indices of leading triangles that can be drawn as they are. With 9 indices and
    // the second triangle refused it stops at 3, so the call is rebuilt. A count that is no
    // multiple of three also ends in the rebuild: 7 indices stop at 6, and the leftover one is
    // dropped there.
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
    // Starts again from the first triangle, not from taken, because the rebuilt buffers replace
    // the whole call and have to keep its drawing order.
    for (std::size_t i = 0; i + 3 <= indices.size(); i += 3)
        FitForRasterizer(corner(i), corner(i + 1), corner(i + 2), raster, fitted);
    fittedForms.clear();
    fittedIndices.clear();
    for (const DrawVertex& v : fitted) {
        // Pushed before the vertex, so the size is the position that vertex is about to take: 0,
        // 1, 2 and so on.
        fittedIndices.push_back(static_cast<int>(fittedForms.size()));
        fittedForms.push_back(ToSdl(v));
    }
    // No two pieces share an index, so SDL takes none of them for a rectangle.
    Submit(texture, fittedForms, fittedIndices);
}

void RenderBackend::State::Submit(SDL_Texture* texture, std::span<const SDL_Vertex> forms,
                                  std::span<const int> indices) {
    if (indices.empty()) return;
    // The SDL call stands left of the &&, so geometry is still submitted after a failure;
    // geometryFailed silences only the log line.
    if (SDL_RenderGeometry(renderer, texture, forms.data(), static_cast<int>(forms.size()), indices.data(),
                           static_cast<int>(indices.size())) != 0 &&
        !geometryFailed) {
        geometryFailed = true;  // once: it would repeat every frame
        Log::Error(fmt::format("Drawing failed: {0}", SDL_GetError()));
    }
}

RenderBackend::RenderBackend(std::unique_ptr<State> s) : state(std::move(s)) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(state->renderer, &w, &h);
    // Widened before multiplying, so the pixel count is computed in 64 bits; a 1920x1080 target
    // gives 2,073,600.
    state->scaledTextures.emplace(state->renderer, std::int64_t{w} * h);
    state->loadedFor = {w, h};
    SDL_SetRenderDrawBlendMode(state->renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    // When the query fails the && stops before info.flags, which would be uninitialised, and the
    // renderer counts as not software.
    state->software = SDL_GetRendererInfo(state->renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Defaulted here and not in the header, because unique_ptr needs the complete State to delete it.
RenderBackend::~RenderBackend() = default;

std::unique_ptr<RenderBackend> RenderBackend::Offscreen(int width, int height) {
    if (width > MaximumSide || height > MaximumSide)
        throw RenderError(
            fmt::format("Off-screen frame of {0}x{1} is larger than {2} pixels a side", width, height, MaximumSide));
    auto s = std::make_unique<State>();
    // Sides below one are raised to one, so a 0x-5 request yields a 1x1 frame. The renderer draws
    // straight into this surface, so State has to keep it for as long as the renderer is used.
    s->surface.reset(
        SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_ARGB8888));
    if (!s->surface) throw RenderError(fmt::format("Off-screen frame could not be made: {0}", SDL_GetError()));
    s->renderer = SDL_CreateSoftwareRenderer(s->surface.get());
    if (s->renderer == nullptr) throw RenderError(fmt::format("Software renderer failed: {0}", SDL_GetError()));
    // The constructor is private, which rules out make_unique here.
    return std::unique_ptr<RenderBackend>(new RenderBackend(std::move(s)));
}

// Leaves the surface empty, which is how Present recognises a window target. The software renderer
// is tried only after the accelerated one fails, and the exception comes only when both do.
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
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(s.renderer, &w, &h);
    // Growth on one side is enough: from 800x600, a change to 700x700 forgets the textures because
    // 700 exceeds 600. A target that only shrinks keeps them. This comes before the commands ask
    // for textures.
    if (w > s.loadedFor.x || h > s.loadedFor.y) s.ForgetTextures(w, h);
    const SDL_Color clear = ToSdl(clearColor);
    SDL_SetRenderDrawColor(s.renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(s.renderer);

    s.vertices.clear();
    // The whole list is converted, not each command's share, so the indices of a command fit both
    // list.Vertices() and s.vertices unchanged.
    for (const DrawVertex& v : list.Vertices()) s.vertices.push_back(ToSdl(v));
    for (const DrawCommand& command : list.Commands()) {
        // A negative text index marks a command as geometry; otherwise it selects an entry of
        // Texts().
        if (command.text >= 0) {
            s.DrawText(list.Texts()[static_cast<std::size_t>(command.text)]);
            continue;
        }
        const std::span<const int> indices = list.Indices().subspan(command.firstIndex, command.indexCount);
        SDL_Texture* texture = s.Texture(command.texture, list.Vertices(), indices);
        // A null texture is right for a command without a sprite, which is filled plainly. For a
        // sprite it means there is no image, and going on would draw the sprite's shape as a
        // filled area.
        if (command.texture.sprite != nullptr && texture == nullptr) continue;
        s.DrawTriangles(texture, list.Vertices(), s.vertices, indices);
    }
    // Idle entries go only after the commands have run, so what this frame draws is not dropped
    // just before its use.
    s.DropIdleTexts();
    s.DropIdleTextures();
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
    // RGBA32 is red, green, blue, alpha in memory order on any platform, matching Pixel, hence
    // four bytes per pixel in the row pitch. On failure the image is still returned at full size.
    if (SDL_RenderReadPixels(state->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), image.width * 4) !=
        0)
        Log::Error(fmt::format("The frame could not be read back: {0}", SDL_GetError()));
    return image;
}

bool RenderBackend::SavePng(const std::filesystem::path& file) const {
    Image image = ReadPixels();
    // The surface borrows the image's pixels without copying them, so image has to outlive it;
    // being declared first, it is destroyed last.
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
int RenderBackend::FontCount() const { return state->font != nullptr ? 1 : 0; }
int RenderBackend::ScaledCount() const { return state->scaledTextures->Count(); }
std::int64_t RenderBackend::ScaledBytes() const { return state->scaledTextures->Bytes(); }

// Counts four bytes per texel, so a 256x128 texture adds 131,072. An entry without a texture adds
// nothing here, though TextureCount includes it.
std::int64_t RenderBackend::TextureBytes() const {
    std::int64_t bytes = 0;
    for (const auto& [key, entry] : state->textures) {
        int w = 0, h = 0;
        if (entry.texture != nullptr && SDL_QueryTexture(entry.texture, nullptr, nullptr, &w, &h) == 0)
            bytes += std::int64_t{w} * h * 4;
    }
    return bytes;
}

}  // namespace Engine
