// Sprite images as textures of the backend's renderer.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "Engine/Assets/Sprite.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/BackendState.h"

namespace Engine {
namespace {

// A sprite image not drawn for this many frames is dropped (a few seconds at any frame rate); one
// that failed to load stays, so that it is reported once.
constexpr std::uint64_t ImageIdleFrames = 240;

// Pixels of a 32-bit surface, channel by channel whatever their order.
template <class Visit>
void ForEachPixel(SDL_Surface& surface, Visit&& visit) {
    const SDL_PixelFormat& f = *surface.format;
    auto* row = static_cast<std::uint8_t*>(surface.pixels);
    for (int y = 0; y < surface.h; ++y, row += surface.pitch) {
        auto* pixels = reinterpret_cast<std::uint32_t*>(row);
        for (int x = 0; x < surface.w; ++x) {
            std::uint32_t& p = pixels[x];
            std::array<std::uint8_t, 4> rgba{
                static_cast<std::uint8_t>(p >> f.Rshift), static_cast<std::uint8_t>(p >> f.Gshift),
                static_cast<std::uint8_t>(p >> f.Bshift), static_cast<std::uint8_t>(p >> f.Ashift)};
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
        const auto* row =
            static_cast<const std::uint8_t*>(surface.pixels) + static_cast<std::ptrdiff_t>(y) * surface.pitch;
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

// The image at width x height, resampled smoothly: halved texel by texel down to twice the size at
// most, then stretched, so every texel has its share however far it is reduced. Empty when SDL
// cannot make a surface.
SurfacePtr Reduced(SurfacePtr image, int width, int height) {
    while (image->w >= 2 * width && image->h >= 2 * height) {
        SurfacePtr half(SDL_CreateRGBSurfaceWithFormat(0, image->w / 2, image->h / 2, 32, image->format->format));
        if (!half || SDL_SoftStretchLinear(image.get(), nullptr, half.get(), nullptr) != 0) return nullptr;
        image = std::move(half);
    }
    if (image->w == width && image->h == height) return image;
    SurfacePtr fitted(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, image->format->format));
    if (!fitted || SDL_SoftStretchLinear(image.get(), nullptr, fitted.get(), nullptr) != 0) return nullptr;
    return fitted;
}

// The size in pixels at which triangles show their whole texture, each way (for a turned image,
// the size of the box around it); 0 where a way shows too thin a span of it to tell (a sliver cut
// at a wrap line).
SDL_FPoint ShownTexels(std::span<const DrawVertex> corners, std::span<const int> indices) {
    if (indices.empty()) return {};
    const DrawVertex& first = corners[static_cast<std::size_t>(indices[0])];
    Vector2 low = first.position, high = low, uvLow = first.uv, uvHigh = uvLow;
    for (const int index : indices) {
        const DrawVertex& v = corners[static_cast<std::size_t>(index)];
        low = {std::min(low.x, v.position.x), std::min(low.y, v.position.y)};
        high = {std::max(high.x, v.position.x), std::max(high.y, v.position.y)};
        uvLow = {std::min(uvLow.x, v.uv.x), std::min(uvLow.y, v.uv.y)};
        uvHigh = {std::max(uvHigh.x, v.uv.x), std::max(uvHigh.y, v.uv.y)};
    }
    const auto across = [](float pixels, float share) { return share >= 1.0f / 16 ? pixels / share : 0.0f; };
    return {across(high.x - low.x, uvHigh.x - uvLow.x), across(high.y - low.y, uvHigh.y - uvLow.y)};
}

}  // namespace

SDL_Texture* RenderBackend::State::Texture(TextureRef ref, std::span<const DrawVertex> corners,
                                           std::span<const int> indices) {
    if (ref.sprite == nullptr) return nullptr;
    // One quad tells the size shown; a command may draw many of one image.
    const SDL_FPoint shown = ShownTexels(corners, indices.first(std::min<std::size_t>(indices.size(), 6)));
    const auto drawn = [&](TextureEntry& entry) {
        entry.lastUsed = frame;
        // Shown larger than the part of the image kept: loaded again at the new size.
        const double share = std::max(shown.x / std::max(1, entry.texels.x), shown.y / std::max(1, entry.texels.y));
        if (entry.texture != nullptr && entry.kept < 1 && share > entry.kept * 1.02) {
            Unload(entry);
            LoadTexture(*ref.sprite, ref.look, shown, entry);
        }
        return entry.texture;
    };
    // By the sprite first: no key to build. A sprite freed and another made at its address is
    // told apart by its file.
    const std::size_t look = static_cast<std::size_t>(ref.look);
    if (auto it = bySprite.find(ref.sprite); it != bySprite.end() && it->second.file == ref.sprite->File().native()) {
        if (TextureEntry* entry = it->second.textures[look]) return drawn(*entry);
    }
    std::string key = ref.sprite->File().string();
    key += ref.look == TextureLook::Pale ? "#pale" : "";
    auto [it, added] = textures.try_emplace(std::move(key));
    if (added) LoadTexture(*ref.sprite, ref.look, shown, it->second);
    SpriteTextures& seen = bySprite[ref.sprite];
    if (seen.file != ref.sprite->File().native()) seen = {ref.sprite->File().native(), {}};
    seen.textures[look] = &it->second;
    return drawn(it->second);
}

void RenderBackend::State::Unload(TextureEntry& entry) {
    scaledTextures->Forget(entry.texture);
    opaqueInside.erase(entry.texture);
    SDL_DestroyTexture(entry.texture);
    entry.texture = nullptr;
}

void RenderBackend::State::LoadTexture(const Sprite& sprite, TextureLook look, SDL_FPoint shown, TextureEntry& entry) {
    const std::string file = sprite.File().string();
    SurfacePtr native(IMG_Load(file.c_str()));
    if (!native) {
        Log::Error(fmt::format("Sprite image {0} could not be loaded: {1}", file, IMG_GetError()));
        return;
    }
    // In the target's own channel order, so that drawing it swaps no channels; a large image is
    // reduced before it is converted, so that its full size is held once.
    const auto convert = [&] {
        native.reset(SDL_ConvertSurfaceFormat(native.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!native) Log::Error(fmt::format("Sprite image {0} could not be converted: {1}", file, SDL_GetError()));
        return native != nullptr;
    };
    if (native->format->BytesPerPixel != 4 && !convert()) return;
    entry.texels = {native->w, native->h};
    // An image is kept at twice the size it is shown, room for a bounce, and no larger than the
    // frame holds of it whole unless shown larger, shape kept: a picture made for large screens
    // costs a small one megabytes less, and what it shows loses nothing. Shown larger than what is
    // kept, it is loaded again (see Texture); a quarter of the frame at least keeps an image that
    // grows from nothing from being loaded again and again. Shown larger than the frame holds,
    // it keeps the same room for a bounce: kept at just its shown size, one growing a few percent
    // a frame was decoded again every frame. Texture coordinates run 0..1 across the image
    // whatever its size.
    const double texelsWide = native->w, texelsHigh = native->h;
    const double fits = std::min(std::max(1, loadedFor.x) / texelsWide, std::max(1, loadedFor.y) / texelsHigh);
    const double now = std::max(static_cast<double>(shown.x) / texelsWide, static_cast<double>(shown.y) / texelsHigh);
    entry.kept = std::min(1.0, std::max(fits / 4, now > fits ? 2 * now : std::min(2 * now, fits)));
    if (const double scale = entry.kept; scale < 1) {
        const int wide = std::max(1, static_cast<int>(std::lround(native->w * scale)));
        const int high = std::max(1, static_cast<int>(std::lround(native->h * scale)));
        native = Reduced(std::move(native), wide, high);
        if (!native) {
            Log::Error(
                fmt::format("Sprite image {0} could not be reduced to {1}x{2}: {3}", file, wide, high, SDL_GetError()));
            return;
        }
    }
    if (native->format->format != SDL_PIXELFORMAT_ARGB8888 && !convert()) return;
    if (look == TextureLook::Pale) MakePale(*native);
    SDL_Texture* texture = MakeTexture(*native);
    if (texture == nullptr) {
        Log::Error(fmt::format("Sprite image {0} could not become a texture: {1}", file, SDL_GetError()));
        return;
    }
    if (const SDL_Rect inside = OpaqueInside(*native); inside.w > 0) opaqueInside.emplace(texture, inside);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    entry.texture = texture;
}

SDL_Texture* RenderBackend::State::MakeTexture(SDL_Surface& image) {
    if (!software || image.format->format != SDL_PIXELFORMAT_ARGB8888)
        return SDL_CreateTextureFromSurface(renderer, &image);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, image.format->format, SDL_TEXTUREACCESS_STREAMING, image.w, image.h);
    if (texture != nullptr && SDL_UpdateTexture(texture, nullptr, image.pixels, image.pitch) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

void RenderBackend::State::ForgetTextures(int width, int height) {
    scaledTextures->Clear();
    for (auto& [key, entry] : textures)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    textures.clear();
    bySprite.clear();
    opaqueInside.clear();
    loadedFor = {width, height};
}

void RenderBackend::State::DropIdleTextures() {
    const auto idle = [&](const TextureEntry& entry) {
        return entry.texture != nullptr && frame - entry.lastUsed > ImageIdleFrames;
    };
    for (auto& [sprite, seen] : bySprite)
        for (TextureEntry*& entry : seen.textures)
            if (entry != nullptr && idle(*entry)) entry = nullptr;
    for (auto it = textures.begin(); it != textures.end();) {
        if (!idle(it->second)) {
            ++it;
            continue;
        }
        Unload(it->second);
        it = textures.erase(it);
    }
}

}  // namespace Engine
