// The program's own files from outside, nested far past the JSON limit: the simulated ad network's
// settings (--ads-sim) and recordings (--replay) are refused with their usual message, file and
// place, never a stack overflow.
#include <fstream>
#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "App/InputRecording.h"
#include "Engine/Assets/Errors.h"
#include "MobileAds/AdNetworkSettings.h"
#include "Tests/EndToEnd/Running.h"

namespace EndToEnd {
namespace {

using ::testing::HasSubstr;

constexpr int HostileDepth = 100'000;

std::string Nested(const std::string& open, const std::string& close) {
    std::string text;
    for (int i = 0; i < HostileDepth; ++i) text += open;
    text += "1";
    for (int i = 0; i < HostileDepth; ++i) text += close;
    return text;
}

// Reads file and returns the message it was refused with.
struct Reader {
    const char* name;
    std::function<std::string(const std::string& deep)> text;  // the file around a deep value
    std::function<std::string(const fs::path& file)> read;
    const char* says;
};

const Reader readers[] = {
    {"AdsSimSettings", [](const std::string& deep) { return R"({"fillRate":)" + deep + "}"; },
     [](const fs::path& file) {
         try {
             MobileAds::AdNetworkSettings::ReadFile(file);
         } catch (const Engine::ContentError& error) {
             return std::string(error.what());
         }
         return std::string("read");
     },
     "deep.json: not valid JSON: arrays and objects nested deeper than 256 levels at line 1, column "},
    {"Recording",
     [](const std::string& deep) {
         return "{\"input\":\"linkpaint\",\"version\":1,\"frameTime\":0.01,\"screen\":[540,960]}\n"
                "{\"frame\":1,\"ops\":" +
                deep + "}\n{\"frames\":1}\n";
     },
     [](const fs::path& file) {
         try {
             App::InputReplay replay(file);
         } catch (const App::RecordingError& error) {
             return std::string(error.what());
         }
         return std::string("read");
     },
     "deep.json\", line 2: not a JSON object"},
};

TEST(NestedInput, IsRefusedWithTheFileAndThePlace) {
    for (const Reader& reader : readers) {
        for (const auto& [open, close] : {std::pair{"[", "]"}, std::pair{R"({"a":)", "}"}}) {
            SCOPED_TRACE(std::string(reader.name) + " " + open);
            Scratch scratch;
            std::ofstream(scratch / "deep.json") << reader.text(Nested(open, close));
            EXPECT_THAT(reader.read(scratch / "deep.json"), HasSubstr(reader.says));
        }
    }
}

}  // namespace
}  // namespace EndToEnd
