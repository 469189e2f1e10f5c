/*
 * Finds content files by resource path and shares the loaded assets through a cache. Every load
 * goes through LoadCore, which throws ContentError for bad content; the reported variants catch
 * and log it, while detail::LoadOrThrow passes it on. A loader may load further assets while it
 * runs, so a stack of unfinished loads is kept to expose cycles. Root, cache and stack live
 * together in one function-local static.
 */
#include "Engine/Assets/Resources.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <typeindex>
#include <utility>

#include <fmt/format.h>

#include "Engine/Assets/Errors.h"
#include "Engine/Assets/Json.h"
#include "Engine/Core/Log.h"

#ifndef LINKPAINT_RESOURCES_DIR
#define LINKPAINT_RESOURCES_DIR "Assets/Resources"
#endif

namespace Engine {
namespace fs = std::filesystem;

namespace {

using CacheKey = std::pair<std::type_index, std::string>;

struct ResourceState {
    fs::path root = LINKPAINT_RESOURCES_DIR;
    // The type is part of the key because one path can name several files, such as a .json and a
    // .png with the same stem.
    std::map<CacheKey, std::shared_ptr<const Asset>> cache;
    // The loads in progress, outermost first: a reference back into one of them is a cycle.
    std::vector<std::pair<CacheKey, std::string>> loading;
};

ResourceState& State() {
    static ResourceState state;
    return state;
}

// "Levels//./Level 7" -> "Levels/Level 7"; throws for paths that could leave the root.
std::string NormalizePath(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) throw ContentError("A resource path cannot contain a NUL character");
    if (path.find('\\') != std::string_view::npos)
        throw ContentError(fmt::format("Resource path \"{0}\" uses '\\'; folders are separated by '/'", path));
    if (!path.empty() && path.front() == '/')
        throw ContentError(
            fmt::format("Resource path \"{0}\" is absolute; resource paths are relative to the resources root", path));
    std::string normalized;
    std::size_t start = 0;
    while (start <= path.size()) {
        // After the last separator find returns npos, and min makes the rest of the path the final
        // part; start then passes size and ends the loop. "a//b" splits into "a", "" and "b", and
        // dropping the empty part gives "a/b".
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        // Refused even where it would stay inside the root, as in "A/../B".
        if (part == "..") throw ContentError(fmt::format("Resource path \"{0}\" leaves the resources root", path));
        if (!normalized.empty()) normalized += '/';
        normalized += part;
    }
    return normalized;
}

// Resolves links on both sides and compares whole path components, so a root /a/res contains
// /a/res/x but not /a/resource/x. A path that cannot be resolved counts as outside.
bool IsInside(const fs::path& file, const fs::path& root) {
    std::error_code error;
    const fs::path real = fs::weakly_canonical(file, error);
    if (error) return false;
    const fs::path realRoot = fs::weakly_canonical(root, error);
    if (error) return false;
    auto [rootEnd, fileAt] = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
    return rootEnd == realRoot.end();
}

}  // namespace

