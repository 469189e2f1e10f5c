#pragma once
// A sprite: a PNG image by its file, with the size and placement the renderer needs.
//
// Loading reads only the PNG header (width and height); the renderer loads the pixels itself from
// File() when it first draws the sprite, so content loads fast and without a display.
//
// An optional metadata file beside the image, "<name>.png.meta", sets how the image maps to the
// world (both members optional):
//     {"pixelsPerUnit":100,"pivot":{"x":0.5,"y":0.5}}
// pixelsPerUnit: image pixels per world unit (default 100); pivot: the point of the image that sits
// at the object's position, as a fraction of its size from the bottom left (default the centre).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/AssetLoading.h"
#include "Engine/Assets/Fields.h"
#include "Engine/Core/Math.h"

namespace Engine {

class ReadContext;

struct SpriteSettings {
    float pixelsPerUnit = 100;
    Vector2 pivot{0.5f, 0.5f};

    void AfterRead(const ReadContext& context);
    static constexpr auto Describe() {
        return Engine::Describe<SpriteSettings>("SpriteSettings",
                                                Field("pixelsPerUnit", &SpriteSettings::pixelsPerUnit),
                                                Field("pivot", &SpriteSettings::pivot));
    }
};

struct ImageSize {
    int width = 0;
    int height = 0;
};

class Sprite : public Asset {
public:
    static constexpr std::string_view FileExtension = ".png";
    static constexpr std::string_view TypeName = "Sprite";
    static std::shared_ptr<Sprite> LoadFromFile(const AssetFile& file);

    // The size in a PNG file's header; throws ContentError when the bytes are no PNG header.
    static ImageSize ReadPngSize(std::span<const std::uint8_t> header);

    const std::filesystem::path& File() const { return file; }
    int Width() const { return size.width; }
    int Height() const { return size.height; }
    float PixelsPerUnit() const { return settings.pixelsPerUnit; }
    Vector2 Pivot() const { return settings.pivot; }
    // The size in world units.
    Vector2 WorldSize() const {
        return {static_cast<float>(size.width) / settings.pixelsPerUnit,
                static_cast<float>(size.height) / settings.pixelsPerUnit};
    }

private:
    std::filesystem::path file;
    ImageSize size;
    SpriteSettings settings;
};

}  // namespace Engine
