#pragma once
// Whole-file writes that a crash cannot tear: stored preferences and the board builder's records.
//
// The text goes to a new temporary file beside the file ("<file>.<six letters>.tmp", made afresh
// for every write, never through a link), which is flushed to disk and renamed over the file, and
// then the folder is flushed too. A crash at any moment leaves either the old file or the
// new one, never a mix; a failed write removes its temporary file and leaves the old file as it was.
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

// Writes text as the whole of file, making its folder and any missing parents first. False when it
// could not, with failure saying what went wrong and naming the file or folder.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view text, std::string& failure);

// Flushes a folder's entries (a rename or a new file in it) to disk. False when it could not.
bool SyncDirectory(const std::filesystem::path& directory);

}  // namespace Engine
