/*
 * Checks how Resources turns paths into typed assets: reading fields, keeping defaults, sharing
 * through the cache, listing folders in natural order and refusing bad content or paths outside
 * the root. Root and cache belong to the whole process, so the tests put the root back afterwards,
 * and the one that counts cached assets empties the cache first. A missing asset asked for
 * directly gives null in silence, while bad content, or a reference to something missing, gives
 * null with one error line and is not cached. The bad cases form a table that a single
 * parameterised test runs through.
 */
#include "Engine/Assets/Resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Assets/AudioClip.h"
#include "Engine/Assets/Prefab.h"
#include "Engine/Assets/Scene.h"
#include "Engine/Assets/Sprite.h"
#include "Engine/Core/Log.h"
#include "Tests/Assets/TestContent.h"

using namespace Engine;
using namespace AssetsTest;
using ::testing::HasSubstr;

namespace {

struct Content : ::testing::Test {
    std::filesystem::path previousRoot = Resources::Root();
    Content() {
        // Prefab files name their component types, and a type that is not registered makes the
        // load fail as unknown.
        RegisterTestComponents();
        Resources::SetRoot(FixtureRoot());
    }
    ~Content() override { Resources::SetRoot(previousRoot); }
};

TEST_F(Content, RecordReadsEveryFieldKindAndItsReferences) {
    const auto crate = Resources::Load<Crate>("Records/Full");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->Name(), "Full");
    EXPECT_EQ(crate->Path(), "Records/Full");
    EXPECT_EQ(crate->count, 7);
    EXPECT_EQ(crate->label, "big");
    EXPECT_FLOAT_EQ(crate->ratio, 0.25f);
    EXPECT_TRUE(crate->sealed);
    EXPECT_EQ(crate->kind, Kind::Metal);
    EXPECT_EQ(crate->tint, (Color{1, 0.5f, 0, 1}));
    // Stops here on a wrong size, since the lines below would otherwise index past the end.
    ASSERT_EQ(crate->parts.size(), 2u);
    EXPECT_EQ(crate->parts[0].label, "lid");
    EXPECT_FLOAT_EQ(crate->parts[0].weight, 2);
    EXPECT_FLOAT_EQ(crate->parts[1].weight, 1) << "a missing member of a nested record keeps its default";
    EXPECT_EQ(crate->note, "fragile");
    ASSERT_NE(crate->sprite, nullptr);
    EXPECT_EQ(crate->sprite->Path(), "Sprites/Dot");
    // Loading the path again returns the cached object, so equal pointers show that the reference
    // went through the same cache.
    EXPECT_EQ(crate->next, Resources::Load<Crate>("Records/Partial"));
    EXPECT_EQ(crate->curve.Keys().size(), 3u) << "a curve field given as the path of a curve asset";
}

TEST_F(Content, MissingMembersKeepTheConstructorDefaults) {
    const auto crate = Resources::Load<Crate>("Records/Partial");
    ASSERT_NE(crate, nullptr);
    // The expected defaults come from a new Crate, so changing a default there needs no change
    // here. Only count is compared with a value from the file.
    const Crate fresh;
    EXPECT_EQ(crate->count, 5);
    EXPECT_EQ(crate->label, fresh.label);
    // Exact comparison is fine for this float because neither side was parsed or calculated.
    EXPECT_EQ(crate->ratio, fresh.ratio);
    EXPECT_EQ(crate->kind, fresh.kind);
    EXPECT_EQ(crate->tint, fresh.tint);
    EXPECT_TRUE(crate->parts.empty());
    EXPECT_FALSE(crate->note.has_value());
    EXPECT_EQ(crate->sprite, nullptr);
    EXPECT_EQ(crate->next, nullptr);
}

TEST_F(Content, LoadsOfOnePathShareOneObjectUntilTheCacheIsDropped) {
    const auto first = Resources::Load<Crate>("Records/Partial");
    EXPECT_EQ(first, Resources::Load<Crate>("Records/Partial"));
    // The empty part and the "." drop out, which leaves Records/Partial as the key.
    EXPECT_EQ(first, Resources::Load<Crate>("Records//./Partial")) << "one asset per normalised path";
    EXPECT_EQ(Resources::Load<Crate>("Records/Full")->sprite, Resources::Load<Crate>("Records/SameSprite")->sprite)
        << "two records referring to one sprite share it";

    Resources::UnloadAll();
    const auto reloaded = Resources::Load<Crate>("Records/Partial");
    // first still holds the old object, so its address cannot be reused and different pointers do
    // mean a second load.
    EXPECT_NE(reloaded, first);
    EXPECT_EQ(first->count, 5) << "an asset in use outlives the cache";
}

