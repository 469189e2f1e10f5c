/*
 * Keeps text values in a map and stores them in one JSON file. Opening reads the file into the
 * map; a damaged file is renamed aside, while one that cannot be read or moved sets saveRefusal,
 * which TextToSave checks before a save may write. Save writes that text on the calling thread,
 * and SaveInBackground queues it with the writer. The game's single store sits in a function-local
 * static beside an optional directory override, and is created on first use.
 */
#include "Engine/Assets/Preferences.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fmt/format.h>

#include "Engine/Assets/AtomicFile.h"
#include "Engine/Assets/Json.h"
#include "Engine/Core/Log.h"

namespace Engine {
namespace fs = std::filesystem;

namespace {

struct SharedStore {
    // Empty until SetDataDirectory is called; until then DataDirectory falls back to the default.
    std::optional<fs::path> directory;
    std::unique_ptr<Preferences> store;
};

SharedStore& SharedState() {
    static SharedStore shared;
    return shared;
}

std::string ErrnoText(int error) { return std::strerror(error); }

// A store holds a few short records; a file far larger than that is damage, not progress.
constexpr std::size_t MaxStoreBytes = 16 << 20;

// Missing starts an empty store that may save, Unusable an empty one that must not. Read means
// only that the bytes arrived; ReadValues judges them.
enum class StoreFile { Missing, Read, Unusable };

// Reads the store file without ever waiting: a FIFO there has no writer, and a folder or a device
// is no store. Unusable, with why, when the file is there but cannot be read now.
StoreFile ReadStoreFile(const fs::path& file, std::string& text, std::string& why) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return StoreFile::Missing;  // no folder, no store
        why = ErrnoText(errno);
        return StoreFile::Unusable;
    }
    // Closes the descriptor on every return below.
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    // Asks about the open descriptor, not the path, so the answer describes the very file that is
    // read next, even if the path is replaced meanwhile.
    if (::fstat(fd, &status) != 0) {
        why = ErrnoText(errno);
        return StoreFile::Unusable;
    }
    if (!S_ISREG(status.st_mode)) {
        why = S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file";
        return StoreFile::Unusable;
    }
    std::array<char, 64 * 1024> buffer{};
    // Stops at most one buffer past the limit. That excess lets ReadValues recognise the file as
    // too large, without holding all of it in memory.
    while (text.size() <= MaxStoreBytes) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        // A signal interrupted the read before any data arrived, so it is simply tried again.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            why = ErrnoText(errno);
            return StoreFile::Unusable;
        }
        if (count == 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(count));
    }
    return StoreFile::Read;
}

// The first of "<file>.unreadable", "<file>.unreadable.1", ... that does not exist.
fs::path AsideName(const fs::path& file) {
    fs::path aside = file;
    aside += ".unreadable";
    std::error_code error;
    // With ".unreadable" and ".unreadable.1" taken, the second pass yields ".unreadable.2". If the
    // check itself fails, the current candidate is returned and the rename in Open decides.
    for (int n = 1; fs::exists(aside, error) && !error; ++n) {
        aside = file;
        aside += fmt::format(".unreadable.{0}", n);
    }
    return aside;
}

}  // namespace

Preferences::Preferences(fs::path file) : file(std::move(file)) { Open(); }

void Preferences::Open() {
    std::string text;
    std::string why;
    switch (ReadStoreFile(file, text, why)) {
        case StoreFile::Missing: return;  // a first start: nothing stored yet
        case StoreFile::Unusable:
            // Perhaps readable later (permissions, a disk that comes back): neither moved nor overwritten.
            saveRefusal = "the file there could not be read and is left untouched";
            Log::Error(
                fmt::format("Preferences file \"{0}\" could not be read ({1}); starting with empty preferences "
                            "and leaving the file untouched",
                            file.string(), why));
            return;
        case StoreFile::Read: break;
    }
    const std::string problem = ReadValues(text);
    if (problem.empty()) return;
    // ReadValues may have stored some entries before it met the bad one; a damaged file must not
    // leave a partial store.
    values.clear();

    const fs::path aside = AsideName(file);
    std::error_code error;
    fs::rename(file, aside, error);
    if (error) {
        saveRefusal = "the unreadable file there could not be moved aside";
        Log::Error(fmt::format(
            "Preferences file \"{0}\" could not be read ({1}) nor moved aside to \"{2}\" ({3}); starting with empty "
            "preferences and leaving the file untouched",
            file.string(), problem, aside.string(), error.message()));
        return;
    }
    // A bare file name has an empty parent path, which here means the current directory.
    SyncDirectory(file.parent_path().empty() ? fs::path(".") : file.parent_path());
    Log::Error(
        fmt::format("Preferences file \"{0}\" could not be read ({1}); kept it as \"{2}\" and started with "
                    "empty preferences",
                    file.string(), problem, aside.string()));
}

