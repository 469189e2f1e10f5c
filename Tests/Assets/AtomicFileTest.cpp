// Whole-file writes (stored preferences, board records) against what may already lie beside the
// file: whatever is there, the text lands in the file itself, and nothing there is followed or reused.
#include "Engine/Assets/AtomicFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <set>
#include <string>

#include "Engine/Assets/Preferences.h"
#include "Engine/Core/Log.h"
#include "Tests/Assets/TestContent.h"

using namespace Engine;
using AssetsTest::InAChild;
using AssetsTest::ReadFile;
using AssetsTest::TempDir;
namespace fs = std::filesystem;

namespace {

// The names in a folder.
std::set<std::string> Names(const fs::path& folder) {
    // The iterator goes through one level only and gives its entries in no fixed order. Collecting
    // them in a set lets a test compare a whole folder with a literal list, where an extra file
    // fails as surely as a missing one.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Something planted at the name the temporary file used to have, "<file>.tmp".
struct Plant {
    // Becomes part of the test's name, so it holds letters only.
    const char* name;
    // Runs before the write. The first path is where the plant goes, the second a folder apart
    // from the one written to, in which a followed link would leave its mark.
    std::function<void(const fs::path& at, const fs::path& outside)> place;
    // "" when the plant and what lies outside the folder are as they were.
    std::function<std::string(const fs::path& at, const fs::path& outside)> left;
};

// Something that writes text as the whole of a file.
struct Writer {
    // Joined in front of the plant's name to tell the instantiated tests apart.
    const char* name;
    // Returns whether the write was reported as done; the test then judges the file on disk for
    // itself.
    std::function<bool(const fs::path& file, const std::string& text)> write;
};

// One pairing of a writer with a plant, held by value, so it does not depend on the loop variables
// it was built from.
struct Case {
    Writer writer;
    Plant plant;
};

// Found by GoogleTest through the argument's namespace. Without it a failing parameter would be
// printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.writer.name << "/" << c.plant.name; }

// A link whose target exists. Opening the planted name for writing would go through to the victim
// and replace "theirs".
const Plant linkToAFile{"LinkToAFileOutside",
                        [](const auto& at, const auto& outside) {
                            std::ofstream(outside / "victim") << "theirs";
                            // Open to every user, so a write through the link would succeed and
                            // show up. With tighter permissions the child could be refused, and
                            // the test would pass for the wrong reason.
                            fs::permissions(outside / "victim", fs::perms::all);
                            fs::create_symlink(outside / "victim", at);
                        },
                        [](const auto& at, const auto& outside) -> std::string {
                            // is_symlink looks at the link itself, not its target, so a link
                            // replaced by a plain file is noticed even when the victim is
                            // untouched.
                            if (!fs::is_symlink(at)) return "the link is gone";
                            return ReadFile(outside / "victim") == "theirs" ? "" : "wrote through the link";
                        }};
// A dangling link. An open that creates missing files would make "made" in the outside folder, so
// the check is that this file still does not exist.
const Plant linkToNothing{"LinkToNothingOutside",
                          [](const auto& at, const auto& outside) { fs::create_symlink(outside / "made", at); },
                          [](const auto& at, const auto& outside) -> std::string {
                              if (!fs::is_symlink(at)) return "the link is gone";
                              return fs::exists(outside / "made") ? "made a file outside through the link" : "";
                          }};
// A plain file with content of its own. A writer that truncated it, or renamed it into place,
// would change or remove the text "left".
const Plant fileLeft{
    "FileLeftThere",
    [](const auto& at, const auto&) {
        std::ofstream(at) << "left";
        fs::permissions(at, fs::perms::all);
    },
    [](const auto& at, const auto&) -> std::string { return ReadFile(at) == "left" ? "" : "reused the file"; }};
// A pipe in place of a file. Opening it for writing blocks until something reads, and nothing here
// does.
const Plant fifo{"Fifo",
                 [](const auto& at, const auto&) {
                     ::mkfifo(at.c_str(), 0666);
                     // The mode given to mkfifo is cut down by the process's umask; setting the
                     // permissions afterwards is not.
                     fs::permissions(at, fs::perms::all);
                 },
                 [](const auto& at, const auto&) -> std::string { return fs::is_fifo(at) ? "" : "the FIFO is gone"; }};

// Calls the function directly. The failure text is dropped, since only the result matters to the
// planted cases.
const Writer atomicWrite{"AtomicWrite", [](const fs::path& file, const std::string& text) {
                             std::string failure;
                             return WriteFileAtomically(file, text, failure);
                         }};
// Reaches the disk through the preference store. The text argument goes unused because the store
// composes its own; it sets the one key whose written form equals the text the test expects.
const Writer preferencesSave{"PreferencesSave", [](const fs::path& file, const std::string&) {
                                 LogCapture log;
                                 Preferences store(file);
                                 store.SetString("GameSave", "{}");
                                 return store.Save();
                             }};

struct PlantedTemporary : ::testing::TestWithParam<Case> {};

// The plant is placed first, the write runs in a child, and the parent then inspects both folders.
// The stored file must be right and the plant unchanged, since either could hold without the
// other.
TEST_P(PlantedTemporary, IsNeitherFollowedNorReused) {
    const Case& c = GetParam();
    TempDir folder, outside;
    fs::permissions(folder.Path(), fs::perms::all);  // the writer runs as a player, not the superuser
    fs::permissions(outside.Path(), fs::perms::all);
    const fs::path file = folder / "preferences.json";
    fs::path planted = file;
    // += appends to the last name, giving "preferences.json.tmp"; /= would have added a folder
    // level.
    planted += ".tmp";
    c.plant.place(planted, outside.Path());
    // Both writers must produce exactly this, final line break included, so one comparison serves
    // them all.
    const std::string text = R"({"GameSave":"{}"})"
                             "\n";
    // In a child: a writer that opens the FIFO waits for a reader for ever.
    EXPECT_EQ(InAChild([&] { return c.writer.write(file, text) ? "" : "the write failed"; }), "");
    // Checked apart from the content, because reading follows links and would find the right text
    // through one.
    EXPECT_FALSE(fs::is_symlink(file)) << "the stored file is no link";
    EXPECT_EQ(ReadFile(file), text);
    EXPECT_EQ(c.plant.left(planted, outside.Path()), "");
    // Exactly two names may remain, the written file and the plant. A temporary file under another
    // name would appear here as a third.
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"preferences.json", "preferences.json.tmp"}))
        << "no temporary file stays";
}

