// The player's sound switch: effects off silences the one-shots and starts none, the music plays on.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Audio/AudioSystem.h"
#include "Tests/Audio/Sound.h"

using namespace Engine;
using namespace AudioTests;

// Plays a loop counted under 1 and a one-shot counted under 2, mutes the effects and tries a
// second one-shot, then reads the counts and the rendered samples.
TEST(EffectsSwitch, OffStopsTheOneShotsAndStartsNoneWhileTheMusicPlaysOn) {
    AudioSystem audio;
    const Clip music = Flat(0.1f, 48000);
    const Clip note = Flat(0.2f, 48000);
    audio.PlayLoop(music.View(), 1, 1);
    audio.Play(note.View(), 1, 1, 2);
    audio.SetEffectsMuted(true);
    audio.Play(note.View(), 1, 1, 2);
    EXPECT_EQ(audio.PlayingCount(1), 1);
    EXPECT_EQ(audio.PlayingCount(2), 0);
    std::vector<float> out(2 * 64);
    audio.Render(out);
    for (float s : out) ASSERT_FLOAT_EQ(s, 0.1f) << "only the music sounds";
    audio.SetEffectsMuted(false);
    // The count of one comes from this call alone: neither earlier note resumes.
    audio.Play(note.View(), 1, 1, 2);
    EXPECT_EQ(audio.PlayingCount(2), 1);
}