std::string Preferences::ReadValues(std::string_view text) {
    if (text.size() > MaxStoreBytes) return fmt::format("larger than {0} bytes", MaxStoreBytes);
    try {
        const Json json = ParseJson(text);
        if (!json.is_object()) return "not a JSON object";
        for (const auto& [key, value] : json.items()) {
            if (!value.is_string()) return fmt::format("the value of \"{0}\" is not text", key);
            values.emplace(key, value.get<std::string>());
        }
    } catch (const ContentError& failure) {
        return failure.what();
    }
    return {};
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
    // Found first and erased by iterator: find takes a string_view through the map's std::less<>
    // comparator, without building a std::string.
    if (const auto it = values.find(key); it != values.end()) values.erase(it);
}

// Always returns false, so a caller can log and report failure in one statement. It also runs on
// the writer's thread, so it reads only file, which does not change after construction.
bool Preferences::Failed(const std::string& why) const {
    Log::Error(fmt::format("Preferences not saved to \"{0}\": {1}", file.string(), why));
    return false;
}

std::optional<std::string> Preferences::TextToSave() const {
    if (!saveRefusal.empty()) {
        Failed(saveRefusal);
        return std::nullopt;
    }
    // Starts as an explicit object so that an empty store is written as {} and not as null, which
    // ReadValues would reject at the next start.
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : values) json[key] = value;
    try {
        return json.dump() + "\n";
    } catch (const nlohmann::json::exception& error) {
        Failed(error.what());  // a value that is not UTF-8 text
        return std::nullopt;
    }
}

bool Preferences::Save() {
    writer.Flush();  // an older text still on its way must not land over this one
    const std::optional<std::string> text = TextToSave();
    if (!text) return false;
    std::string failure;
    if (!WriteFileAtomically(file, *text, failure)) return Failed(failure);
    return true;
}

bool Preferences::SaveInBackground(SaveWriter::Done done) {
    // The text is made on the calling thread, so later changes to values cannot race with the
    // writer.
    std::optional<std::string> text = TextToSave();
    if (!text) return false;
    // The store outlives the callback: its writer, the last member, finishes before the rest goes.
    writer.Write(file, std::move(*text), [this, done = std::move(done)](bool written, const std::string& failure) {
        if (!written) Failed(failure);
        if (done) done(written, failure);
    });
    // True means only that the text was handed over; the outcome reaches done.
    return true;
}

void Preferences::Flush() {
    // Goes through SharedState and not Shared, so that flushing does not open a store nobody has
    // used yet.
    if (const auto& store = SharedState().store) store->WaitForSaves();
}

Preferences& Preferences::Shared() {
    SharedStore& shared = SharedState();
    if (!shared.store) shared.store = std::make_unique<Preferences>(DataDirectory() / FileName);
    return *shared.store;
}

void Preferences::SetDataDirectory(fs::path directory) {
    SharedStore& shared = SharedState();
    shared.directory = std::move(directory);
    // The next call to Shared opens a store in the new directory. References obtained from Shared
    // before this point are no longer valid.
    shared.store.reset();
}

fs::path Preferences::DataDirectory() {
    const SharedStore& shared = SharedState();
    return shared.directory ? *shared.directory : DefaultDataDirectory();
}

fs::path Preferences::DefaultDataDirectory() {
    // A relative or empty XDG_DATA_HOME fails the test for a leading '/' and is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return fs::path(xdg) / "linkpaint";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        // Asks the user database when HOME is unset or relative. If that gives nothing, a relative
        // HOME is still used, and an unset one becomes the current directory.
        if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) home = user->pw_dir;
    }
    return fs::path(home ? home : ".") / ".local" / "share" / "linkpaint";
}

}  // namespace Engine