TEST_F(Content, MissingAssetIsNoneAndSaysNothing) {
    LogCapture log;
    EXPECT_EQ(Resources::Load<Crate>("Records/Nothing"), nullptr);
    EXPECT_EQ(Resources::Load<Crate>("Records"), nullptr) << "a folder is no asset";
    // The asset type decides the extension: this path exists as .json for a Crate, but a Sprite
    // looks for .png.
    EXPECT_EQ(Resources::Load<Sprite>("Records/Partial"), nullptr) << "no .png of that name";
    // All levels are checked, not just errors, so a warning would fail this too.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(Content, LoadAllGoesByPathWithNumbersInOrderAndSkipsWhatIsNotContent) {
    LogCapture log;
    const auto crates = Resources::LoadAll<Crate>("Order");
    std::vector<std::string> paths;
    for (const auto& crate : crates) paths.push_back(crate->Path());
    // Comparing plain characters would put Item 10 before Item 2. The subfolder comes last because
    // "Sub" sorts after "Item", whatever number follows.
    EXPECT_THAT(paths, ::testing::ElementsAre("Order/Item 1", "Order/Item 2", "Order/Item 10", "Order/Sub/Item 3"));
    // Taken before LoadAll runs again below, because a broken file is not cached and would be
    // reported a second time.
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << "the broken file is reported and left out; the others still load";
    EXPECT_THAT(errors[0], HasSubstr("Order/Broken.json: not valid JSON"));

    EXPECT_EQ(Resources::LoadAll<Crate>("Order")[0], crates[0]) << "LoadAll shares the cached assets";
    EXPECT_TRUE(Resources::LoadAll<Crate>("No/Such/Folder").empty());
}

TEST(ResourcePaths, NaturalOrderComparesDigitRunsByValue) {
    // Each neighbouring pair settles one rule. 007 and 7 have the same value, so the one with more
    // leading zeros goes first and the two never tie; 10 comes before 10a because it is a prefix
    // of it; "Board 10b" comes before "Boards" because a space sorts below 's'; and capitals come
    // before small letters.
    const std::vector<std::string> sorted{"Board 1",   "Board 2",   "Board 007", "Board 7", "Board 10",
                                          "Board 10a", "Board 10b", "Boards",    "board 1"};
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        EXPECT_TRUE(Resources::NaturalLess(sorted[i], sorted[i + 1])) << sorted[i] << " < " << sorted[i + 1];
        // Sorting needs a strict order, so the reverse of each pair must be false, and so must
        // comparing a name with itself.
        EXPECT_FALSE(Resources::NaturalLess(sorted[i + 1], sorted[i])) << sorted[i + 1] << " < " << sorted[i];
    }
    EXPECT_FALSE(Resources::NaturalLess("Board 7", "Board 7"));
}

