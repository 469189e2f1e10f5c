/*
 * Builds a sprite from the first bytes of a PNG and an optional metadata file. LoadFromFile reads
 * the fixed-size header, ReadPngSize validates it and extracts the dimensions, and the settings
 * keep their defaults unless the metadata overrides them. Faults in the header leave as
 * ContentError, with the file's display name put in front.
 */
#include "Engine/Assets/Sprite.h"

#include <array>
#include <cmath>
#include <fstream>

#include "Engine/Assets/Json.h"

namespace Engine {
namespace {

constexpr std::array<std::uint8_t, 8> pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Signature, then the IHDR chunk: length, type, 13 bytes of data, CRC.
constexpr std::size_t pngHeaderSize = 8 + 4 + 4 + 13 + 4;

// PNG stores integers with the highest byte first: the bytes 0, 0, 1, 0 give 256.
std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t byte : bytes) {
        crc ^= byte;
        // The subtraction makes a mask: all ones when the low bit is set, zero otherwise, so the
        // polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

}  // namespace

void SpriteSettings::AfterRead(const ReadContext& context) {
    // WorldSize divides by this value, so zero, NaN and infinity must not get through.
    if (!(std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0))
        context.Fail(fmt::format("pixelsPerUnit must be a positive number, not {0}", pixelsPerUnit));
}

ImageSize Sprite::ReadPngSize(std::span<const std::uint8_t> header) {
    // Tested before the length of the whole header, so a short file of another kind is reported as
    // no PNG rather than as a cut-off one.
    if (header.size() < pngSignature.size() || !std::equal(pngSignature.begin(), pngSignature.end(), header.begin()))
        throw ContentError("not a PNG image (no PNG signature)");
    if (header.size() < pngHeaderSize) throw ContentError("the PNG image is cut off inside its header");
    const std::uint8_t* chunk = header.data() + 8;
    if (BigEndian32(chunk) != 13 || std::string_view(reinterpret_cast<const char*>(chunk + 4), 4) != "IHDR")
        throw ContentError("the PNG image does not begin with its IHDR header");
    // The checksum covers the chunk's type and data but not its length: 17 bytes from offset 12,
    // ending at 29, where the stored checksum begins.
    if (Crc32(header.subspan(12, 17)) != BigEndian32(chunk + 4 + 4 + 13))
        throw ContentError("the PNG header is damaged (checksum mismatch)");
    const std::uint32_t width = BigEndian32(chunk + 8);
    const std::uint32_t height = BigEndian32(chunk + 12);
    // The upper bound also lets both values fit in an int for the casts below.
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
        throw ContentError(fmt::format("the PNG image has an impossible size {0}x{1}", width, height));
    return {static_cast<int>(width), static_cast<int>(height)};
}

std::shared_ptr<Sprite> Sprite::LoadFromFile(const AssetFile& file) {
    std::array<std::uint8_t, pngHeaderSize> header{};
    std::ifstream in(file.file, std::ios::binary);
    if (!in) throw ContentError(fmt::format("{0}: could not be read", file.displayName));
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    auto sprite = std::make_shared<Sprite>();
    try {
        // Passing only the bytes really read lets a short file fail the length checks, instead of
        // having the array's zero filling parsed as header.
        sprite->size = ReadPngSize(std::span(header.data(), static_cast<std::size_t>(in.gcount())));
    } catch (const ContentError& error) {
        throw ContentError(fmt::format("{0}: {1}", file.displayName, error.what()));
    }
    sprite->file = file.file;

    AssetFile meta = file;
    meta.file += ".meta";
    meta.displayName += ".meta";
    std::error_code error;
    // With the error code this call does not throw; a failed lookup counts as no metadata.
    if (std::filesystem::exists(meta.file, error)) {
        ReadContext context(meta.displayName, true);
        ReadFields(ParseJsonFile(meta), sprite->settings, context);
    }
    return sprite;
}

}  // namespace Engine
