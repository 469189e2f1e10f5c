/*
 * Decodes RIFF/WAVE bytes into interleaved samples. FromWav walks the chunks, remembering the
 * format and the data span, and checks them only after the walk, so the two may come in either
 * order. It then fills one of two stores, 16-bit integers or floats, by sample width. The decoders
 * read through raw pointers without bounds checks: they rely on FromWav having matched the block
 * size to channels and bits and rounded the sample count down to whole frames. LoadFromFile puts
 * the file's display name before any decoding error.
 */
#include "Engine/Assets/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include <fmt/format.h>

#include "Engine/Assets/Errors.h"

namespace Engine {
namespace {

constexpr std::uint16_t formatPcm = 1;
constexpr std::uint16_t formatFloat = 3;
// Not a sample encoding in itself: ReadFormat replaces it with the code held in the sub-format.
constexpr std::uint16_t formatExtensible = 0xFFFE;

// WAV numbers are little-endian. Building them byte by byte gives the same value on any host and
// needs no alignment: bytes 44 AC give 0xAC44, which is 44100.
std::uint16_t Little16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Little32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

struct Format {
    std::uint16_t encoding = 0;
    std::uint16_t channels = 0;
    std::uint32_t frequency = 0;
    // Bytes in one frame, all channels together.
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
};

// Throws before reading past a short chunk: 16 bytes cover the plain fields, 40 the extensible
// ones.
Format ReadFormat(std::span<const std::uint8_t> chunk) {
    if (chunk.size() < 16) throw ContentError("the WAV format chunk is too short");
    Format format;
    format.encoding = Little16(&chunk[0]);
    format.channels = Little16(&chunk[2]);
    format.frequency = Little32(&chunk[4]);
    format.blockAlign = Little16(&chunk[12]);
    format.bits = Little16(&chunk[14]);
    if (format.encoding == formatExtensible) {
        // cbSize, valid bits, channel mask, then the sub-format GUID whose first two bytes are the code.
        if (chunk.size() < 40) throw ContentError("the WAV extensible format chunk is too short");
        format.encoding = Little16(&chunk[24]);
    }
    return format;
}

// 8-bit samples are unsigned around 128; both they and 16-bit ones fit a 16-bit integer exactly.
std::int16_t DecodePcm16(const std::uint8_t* p, const Format& format) {
    // Zero becomes -32768, 128 becomes 0 and 255 becomes 32512.
    if (format.bits == 8) return static_cast<std::int16_t>((p[0] - 128) * 256);
    return static_cast<std::int16_t>(Little16(p));
}

// Expects 24 or 32 bits. Integers are divided by 2^23 or 2^31, which brings them into -1..1.
float DecodeFloat(const std::uint8_t* p, const Format& format) {
    if (format.bits == 24) {
        // Sign-extend the 24-bit value by placing it in the top of a 32-bit one.
        const auto value = static_cast<std::int32_t>((std::uint32_t{p[0]} << 8) | (std::uint32_t{p[1]} << 16) |
                                                     (std::uint32_t{p[2]} << 24));
        // The shift back down keeps the sign: bytes 00 00 80 become -8388608 and so -1.0, while 00
        // 00 40 become 0.5.
        return static_cast<float>(value >> 8) / 8388608.0f;
    }
    const std::uint32_t raw = Little32(p);
    if (format.encoding == formatFloat) {
        float value;
        std::memcpy(&value, &raw, sizeof value);
        // A float file may hold any value: the mixer takes -1..1, and one NaN would
        // poison the whole mix it is added to.
        return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    }
    return static_cast<float>(static_cast<std::int32_t>(raw)) / 2147483648.0f;
}

// Every sample of data, decoded by decode into samples.
template <class Sample, class Decode>
void DecodeAll(std::span<const std::uint8_t> data, std::size_t sampleBytes, std::vector<Sample>& samples,
               Decode&& decode) {
    // The length of samples drives the loop, so data must hold at least that many samples; bytes
    // left over are not read.
    const std::uint8_t* p = data.data();
    for (Sample& sample : samples) {
        sample = decode(p);
        p += sampleBytes;
    }
}

}  // namespace

AudioClip AudioClip::FromWav(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        throw ContentError("not a WAV file (no RIFF/WAVE header)");
    std::optional<Format> format;
    std::optional<std::span<const std::uint8_t>> data;
    std::size_t at = 12;
    // Fewer than 8 bytes cannot hold a chunk header, so such a tail ends the walk without an
    // error.
    while (at + 8 <= bytes.size()) {
        const std::string_view id(reinterpret_cast<const char*>(bytes.data() + at), 4);
        const std::uint32_t size = Little32(bytes.data() + at + 4);
        at += 8;
        // The loop test left room for the header, so at is within the file and the subtraction
        // cannot wrap.
        if (size > bytes.size() - at) throw ContentError(fmt::format("the WAV \"{0}\" chunk is cut off", id));
        const auto chunk = bytes.subspan(at, size);
        // If a chunk name comes twice, the later one counts.
        if (id == "fmt ") format = ReadFormat(chunk);
        if (id == "data") data = chunk;
        // A size of 5 moves on by 6. When the last chunk's padding byte is absent, at ends one
        // past the file and the loop stops.
        at += size + (size & 1u);  // chunks are padded to an even size
    }
    if (!format) throw ContentError("the WAV file has no format chunk");
    if (!data) throw ContentError("the WAV file has no data chunk");

    const bool isFloat = format->encoding == formatFloat;
    if (format->encoding != formatPcm && !isFloat)
        throw ContentError(
            fmt::format("the WAV encoding {0} is not supported (PCM or float samples only)", format->encoding));
    const bool bitsSupported =
        isFloat ? format->bits == 32
                : (format->bits == 8 || format->bits == 16 || format->bits == 24 || format->bits == 32);
    if (!bitsSupported)
        throw ContentError(
            fmt::format("{0}-bit {1} samples are not supported", format->bits, isFloat ? "float" : "integer"));
    if (format->channels == 0 || format->frequency == 0)
        throw ContentError("the WAV format has no channels or no sample rate");
    const std::size_t sampleBytes = format->bits / 8u;
    // Has to come before the division by blockAlign below: with channels and bits already checked,
    // a match means it is not zero. Two channels of 16 bits need 4.
    if (format->blockAlign != format->channels * sampleBytes)
        throw ContentError(fmt::format("the WAV block size {0} does not match {1} channels of {2} bits",
                                       format->blockAlign, format->channels, format->bits));
    if (format->frequency > 0x7FFFFFFFu) throw ContentError("the WAV sample rate is out of range");

    AudioClip clip;
    clip.channels = format->channels;
    clip.frequency = static_cast<int>(format->frequency);
    clip.sourceBits = format->bits;
    clip.sourceFloat = isFloat;
    // A trailing partial frame carries no whole sound for every channel; it is left out.
    const std::size_t frames = data->size() / format->blockAlign;
    // With 2 channels of 16 bits, 10 data bytes make 2 frames, so 4 samples.
    const std::size_t count = frames * format->channels;
    if (format->bits <= 16) {
        clip.pcm16.resize(count);
        DecodeAll(*data, sampleBytes, clip.pcm16, [&](const std::uint8_t* p) { return DecodePcm16(p, *format); });
    } else {
        clip.floats.resize(count);
        DecodeAll(*data, sampleBytes, clip.floats, [&](const std::uint8_t* p) { return DecodeFloat(p, *format); });
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFromFile(const AssetFile& file) {
    std::ifstream in(file.file, std::ios::binary);
    if (!in) throw ContentError(fmt::format("{0}: could not be read", file.displayName));
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        // The samples are copied out while decoding, so the clip does not depend on bytes after
        // this.
        return std::make_shared<AudioClip>(FromWav(bytes));
    } catch (const ContentError& error) {
        throw ContentError(fmt::format("{0}: {1}", file.displayName, error.what()));
    }
}

}  // namespace Engine
