#include "Engine/Assets/Preferences.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "Engine/Assets/AtomicFile.h"
#include "Engine/Core/Log.h"

namespace Engine {
namespace fs = std::filesystem;

namespace {

struct SharedStore {
    std::optional<fs::path> directory;
    std::unique_ptr<Preferences> store;
};

SharedStore& SharedState() {
    static SharedStore shared;
    return shared;
}

std::string ErrnoText(int error) { return std::strerror(error); }

// The first of "<file>.unreadable", "<file>.unreadable.1", ... that does not exist.
fs::path AsideName(const fs::path& file) {
    fs::path aside = file;
    aside += ".unreadable";
    std::error_code error;
    for (int n = 1; fs::exists(aside, error) && !error; ++n) {
        aside = file;
        aside += fmt::format(".unreadable.{0}", n);
    }
    return aside;
}

}  // namespace

Preferences::Preferences(fs::path file) : file(std::move(file)) { Open(); }

void Preferences::Open() {
    std::error_code error;
    if (!fs::exists(file, error) && !error) return;  // a first start: nothing stored yet

    std::string problem;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = ErrnoText(errno);
    } else {
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) {
            problem = "read error";
        } else {
            try {
                const auto json = nlohmann::json::parse(text);
                if (!json.is_object()) throw std::runtime_error("not a JSON object");
                for (const auto& [key, value] : json.items()) {
                    if (!value.is_string()) throw std::runtime_error(fmt::format("the value of \"{0}\" is not text", key));
                    values.emplace(key, value.get<std::string>());
                }
            } catch (const std::exception& failure) {
                values.clear();
                problem = failure.what();
            }
        }
    }
    if (problem.empty()) return;

    in.close();
    const fs::path aside = AsideName(file);
    fs::rename(file, aside, error);
    if (error) {
        saveRefused = true;
        Log::Error(fmt::format(
            "Preferences file \"{0}\" could not be read ({1}) nor moved aside to \"{2}\" ({3}); starting with empty "
            "preferences and leaving the file untouched",
            file.string(), problem, aside.string(), error.message()));
        return;
    }
    SyncDirectory(file.parent_path().empty() ? fs::path(".") : file.parent_path());
    Log::Error(fmt::format("Preferences file \"{0}\" could not be read ({1}); kept it as \"{2}\" and started with "
                           "empty preferences",
                           file.string(), problem, aside.string()));
}

std::optional<std::string> Preferences::GetString(std::string_view key) const {
    const auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

void Preferences::SetString(std::string_view key, std::string value) {
    values.insert_or_assign(std::string(key), std::move(value));
}

void Preferences::DeleteKey(std::string_view key) {
    if (const auto it = values.find(key); it != values.end()) values.erase(it);
}

bool Preferences::Save() {
    auto fail = [&](const std::string& why) {
        Log::Error(fmt::format("Preferences not saved to \"{0}\": {1}", file.string(), why));
        return false;
    };
    if (saveRefused) return fail("the unreadable file there could not be moved aside");

    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : values) json[key] = value;
    std::string text;
    try {
        text = json.dump() + "\n";
    } catch (const nlohmann::json::exception& error) {
        return fail(error.what());  // a value that is not UTF-8 text
    }

    std::string failure;
    if (!WriteFileAtomically(file, text, failure)) return fail(failure);
    return true;
}

Preferences& Preferences::Shared() {
    SharedStore& shared = SharedState();
    if (!shared.store) shared.store = std::make_unique<Preferences>(DataDirectory() / FileName);
    return *shared.store;
}

void Preferences::SetDataDirectory(fs::path directory) {
    SharedStore& shared = SharedState();
    shared.directory = std::move(directory);
    shared.store.reset();
}

fs::path Preferences::DataDirectory() {
    const SharedStore& shared = SharedState();
    return shared.directory ? *shared.directory : DefaultDataDirectory();
}

fs::path Preferences::DefaultDataDirectory() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return fs::path(xdg) / "linkpaint";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) home = user->pw_dir;
    }
    return fs::path(home ? home : ".") / ".local" / "share" / "linkpaint";
}

}  // namespace Engine
