// The board's audio source authored as content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Engine/Assets/Prefab.h"
#include "Engine/Audio/AudioComponents.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/World.h"

using namespace Engine;

namespace {

TEST(AudioSourcePrefab, PitchAndVolumeAreReadFromContent) {
    RegisterAudioComponents();
    World world;
    const auto file = std::filesystem::temp_directory_path() / "linkpaint-audio-board.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the prefab loader opens the file.
    std::ofstream(file) << R"({"objects":[{"name":"Board","components":[
        {"type":"AudioSource","fields":{"pitch":1.25,"volume":0.5}}]}]})";
    const auto prefab = Prefab::LoadFromFile({"Prefabs/Board", "Board", "Prefabs/Board.json", file});
    // Removed before the assertions, because a failing ASSERT returns from the test at once and
    // would leave the file behind.
    std::filesystem::remove(file);
    ASSERT_NE(prefab, nullptr);
    const auto* source = prefab->Root().GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->pitch, 1.25f);
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
}

}  // namespace
