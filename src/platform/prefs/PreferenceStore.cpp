#include "platform/prefs/PreferenceStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/core/DataFile.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Marks the file as ours ("MCPF"), so a SQLite file of some other program is never read as
// preferences. The format version is bumped when the table changes.
constexpr std::int32_t kApplicationId = 0x4D435046;
constexpr std::int32_t kFormatVersion = 1;
// How long reading the file at start, and the last save at quit, wait for another process
// that holds it. A save during play never waits: it is kept and tried again a little later.
constexpr int kBusyTimeoutMs = 1000;
// Frames between two tries of a save that found the file held by another process.
constexpr int kRetryFrames = 30;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT NOT NULL,"
    " kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)),"
    " value NOT NULL,"
    " PRIMARY KEY (key, kind)) WITHOUT ROWID";

// A prepared statement that finalises itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    bool ok() const { return stmt_ != nullptr; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

std::string Message(sqlite3* db) {
    return db != nullptr ? sqlite3_errmsg(db) : "out of memory";
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    error = Message(db);
    return false;
}

// Runs a query that yields one integer (a pragma or a count).
std::optional<std::int64_t> QueryInt(sqlite3* db, const char* sql, std::string& error) {
    Statement s(db, sql);
    if (!s.ok() || sqlite3_step(s.get()) != SQLITE_ROW) {
        error = Message(db);
        return std::nullopt;
    }
    return sqlite3_column_int64(s.get(), 0);
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// `sql` with every run of white space made one space, as a stored schema is compared.
std::string FoldedSpace(const std::string& sql) {
    std::string out;
    for (const char c : sql) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (space && (out.empty() || out.back() == ' ')) continue;
        out.push_back(space ? ' ' : c);
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Whether the file holds the game's table and nothing else. Another program's table or a
// changed one (other columns, checks or triggers) would fail every save.
std::optional<bool> HoldsOnlyOurTable(sqlite3* db, std::string& error) {
    Statement rows(db, "SELECT type, name, sql FROM sqlite_master");
    if (!rows.ok()) {
        error = Message(db);
        return std::nullopt;
    }
    std::string expected = kSchema;
    expected.replace(expected.find("IF NOT EXISTS "), 14, "");
    expected = FoldedSpace(expected);
    int count = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        ++count;
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 1));
        const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 2));
        if (type == nullptr || name == nullptr || sql == nullptr || std::string(type) != "table" ||
            std::string(name) != "prefs" || FoldedSpace(sql) != expected) {
            return false;
        }
    }
    if (rc != SQLITE_DONE) {
        error = Message(db);
        return std::nullopt;
    }
    return count == 1;
}

}  // namespace

struct PreferenceStore::Db {
    sqlite3* handle = nullptr;
    bool schemaReady = false;
    ~Db() { sqlite3_close_v2(handle); }
};

PreferenceStore::PreferenceStore(std::string folder) : folder_(std::move(folder)) {
    if (!folder_.empty()) path_ = (fs::path(folder_) / kFileName).string();
    Load();
}

PreferenceStore::~PreferenceStore() = default;

// Reading --------------------------------------------------------------------------------

std::int32_t PreferenceStore::GetInt(const std::string& key, std::int32_t defaultValue) const {
    const auto it = values_.find(key);
    return it != values_.end() && it->second.i ? *it->second.i : defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    const auto it = values_.find(key);
    return it != values_.end() && it->second.f ? *it->second.f : defaultValue;
}

std::string PreferenceStore::GetString(const std::string& key,
                                       const std::string& defaultValue) const {
    const auto it = values_.find(key);
    return it != values_.end() && it->second.s ? *it->second.s : defaultValue;
}

bool PreferenceStore::HasKey(const std::string& key) const {
    return values_.contains(key);
}

// Writing --------------------------------------------------------------------------------

void PreferenceStore::SetInt(const std::string& key, std::int32_t value) {
    values_[key].i = value;
    dirty_.insert(key);
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
    // SQLite stores a NaN as NULL, which would fail every later save; keep the old value.
    if (std::isnan(value)) {
        Log::Warning("PlayerPrefs: SetFloat(\"" + key +
                     "\") was given NaN; the value is not stored");
        return;
    }
    values_[key].f = value;
    dirty_.insert(key);
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    values_[key].s = value;
    dirty_.insert(key);
}

