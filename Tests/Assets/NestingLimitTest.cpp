// JSON nested past the limit, in every reader of the engine: refused with the file and the place,
// never a stack overflow, and a stored file that holds it is kept aside like any damaged store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Assets/Json.h"
#include "Engine/Assets/ObjectTree.h"
#include "Engine/Assets/Prefab.h"
#include "Engine/Assets/Preferences.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Assets/Scene.h"
#include "Engine/Core/Log.h"
#include "Tests/Assets/TestContent.h"

using namespace Engine;
using namespace AssetsTest;
using ::testing::HasSubstr;

namespace {

// Far past the limit, and past the depth at which walking the value used to overflow the stack.
constexpr int HostileDepth = 100'000;

// One way of nesting: what opens and closes a level, around a leaf.
struct Nesting {
    // Names the style in test names and failure messages.
    const char* name;
    const char* open;
    const char* close;
    const char* leaf;

    // Repeats the opening text, puts the leaf in the middle and closes each level again, so depth
    // 2 with arrays gives "[[1]]". Depth counts repetitions: an opening text that holds both an
    // object and an array adds two JSON levels each time.
    std::string Text(int depth) const {
        std::string text;
        // The final length is known, so long texts are built without growing the buffer on the
        // way.
        text.reserve(depth * (std::strlen(open) + std::strlen(close)) + std::strlen(leaf));
        for (int i = 0; i < depth; ++i) text += open;
        text += leaf;
        for (int i = 0; i < depth; ++i) text += close;
        return text;
    }
};

const Nesting arrays{"Arrays", "[", "]", "1"};
const Nesting objects{"Objects", R"({"a":)", "}", "1"};
// Objects inside objects as a prefab or a scene describes them: an object tree.
const Nesting children{"Children", R"({"name":"Child","children":[)", "]}", R"({"name":"Leaf"})"};

TEST(JsonNesting, TheLimitItselfParsesAndOneLevelMoreIsRefusedAtItsPlace) {
    for (const Nesting& nesting : {arrays, objects}) {
        // Exactly at the limit nothing may be thrown, which together with the case below fixes the
        // limit to the level.
        EXPECT_NO_THROW(ParseJson(nesting.Text(MaxJsonDepth))) << nesting.name;
        try {
            ParseJson("{\"deep\":\n  " + nesting.Text(MaxJsonDepth), "Records/Deep.json");
            ADD_FAILURE() << nesting.name << ": parsed";
        } catch (const ContentError& error) {
            // The outer object uses level 1, so the nesting's last opening is the one too many.
            // With 256 levels that is column 3 + 255 = 258 for arrays, and 3 + 255 * 5 = 1278 for
            // objects, whose opening text has five characters.
            const int column = 3 + (MaxJsonDepth - 1) * static_cast<int>(std::strlen(nesting.open));
            EXPECT_EQ(std::string(error.what()),
                      "Records/Deep.json: not valid JSON: arrays and objects nested deeper than 256 levels at line 2, "
                      "column " +
                          std::to_string(column))
                << nesting.name << ": the file, then the bracket that opens the level past the limit";
        }
    }
    // The escaped quote does not end the string, so the brackets after it are text as well and
    // leave the depth at 1.
    EXPECT_EQ(ParseJson(R"(["[[[[{{{{\"]]]"])")[0], "[[[[{{{{\"]]]") << "brackets in strings are text";
    // Here the string is a single backslash and its quote does close it. Were that quote taken as
    // escaped, the 256 arrays after it would count as text and the depth would be missed.
    EXPECT_THROW(ParseJson(R"(["\\",)" + arrays.Text(MaxJsonDepth) + "]"), ContentError)
        << "a string that ends in an escaped backslash ends there";
    // This variant reports the same refusal through its return value and throws nothing.
    EXPECT_TRUE(ParseJsonOrDiscarded(arrays.Text(MaxJsonDepth + 1)).is_discarded());
    // An ordinary syntax error keeps the parser's own message and is not mistaken for nesting.
    EXPECT_THAT([] { ParseJson("[1,"); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("not valid JSON: parse error")));
}

TEST(JsonNesting, TheObjectTreeReaderRefusesADeeperTreeMadeInCode) {
    // Built level by level, as no parser would let it through; the reader recurses per object.
    Json object = Json::object();
    // Works from the innermost object outwards, putting the tree so far into a new parent each
    // round. The moves are essential: a copy would go through the whole depth every time.
    for (int i = 0; i < HostileDepth; ++i) {
        Json parent = Json::object();
        parent["children"] = Json::array();
        parent["children"].push_back(std::move(object));
        object = std::move(parent);
    }
    Json tree = Json::object();
    tree["objects"] = Json::array();
    tree["objects"].push_back(std::move(object));
    // Declared outside the lambda, so the root object stays owned here when the build throws part
    // way.
    std::unique_ptr<GameObject> root;
    detail::ObjectTreeReader reader(AssetFile{"Deep", "Deep", "Deep.json", {}}, false);
    const auto build = [&] {
        reader.Build(
            tree,
            [&](std::string name) -> GameObject& {
                root = GameObject::CreateTemplate(std::move(name));
                return *root;
            },
            "Root");
    };
    // The limit counts objects, and each one takes two JSON levels, itself and its "children"
    // array, so 128 objects correspond to the parser's 256 levels. The objects have no names, and
    // the path shows them as GameObject.
    EXPECT_THAT(build, ::testing::ThrowsMessage<ContentError>(
                           ::testing::AllOf(HasSubstr("Deep.json: object \"Root/GameObject/GameObject"),
                                            HasSubstr("\": objects nested deeper than 128 levels"))));
}

// A reader given text with a hostile value inside: it returns the error it reported.
struct Reader {
    const char* name;
    // Returns a word such as "loaded" or "read" when no error came, which does not match the
    // expected message, so an accepted file fails the test.
    std::function<std::string(const TempDir& dir, const std::string& deep)> read;
    const char* file;  // what the message must name
};

struct Case {
    Reader reader;
    Nesting nesting;
};

// Gives a failing parameter in readable form, such as "Prefab/Arrays".
void PrintTo(const Case& c, std::ostream* os) { *os << c.reader.name << "/" << c.nesting.name; }

// Some readers move the global resource root to their temporary folder; the old one is put back
// after every case. The test components are registered first, so that a prefab's "Marker" is a
// known type.
struct DeepInput : ::testing::TestWithParam<Case> {
    std::filesystem::path previousRoot = Resources::Root();
    DeepInput() { RegisterTestComponents(); }
    ~DeepInput() override { Resources::SetRoot(previousRoot); }
};

TEST_P(DeepInput, IsRefusedWithTheFileAndThePlace) {
    const Case& c = GetParam();
    TempDir dir;
    const std::string error = c.reader.read(dir, c.nesting.Text(HostileDepth));
    EXPECT_THAT(error, HasSubstr(c.reader.file));
    EXPECT_THAT(error, HasSubstr("not valid JSON: arrays and objects nested deeper than 256 levels at line 1, column"));
}

// The one error line a load wrote, after checking that nothing loaded.
template <class T>
std::string LoadedContent(const TempDir& dir, const std::string& path, const std::string& text) {
    // The file has to exist and the root to point to its folder before the load. Loading reports a
    // bad file by a null result and a log line, not by throwing, so the log is captured around it.
    dir.Write(path + ".json", text);
    Resources::SetRoot(dir.Path());
    LogCapture log;
    if (Resources::Load<T>(path) != nullptr) return "loaded";
    const auto errors = log.Texts(LogLevel::Error);
    // Exactly one line is expected. With none or several the count is returned instead, which
    // fails the comparison and shows what happened.
    return errors.size() == 1 ? errors[0] : fmt::format("{0} error lines", errors.size());
}

const Reader recordText{"RecordText",
                        [](const TempDir&, const std::string& deep) {
                            // Parsing text directly throws, so the message comes from the
                            // exception and not from the log.
                            try {
                                FromJsonText<Part>(R"({"label":"lid","weight":)" + deep + "}");
                            } catch (const ContentError& error) {
                                return std::string(error.what());
                            }
                            return std::string("read");
                        },
                        ""};
const Reader contentRecord{"ContentRecord",
                           [](const TempDir& dir, const std::string& deep) {
                               // The nesting stands where a number belongs, and the message must
                               // be about the depth, not the type.
                               return LoadedContent<Crate>(dir, "Records/Deep", R"({"count":)" + deep + "}");
                           },
                           "Records/Deep.json: "};
const Reader prefab{"Prefab",
                    [](const TempDir& dir, const std::string& deep) {
                        // The nesting appears twice, as a component's field value and as a child
                        // object, and the first is already enough for a refusal.
                        return LoadedContent<Prefab>(
                            dir, "Prefabs/Deep",
                            R"({"objects":[{"name":"Root","components":[{"type":"Marker","fields":{"value":)" + deep +
                                R"(}}],"children":[)" + deep + "]}]}");
                    },
                    "Prefabs/Deep.json: "};
const Reader scene{"Scene",
                   [](const TempDir& dir, const std::string& deep) {
                       // Stands in the list of root objects, where the object tree reader would
                       // otherwise recurse into it.
                       return LoadedContent<Scene>(dir, "Scenes/Deep", R"({"objects":[)" + deep + "]}");
                   },
                   "Scenes/Deep.json: "};
// A store file nested too deep is damaged like any other: kept aside byte for byte, the store empty.
const Reader storeFile{"StoreFile",
                       [](const TempDir& dir, const std::string& deep) {
                           // The first key is valid by itself. Finding it in the store afterwards
                           // would mean that part of a damaged file had been taken over.
                           const std::string text = R"({"GameSave":"{}","Deep":)" + deep + "}";
                           dir.Write("preferences.json", text);
                           LogCapture log;
                           // The store reads its file on construction, so the log capture and the
                           // file must both be there before it.
                           Preferences store(dir / "preferences.json");
                           if (store.HasKey("GameSave")) return std::string("read");
                           // Compares the whole text, so a shortened or rewritten copy does not
                           // count as kept.
                           if (ReadFile(dir / "preferences.json.unreadable") != text) return std::string("not kept");
                           const auto errors = log.Texts(LogLevel::Error);
                           return errors.size() == 1 ? errors[0] : fmt::format("{0} error lines", errors.size());
                       },
                       "preferences.json.unreadable"};

// Five readers by three nestings make fifteen cases, so each reader also meets nesting that is not
// of the shape it expects.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const Reader& reader : {recordText, contentRecord, prefab, scene, storeFile})
        for (const Nesting& nesting : {arrays, objects, children}) cases.push_back({reader, nesting});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Readers, DeepInput, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Joined without a separator, since GoogleTest does not accept a
                             // slash here: "StoreFileChildren".
                             return std::string(info.param.reader.name) + info.param.nesting.name;
                         });

}  // namespace