// Two writers by four plants make eight cases.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const Writer& writer : {atomicWrite, preferencesSave})
        for (const Plant& plant : {linkToAFile, linkToNothing, fileLeft, fifo}) cases.push_back({writer, plant});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Writers, PlantedTemporary, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the parts are joined without the slash that PrintTo uses,
                             // as in "AtomicWriteFifo".
                             return std::string(info.param.writer.name) + info.param.plant.name;
                         });

TEST(AtomicFile, EveryWriteMakesItsOwnTemporaryFileAndAFailedOneLeavesNoneBehind) {
    TempDir folder;
    std::string failure;
    // The second and third rounds replace an existing file, which the first does not. A temporary
    // file left by one round would stay visible in the listing below.
    for (const char* text : {"one", "two", "three"})
        ASSERT_TRUE(WriteFileAtomically(folder / "Board.json", text, failure));
    EXPECT_EQ(ReadFile(folder / "Board.json"), "three");
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"Board.json"}));

    fs::create_directories(folder / "Blocked.json");  // a folder where the file goes: the rename fails
    // The failure comes at the last step, when the text has already been written beside the
    // target. The listing after it shows that the temporary file was removed and the blocking
    // folder kept.
    EXPECT_FALSE(WriteFileAtomically(folder / "Blocked.json", "text", failure));
    EXPECT_THAT(failure, ::testing::HasSubstr("could not replace the file"));
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"Board.json", "Blocked.json"}));
}

}  // namespace
