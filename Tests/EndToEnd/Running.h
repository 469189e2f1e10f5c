#pragma once
// Runs the built program on the game scene, headless, each test with a data folder of its own,
// and reads back what it left: its exit code, its error output, its trace and its stored progress.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace EndToEnd {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// A folder under the system's temporary folder, removed with everything in it.
class Scratch {
public:
    Scratch() {
        std::random_device seed;
        path = fs::temp_directory_path() / fmt::format("linkpaint-e2e-{0}{1}", seed(), seed());
        fs::create_directories(path);
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    fs::path operator/(const std::string& name) const { return path / name; }

    fs::path path;
};

inline std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string Quoted(const std::string& argument) {
    std::string quoted = "'";
    for (const char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct Result {
    int exitCode = -1;
    std::string errors;  // standard error
    std::string output;  // standard output
};

// The longest any one run may take: a run that hangs fails its test (exit code 124) instead of
// holding up the suite.
constexpr int RunSeconds = 600;

// The program with these arguments, its standard output and error kept.
inline Result RunProgram(const std::vector<std::string>& arguments, const Scratch& scratch) {
    std::string command = fmt::format("timeout {0} ", RunSeconds) + Quoted(LINKPAINT_BINARY);
    for (const std::string& argument : arguments) {
        command += ' ';
        command += Quoted(argument);
    }
    const fs::path errors = scratch / "stderr.txt";
    const fs::path output = scratch / "stdout.txt";
    command += " >" + Quoted(output.string()) + " 2>" + Quoted(errors.string());
    const int status = std::system(command.c_str());
    Result result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.errors = ReadFile(errors);
    result.output = ReadFile(output);
    return result;
}

// The trace, one event a line.
inline std::vector<Json> ReadTrace(const fs::path& file) {
    std::vector<Json> events;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const Json event = Json::parse(line, nullptr, false);
        EXPECT_FALSE(event.is_discarded()) << "not JSON: " << line;
        if (!event.is_discarded()) events.push_back(event);
    }
    return events;
}

inline std::vector<Json> EventsOf(const std::vector<Json>& trace, const std::string& name) {
    std::vector<Json> found;
    for (const Json& event : trace)
        if (event.value("event", "") == name) found.push_back(event);
    return found;
}

inline std::vector<int> Numbers(const std::vector<Json>& events, const std::string& member) {
    std::vector<int> values;
    for (const Json& event : events) values.push_back(event.at(member).get<int>());
    return values;
}

// What the game stored under "GameSave", or empty.
inline std::string StoredProgress(const fs::path& dataDir) {
    const Json store = Json::parse(ReadFile(dataDir / "preferences.json"), nullptr, false);
    if (!store.is_object() || !store.contains("GameSave")) return {};
    return store.at("GameSave").get<std::string>();
}

inline void StoreProgress(const fs::path& dataDir, int levelsCompleted, bool rated) {
    fs::create_directories(dataDir);
    const std::string save = fmt::format(R"({{"levelsCompleted":{0},"rated":{1}}})", levelsCompleted, rated);
    std::ofstream(dataDir / "preferences.json") << Json{{"GameSave", save}}.dump();
}

// The authored levels, by their files.
inline int LevelCount() {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(LINKPAINT_RESOURCES) / "Levels"))
        if (entry.path().extension() == ".json") ++count;
    return count;
}

// Warnings and errors the run logged, one a line, for failure messages.
inline std::string LoggedProblems(const std::vector<Json>& trace) {
    std::string text;
    for (const Json& event : EventsOf(trace, "log")) text += event.dump() + "\n";
    return text;
}

}  // namespace EndToEnd