// Every kind of bad content: one error line naming the file (and field), no asset, nothing cached.
struct BadCase {
    const char* name;
    // Returning just a bool hides the asset type, so crates, prefabs, scenes, sprites and sounds
    // fit in one table.
    std::function<bool()> load;  // true when an asset came back
    // Every piece must occur in the one error line; a message is split where the text between its
    // pieces is left open.
    std::vector<std::string> message;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// Content already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
struct BadContent : Content, ::testing::WithParamInterface<BadCase> {};

TEST_P(BadContent, FailsWithOneMessageAndLeavesNothingHalfLoaded) {
    const BadCase& bad = GetParam();
    // The second attempt finds what the first may have left behind: a cached half-loaded asset
    // would come back as a success, and a remembered failure might log nothing.
    for (int attempt = 0; attempt < 2; ++attempt) {
        LogCapture log;
        EXPECT_FALSE(bad.load()) << "attempt " << attempt;
        const auto errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << "attempt " << attempt << ": one message, again on the next try";
        for (const std::string& part : bad.message) EXPECT_THAT(errors[0], HasSubstr(part));
    }
}

template <class T>
std::function<bool()> Loading(const char* path) {
    // Nothing is loaded while the table is built; that waits until the test calls the function,
    // after the fixture has set the root. Only the pointer is captured, so path must outlive the
    // function, as a string literal does.
    return [path] { return Resources::Load<T>(path) != nullptr; };
}

// An error found behind a reference keeps the whole trail, outer file and field first:
// Bad/NestedBad.json, its field "next", then the message of Bad/WrongType.json. A circular
// reference is reported against the file that was asked for, with a chain that ends where it
// began. In prefabs and scenes the object and component are named before the field. Paths that are
// absolute or leave the root are refused both as references and when asked for directly.
INSTANTIATE_TEST_SUITE_P(
    Assets, BadContent,
    ::testing::Values(
        BadCase{"NotJson", Loading<Crate>("Bad/NotJson"), {"Bad/NotJson.json: not valid JSON", "line 1"}},
        BadCase{"WrongType",
                Loading<Crate>("Bad/WrongType"),
                {"Bad/WrongType.json: field \"count\": expected an integer, got a string \"three\""}},
        BadCase{"WrongTypeDeepDown",
                Loading<Crate>("Bad/WrongNested"),
                {"Bad/WrongNested.json: field \"parts[1].weight\": expected a number"}},
        BadCase{"OutOfRange", Loading<Crate>("Bad/TooBig"), {"Bad/TooBig.json: field \"count\"", "out of range"}},
        BadCase{"AssetReferenceToNothing",
                Loading<Crate>("Bad/DanglingAsset"),
                {"Bad/DanglingAsset.json: field \"sprite\": no Sprite at \"Sprites/Nope\""}},
        BadCase{"ReferenceLeavingTheRoot",
                Loading<Crate>("Bad/EscapingReference"),
                {"Bad/EscapingReference.json: field \"sprite\"", "\"../Outside/Dot\" leaves the resources root"}},
        BadCase{"AbsoluteReference",
                Loading<Crate>("Bad/AbsoluteReference"),
                {"Bad/AbsoluteReference.json: field \"sprite\"", "\"/etc/passwd\" is absolute"}},
        BadCase{"CircularReference",
                Loading<Crate>("Bad/CycleA"),
                {"Bad/CycleA.json: field \"next\"",
                 "circular reference: Bad/CycleA.json -> Bad/CycleB.json -> "
                 "Bad/CycleA.json"}},
        BadCase{"BadFileBehindAReference",
                Loading<Crate>("Bad/NestedBad"),
                {"Bad/NestedBad.json: field \"next\": Bad/WrongType.json: field \"count\""}},
        BadCase{"UnknownComponentType",
                Loading<Prefab>("Bad/UnknownComponent"),
                {"Bad/UnknownComponent.json: object \"Root\", component 0: unknown component type \"Nope\""}},
        BadCase{"ObjectReferenceToNothing",
                Loading<Prefab>("Bad/DanglingObject"),
                {"Bad/DanglingObject.json: object \"Root\", component \"Spinner\", field \"target\": "
                 "no object at \"Root/Nope\""}},
        BadCase{"ComponentReferenceToAnObjectWithoutIt",
                Loading<Prefab>("Bad/MissingComponent"),
                {"Bad/MissingComponent.json: object \"Root\", component \"Spinner\", field \"marker\": "
                 "\"Root/Hub\" has no Marker"}},
        BadCase{"ComponentFieldOfTheWrongType",
                Loading<Prefab>("Bad/ComponentFieldType"),
                {"Bad/ComponentFieldType.json: object \"Root/Hub\", component \"Spinner\", field \"speed\": "
                 "expected a number, got a string \"fast\""}},
        BadCase{"PrefabAssetLeavingTheRoot",
                Loading<Prefab>("Bad/EscapingPrefabAsset"),
                {"Bad/EscapingPrefabAsset.json: object \"Root\", component \"Spinner\", field \"sprite\"",
                 "leaves the resources root"}},
        BadCase{"PrefabWithTwoRoots", Loading<Prefab>("Bad/TwoRoots"), {"Bad/TwoRoots.json", "exactly one root"}},
        BadCase{"SceneReferenceToNothing",
                Loading<Scene>("Bad/Scene"),
                {"Bad/Scene.json: object \"Camera\", component \"Spinner\", field \"target\": "
                 "no object at \"Board/Nowhere\""}},
        BadCase{"NotAPng", Loading<Sprite>("Bad/NotPng"), {"Bad/NotPng.png: not a PNG image"}},
        BadCase{"SpriteMetadataOutOfRange",
                Loading<Sprite>("Bad/ZeroScale"),
                {"Bad/ZeroScale.png.meta: pixelsPerUnit must be a positive number"}},
        BadCase{"NotAWav", Loading<AudioClip>("Bad/NotWav"), {"Bad/NotWav.wav: not a WAV file"}},
        BadCase{"TopLevelPathWithDotDot", Loading<Crate>("Records/../../Outside"), {"leaves the resources root"}},
        BadCase{"TopLevelAbsolutePath", Loading<Crate>("/etc/passwd"), {"is absolute"}},
        BadCase{"LoadAllOutsideTheRoot",
                [] { return !Resources::LoadAll<Crate>("..").empty(); },
                {"\"..\" leaves the resources root"}}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST_F(Content, FailedLoadsLeaveTheCacheAsItWas) {
    // Assets cached by earlier tests in the same process would otherwise make the count below
    // differ from zero.
    Resources::UnloadAll();
    LogCapture log;
    EXPECT_EQ(Resources::Load<Prefab>("Bad/DanglingObject"), nullptr);
    // This load opens two files that refer to each other, and neither may stay in the cache once
    // the circle is found.
    EXPECT_EQ(Resources::Load<Crate>("Bad/CycleA"), nullptr);
    EXPECT_EQ(Resources::Load<Crate>("Bad/WrongType"), nullptr);
    EXPECT_EQ(Resources::CachedCount(), 0u);
}

TEST(ContentFiles, FixedFileLoadsOnTheNextTry) {
    const auto previous = Resources::Root();
    TempDir root;
    Resources::SetRoot(root.Path());
    root.Write("Records/Box.json", R"({"count": "seven"})");
    {
        LogCapture log;
        EXPECT_EQ(Resources::Load<Crate>("Records/Box"), nullptr);
        EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    }
    // The cache is not emptied in between, so the new text is read only because the failed load
    // left nothing behind.
    root.Write("Records/Box.json", R"({"count": 7})");
    const auto fixed = Resources::Load<Crate>("Records/Box");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->count, 7);
    Resources::SetRoot(previous);
}

TEST(ContentFiles, LinkLeadingOutOfTheRootIsRefused) {
    const auto previous = Resources::Root();
    TempDir outside;
    // The content itself is valid for a Crate, so a refusal can only come from where the file
    // lies.
    outside.Write("Secret.json", R"({"count": 1})");
    TempDir root;
    std::filesystem::create_directories(root / "Records");
    // The path Records/Secret has no ".." in it and looks as if it stays inside the root, so the
    // link has to be followed to find out where it leads.
    std::filesystem::create_symlink(outside / "Secret.json", root / "Records/Secret.json");
    Resources::SetRoot(root.Path());
    LogCapture log;
    EXPECT_EQ(Resources::Load<Crate>("Records/Secret"), nullptr);
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Records/Secret.json: leads out of the resources root"));
    Resources::SetRoot(previous);
}

TEST_F(Content, MisspeltMembersAreWarnedAboutAndTheRestLoads) {
    LogCapture log;
    const auto prefab = Resources::Load<Prefab>("Prefabs/Misspelt");
    ASSERT_NE(prefab, nullptr);
    // ElementsAre fixes both the number and the order of the warnings: the object's own unknown
    // field first, then the one in its component.
    EXPECT_THAT(
        log.Texts(LogLevel::Warning),
        ::testing::ElementsAre(HasSubstr("Prefabs/Misspelt.json: object \"Root\", field \"colour\": no such field"),
                               HasSubstr("Prefabs/Misspelt.json: object \"Root\", component \"Marker\", "
                                         "field \"valeu\": no such field")));
    // An unknown name only warns and the rest of the prefab loads, while a known field with a
    // value of the wrong type fails the whole load.
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

}  // namespace
