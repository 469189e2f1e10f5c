#include "Engine/Assets/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include <fmt/format.h>

namespace Engine {
namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

// Writes all of text to fd, through short writes and interruptions.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The directory with every missing parent made; a new directory's entry is flushed in its parent.
bool MakeDirectories(const fs::path& directory, std::string& failure) {
    std::error_code error;
    if (fs::is_directory(directory, error)) return true;
    if (directory.has_parent_path() && directory.parent_path() != directory &&
        !MakeDirectories(directory.parent_path(), failure))
        return false;
    std::error_code ignored;
    if (!fs::create_directory(directory, error) && !fs::is_directory(directory, ignored)) {
        failure = fmt::format("could not make the folder \"{0}\": {1}", directory.string(), error.message());
        return false;
    }
    SyncDirectory(directory.parent_path().empty() ? fs::path(".") : directory.parent_path());
    return true;
}

// Creates "<file>.<six letters>.tmp" beside file for writing, as a new file: never one that is
// there already and never through a link planted at that name, so the text cannot land outside the
// folder nor the rename put a link in the file's place. The descriptor, or -1 with errno set.
int CreateTemporary(const fs::path& file, fs::path& temporary) {
    static constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Seeded afresh every time: a forked writer must not retrace its parent's names.
    std::random_device device;
    std::mt19937 random{device()};
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix = ".";
        for (int i = 0; i < 6; ++i) suffix += letters[pick(random)];
        temporary = file;
        temporary += suffix + ".tmp";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;  // errno is still EEXIST
}

}  // namespace

bool SyncDirectory(const fs::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool WriteFileAtomically(const fs::path& file, std::string_view text, std::string& failure) {
    const fs::path directory = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (!MakeDirectories(directory, failure)) return false;

    fs::path temporary;
    const int fd = CreateTemporary(file, temporary);
    if (fd < 0) {
        failure = fmt::format("could not create \"{0}\": {1}", temporary.string(), ErrnoText(errno));
        return false;
    }
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.c_str());
        failure = fmt::format("could not write \"{0}\": {1}", temporary.string(), ErrnoText(writeError));
        return false;
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        failure = fmt::format("could not replace the file: {0}", ErrnoText(renameError));
        return false;
    }
    if (!SyncDirectory(directory)) {
        failure = fmt::format("could not flush the folder: {0}", ErrnoText(errno));
        return false;
    }
    return true;
}

}  // namespace Engine
