#pragma once
// A component that plays sounds from its object: one-shots that overlap whatever is still playing.
//
// Each one-shot keeps the pitch and volume the source had when it started, so setting a higher
// pitch before every note of a chain plays a rising run instead of bending the notes still sounding.
// Disabling or destroying the source stops its one-shots.
#include "Engine/Assets/Asset.h"
#include "Engine/Assets/AudioClip.h"
#include "Engine/Assets/Fields.h"
#include "Engine/Audio/AudioClipView.h"
#include "Engine/Core/Component.h"

namespace Engine {

class AudioSource : public Component {
public:
    float pitch = 1;
    float volume = 1;
    // What Play plays: once, or over and over until Stop (the music).
    AssetPtr<AudioClip> clip;
    bool loop = false;

    // Plays the clip, once as a one-shot or as a loop; a loop already sounding is not doubled.
    // On a disabled source or an inactive object, or without a clip, it plays nothing.
    void Play();
    // Stops everything this source plays.
    void Stop();

    // Plays the clip once at this source's pitch and volume × volumeScale on the current audio
    // system. On a disabled source or an inactive object it plays nothing and logs a warning.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1);
    void PlayOneShot(AudioClipView clip, float volumeScale = 1);
    // Whether one of this source's one-shots is still sounding.
    bool IsPlaying() const;

    static constexpr auto Describe() {
        return Engine::Describe<AudioSource>("AudioSource", Field("pitch", &AudioSource::pitch),
                                             Field("volume", &AudioSource::volume), Field("clip", &AudioSource::clip),
                                             Field("loop", &AudioSource::loop));
    }

protected:
    void OnDisable() override;
};

}  // namespace Engine