nlohmann::json ParseJsonFile(const AssetFile& file) {
    std::ifstream in(file.file, std::ios::binary | std::ios::ate);
    if (!in) throw ContentError(fmt::format("{0}: could not be read: {1}", file.displayName, std::strerror(errno)));
    // The stream was opened at its end, so tellg gives the size. A failed tellg returns -1, which
    // max turns into 0.
    std::string text(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file that shrank after it was measured yields fewer bytes; it is refused, not parsed with
    // NULs at its end.
    if (in.bad() || in.gcount() != static_cast<std::streamsize>(text.size()))
        throw ContentError(fmt::format("{0}: could not be read", file.displayName));
    return ParseJson(text, file.displayName);
}

namespace detail {
std::shared_ptr<const Asset> LoadOrThrow(const AssetType& type, std::string_view path) {
    return Resources::LoadCore(type, path);
}
}  // namespace detail

void Resources::SetRoot(fs::path root) {
    State().root = std::move(root);
    // Cached entries came from the old root and would hide files of the same path under the new
    // one.
    State().cache.clear();
}

const fs::path& Resources::Root() { return State().root; }

void Resources::UnloadAll() { State().cache.clear(); }

std::size_t Resources::CachedCount() { return State().cache.size(); }

// Returns the asset, or nullptr when no such file exists, and throws ContentError otherwise. The
// cache is written only after the loader has returned, so a failed load leaves no entry.
std::shared_ptr<const Asset> Resources::LoadCore(const detail::AssetType& type, std::string_view path) {
    ResourceState& state = State();
    CacheKey key{std::type_index(*type.type), NormalizePath(path)};
    if (key.second.empty()) throw ContentError("An empty resource path names no asset");
    if (auto it = state.cache.find(key); it != state.cache.end()) return it->second;

    AssetFile file;
    file.path = key.second;
    // The extension is appended as text, so a dot in the name survives: "Level 1.5" becomes "Level
    // 1.5.json", whose stem is "Level 1.5" again.
    file.displayName = key.second + std::string(type.extension);
    file.file = state.root / file.displayName;
    file.name = file.file.stem().string();
    std::error_code error;
    if (!fs::is_regular_file(file.file, error)) return nullptr;
    if (!IsInside(file.file, state.root))
        throw ContentError(fmt::format("{0}: leads out of the resources root", file.displayName));

    // An asset enters the cache only when finished, so the cache cannot stop a cycle from
    // recursing without end. If A refers to B and B back to A, the message reads "A.json -> B.json
    // -> A.json".
    for (const auto& [loadingKey, name] : state.loading) {
        if (loadingKey != key) continue;
        std::string chain;
        for (const auto& [k, n] : state.loading) chain += n + " -> ";
        throw ContentError(fmt::format("circular reference: {0}{1}", chain, file.displayName));
    }
    state.loading.emplace_back(key, file.displayName);
    // Pops on success and on a throw alike. Nested loads have removed their own entries by then,
    // so the last one belongs to this load.
    struct PopOnExit {
        ResourceState& state;
        ~PopOnExit() { state.loading.pop_back(); }
    } pop{state};

    std::shared_ptr<Asset> asset;
    try {
        asset = type.load(file);
    } catch (const ContentError&) {
        // Passed on unchanged, so a nested load's message is not prefixed again by each file that
        // refers to it.
        throw;
    } catch (const std::exception& other) {
        // A fault below the reader (memory, file system, a parser corner): still this file's fault.
        throw ContentError(fmt::format("{0}: {1}", file.displayName, detail::JsonErrorText(other)));
    }
    asset->name = file.name;
    asset->path = file.path;
    state.cache.emplace(std::move(key), asset);
    return asset;
}

std::shared_ptr<const Asset> Resources::LoadReported(const detail::AssetType& type, std::string_view path) {
    try {
        return LoadCore(type, path);
    } catch (const ContentError& error) {
        Log::Error(error.what());
        return nullptr;
    }
}

std::vector<std::shared_ptr<const Asset>> Resources::LoadAllReported(const detail::AssetType& type,
                                                                     std::string_view folder) {
    std::vector<std::shared_ptr<const Asset>> assets;
    std::string normalized;
    try {
        normalized = NormalizePath(folder);
    } catch (const ContentError& error) {
        Log::Error(error.what());
        return assets;
    }
    const fs::path root = State().root;
    const fs::path directory = normalized.empty() ? root : root / normalized;
    std::error_code error;
    // A missing folder gives an empty list without a log line, as a missing file does in Load.
    if (!fs::is_directory(directory, error)) return assets;

    std::vector<std::string> paths;
    fs::recursive_directory_iterator it(directory, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path& file = it->path();
        const std::string fileName = file.filename().string();
        if (fileName.front() == '.') {
            // Skipping the entry alone would still descend into it, so a hidden folder also has
            // its recursion switched off.
            if (it->is_directory(error)) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(error) || file.extension() != type.extension) continue;
        // Turns the file back into the path LoadCore expects: "Levels/Level 7.json" below the root
        // becomes "Levels/Level 7".
        fs::path relative = file.lexically_relative(root);
        relative.replace_extension();
        paths.push_back(relative.generic_string());
    }
    // A walk that fails part-way still loads the files found so far.
    if (error) Log::Error(fmt::format("Resources: could not list \"{0}\": {1}", normalized, error.message()));
    // Directory iteration has no specified order, so the paths are sorted before anything loads.
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
    for (const std::string& path : paths)
        if (auto asset = LoadReported(type, path)) assets.push_back(std::move(asset));
    return assets;
}

bool Resources::NaturalLess(std::string_view a, std::string_view b) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t endA = i, endB = j;
            while (endA < a.size() && isDigit(a[endA])) ++endA;
            while (endB < b.size() && isDigit(b[endB])) ++endB;
            // Skips leading zeros but keeps the last digit, so "000" compares as "0".
            std::size_t startA = i, startB = j;
            while (startA + 1 < endA && a[startA] == '0') ++startA;
            while (startB + 1 < endB && b[startB] == '0') ++startB;
            const std::string_view digitsA = a.substr(startA, endA - startA);
            const std::string_view digitsB = b.substr(startB, endB - startB);
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // compare like text. No integer is formed, so long runs cannot overflow. "2" precedes
            // "10" because 1 digit is fewer than 2.
            if (digitsA.size() != digitsB.size()) return digitsA.size() < digitsB.size();
            if (digitsA != digitsB) return digitsA < digitsB;
            // Equal values can differ in length, so each side skips its own run: "07a" and "7b" go
            // on to compare 'a' with 'b'.
            i = endA;
            j = endB;
            continue;
        }
        // Plain char may be signed, which would sort bytes above 127 before ASCII.
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // At least one side is used up here; the one with nothing left comes first, so "Level"
    // precedes "Level 2".
    if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
    return a < b;  // equal by parts ("7" and "07"): byte order keeps the order total
}

}  // namespace Engine
