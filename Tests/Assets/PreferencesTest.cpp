/*
 * Runs the Preferences store against real files: round trips, damaged or unusable files, the
 * choice of data directory, background saves and sudden kills. Work that needs file permissions to
 * bind, or that has to end violently, happens in child processes, which answer with a string or
 * through a pipe while the parent inspects the file afterwards. The crash loop stores text derived
 * from a round number, so the parent can tell a whole, recent value from a torn or stale one.
 * Error lines count as behaviour too, and many tests check how many there are and what they name.
 */
#include "Engine/Assets/Preferences.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "Engine/Core/Log.h"
#include "Tests/Assets/TestContent.h"

using namespace Engine;
using AssetsTest::InAChild;
using AssetsTest::ReadFile;
using AssetsTest::TempDir;
using ::testing::HasSubstr;

namespace {

TEST(Preferences, ValuesSurviveAReopen) {
    TempDir dir;
    const auto file = dir / "nested/folder/preferences.json";
    {
        Preferences store(file);
        EXPECT_FALSE(store.HasKey("GameSave"));
        store.SetString("GameSave", R"({"levelsCompleted":3,"rated":false})");
        store.SetString("Volume", "0.5");
        // Quotes, a line break and a letter outside ASCII all have to survive JSON escaping and
        // the trip through the file.
        store.SetString("Name", "Zoë \"quoted\"\n");
        EXPECT_FALSE(std::filesystem::exists(file)) << "nothing is written before Save";
        ASSERT_TRUE(store.Save()) << "missing folders are made";
    }
    // A temporary file left beside the store would mean that the save did not finish its work.
    EXPECT_FALSE(std::filesystem::exists(dir / "nested/folder/preferences.json.tmp"));
    Preferences reopened(file);
    EXPECT_EQ(reopened.GetString("GameSave"), R"({"levelsCompleted":3,"rated":false})");
    EXPECT_EQ(reopened.GetString("Name"), "Zoë \"quoted\"\n");
    EXPECT_EQ(reopened.GetString("Missing"), std::nullopt);
    EXPECT_EQ(nlohmann::json::parse(ReadFile(file))["Volume"], "0.5") << "one JSON object of strings";

    reopened.DeleteKey("Volume");
    ASSERT_TRUE(reopened.Save());
    // A newly opened store reads the file, so this sees the deletion on disk and not just in
    // memory.
    EXPECT_FALSE(Preferences(file).HasKey("Volume"));
}

TEST(Preferences, UnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
    // Each text is unusable for a different reason: cut off inside a string, an array at the top,
    // a number where a string belongs, nothing at all, and bytes that are not valid UTF-8. Two of
    // them are valid JSON, so parsing without an error is not enough to accept a file.
    const char* unreadable[] = {"{\"GameSave\":\"{\\\"levels", "[\"a\",\"b\"]", "{\"GameSave\":12}", "", "\xff\xfe"};
    for (const char* text : unreadable) {
        TempDir dir;
        const auto file = dir / "preferences.json";
        dir.Write("preferences.json", text);
        LogCapture log;
        Preferences store(file);
        EXPECT_FALSE(store.HasKey("GameSave")) << text;
        const auto errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << text;
        const auto aside = dir / "preferences.json.unreadable";
        EXPECT_THAT(errors[0], HasSubstr(file.string())) << "names the store file";
        EXPECT_THAT(errors[0], HasSubstr(aside.string())) << "and where it was kept";
        EXPECT_EQ(ReadFile(aside), text) << "kept byte for byte";
        // The file was moved and not copied, which leaves its path free for the next save.
        EXPECT_FALSE(std::filesystem::exists(file));

        store.SetString("GameSave", "{}");
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(ReadFile(aside), text) << "saving afterwards leaves the kept file alone";
    }
}

TEST(Preferences, AnEarlierKeptFileIsNeverOverwritten) {
    TempDir dir;
    // The usual name for a kept file is already taken, so the second damaged file has to go to the
    // same name with .1 added; otherwise it would replace the first.
    dir.Write("preferences.json.unreadable", "first");
    dir.Write("preferences.json", "second");
    LogCapture log;
    Preferences store(dir / "preferences.json");
    EXPECT_EQ(ReadFile(dir / "preferences.json.unreadable"), "first");
    EXPECT_EQ(ReadFile(dir / "preferences.json.unreadable.1"), "second");
}

TEST(Preferences, FileThatCannotBeMovedAsideIsNotOverwritten) {
    TempDir dir;
    dir.Write("preferences.json", "damaged");
    using std::filesystem::perms;
    // Renaming a file needs write access to its folder, not to the file. Without it the damaged
    // file can still be read but not moved, and the execute bits keep the folder's entries
    // reachable.
    std::filesystem::permissions(dir.Path(), perms::owner_read | perms::owner_exec | perms::group_read |
                                                 perms::group_exec | perms::others_read | perms::others_exec);
    // In a child, which permissions bind even when the tests run as the superuser.
    EXPECT_EQ(InAChild([&]() -> std::string {
                  LogCapture log;
                  Preferences store(dir / "preferences.json");
                  store.SetString("GameSave", "{}");
                  if (store.Save()) return "saved";
                  const auto errors = log.Texts(LogLevel::Error);
                  // One line comes from opening the store and one from the refused save; the first
                  // has to be about the failed move.
                  if (errors.size() != 2) return "not two error lines";
                  return errors[0].find("nor moved aside") != std::string::npos ? "" : "not the move that failed";
              }),
              "");
    std::filesystem::permissions(dir.Path(), perms::owner_all);
    EXPECT_EQ(ReadFile(dir / "preferences.json"), "damaged");
}

// What can stand where the store file should be and not be readable now. Such a file may be fine
// later, so it is neither moved aside nor saved over; opening never waits for it.
struct Obstacle {
    const char* name;
    // Puts the obstacle at the store's path; the parent calls it before the child opens the store.
    std::function<void(const std::filesystem::path& file)> place;
    // "" when what was placed is still there as it was.
    std::function<std::string(const std::filesystem::path& file)> left;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its reports; without
// it the struct would be shown as raw bytes.
void PrintTo(const Obstacle& obstacle, std::ostream* os) { *os << obstacle.name; }

// The value is JSON text held inside a JSON string, hence the escaped quotes: the store sees one
// key, GameSave, with a string.
const std::string storedProgress = R"({"GameSave":"{\"levelsCompleted\":12,\"rated\":true}"})";

const Obstacle obstacles[] = {
    {"Folder",
     [](const auto& file) {
         std::filesystem::create_directories(file);
         // A file inside makes it visible if the folder is removed or replaced.
         std::ofstream(file / "inside") << "x";
     },
     [](const auto& file) { return ReadFile(file / "inside") == "x" ? "" : "the folder changed"; }},
    {"Fifo", [](const auto& file) { ::mkfifo(file.c_str(), 0666); },
     [](const auto& file) { return std::filesystem::is_fifo(file) ? "" : "the FIFO is gone"; }},
    {"PermissionDenied",
     [](const auto& file) {
         // The temporary stream closes at the end of this statement, so the text is in the file
         // before its permissions are taken away.
         std::ofstream(file) << storedProgress;
         std::filesystem::permissions(file, std::filesystem::perms::none);
     },
     [](const auto& file) {
         // Access is given back first, since the file can't be read without it. Then both the raw
         // bytes and a newly opened store must show that the progress was intact all along.
         std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
         if (ReadFile(file) != storedProgress) return "the stored progress changed";
         return Preferences(file).HasKey("GameSave") ? "" : "the stored progress is gone";
     }},
};

struct UnusableStore : ::testing::TestWithParam<Obstacle> {};

TEST_P(UnusableStore, IsLeftAsItIsAndNeverSavedOver) {
    TempDir dir;
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);  // the child may move and write
    const auto file = dir / "preferences.json";
    GetParam().place(file);
    EXPECT_EQ(
        InAChild([&]() -> std::string {
            LogCapture log;
            // A plain blocking open of the FIFO would wait here for a writer that never comes, so
            // getting past this line is part of the check.
            Preferences store(file);
            if (store.HasKey("GameSave")) return "read the store";
            auto errors = log.Texts(LogLevel::Error);
            // The wording matters as well as the path: the file has to be reported as one that
            // could not be read, not as damaged content that was kept aside.
            if (errors.size() != 1 || errors[0].find(file.string() + "\" could not be read (") == std::string::npos)
                return "no error line naming the file: " + ::testing::PrintToString(errors);
            store.SetString("GameSave", "{}");
            if (store.Save()) return "saved over it";
            errors = log.Texts(LogLevel::Error);
            // The capture still holds the line from opening, so the refused save must have added
            // the second one.
            if (errors.size() != 2 || errors[1].find("Preferences not saved to") == std::string::npos)
                return "the refused save said nothing";
            return std::filesystem::exists(dir / "preferences.json.unreadable") ? "moved it aside" : "";
        }),
        "");
    EXPECT_EQ(GetParam().left(file), "");
}

