/*
 * Mixing walks each active voice through its clip at a fractional position, adds the interpolated
 * samples to a cleared buffer, then applies gain and the limiter. VoicePool fills the slots that
 * mixing reads; they share only the Voice records, whose position and active flag mixing updates
 * in place. Nothing here takes a lock, so a caller that starts or stops voices on one thread while
 * another mixes must serialise the two.
 */
#include "Engine/Audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// A clip's samples as floats, whichever form they are kept in; the mixer is made once for each
// form, so that reading a sample costs no choice.
struct FloatSamples {
    std::span<const float> samples;
    float operator[](std::size_t index) const { return samples[index]; }
};
struct Pcm16Samples {
    std::span<const std::int16_t> samples;
    float operator[](std::size_t index) const { return Pcm16ToFloat(samples[index]); }
};

// The sample of clip channel `channel` at fractional frame `position`; past the end is silence,
// or the clip's start again for a loop.
template <class Samples>
float SampleAt(const Samples& samples, std::size_t frames, std::size_t stride, std::size_t frame, float fraction,
               int channel, bool loop) {
    // Zero doubles as the mark for no next frame, since frame + 1 is never 0. With 4 frames, frame
    // 3 gives next 0: a loop blends towards sample 0, a one-shot towards silence.
    const std::size_t next = frame + 1 < frames ? frame + 1 : 0;
    const float a = samples[frame * stride + static_cast<std::size_t>(channel)];
    const float b = next != 0 || loop ? samples[next * stride + static_cast<std::size_t>(channel)] : 0.0f;
    return a + (b - a) * fraction;
}

template <class Samples>
void MixVoice(Voice& voice, const Samples& samples, std::span<float> out, MixFormat format) {
    const AudioClipView& clip = voice.clip;
    const std::size_t frames = clip.FrameCount();
    const std::size_t stride = static_cast<std::size_t>(clip.channels);
    const std::size_t outChannels = static_cast<std::size_t>(format.channels);
    const std::size_t outFrames = out.size() / outChannels;
    // Clip frames per output frame: pitch 1.5 on a 24000 Hz clip into 48000 Hz output gives 0.75.
    const double step = static_cast<double>(voice.pitch) * clip.sampleRate / format.sampleRate;
    const auto at = [&](std::size_t frame, float fraction, int channel) {
        return SampleAt(samples, frames, stride, frame, fraction, channel, voice.loop);
    };
    for (std::size_t i = 0; i < outFrames; ++i) {
        // The remainder keeps the fraction, so the loop point causes no jump, and it copes with a
        // step longer than the clip: position 25.5 in 10 frames becomes 5.5.
        if (voice.loop && voice.position >= static_cast<double>(frames))
            voice.position = std::fmod(voice.position, static_cast<double>(frames));
        const std::size_t frame = static_cast<std::size_t>(voice.position);
        if (frame >= frames) {
            voice.active = false;
            return;
        }
        const float fraction = static_cast<float>(voice.position - static_cast<double>(frame));
        float* target = &out[i * outChannels];
        if (clip.channels == 1) {
            const float s = at(frame, fraction, 0) * voice.volume;
            for (std::size_t c = 0; c < outChannels; ++c) target[c] += s;
        } else if (outChannels == 1) {
            float sum = 0;
            for (int c = 0; c < clip.channels; ++c) sum += at(frame, fraction, c);
            target[0] += sum / static_cast<float>(clip.channels) * voice.volume;
        } else {
            const std::size_t shared = std::min(outChannels, stride);
            for (std::size_t c = 0; c < shared; ++c) target[c] += at(frame, fraction, static_cast<int>(c)) * voice.volume;
        }
        voice.position += step;
    }
    // Ends the voice as soon as its last frame is used up rather than in the next buffer, so Start
    // and ActiveCount see the free slot at once.
    if (!voice.loop && static_cast<std::size_t>(voice.position) >= frames) voice.active = false;
}

void MixVoice(Voice& voice, std::span<float> out, MixFormat format) {
    if (voice.clip.pcm16.empty())
        MixVoice(voice, FloatSamples{voice.clip.floats}, out, format);
    else
        MixVoice(voice, Pcm16Samples{voice.clip.pcm16}, out, format);
}

}  // namespace

void Mix(std::span<Voice> voices, std::span<float> out, MixFormat format, Limiter& limiter, float gain) {
    // Cleared before the format test so that an unusable format yields silence; MixVoice divides
    // by both the channel count and the rate.
    std::fill(out.begin(), out.end(), 0.0f);
    if (format.channels <= 0 || format.sampleRate <= 0) return;
    for (Voice& voice : voices)
        if (voice.active) MixVoice(voice, out, format);
    // Gain comes first so that the limiter works on the level that is really output.
    for (float& s : out) s *= gain;
    limiter.Apply(out, format.channels, format.sampleRate);
}

void Mix(std::span<Voice> voices, std::span<float> out, MixFormat format, float gain) {
    Limiter fresh;
    Mix(voices, out, format, fresh, gain);
}

Voice* VoicePool::Start(AudioClipView clip, float pitch, float volume, int owner, bool loop) {
    if (!clip.Playable()) return nullptr;
    Voice* slot = nullptr;
    // The scan goes on after picking a voice to replace, because a free slot further along still
    // wins.
    for (Voice& v : voices) {
        if (!v.active) {
            slot = &v;
            break;
        }
        if (!v.loop && (!slot || v.serial < slot->serial)) slot = &v;  // the oldest, should none be free
    }
    if (slot == nullptr) return nullptr;
    // A pitch or volume that is not a number would never end the voice or poison the mix.
    pitch = std::isfinite(pitch) ? std::clamp(pitch, MinPitch, MaxPitch) : 1.0f;
    // Volume has no upper bound here; a negative one becomes 0.
    volume = std::isfinite(volume) ? std::max(volume, 0.0f) : 0.0f;
    *slot = Voice{clip, 0.0, pitch, volume, true, nextSerial++, owner, loop};
    // Slots are reused in place, so this pointer may later describe another sound.
    return slot;
}

// Owner 0, the default of Start, matches every voice started without an owner.
void VoicePool::StopOwner(int owner) {
    for (Voice& v : voices)
        if (v.owner == owner) v.active = false;
}

void VoicePool::StopClip(const void* samples) {
    for (Voice& v : voices)
        if (v.clip.Data() == samples) v.active = false;
}

void VoicePool::StopOneShots() {
    for (Voice& v : voices)
        if (!v.loop) v.active = false;
}

void VoicePool::StopAll() {
    for (Voice& v : voices) v.active = false;
}

int VoicePool::ActiveCount() const {
    return static_cast<int>(std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return v.active; }));
}

int VoicePool::ActiveCount(int owner) const {
    return static_cast<int>(
        std::count_if(voices.begin(), voices.end(), [owner](const Voice& v) { return v.active && v.owner == owner; }));
}

}  // namespace Engine
