// Pausing and quitting end with the game's saves on disk: the platform may end a paused app
// without another word.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "Engine/Assets/Preferences.h"
#include "Engine/Core/World.h"
#include "Engine/Render/ApplicationEvents.h"
#include "Tests/Assets/TestContent.h"

using namespace Engine;

namespace {

// Counts the saves whose callback reported them written. It is atomic so that the callback may add
// to it from another thread while the test reads it.
std::atomic<int> savesOnDisk{0};

// Saves in the background whenever the application pauses or quits, as the game controller does.
struct Saver : Component {
    void OnApplicationPause(bool paused) override {
        // Resuming arrives here with paused false and saves nothing, which is why the test expects
        // no new save after Restored.
        if (paused) Save("pause");
    }
    void OnApplicationQuit() override { Save("quit"); }
    static void Save(const char* when) {
        Preferences::Shared().SetString("GameSave", when);
        // A failed save adds 0, because written converts to 0 or 1.
        Preferences::Shared().SaveInBackground([](bool written, const std::string&) { savesOnDisk += written; });
    }
};

TEST(ConcurrentApplicationSaves, PausingAndQuittingReturnWithTheSavesOnDisk) {
    using E = PlatformEvent;
    struct Case {
        const char* name;
        std::vector<PlatformEvent> events;
        int saves;
    };
    const Case cases[] = {
        {"minimised", {E::Minimised}, 1},
        {"sent to the background", {E::EnteredBackground}, 1},
        {"closed", {E::CloseRequested}, 1},
        {"paused, resumed and closed", {E::Minimised, E::Restored, E::CloseRequested}, 2},
    };
    AssetsTest::TempDir data;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::SetDataDirectory(data.Path());
        World world;
        GameObject::Create("Saver").AddComponent<Saver>();
        world.Step(0.1);
        // The counter is global and outlives each case's world, so every case starts it again from
        // zero.
        savesOnDisk = 0;
        ApplicationEvents events(world);
        for (PlatformEvent event : c.events) {
            const int before = savesOnDisk;
            events.Handle(event);
            // The count is read as soon as Handle returns, with no waiting, so a save still under
            // way fails the test. In the last case it runs 1, 1, 2.
            const int saved = event == E::Restored ? 0 : 1;
            EXPECT_EQ(savesOnDisk, before + saved) << "on disk when the event returned";
        }
        EXPECT_EQ(savesOnDisk, c.saves);
    }
    // The directory is a static setting that outlasts this test, so later tests get the default
    // back.
    Preferences::SetDataDirectory(Preferences::DefaultDataDirectory());
}

}  // namespace