// The obstacle names become part of the test names, so they have to be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Obstacles, UnusableStore, ::testing::ValuesIn(obstacles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Preferences, FailedSaveSaysSoAndKeepsTheValues) {
    TempDir dir;
    // A regular file where a folder is needed makes the save fail for every user, the superuser
    // included, which permissions would not.
    dir.Write("blocker", "a file where the folder should be");
    LogCapture log;
    Preferences store(dir / "blocker/preferences.json");
    store.SetString("GameSave", "{}");
    EXPECT_FALSE(store.Save());
    const auto errors = log.Texts(LogLevel::Error);
    // Opening a store whose file does not exist logs nothing, so the single line belongs to the
    // save.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Preferences not saved to"));
    EXPECT_EQ(store.GetString("GameSave"), "{}");
}

// Puts an environment variable back when the scope ends, including when a failed ASSERT returns
// early. An empty saved means the variable was not set, which differs from being set to an empty
// text, so the destructor then removes it.
struct EnvironmentVariable {
    std::string name;
    std::optional<std::string> saved;
    explicit EnvironmentVariable(std::string variable) : name(std::move(variable)) {
        // The text is copied because the pointer from getenv may stop being valid once the
        // variable is changed.
        if (const char* value = std::getenv(name.c_str())) saved = value;
    }
    ~EnvironmentVariable() {
        if (saved)
            ::setenv(name.c_str(), saved->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
};

TEST(Preferences, DataDirectoryFollowsXdgUnlessPointedElsewhere) {
    // Both are recorded before the first setenv; afterwards the original values would be lost.
    EnvironmentVariable xdg("XDG_DATA_HOME"), home("HOME");
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(Preferences::DefaultDataDirectory(), "/data/xdg/linkpaint");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // The XDG rules accept only absolute paths, so a relative value counts as unset and the folder
    // under HOME is used.
    EXPECT_EQ(Preferences::DefaultDataDirectory(), "/home/player/.local/share/linkpaint");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Preferences::DefaultDataDirectory(), "/home/player/.local/share/linkpaint");

    TempDir dir;
    Preferences::SetDataDirectory(dir.Path());
    EXPECT_EQ(Preferences::Shared().File(), dir / "preferences.json");
    Preferences::Shared().SetString("Key", "Value");
    ASSERT_TRUE(Preferences::Shared().Save());
    Preferences::SetDataDirectory(dir.Path());  // reopens from the file
    EXPECT_EQ(Preferences::Shared().GetString("Key"), "Value");
    TempDir other;
    Preferences::SetDataDirectory(other.Path());
    // Nothing is carried over in memory when the shared store changes to another folder.
    EXPECT_FALSE(Preferences::Shared().HasKey("Key"));
}

// The text the crash test writes for round n: long enough to need several writes, and checkable.
std::string Payload(long n) {
    // The number goes in front because the letters repeat every 26 rounds: round 1 starts "1:bcd"
    // and round 27 starts "27:bcd". Rounds must not be negative, or the remainder could give
    // characters below 'a'.
    std::string text = std::to_string(n) + ":";
    for (int i = 0; i < 2000; ++i) text += static_cast<char>('a' + (n + i) % 26);
    return text;
}

// Which round a stored payload belongs to, or -1 when it is not one that was written.
long RoundOf(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos) return -1;
    const long n = std::strtol(text.c_str(), nullptr, 10);
    // strtol stops at the colon and gives 0 for text without a number, so the parsed value proves
    // nothing by itself. Rebuilding the whole payload does: "12:" cut off after the colon parses
    // as 12 but is not Payload(12), so the result is -1.
    return Payload(n) == text ? n : -1;
}