void PreferenceStore::DeleteKey(const std::string& key) {
    if (values_.erase(key) > 0) dirty_.insert(key);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    deleteAll_ = true;
}

void PreferenceStore::OnPause(bool paused) {
    if (paused) Save();
}

void PreferenceStore::OnQuit() {
    // The game is going: waiting a moment for the lock costs no frame.
    waitForLock_ = true;
    Save();
    waitForLock_ = false;
}

// The file -------------------------------------------------------------------------------

void PreferenceStore::Load() {
    if (path_.empty() || !Exists(path_)) return;
    std::error_code ec;
    if (!fs::is_regular_file(path_, ec)) {
        MoveAside("it is not a regular file");
        return;
    }

    // A folder the game may not write to (a read-only medium, a locked-down account) still
    // holds the player's settings: they are read without touching the folder and kept in
    // memory. Without its journal beside it the file is opened as unchanging, since SQLite
    // cannot make the shared-memory file a write-ahead log needs.
    const bool readOnly = ::access(folder_.c_str(), W_OK) != 0;
    std::string uri = path_;
    int openFlags = SQLITE_OPEN_READWRITE;
    if (readOnly) {
        openFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        uri = "file:";
        for (const unsigned char c : path_) {
            static const char* kHex = "0123456789ABCDEF";
            if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7F) {
                uri += '%';
                uri += kHex[c >> 4];
                uri += kHex[c & 15];
            } else {
                uri += static_cast<char>(c);
            }
        }
        const bool journal = Exists(path_ + "-wal") && Exists(path_ + "-shm");
        uri += journal ? "?mode=ro" : "?mode=ro&immutable=1";
    }

    db_ = std::make_unique<Db>();
    // A SQLite call failed. Only what can pass leaves the file alone and keeps this run from
    // writing over it: another process holding it, an I/O error, no permission, a full disk.
    // Anything else came from the bytes of the file (not a database, corrupt pages, a schema
    // or a record SQLite cannot take in, even "out of memory" from a damaged schema): that
    // is damage, which waiting never mends, so the file is moved aside.
    auto failed = [this, readOnly](const std::string& reason) {
        const int code = sqlite3_errcode(db_->handle) & 0xff;
        const bool passing = code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_IOERR ||
                             code == SQLITE_PERM || code == SQLITE_CANTOPEN ||
                             code == SQLITE_READONLY || code == SQLITE_AUTH ||
                             code == SQLITE_FULL || code == SQLITE_PROTOCOL ||
                             code == SQLITE_INTERRUPT;
        const bool damage = !passing;
        if (damage && !readOnly) {
            MoveAside(reason);
        } else {
            Unreadable(reason);
        }
    };
    if (sqlite3_open_v2(uri.c_str(), &db_->handle, openFlags, nullptr) != SQLITE_OK) {
        failed(Message(db_->handle));
        return;
    }
    sqlite3* db = db_->handle;
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    std::string error;
    const auto appId = QueryInt(db, "PRAGMA application_id", error);
    if (!appId) {
        failed(error);
        return;
    }
    // Once it has read the header, SQLite takes the file as read-only if the header asks for
    // a newer writer. This game never writes such a header, and every save would fail. A
    // file that only the system keeps from being written is left to the failing saves,
    // which say so.
    if (!readOnly && sqlite3_db_readonly(db, "main") == 1 && ::access(path_.c_str(), W_OK) == 0) {
        MoveAside("its header asks for a newer writer than SQLite " +
                  std::string(sqlite3_libversion()));
        return;
    }
    const auto objects = QueryInt(db, "SELECT count(*) FROM sqlite_master", error);
    if (!objects) {
        failed(error);
        return;
    }
    // The pages are checked before anything is read or written: a damaged file can show no
    // tables at all and still fail the first save.
    auto sound = [&]() {
        Statement check(db, "PRAGMA quick_check");
        if (!check.ok() || sqlite3_step(check.get()) != SQLITE_ROW) {
            failed(Message(db));
            return false;
        }
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (verdict == nullptr || std::string(verdict) != "ok") {
            MoveAside(verdict != nullptr ? verdict : "the integrity check failed");
            return false;
        }
        return true;
    };
    if (*appId == 0 && *objects == 0) {
        if (sound()) ReadOnlyFolder(readOnly);  // an empty database: the first save sets it up
        return;
    }
    if (*appId != kApplicationId) {
        MoveAside("it is not a preference file of this game");
        return;
    }
    const auto version = QueryInt(db, "PRAGMA user_version", error);
    if (!version) {
        failed(error);
        return;
    }
    // The game's mark and no table yet: a file from before the first save was whole (older
    // versions set it up one statement at a time). It holds nothing.
    if (*objects == 0 && (*version == 0 || *version == kFormatVersion)) {
        if (sound()) ReadOnlyFolder(readOnly);
        return;
    }
    if (*version != kFormatVersion) {
        MoveAside("unknown format version " + std::to_string(*version));
        return;
    }
    if (!sound()) return;
    const auto ours = HoldsOnlyOurTable(db, error);
    if (!ours) {
        failed(error);
        return;
    }
    if (!*ours) {
        MoveAside("its tables are not this game's");
        return;
    }

    std::map<std::string, Value, std::less<>> loaded;
    {
        Statement rows(db, "SELECT key, kind, value FROM prefs");
        if (!rows.ok()) {
            failed(Message(db));
            return;
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            sqlite3_stmt* r = rows.get();
            const int valueType = sqlite3_column_type(r, 2);
            if (sqlite3_column_type(r, 0) != SQLITE_TEXT) {
                error = "a key is not a text";
                break;
            }
            const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(r, 0));
            std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(r, 0)));
            Value& value = loaded[key];
            const std::int64_t kind = sqlite3_column_int64(r, 1);
            if (kind == static_cast<int>(Kind::Int) && valueType == SQLITE_INTEGER) {
                const std::int64_t v = sqlite3_column_int64(r, 2);
                if (v < std::numeric_limits<std::int32_t>::min() ||
                    v > std::numeric_limits<std::int32_t>::max()) {
                    error = "the integer under \"" + key + "\" is out of range";
                    break;
                }
                value.i = static_cast<std::int32_t>(v);
            } else if (kind == static_cast<int>(Kind::Float) && valueType == SQLITE_FLOAT) {
                // The store writes floats; a finite double beyond their range (which would
                // read as infinity) is not one of its values.
                const double v = sqlite3_column_double(r, 2);
                if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) {
                    error = "the float under \"" + key + "\" is out of range";
                    break;
                }
                value.f = static_cast<float>(v);
            } else if (kind == static_cast<int>(Kind::Text) && valueType == SQLITE_TEXT) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(r, 2));
                value.s = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(r, 2)));
            } else {
                error = "the value under \"" + key + "\" has the wrong type";
                break;
            }
        }
        if (error.empty() && rc != SQLITE_DONE) {
            failed(Message(db));
            return;
        }
    }
    if (!error.empty()) {
        MoveAside(error);
        return;
    }
    values_ = std::move(loaded);
    db_->schemaReady = true;
    ReadOnlyFolder(readOnly);
}

