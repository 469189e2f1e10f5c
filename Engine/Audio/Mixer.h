#pragma once
// The mixer: a pure function from playing voices to output samples, and the fixed pool of voices.
//
// Mix is called by the audio device's thread (through AudioSystem) and directly by tests; it
// touches nothing but its arguments and never allocates.
#include <array>
#include <cstdint>
#include <span>

#include "Engine/Audio/AudioClipView.h"
#include "Engine/Audio/Limiter.h"

namespace Engine {

struct MixFormat {
    int sampleRate = 48000;
    int channels = 2;
};

struct Voice {
    AudioClipView clip;
    double position = 0;  // in clip frames; the voice ends when it passes the last frame
    float pitch = 1;      // 1.5 plays faster and higher, by that factor
    float volume = 1;
    bool active = false;
    std::uint64_t serial = 0;  // order of starting: lower is older
    int owner = 0;             // the instance id of the audio source that started it, or 0
    bool loop = false;         // starts again from the clip's first frame instead of ending
};

// Pitch is kept within these bounds, so a voice always moves forward and ends.
inline constexpr float MinPitch = 1.0f / 16;
inline constexpr float MaxPitch = 16;

// Overwrites `out` (interleaved frames of format.channels) with the sum of the active voices,
// each resampled by linear interpolation at pitch × clip rate / output rate and scaled by its
// volume, then by `gain`, and held under full scale by `limiter` (which carries its level from
// buffer to buffer). Voices that reach their clip's end become inactive, unless they loop. A mono clip plays on
// every output channel; a mono output takes the average of a clip's channels; otherwise output
// channel c plays clip channel c, if it has one.
void Mix(std::span<Voice> voices, std::span<float> out, MixFormat format, Limiter& limiter, float gain = 1);
// One buffer on its own, through a limiter that starts afresh.
void Mix(std::span<Voice> voices, std::span<float> out, MixFormat format, float gain = 1);

// A fixed set of voices: starting one allocates nothing. When every voice is playing, a new one
// takes the place of the oldest one-shot: in a rising chain the newest note matters most, and a
// looping voice (the music) is never cut for a note.
class VoicePool {
public:
    static constexpr int Capacity = 32;

    // An unplayable clip (no frames, no channels or no rate) starts nothing and returns nullptr.
    // Nor does a loop when every voice already loops.
    Voice* Start(AudioClipView clip, float pitch, float volume, int owner = 0, bool loop = false);
    // Stops every voice that does not loop.
    void StopOneShots();
    void StopOwner(int owner);
    // Stops every voice reading these samples.
    void StopClip(const void* samples);
    void StopAll();
    int ActiveCount() const;
    int ActiveCount(int owner) const;

    std::span<Voice> Voices() { return voices; }

private:
    std::array<Voice, Capacity> voices{};
    std::uint64_t nextSerial = 1;
};

}  // namespace Engine
