// The stored progress: its exact stored text, and reading that never fails.
#include "Scripts/Utils/Storage.h"

#include <gtest/gtest.h>

#include "Engine/Assets/Preferences.h"
#include "Scripts/Game/GameSave.h"
#include "Tests/Assets/TestContent.h"

using Engine::Preferences;
using Game::GameSave;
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

TEST_F(SaveStorage, NothingStoredReadsAsANewRecordAndStoresNothing) {
    const GameSave read = Storage::Read<GameSave>();
    EXPECT_EQ(read.levelsCompleted, 0);
    EXPECT_FALSE(read.rated);
    EXPECT_FALSE(Preferences::Shared().HasKey("GameSave"));
    EXPECT_FALSE(std::filesystem::exists(dataDirectory / "preferences.json"));
}

TEST_F(SaveStorage, UnreadableStoredTextReadsAsANewRecordAndStaysUntilTheNextWrite) {
    const char* unreadable[] = {"12", "{\"levelsCompleted\":12", "}{", "null", "[]", "\"GameSave\"",
                                R"({"levelsCompleted":"twelve","rated":true})", R"({"levelsCompleted":1e12})",
                                R"({"rated":"yes"})", ""};
    for (const char* text : unreadable) {
        Preferences::Shared().SetString("GameSave", text);
        const GameSave read = Storage::Read<GameSave>();
        EXPECT_EQ(read.levelsCompleted, 0) << text;
        EXPECT_FALSE(read.rated) << text;
        EXPECT_EQ(Preferences::Shared().GetString("GameSave"), text) << "reading changes nothing";
    }
    Storage::Write(GameSave{2, false});
    EXPECT_EQ(Preferences::Shared().GetString("GameSave"), R"({"levelsCompleted":2,"rated":false})");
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
