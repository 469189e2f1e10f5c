#pragma once
// Stored preferences: text values by key, kept in one file that outlives the program.
//
// The game's store is Shared(): the file "preferences.json" in the data directory, which is
// $XDG_DATA_HOME/linkpaint (or ~/.local/share/linkpaint) unless SetDataDirectory points elsewhere
// (the program's --data-dir). The file is a JSON object of strings, read once when the store opens.
//
// Save() is atomic and durable: the text goes to a temporary file beside the store, which is
// flushed to disk and renamed over the store, and the directory is flushed too. A crash at any
// moment leaves either the old file or the new one, never a mix. SaveInBackground() hands the same
// text to the store's SaveWriter and returns at once, so a save during play drops no frame; the
// game's saves go that way, and pausing and quitting wait for them (Flush). A store waits for its
// saves when it closes, so opening the file afresh always finds the last one.
//
// A store file whose text is damaged (not a JSON object of strings, nested too deep, too large) is
// kept: it is moved aside to "preferences.json.unreadable" (or ".unreadable.1", ... when that is
// taken), one error line names both files, and the store starts empty. If it cannot be moved aside
// the store still starts empty but refuses to save, so the unreadable file is never overwritten.
// A store file that cannot be read now (permission denied, a read error) or is no regular file (a
// folder, a FIFO) may be fine later: it is left where it is, one error line says why, the store
// starts empty and refuses to save. Opening never waits and never throws.
//
// Main thread only; done callbacks of SaveInBackground run on the writer's thread.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Engine/Assets/SaveWriter.h"

namespace Engine {

class Preferences {
public:
    // Opens the store kept in file (which need not exist yet).
    explicit Preferences(std::filesystem::path file);
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    static constexpr std::string_view FileName = "preferences.json";

    // The game's store, opened on first use in DataDirectory().
    static Preferences& Shared();
    // Points the game's store at another directory; the store is opened afresh there.
    static void SetDataDirectory(std::filesystem::path directory);
    static std::filesystem::path DataDirectory();
    // $XDG_DATA_HOME/linkpaint when XDG_DATA_HOME is an absolute path, else ~/.local/share/linkpaint.
    static std::filesystem::path DefaultDataDirectory();

    std::optional<std::string> GetString(std::string_view key) const;
    bool HasKey(std::string_view key) const { return values.find(key) != values.end(); }
    // Changes the store in memory; Save writes it.
    void SetString(std::string_view key, std::string value);
    void DeleteKey(std::string_view key);
    void DeleteAll() { values.clear(); }

    // Writes the store to its file now, atomically and durably, after any background saves still on
    // their way. False, with an error line, when the file could not be written; the values stay in
    // memory and the old file stays as it was.
    bool Save();
    // Hands the store's text as it is now to the writer and returns at once. False, with an error
    // line, when the store refuses to save or its text cannot be stored. A write that fails later
    // logs its error line from the writer's thread. done, when given, runs on that thread once this
    // text (or a later one) is on disk, or has failed.
    bool SaveInBackground(SaveWriter::Done done = {});
    // Waits until every SaveInBackground of this store is on disk or has failed.
    void WaitForSaves() { writer.Flush(); }
    // Waits for the game's store (pausing and quitting: the platform may end the program next).
    static void Flush();

    const std::filesystem::path& File() const { return file; }

private:
    void Open();
    // Fills values from the store's text; what is wrong with it, or "" when nothing is.
    std::string ReadValues(std::string_view text);
    // The store's text for its file, or nothing with an error line when it must not or cannot be saved.
    std::optional<std::string> TextToSave() const;
    bool Failed(const std::string& why) const;

    std::filesystem::path file;
    std::map<std::string, std::string, std::less<>> values;
    // Why Save must leave the file alone, or "" when it may write.
    std::string saveRefusal;
    // Last: it finishes the store's saves before the rest of the store is gone.
    SaveWriter writer;
};

}  // namespace Engine