// How the crash tests' child saves: now, or through the writer. True once the save is handed
// over or made; done runs once it is on disk.
using SaveWay = std::function<bool(Preferences& store, std::function<void()> done)>;

// Here done runs on the calling thread, once Save has returned true.
const SaveWay saveNow = [](Preferences& store, const std::function<void()>& done) {
    if (!store.Save()) return false;
    done();
    return true;
};
// A true result means only that the save was handed over. done moves into the callback because it
// has to outlive this call, and it is skipped when the write fails.
const SaveWay saveInBackground = [](Preferences& store, std::function<void()> done) {
    return store.SaveInBackground([done = std::move(done)](bool written, const std::string&) {
        if (written) done();
    });
};

// A writer killed at random moments: after every kill the file parses and holds a value that was
// written, never an older one than before the kill.
void KillAWriterAtRandomMoments(const SaveWay& save) {
    TempDir dir;
    const auto file = dir / "preferences.json";
    {
        Preferences store(file);
        // Round 0 gives the first child a valid payload to continue from and matches the starting
        // value of lastRound.
        store.SetString("Progress", Payload(0));
        ASSERT_TRUE(store.Save());
    }
    // A fixed seed repeats the same delays on every run, though scheduling still shifts where in a
    // save a kill lands.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> delayMicroseconds(0, 3000);
    long lastRound = 0;
    for (int kill = 0; kill < 200; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // The store is opened after the fork because fork copies only the calling thread; a
            // writer thread belonging to the parent would not exist here.
            Preferences store(file);
            long n = RoundOf(store.GetString("Progress").value_or(""));
            // _exit leaves without running the exit handlers copied from the parent. Status 3
            // means the stored text was not a payload, and 4 below means that a save was refused.
            if (n < 0) ::_exit(3);
            // Atomic because in the background variant the callback need not run on the thread
            // that loops here.
            std::atomic<bool> signalled = false;
            for (;;) {
                // Counting goes on from the stored round, so rounds grow across kills and the
                // parent can compare them.
                store.SetString("Progress", Payload(++n));
                if (!save(store, [&] {
                        // Only the first finished save sends the byte. The parent closes its end
                        // after reading it, and another write would then raise SIGPIPE.
                        if (!signalled.exchange(true)) (void)!::write(ready[1], "x", 1);
                    }))
                    ::_exit(4);
            }
        }
        ::close(ready[1]);
        char byte;
        // The parent has closed its own copy of the write end, so if the child exits early this
        // read returns 0 instead of blocking.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the writer started";
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);

        const std::string text = ReadFile(file);
        nlohmann::json json;
        ASSERT_NO_THROW(json = nlohmann::json::parse(text)) << "kill " << kill << " left: " << text.substr(0, 80);
        ASSERT_TRUE(json.contains("Progress") && json["Progress"].is_string()) << "kill " << kill;
        const long round = RoundOf(json["Progress"].get<std::string>());
        // One comparison catches both failures: a torn payload gives -1, below any lastRound, and
        // a stale one gives a smaller round.
        ASSERT_GE(round, lastRound) << "kill " << kill << ": the file holds a value that was written, not older";
        lastRound = round;
    }
    // Each of the 200 kills follows at least one finished save, and each save is at least one
    // round above the stored one, so counting from 0 gives 200 or more.
    EXPECT_GE(lastRound, 200) << "every save that finished before a kill stayed";
}