void PreferenceStore::ReadOnlyFolder(bool readOnly) {
    if (!readOnly) return;
    writable_ = false;
    db_.reset();
    Log::Error("Preferences: the folder " + folder_ +
               " cannot be written; the settings were read from it, and this run's changes "
               "will not be saved");
}

void PreferenceStore::Unreadable(const std::string& reason) {
    db_.reset();
    values_.clear();
    writable_ = false;
    Log::Error("Preferences: " + path_ + " cannot be read (" + reason +
               "); starting from defaults, and this run's settings will not be saved over it");
}

void PreferenceStore::MoveAside(const std::string& reason) {
    db_.reset();
    values_.clear();

    std::string error;
    const auto aside = MoveAsideDamaged(path_, {"-wal", "-shm"}, error);
    if (!aside) {
        writable_ = false;
        Log::Error("Preferences: " + path_ + " cannot be read (" + reason +
                   ") and could not be moved aside (" + error +
                   "); starting from defaults, and this run's settings will not be saved");
        return;
    }
    movedAside_ = *aside;
    Log::Error("Preferences: " + path_ + " cannot be read (" + reason + "); moved it to " +
               movedAside_ + " and started from defaults");
}

bool PreferenceStore::EnsureOpenForWrite(std::string& error) {
    if (db_ && db_->schemaReady) return true;
    if (!db_) {
        std::error_code ec;
        fs::create_directories(folder_, ec);
        if (ec) {
            error = "cannot create the folder " + folder_ + " (" + ec.message() + ")";
            return false;
        }
        db_ = std::make_unique<Db>();
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        if (sqlite3_open_v2(path_.c_str(), &db_->handle, flags, nullptr) != SQLITE_OK) {
            error = Message(db_->handle);
            db_.reset();
            return false;
        }
    }
    sqlite3_busy_timeout(db_->handle, waitForLock_ ? kBusyTimeoutMs : 0);
    // WAL: a commit is one append, and a process killed mid-save leaves the last commit
    // whole. NORMAL sync is enough for that; it only risks the newest save on power loss.
    // The game's mark and the table come with the first values, in one transaction.
    if (!Exec(db_->handle, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", error)) {
        db_.reset();
        return false;
    }
    return true;
}

void PreferenceStore::OnFrameEnd() {
    if (retryIn_ > 0 && --retryIn_ == 0) Save();
}

bool PreferenceStore::Save() {
    retryIn_ = 0;
    if (!hasUnsavedChanges()) return true;
    if (path_.empty()) {
        dirty_.clear();
        deleteAll_ = false;
        return true;
    }
    if (!writable_) return false;

    std::string error;
    bool ok = EnsureOpenForWrite(error);
    if (ok) {
        sqlite3* db = db_->handle;
        sqlite3_busy_timeout(db, waitForLock_ ? kBusyTimeoutMs : 0);
        ok = Exec(db, "BEGIN IMMEDIATE", error);
        // The write lock is taken here: a save that cannot have it is tried again later.
        const int lockCode = sqlite3_errcode(db) & 0xff;
        if (!ok && (lockCode == SQLITE_BUSY || lockCode == SQLITE_LOCKED)) retryIn_ = kRetryFrames;
        const std::string setup = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                                  "; PRAGMA user_version = " + std::to_string(kFormatVersion) +
                                  ";" + kSchema;
        if (ok && !db_->schemaReady) ok = Exec(db, setup.c_str(), error);
        if (ok && deleteAll_) ok = Exec(db, "DELETE FROM prefs", error);
        Statement del(db, "DELETE FROM prefs WHERE key = ?1");
        Statement ins(db, "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
        if (ok && (!del.ok() || !ins.ok())) {
            error = Message(db);
            ok = false;
        }
        auto run = [&](sqlite3_stmt* s) {
            const bool done = sqlite3_step(s) == SQLITE_DONE;
            if (!done) error = Message(db);
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            return done;
        };
        auto insert = [&](const std::string& key, Kind kind, auto&& bindValue) {
            sqlite3_bind_text(ins.get(), 1, key.data(), static_cast<int>(key.size()),
                              SQLITE_STATIC);
            sqlite3_bind_int(ins.get(), 2, static_cast<int>(kind));
            bindValue(ins.get());
            return run(ins.get());
        };
        for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
            const std::string& key = *it;
            sqlite3_bind_text(del.get(), 1, key.data(), static_cast<int>(key.size()),
                              SQLITE_STATIC);
            ok = run(del.get());
            const auto found = values_.find(key);
            if (!ok || found == values_.end()) continue;
            const Value& v = found->second;
            if (ok && v.i)
                ok = insert(key, Kind::Int, [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, *v.i); });
            if (ok && v.f) {
                ok = insert(key, Kind::Float, [&](sqlite3_stmt* s) {
                    sqlite3_bind_double(s, 3, static_cast<double>(*v.f));
                });
            }
            if (ok && v.s) {
                ok = insert(key, Kind::Text, [&](sqlite3_stmt* s) {
                    sqlite3_bind_text(s, 3, v.s->data(), static_cast<int>(v.s->size()),
                                      SQLITE_STATIC);
                });
            }
        }
        if (ok) ok = Exec(db, "COMMIT", error);
        if (ok) db_->schemaReady = true;
        if (!ok && !sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (!ok) {
        if (!saveFailing_) {
            Log::Error("Preferences: saving " + path_ + " failed (" + error +
                       "); the changes are kept for the next save");
        }
        saveFailing_ = true;
        return false;
    }
    dirty_.clear();
    deleteAll_ = false;
    saveFailing_ = false;
    return true;
}

}  // namespace engine
