/*
 * Plays a component's clips through the current audio system, passing the component's instance ID
 * as the owner of each voice. The component keeps no voice handles: stopping and querying find its
 * voices again by that ID.
 */
#include "Engine/Audio/AudioSource.h"

#include "Engine/Assets/AudioClip.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Log.h"

namespace Engine {

void AudioSource::PlayOneShot(AudioClipView clip, float volumeScale) {
    if (!IsActiveAndEnabled()) {
        Log::Warning("PlayOneShot: the audio source is disabled or its object inactive; nothing plays");
        return;
    }
    // The two volumes multiply: a source at 0.5 with a scale of 0.5 plays at 0.25.
    AudioSystem::Current().Play(clip, pitch, volume * volumeScale, GetInstanceID());
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    PlayOneShot(clip.View(), volumeScale);
}

void AudioSource::Play() {
    if (!clip || !IsActiveAndEnabled()) return;
    const AudioClipView view = clip->View();
    if (!loop) {
        AudioSystem::Current().Play(view, pitch, volume, GetInstanceID());
    } else if (!IsPlaying()) {
        AudioSystem::Current().PlayLoop(view, volume, GetInstanceID());
    }
}

void AudioSource::Stop() { AudioSystem::Current().StopOwner(GetInstanceID()); }

bool AudioSource::IsPlaying() const { return AudioSystem::Current().PlayingCount(GetInstanceID()) > 0; }

// Stops by owner, so a loop falls silent along with the one-shots.
void AudioSource::OnDisable() { AudioSystem::Current().StopOwner(GetInstanceID()); }

}  // namespace Engine