TEST(PreferencesCrash, KilledWriterAlwaysLeavesAWholeFile) { KillAWriterAtRandomMoments(saveNow); }

TEST(ConcurrentPreferencesCrash, KilledBackgroundWriterAlwaysLeavesAWholeFile) {
    KillAWriterAtRandomMoments(saveInBackground);
}

// A level completed, its save reported on disk, and the game killed at once while it goes on
// saving other things: the next start finds that level, every time.
TEST(ConcurrentPreferencesCrash, ALevelReportedSavedSurvivesAKillRightAfter) {
    TempDir dir;
    const auto file = dir / "preferences.json";
    for (int level = 1; level <= 40; ++level) {
        int saved[2];
        ASSERT_EQ(::pipe(saved), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(saved[0]);
            Preferences store(file);
            // Doubled braces are literal braces to fmt, so level 3 gives
            // {"levelsCompleted":3,"rated":false}.
            store.SetString("GameSave", fmt::format(R"({{"levelsCompleted":{0},"rated":false}})", level));
            store.SaveInBackground([&](bool written, const std::string&) {
                if (written) (void)!::write(saved[1], "x", 1);
            });
            for (int volume = 0;; ++volume) {  // the player goes on changing other settings
                store.SetString("Volume", std::to_string(volume % 100));
                store.SaveInBackground();
            }
        }
        ::close(saved[1]);
        char byte;
        ASSERT_EQ(::read(saved[0], &byte, 1), 1) << "level " << level << " was reported saved";
        ::kill(child, SIGKILL);
        ::close(saved[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        LogCapture log;
        const Preferences next(file);
        // A damaged file would be moved aside with an error line when the store opens, so an empty
        // log means the file was read whole.
        ASSERT_TRUE(log.Texts(LogLevel::Error).empty()) << "kill " << level << " left a damaged file";
        EXPECT_EQ(next.GetString("GameSave"), fmt::format(R"({{"levelsCompleted":{0},"rated":false}})", level));
    }
}

// Saves handed to the writer reach the file, a save made now is never overtaken by an older one on
// its way, and a background save that fails says so from the writer.
TEST(ConcurrentPreferences, BackgroundSavesReachTheFileInOrderAndFailuresSaySo) {
    TempDir dir;
    const auto file = dir / "preferences.json";
    {
        Preferences store(file);
        for (int n = 0; n < 100; ++n) {
            store.SetString("GameSave", std::to_string(n));
            ASSERT_TRUE(store.SaveInBackground());
        }
        store.SetString("Volume", "0.5");
        // Up to 100 earlier saves may still be on their way. If one of them landed after this
        // save, the file would hold a lower number than 99.
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(Preferences(file).GetString("GameSave"), "99") << "all of it, now";
        store.SetString("GameSave", "last");
        ASSERT_TRUE(store.SaveInBackground());
    }
    EXPECT_EQ(Preferences(file).GetString("GameSave"), "last") << "a store closing waits for its saves";

    dir.Write("blocker", "a file where the folder should be");
    LogCapture log;
    Preferences blocked(dir / "blocker/preferences.json");
    blocked.SetString("GameSave", "{}");
    // Starts as true so that a callback that never runs fails the check below, just as a wrong
    // result would.
    bool reported = true;
    EXPECT_TRUE(blocked.SaveInBackground([&](bool written, const std::string&) { reported = written; }))
        << "handed over";
    // The callback writes reported through a reference, so it has to be finished before the
    // variable is read.
    blocked.WaitForSaves();
    EXPECT_FALSE(reported);
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Preferences not saved to"));
    EXPECT_EQ(blocked.GetString("GameSave"), "{}");
}

}  // namespace
