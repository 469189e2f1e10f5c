#pragma once
// The game's sound output: the voice pool, the master volume and mute, and the handoff between
// the main thread (which starts and stops voices) and the audio device's thread (which mixes).
//
// Both sides take one mutex: the main thread for the few instructions of starting or stopping a
// voice, the device for mixing one buffer (a few hundred frames). Without a device attached
// nothing mixes and voices never advance; headless runs and tests need no sound card, and tests
// call Render themselves.
//
// One audio system is current at a time: the one constructed last and still alive, else a
// process-wide default. Audio sources play on the current one.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>

#include "Engine/Audio/Mixer.h"
#include "Engine/Core/CurrentInstance.h"

namespace Engine {

class AudioSystem {
public:
    AudioSystem() = default;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem& Current();

    // Main thread. Allocates nothing; a full pool gives up its oldest one-shot. While effects are
    // off a one-shot is not started at all.
    void Play(AudioClipView clip, float pitch = 1, float volume = 1, int owner = 0);
    // A voice that loops until stopped (StopOwner, StopClip, StopAll): the music. Effects being off
    // leaves it alone.
    void PlayLoop(AudioClipView clip, float volume = 1, int owner = 0);
    void StopOwner(int owner);
    // Before the samples of a clip are freed.
    void StopClip(AudioClipView clip);
    void StopAll();
    int PlayingCount() const;
    int PlayingCount(int owner) const;
    // Sounds started so far; a window keeps its full frame rate in a frame that started one.
    std::uint64_t StartedCount() const { return started.load(std::memory_order_relaxed); }

    // 0..1, applied to the whole mix; mute silences without stopping anything.
    void SetMasterVolume(float volume);
    float MasterVolume() const;
    void SetMuted(bool muted);
    bool Muted() const;
    // The player's sound switch: off stops the one-shots sounding and starts no new ones.
    void SetEffectsMuted(bool muted);
    bool EffectsMuted() const;

    // The device's format; set by the device when it opens.
    void SetFormat(MixFormat format);
    MixFormat Format() const;

    // The device's thread (or a test): fills `out` with the next interleaved frames.
    void Render(std::span<float> out);

private:
    mutable std::mutex mutex;
    VoicePool pool;
    Limiter limiter;
    MixFormat format;
    float masterVolume = 1;
    bool muted = false;
    std::atomic<std::uint64_t> started{0};
    bool effectsMuted = false;
    CurrentInstance<AudioSystem>::Entry entry{*this};
};

}  // namespace Engine
