// The PNG header reader that gives a sprite its size.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Engine/Assets/Errors.h"
#include "Engine/Assets/Sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const Engine::ImageSize image = Engine::Sprite::ReadPngSize(std::span(data, size));
        // A sprite's size is positive in both directions, or the image is refused.
        if (image.width <= 0 || image.height <= 0) std::abort();
    } catch (const Engine::ContentError&) {}
    return 0;
}
