/*
 * Guards one voice pool and its mix settings with a single mutex, so that starting, stopping and
 * rendering voices never overlap. Game code changes the pool or the settings, and Render reads
 * them all under one lock, so a change takes effect between buffers and not in the middle of one.
 */
#include "Engine/Audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

namespace Engine {
AudioSystem& AudioSystem::Current() { return CurrentInstance<AudioSystem>::GetOrDefault(); }

void AudioSystem::Play(AudioClipView clip, float pitch, float volume, int owner) {
    // Counted before the mute check, so a one-shot dropped by muted effects still raises the
    // count. Relaxed order is enough because no other data is published through it.
    started.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard lock(mutex);
    if (!effectsMuted) pool.Start(clip, pitch, volume, owner);
}

void AudioSystem::PlayLoop(AudioClipView clip, float volume, int owner) {
    std::lock_guard lock(mutex);
    // The fixed 1 is the pitch. A loop neither checks effectsMuted nor adds to the started count.
    pool.Start(clip, 1, volume, owner, true);
}

void AudioSystem::StopOwner(int owner) {
    std::lock_guard lock(mutex);
    pool.StopOwner(owner);
}

void AudioSystem::StopClip(AudioClipView clip) {
    std::lock_guard lock(mutex);
    // Clips are matched by the address of their samples. Taking the lock also waits out a Render
    // in progress.
    pool.StopClip(clip.Data());
}

void AudioSystem::StopAll() {
    std::lock_guard lock(mutex);
    pool.StopAll();
}

int AudioSystem::PlayingCount() const {
    std::lock_guard lock(mutex);
    return pool.ActiveCount();
}

int AudioSystem::PlayingCount(int owner) const {
    std::lock_guard lock(mutex);
    return pool.ActiveCount(owner);
}

void AudioSystem::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex);
    // The finite check comes first because clamp would pass NaN through; NaN and infinity both
    // become silence.
    masterVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

float AudioSystem::MasterVolume() const {
    std::lock_guard lock(mutex);
    return masterVolume;
}

void AudioSystem::SetMuted(bool value) {
    std::lock_guard lock(mutex);
    muted = value;
}

bool AudioSystem::Muted() const {
    std::lock_guard lock(mutex);
    return muted;
}

void AudioSystem::SetEffectsMuted(bool value) {
    std::lock_guard lock(mutex);
    effectsMuted = value;
    if (value) pool.StopOneShots();
}

bool AudioSystem::EffectsMuted() const {
    std::lock_guard lock(mutex);
    return effectsMuted;
}

void AudioSystem::SetFormat(MixFormat value) {
    std::lock_guard lock(mutex);
    format = value;
}

MixFormat AudioSystem::Format() const {
    std::lock_guard lock(mutex);
    return format;
}

void AudioSystem::Render(std::span<float> out) {
    std::lock_guard lock(mutex);
    // Muting passes a volume of zero and leaves masterVolume untouched, so unmuting restores the
    // old level.
    Mix(pool.Voices(), out, format, limiter, muted ? 0.0f : masterVolume);
}

}  // namespace Engine
