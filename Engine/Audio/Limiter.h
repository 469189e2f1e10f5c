#pragma once
// Keeps the summed bus under full scale without clipping it.
//
// A peak limiter with no look-ahead and a soft knee: the level follows the loudest channel of
// each frame at once (so no sample gets past the ceiling) and falls back slowly. Under the knee
// nothing changes: one note peaks below it and plays as it was made. Above it the bus is turned
// down by half as many decibels as the level rises, and the ceiling is a hard stop. When a fast
// chain piles plucks up, the gain dips on the first loud attack and recovers over a fraction of a
// second, too slowly to follow each new pluck, so the run swells a little and evenly instead of
// pumping.
#include <span>

namespace Engine {

class Limiter {
public:
    static constexpr float Knee = 0.5f;             // about -6 dB of full scale
    static constexpr float Ceiling = 0.9f;          // about -1 dB
    static constexpr float ReleaseSeconds = 0.15f;  // the level's fall, by 1/e, back to the knee

    // Limits interleaved frames of `channels` samples in place, carrying the level over from the
    // previous buffer; `sampleRate` sets how fast it releases.
    void Apply(std::span<float> interleaved, int channels, int sampleRate);
    // The scale of the last frame: 1 when nothing was limited.
    float Gain() const;

private:
    float level = Knee;  // never below the knee: under it the gain is 1
};

}  // namespace Engine
