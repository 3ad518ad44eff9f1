#pragma once
// The preference store: 32-bit integers, 32-bit floats and texts by key, kept in one SQLite
// file (write-ahead log) in the player's data folder.
//
// Values and types:
//   - A key holds at most one value of each type, and the three types are kept apart: an
//     integer "Music" and a float "Music" are two values that never overwrite each other.
//     The game stores its music and sound switches as integers under "Music" and "Sound",
//     while the progress facade offers floats of the same names; keeping them apart means a
//     write through one can never change what the other reads.
//   - A read of a key that holds no value of the asked type returns the caller's default.
//   - HasKey is true when the key holds a value of any type; DeleteKey removes all of them.
//
// Saving:
//   - Reads and writes work on an in-memory copy loaded when the store opens; no read
//     touches the disk.
//   - Save() commits every write since the last save in one transaction, so a file never
//     holds half of a save. The engine also saves when the application is paused and when
//     it quits (OnPause(true), OnQuit). Writes that were never saved are lost if the process
//     dies; a committed save survives the process being killed at any moment.
//   - The folder is created by the first save that has something to write; a store that was
//     never written leaves no file behind.
//   - A save that fails (folder not writable, disk full) keeps its writes for the next save
//     and logs one error line until a save succeeds again.
//
// A damaged or foreign file (not SQLite, or a SQLite file that is not a preference store of
// this game, or one whose rows have the wrong types) is renamed to "<file>.damaged-N"
// beside it (kept, never deleted), one error line is logged, and the store starts empty, so
// every read gives the caller's default. The next save writes a fresh file. A file that is
// only unreadable for now (held by another process, an I/O error, no permission) is left
// alone: the store starts from defaults with one error line and does not save over it.
//
// Main thread only, like the rest of the engine.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/core/Engine.h"

namespace engine {

class PreferenceStore final : public EngineService {
public:
    static constexpr const char* kFileName = "prefs.db";

    // Opens (or prepares to create) `folder`/prefs.db. An empty folder keeps the store in
    // memory only: saves succeed and write nothing.
    explicit PreferenceStore(std::string folder);
    ~PreferenceStore() override;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
    void SetInt(const std::string& key, std::int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Commits the writes since the last save. Returns false (and keeps them) on failure.
    bool Save();
    bool hasUnsavedChanges() const { return !dirty_.empty() || deleteAll_; }

    // The file's full path; empty for a store kept in memory.
    const std::string& path() const { return path_; }
    // Where a damaged file was moved at open; empty when nothing was moved.
    const std::string& movedAsidePath() const { return movedAside_; }

    void OnPause(bool paused) override;
    void OnQuit() override;
    // Tries again a save that found the file held by another process.
    void OnFrameEnd() override;

private:
    enum class Kind : int { Int = 0, Float = 1, Text = 2 };
    struct Value {
        std::optional<std::int32_t> i;
        std::optional<float> f;
        std::optional<std::string> s;
    };
    struct Db;

    void Load();
    void MoveAside(const std::string& reason);
    void Unreadable(const std::string& reason);
    bool EnsureOpenForWrite(std::string& error);
    void ReadOnlyFolder(bool readOnly);

    std::string folder_;
    std::string path_;
    std::string movedAside_;
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;  // keys whose stored rows must be rewritten
    bool deleteAll_ = false;
    bool saveFailing_ = false;  // an error line was logged; quiet until a save succeeds
    bool writable_ = true;      // false when a damaged file could not be moved aside
    int retryIn_ = 0;           // frames until a save that met a lock is tried again
    bool waitForLock_ = false;  // the last save at quit may wait for the lock
    std::unique_ptr<Db> db_;
};

}  // namespace engine
