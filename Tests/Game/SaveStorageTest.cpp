// The stored progress: its exact stored text, reading that never fails and never loses the text,
// and a store the game cannot use.
#include "Scripts/Utils/Storage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Engine/Assets/Preferences.h"
#include "Engine/Core/Log.h"
#include "Scripts/Game/GameSave.h"
#include "Tests/Assets/TestContent.h"

using Engine::Preferences;
using Game::GameSave;
using ::testing::HasSubstr;
using Utils::Storage;

namespace {

struct SaveStorage : ::testing::Test {
    AssetsTest::TempDir dataDirectory;
    SaveStorage() { Preferences::SetDataDirectory(dataDirectory.Path()); }
    ~SaveStorage() override { Preferences::SetDataDirectory(Preferences::DefaultDataDirectory()); }
};

TEST_F(SaveStorage, ProgressIsStoredAsItsFieldsInOrderUnderTheTypeName) {
    Storage::Write(GameSave{12, true});
    EXPECT_EQ(Preferences::Shared().GetString("GameSave"), R"({"levelsCompleted":12,"rated":true})");
    Preferences::SetDataDirectory(dataDirectory.Path());  // what the next run finds on disk
    EXPECT_EQ(Preferences::Shared().GetString("GameSave"), R"({"levelsCompleted":12,"rated":true})");
    const GameSave read = Storage::Read<GameSave>();
    EXPECT_EQ(read.levelsCompleted, 12);
    EXPECT_TRUE(read.rated);
}

TEST_F(SaveStorage, WriteReplacesAndReadsBack) {
    Storage::Write(GameSave{1, true});
    Storage::Write(GameSave{3, false});
    const GameSave read = Storage::Read<GameSave>();
    EXPECT_EQ(read.levelsCompleted, 3);
    EXPECT_FALSE(read.rated);

    Storage::Write(GameSave{8, true}, "Backup");
    EXPECT_EQ(Storage::Read<GameSave>("Backup").levelsCompleted, 8);
    EXPECT_EQ(Storage::Read<GameSave>().levelsCompleted, 3) << "keys are separate";
}

// A write is heard in the frame it is made, for traces, and a run of them ends on disk with the
// last one once the store is flushed, as pausing and quitting do.
TEST_F(SaveStorage, ConcurrentWritesAreHeardAtOnceAndOnDiskOnceFlushed) {
    std::vector<std::string> heard;
    const auto subscription = Storage::OnWritten.Subscribe(
        [&](const std::string& key, const std::string& text) { heard.push_back(key + " " + text); });
    for (int level = 1; level <= 30; ++level) Storage::Write(GameSave{level, false});
    Storage::OnWritten.Unsubscribe(subscription);
    ASSERT_EQ(heard.size(), 30u);
    EXPECT_EQ(heard.back(), R"(GameSave {"levelsCompleted":30,"rated":false})");

    Preferences::Flush();
    EXPECT_EQ(Preferences(dataDirectory / "preferences.json").GetString("GameSave"),
              R"({"levelsCompleted":30,"rated":false})");
}

TEST_F(SaveStorage, NothingStoredReadsAsANewRecordAndStoresNothing) {
    const GameSave read = Storage::Read<GameSave>();
    EXPECT_EQ(read.levelsCompleted, 0);
    EXPECT_FALSE(read.rated);
    EXPECT_FALSE(Preferences::Shared().HasKey("GameSave"));
    EXPECT_FALSE(std::filesystem::exists(dataDirectory / "preferences.json"));
}

// Stored text that does not read in full: what fits is read, the rest keeps its default, and the
// text itself is kept under "GameSave.unreadable", so the next write loses nothing.
struct Unreadable {
    std::string text;
    int levelsCompleted;
    bool rated;
};

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST_F(SaveStorage, UnreadableStoredTextIsKeptAsideAndWhatFitsIsRead) {
    const Unreadable unreadable[] = {
        {"12", 0, false},
        {"{\"levelsCompleted\":12", 0, false},
        {"}{", 0, false},
        {"null", 0, false},
        {"[]", 0, false},
        {"\"GameSave\"", 0, false},
        {"", 0, false},
        {R"({"levelsCompleted":"12","rated":true})", 0, true},
        {R"({"levelsCompleted":"twelve","rated":true})", 0, true},
        {R"({"levelsCompleted":12,"rated":"yes"})", 12, false},
        {R"({"levelsCompleted":1e12,"rated":true})", 0, true},
        {R"({"rated":"yes"})", 0, false},
        // Nested far past the reader's limit (walking such a value used to overflow the stack).
        {Nested(100'000), 0, false},
        {R"({"rated":true,"levelsCompleted":)" + Nested(100'000) + "}", 0, false},
    };
    for (const Unreadable& stored : unreadable) {
        const std::string shown = stored.text.substr(0, 60);
        Preferences::SetDataDirectory(dataDirectory.Path());
        Preferences::Shared().DeleteAll();
        Preferences::Shared().SetString("GameSave", stored.text);
        Engine::LogCapture log;
        const GameSave read = Storage::Read<GameSave>();
        EXPECT_EQ(read.levelsCompleted, stored.levelsCompleted) << shown;
        EXPECT_EQ(read.rated, stored.rated) << shown;
        EXPECT_EQ(Preferences::Shared().GetString("GameSave"), stored.text) << shown << ": reading changes nothing";
        EXPECT_EQ(Preferences::Shared().GetString("GameSave.unreadable"), stored.text) << shown;
        const auto errors = log.Texts(Engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << shown;
        EXPECT_THAT(errors[0], HasSubstr("Stored \"GameSave\" could not be read")) << shown;
        EXPECT_THAT(errors[0], HasSubstr("kept its text as \"GameSave.unreadable\"")) << shown;

        Storage::Write(GameSave{2, read.rated});
        EXPECT_EQ(Preferences::Shared().GetString("GameSave"),
                  fmt::format(R"({{"levelsCompleted":2,"rated":{0}}})", read.rated));
        Preferences::SetDataDirectory(dataDirectory.Path());  // the next run
        EXPECT_EQ(Preferences::Shared().GetString("GameSave.unreadable"), stored.text) << shown << ": saved with it";
    }
}

TEST_F(SaveStorage, TextKeptAsideIsKeptOnceAndOtherTextBesideIt) {
    Engine::LogCapture log;
    Preferences::Shared().SetString("GameSave", "first");
    Storage::Read<GameSave>();
    Storage::Read<GameSave>();  // a start that saved nothing since reads it again
    Preferences::Shared().SetString("GameSave", "second");
    Storage::Read<GameSave>();
    EXPECT_EQ(Preferences::Shared().GetString("GameSave.unreadable"), "first");
    EXPECT_EQ(Preferences::Shared().GetString("GameSave.unreadable.1"), "second");
    EXPECT_FALSE(Preferences::Shared().HasKey("GameSave.unreadable.2"));
}

// A store the game cannot use never stops it: writes are logged and refused, reads give a new
// record, nothing waits, and progress stored in a store that cannot be read now survives.
struct Obstacle {
    const char* name;
    std::function<void(const std::filesystem::path& file)> place;
    std::function<void(const std::filesystem::path& file)> remove;
};

TEST_F(SaveStorage, AStoreThatCannotBeUsedLetsTheGamePlayOn) {
    const std::string stored = R"({"GameSave":"{\"levelsCompleted\":12,\"rated\":true}"})";
    const Obstacle obstacles[] = {
        {"Folder", [](const auto& file) { std::filesystem::create_directories(file); },
         [](const auto& file) { std::filesystem::remove(file); }},
        {"Fifo", [](const auto& file) { ::mkfifo(file.c_str(), 0666); },
         [](const auto& file) { std::filesystem::remove(file); }},
        {"PermissionDenied",
         [&](const auto& file) {
             std::ofstream(file) << stored;
             std::filesystem::permissions(file, std::filesystem::perms::none);
         },
         [](const auto& file) { std::filesystem::permissions(file, std::filesystem::perms::owner_all); }},
    };
    std::filesystem::permissions(dataDirectory.Path(), std::filesystem::perms::all);  // for the child
    const auto file = dataDirectory / "preferences.json";
    for (const Obstacle& obstacle : obstacles) {
        obstacle.place(file);
        EXPECT_EQ(AssetsTest::InAChild([] {
                      Engine::LogCapture log;
                      Preferences::SetDataDirectory(Preferences::DataDirectory());
                      if (Storage::Read<GameSave>().levelsCompleted != 0) return "read progress";
                      Storage::Write(GameSave{1, false});  // a level completed
                      Storage::Write(GameSave{2, false});
                      const auto errors = log.Texts(Engine::LogLevel::Error);
                      return errors.size() == 3 ? "" : "not one error line each for the store and the writes";
                  }),
                  "")
            << obstacle.name;
        obstacle.remove(file);
    }
    Preferences::SetDataDirectory(dataDirectory.Path());
    EXPECT_EQ(Storage::Read<GameSave>().levelsCompleted, 12) << "the unreadable store was not saved over";
}

TEST_F(SaveStorage, PartialOrReorderedObjectsKeepWhatTheyHave) {
    Preferences::Shared().SetString("GameSave", R"({"levelsCompleted":6})");
    EXPECT_EQ(Storage::Read<GameSave>().levelsCompleted, 6);
    EXPECT_FALSE(Storage::Read<GameSave>().rated);

    Preferences::Shared().SetString("GameSave", R"({ "rated" : true, "coins": 40, "levelsCompleted" : 9 })");
    EXPECT_EQ(Storage::Read<GameSave>().levelsCompleted, 9);
    EXPECT_TRUE(Storage::Read<GameSave>().rated);
}

}  // namespace
