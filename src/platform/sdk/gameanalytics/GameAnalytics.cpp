#include "platform/sdk/gameanalytics/GameAnalytics.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <random>
#include <vector>

#include "platform/core/DataFile.h"
#include "platform/core/Log.h"
#include "platform/sdk/SdkHost.h"
#include "platform/sdk/gameanalytics/Hmac.h"

namespace engine::sdk::gameanalytics {

namespace {

constexpr std::size_t kMaxPartLength = 64;
constexpr std::size_t kMaxDesignParts = 5;

bool ValidKey(const std::string& key, std::size_t length) {
    if (key.size() != length) return false;
    for (char c : key) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::string RandomHex(std::size_t digits) {
    std::random_device device;
    std::mt19937_64 random((static_cast<std::uint64_t>(device()) << 32) ^ device());
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < digits; ++i) out += kHex[random() % 16];
    return out;
}

const char* StatusName(GAProgressionStatus status) {
    switch (status) {
        case GAProgressionStatus::Start:
            return "Start";
        case GAProgressionStatus::Complete:
            return "Complete";
        case GAProgressionStatus::Fail:
            return "Fail";
        default:
            return "Undefined";
    }
}

const char* PlatformName(DevicePlatform platform) {
    switch (platform) {
        case DevicePlatform::Android:
            return "android";
        case DevicePlatform::IPhone:
            return "ios";
        case DevicePlatform::WindowsEditor:
            return "windows";
        case DevicePlatform::OtherDesktop:
            return "linux";
    }
    return "linux";
}

// Writes `text` to the end of `path` and waits until it is on disk.
bool AppendDurably(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace

bool ValidProgressionPart(const std::string& part) {
    if (part.empty() || part.size() > kMaxPartLength) return false;
    for (char c : part) {
        const auto u = static_cast<unsigned char>(c);
        const bool ok = std::isalnum(u) || std::isspace(u) || c == '-' || c == '_' || c == '.' ||
                        c == '(' || c == ')' || c == '!' || c == '?';
        if (!ok) return false;
    }
    return true;
}

bool ValidDesignEventId(const std::string& eventId) {
    std::size_t parts = 0;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = eventId.find(':', begin);
        const std::string part =
            eventId.substr(begin, end == std::string::npos ? end : end - begin);
        if (!ValidProgressionPart(part) || ++parts > kMaxDesignParts) return false;
        if (end == std::string::npos) return true;
        begin = end + 1;
    }
}

// SQLite's verdict on a store it could not use: damage (the bytes are not a database, or not
// this queue's) is moved aside; anything that can pass (another process holding the lock, a
// full disk, a read-only folder, an I/O error) leaves the file alone for a later try.
bool IsDamage(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_AUTH:
        case SQLITE_FULL:
        case SQLITE_PROTOCOL:
        case SQLITE_INTERRUPT:
        case SQLITE_NOMEM:
            return false;
        default:
            return true;
    }
}

// How long a store that cannot be used now waits before it is tried again, in seconds.
constexpr double kStoreRetrySeconds = 5.0;

// The journal files SQLite keeps beside a store; a store moved aside takes them along, so
// the new store never replays the old one's journal.
constexpr std::initializer_list<const char*> kJournalSuffixes = {"-wal", "-shm", "-journal"};

// What is wrong with a store's 100-byte header that SQLite itself would not call damage:
// a write version above 2 opens the file read-only (the queue could never take an event
// again), and a text encoding outside 1 to 3 misreads every text in it. Empty when the
// header is sound, or missing or not SQLite's at all (SQLite turns those away itself).
std::string HeaderDamage(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    unsigned char header[100];
    const ssize_t got = ::pread(fd, header, sizeof header, 0);
    ::close(fd);
    if (got != static_cast<ssize_t>(sizeof header) ||
        std::memcmp(header, "SQLite format 3", 16) != 0) {
        return {};
    }
    if (header[18] > 2 || header[19] > 2) return "its header asks for a later file format";
    const std::uint32_t encoding = std::uint32_t{header[56]} << 24 |
                                   std::uint32_t{header[57]} << 16 |
                                   std::uint32_t{header[58]} << 8 | header[59];
    if (encoding > 3) return "its header names an unknown text encoding";
    return {};
}

// A statement's text with its white space set aside: one space kept only between two words.
// Case stays: SQLite knows its own tables by their exact names.
std::string CanonicalSql(const char* sql) {
    auto word = [](unsigned char c) { return std::isalnum(c) || c == '_'; };
    std::string out;
    bool gap = false;
    for (const char* p = sql; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (std::isspace(c)) {
            gap = true;
            continue;
        }
        if (gap && !out.empty() && word(static_cast<unsigned char>(out.back())) && word(c))
            out += ' ';
        gap = false;
        out += static_cast<char>(c);
    }
    return out;
}

// SQLite's reports quote names out of the file, which may hold anything: for the log they
// are kept to one line of printable text and a few hundred bytes.
std::string Printable(std::string text) {
    constexpr std::size_t kMaxLength = 240;
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    }
    if (text.size() > kMaxLength) {
        std::size_t cut = kMaxLength;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
        text.resize(cut);
        text += "...";
    }
    return text;
}

// The integrity check's first finding, for the log.
std::string CheckReport(const char* verdict) {
    if (verdict == nullptr) return "the integrity check failed";
    std::string text = verdict;
    const std::string heading = "*** in database main ***\n";
    if (text.rfind(heading, 0) == 0) text.erase(0, heading.size());
    return Printable(text);
}

// Ids of 2^62 and above mean the ids have run out: the queue could take no more events (at
// one event a millisecond the game would reach them in a hundred million years).
constexpr sqlite3_int64 kLastUsableId = sqlite3_int64{1} << 62;

// The SQLite queue. Statements are prepared once; every value is a bound parameter. No call
// waits for a lock: a store held by another process fails at once and is tried again later.
struct GameAnalyticsService::Store {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* oldest = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* count = nullptr;
    sqlite3_stmt* getMeta = nullptr;
    sqlite3_stmt* setMeta = nullptr;
    std::string path;
    std::string outbox;
    int failure = SQLITE_OK;  // the code of the last call that failed
    std::string why;          // and its message
    bool hasEvents = false;   // the file already holds an events table
    bool hasMeta = false;     // and a meta table

    ~Store() { Close(); }
    void Close() {
        for (sqlite3_stmt* s : {insert, oldest, remove, count, getMeta, setMeta})
            sqlite3_finalize(s);
        insert = oldest = remove = count = getMeta = setMeta = nullptr;
        sqlite3_close(db);
        db = nullptr;
    }
    // A store that goes aside is closed as it stands: no checkpoint folds its journal in.
    void CloseAsFound() {
        if (db != nullptr) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        Close();
    }
    bool Fail() {
        failure = db != nullptr ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
        why = db != nullptr ? Printable(sqlite3_errmsg(db)) : "out of memory";
        return false;
    }
    bool Damaged(const std::string& reason) {
        failure = SQLITE_CORRUPT;
        why = reason;
        return false;
    }
    bool Exec(const char* sql) {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK || Fail();
    }

    bool Open() {
        if (path != ":memory:") {
            const std::string damage = HeaderDamage(path);
            if (!damage.empty()) return Damaged(damage);
        }
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            return Fail();
        }
        // Reading never writes the file, so a store found damaged here goes aside exactly as
        // it was found.
        if (!CheckBeforeUse()) {
            // SQLite reports some schemas it cannot parse as out of memory. Nothing has been
            // allocated for the queue yet, and a game truly out of memory fails in its own
            // allocations long before, so here it is the file's fault.
            if ((failure & 0xff) == SQLITE_NOMEM) Damaged("its schema cannot be read");
            return false;
        }
        // The queue's statements, before anything is written when its tables are there.
        if (hasEvents && hasMeta && !PrepareStatements()) return false;
        // In WAL mode with NORMAL sync a committed event survives a crash or kill of the game
        // without a disk flush per event (a flush costs milliseconds of the frame); only a
        // power cut may take the last moments back.
        const char* schema =
            "PRAGMA journal_mode=WAL;"
            "PRAGMA synchronous=NORMAL;"
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS events("
            "  id INTEGER PRIMARY KEY AUTOINCREMENT, payload TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
            "COMMIT;";
        if (!Exec(schema)) {
            if (!sqlite3_get_autocommit(db))
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        return insert != nullptr || PrepareStatements();
    }
    bool PrepareStatements() {
        return Prepare("INSERT INTO events(payload) VALUES (?1)", insert) &&
               Prepare("SELECT id, payload FROM events ORDER BY id LIMIT ?1", oldest) &&
               Prepare("DELETE FROM events WHERE id <= ?1", remove) &&
               Prepare("SELECT COUNT(*) FROM events", count) &&
               Prepare("SELECT value FROM meta WHERE key = ?1", getMeta) &&
               Prepare("INSERT OR REPLACE INTO meta(key, value) VALUES (?1, ?2)", setMeta);
    }

    // Every page of the file, its schema (only the queue's own tables, as this game makes
    // them) and the room left for new ids, before anything is written. False with the
    // reason kept: damage, or a problem that can pass (the file held or unreadable now).
    bool CheckBeforeUse() {
        sqlite3_stmt* check = nullptr;
        if (!Prepare("PRAGMA integrity_check(1)", check)) return false;
        const int rc = sqlite3_step(check);
        bool sound = false;
        if (rc == SQLITE_ROW) {
            const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            sound = verdict != nullptr && std::string(verdict) == "ok";
            if (!sound) Damaged(CheckReport(verdict));
        } else {
            Fail();
        }
        sqlite3_finalize(check);
        if (!sound) return false;
        return CheckSchema() && CheckIdsLeft();
    }
    bool CheckSchema() {
        // Each table this queue makes, as it makes it; meta's value may also allow NULL (a
        // NULL is read as a missing value). A table needs its companion: the id counter of
        // the events, the key index of meta.
        struct Entry {
            const char* type;
            const char* name;
            const char* table;
            std::vector<std::string> forms;  // empty: SQLite makes it, with no SQL text
            const char* needs;               // the companion it cannot work without, if any
            bool seen = false;
        };
        Entry entries[] = {
            {"table",
             "events",
             "events",
             {"CREATE TABLE events(id INTEGER PRIMARY KEY AUTOINCREMENT,payload TEXT NOT NULL)"},
             "sqlite_sequence"},
            {"table",
             "sqlite_sequence",
             "sqlite_sequence",
             {"CREATE TABLE sqlite_sequence(name,seq)"},
             nullptr},
            {"table",
             "meta",
             "meta",
             {"CREATE TABLE meta(key TEXT PRIMARY KEY,value TEXT NOT NULL)",
              "CREATE TABLE meta(key TEXT PRIMARY KEY,value TEXT)"},
             "sqlite_autoindex_meta_1"},
            {"index", "sqlite_autoindex_meta_1", "meta", {}, "meta"},
        };
        sqlite3_stmt* rows = nullptr;
        if (!Prepare("SELECT type, name, tbl_name, sql FROM sqlite_master", rows)) return false;
        auto text = [&](int column) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(rows, column));
            return std::string(t != nullptr ? t : "");
        };
        bool ours = true;
        int rc = SQLITE_ROW;
        while (ours && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
            const std::string name = text(1);
            const char* sql = reinterpret_cast<const char*>(sqlite3_column_text(rows, 3));
            Entry* match = nullptr;
            for (Entry& e : entries) {
                if (name == e.name && text(0) == e.type && text(2) == e.table) match = &e;
            }
            ours = match != nullptr && !match->seen &&
                   (match->forms.empty()
                        ? sql == nullptr
                        : sql != nullptr && std::find(match->forms.begin(), match->forms.end(),
                                                      CanonicalSql(sql)) != match->forms.end());
            if (match != nullptr) match->seen = true;
        }
        if (ours && rc != SQLITE_DONE) Fail();
        sqlite3_finalize(rows);
        if (ours && rc != SQLITE_DONE) return false;
        for (const Entry& e : entries) {
            if (!e.seen) continue;
            for (const Entry& other : entries) {
                if (e.needs != nullptr && std::string(other.name) == e.needs && !other.seen)
                    ours = false;
            }
        }
        hasEvents = entries[0].seen;
        hasMeta = entries[2].seen;
        return ours || Damaged("it is not an event store of this game");
    }
    bool CheckIdsLeft() {
        if (!hasEvents) return true;
        sqlite3_stmt* last = nullptr;
        if (!Prepare("SELECT max((SELECT coalesce(max(id), 0) FROM events), (SELECT "
                     "coalesce(max(CAST(seq AS INTEGER)), 0) FROM sqlite_sequence WHERE name = "
                     "'events'))",
                     last)) {
            return false;
        }
        const int rc = sqlite3_step(last);
        const sqlite3_int64 id = rc == SQLITE_ROW ? sqlite3_column_int64(last, 0) : 0;
        if (rc != SQLITE_ROW) Fail();
        sqlite3_finalize(last);
        if (rc != SQLITE_ROW) return false;
        return id < kLastUsableId || Damaged("its event ids have run out");
    }

    bool Prepare(const char* sql, sqlite3_stmt*& out) {
        return sqlite3_prepare_v2(db, sql, -1, &out, nullptr) == SQLITE_OK || Fail();
    }
    // Steps a statement that returns no rows; false (with the failure kept) when it fails.
    bool Run(sqlite3_stmt* s) {
        const bool done = sqlite3_step(s) == SQLITE_DONE || Fail();
        sqlite3_reset(s);
        return done;
    }
    // The text under `key`; empty when it is missing or not a text (a damaged value is
    // written afresh).
    std::string Meta(const std::string& key) {
        sqlite3_reset(getMeta);
        sqlite3_bind_text(getMeta, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::string value;
        if (sqlite3_step(getMeta) == SQLITE_ROW && sqlite3_column_type(getMeta, 0) == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(getMeta, 0));
            if (text != nullptr) value = text;
        }
        sqlite3_reset(getMeta);
        return value;
    }
    bool SetMeta(const std::string& key, const std::string& value) {
        sqlite3_bind_text(setMeta, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(setMeta, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        return Run(setMeta);
    }
};

GameAnalyticsService::GameAnalyticsService(SdkHost& host) : host_(host) {}
GameAnalyticsService::~GameAnalyticsService() = default;

void GameAnalytics::Initialize(const std::string& gameKey, const std::string& secretKey) {
    SdkHost::Get().gameAnalytics().Initialize(gameKey, secretKey);
}
bool GameAnalytics::IsInitialized() {
    return SdkHost::Get().gameAnalytics().initialized();
}
void GameAnalytics::NewDesignEvent(const std::string& eventId) {
    SdkHost::Get().gameAnalytics().AddDesignEvent(eventId, std::nullopt);
}
void GameAnalytics::NewDesignEvent(const std::string& eventId, double value) {
    SdkHost::Get().gameAnalytics().AddDesignEvent(eventId, value);
}
void GameAnalytics::NewProgressionEvent(GAProgressionStatus status, const std::string& p1,
                                        const std::string& p2, const std::string& p3) {
    SdkHost::Get().gameAnalytics().AddProgressionEvent(status, p1, p2, p3);
}

bool GameAnalyticsService::Initialize(const std::string& gameKey, const std::string& secretKey) {
    if (initialized_) {
        Log::Warning("GameAnalytics: already initialized");
        return true;
    }
    if (!ValidKey(gameKey, 32) || !ValidKey(secretKey, 40)) {
        Log::Warning("GameAnalytics: not initialized: the game key or the secret key is not valid");
        return false;
    }
    secretKey_ = secretKey;
    sessionId_ = RandomHex(32);
    lastSend_ = host_.Now();
    initialized_ = true;
    OpenStore();
    Log::Info(store_ ? "GameAnalytics: initialized (session " + std::to_string(sessionNum_) + ")"
                     : std::string("GameAnalytics: initialized; events wait in memory until the "
                                   "event store can be opened"));
    return true;
}

std::unique_ptr<GameAnalyticsService::Store> GameAnalyticsService::TryStore(
    const std::string& file) {
    auto store = std::make_unique<Store>();
    store->path = file.empty() ? ":memory:" : file;
    store->outbox = host_.DataFile("ga_outbox.jsonl");
    if (!store->Open()) return store;
    // Who plays and how often, kept with the queue. A missing or damaged value starts
    // afresh, in the same transaction as the new session count.
    std::string userId = store->Meta("user_id");
    if (!ValidKey(userId, 32)) userId = RandomHex(32);
    long long sessions = 0;
    const std::string count = store->Meta("session_num");
    std::from_chars(count.data(), count.data() + count.size(), sessions);
    const std::int64_t sessionNum = std::max(0LL, sessions) + 1;
    if (store->Exec("BEGIN IMMEDIATE") && store->SetMeta("user_id", userId) &&
        store->SetMeta("session_num", std::to_string(sessionNum)) && store->Exec("COMMIT")) {
        userId_ = userId;
        sessionNum_ = sessionNum;
        store_ = std::move(store);
        return nullptr;
    }
    if (!sqlite3_get_autocommit(store->db)) {
        sqlite3_exec(store->db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return store;
}

std::unique_ptr<GameAnalyticsService::Store> GameAnalyticsService::ReplaceDamagedStore(
    std::unique_ptr<Store> damaged) {
    const std::string file = damaged->path;
    const std::string why = damaged->why;
    // Moved while still open: the journal files go along by name before anything closes.
    std::string error;
    const auto aside = MoveAsideDamaged(file, kJournalSuffixes, error);
    damaged->CloseAsFound();
    damaged.reset();
    if (!aside) {
        if (!storeProblemLogged_) {
            Log::Error("GameAnalytics: the event store " + file + " could not be read (" + why +
                       ") and could not be moved aside (" + error + "); events wait in memory");
        }
        storeProblemLogged_ = true;
        return nullptr;
    }
    Log::Error("GameAnalytics: the event store " + file + " could not be read (" + why +
               "); it was moved to " + *aside + " and a new one was started");
    return TryStore(file);
}

void GameAnalyticsService::OpenStore() {
    const std::string file = host_.DataFile("ga_events.sqlite");
    std::unique_ptr<Store> failed = TryStore(file);
    if (failed && !file.empty() && IsDamage(failed->failure)) {
        failed = ReplaceDamagedStore(std::move(failed));
    }
    if (store_) {
        storeProblemLogged_ = false;
        FlushWaiting();
        return;
    }
    StoreUnavailable(failed.get());
}

void GameAnalyticsService::StoreUnavailable(const Store* failed) {
    nextStoreTry_ = host_.Now() + kStoreRetrySeconds;
    if (failed && !storeProblemLogged_) {
        Log::Error("GameAnalytics: the event store " + failed->path + " cannot be used now (" +
                   failed->why + "); events wait in memory and it is tried again later");
        storeProblemLogged_ = true;
    }
}

bool GameAnalyticsService::StoreFoundDamaged() {
    if (!store_ || store_->path == ":memory:" || !IsDamage(store_->failure)) return false;
    std::unique_ptr<Store> failed = ReplaceDamagedStore(std::move(store_));
    if (!store_) StoreUnavailable(failed.get());
    return true;
}

void GameAnalyticsService::AddDesignEvent(const std::string& eventId, std::optional<double> value) {
    if (!initialized_) {
        Log::Warning("GameAnalytics: design event dropped, the SDK is not initialized");
        return;
    }
    if (!ValidDesignEventId(eventId)) {
        Log::Warning("GameAnalytics: design event dropped, the event id '" + eventId +
                     "' is not valid (1 to 5 parts split by ':', each 1 to 64 letters, digits, "
                     "spaces or -_.()!?)");
        return;
    }
    if (value && !std::isfinite(*value)) {
        Log::Warning("GameAnalytics: design event '" + eventId +
                     "' dropped, its value is not a number");
        return;
    }
    nlohmann::json e = {{"category", "design"}, {"event_id", eventId}};
    if (value) e["value"] = *value;
    Enqueue(e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void GameAnalyticsService::AddProgressionEvent(GAProgressionStatus status, const std::string& p1,
                                               const std::string& p2, const std::string& p3) {
    if (!initialized_) {
        Log::Warning("GameAnalytics: progression event dropped, the SDK is not initialized");
        return;
    }
    std::string why;
    if (status != GAProgressionStatus::Start && status != GAProgressionStatus::Complete &&
        status != GAProgressionStatus::Fail) {
        why = "the status " + std::to_string(static_cast<int>(status)) +
              " is not Start, Complete or Fail";
    } else if (!ValidProgressionPart(p1)) {
        why = "progression01 '" + p1 + "' is not valid";
    } else if (!p2.empty() && !ValidProgressionPart(p2)) {
        why = "progression02 '" + p2 + "' is not valid";
    } else if (!p3.empty() && (p2.empty() || !ValidProgressionPart(p3))) {
        why = p2.empty() ? "progression03 is given without progression02"
                         : "progression03 '" + p3 + "' is not valid";
    }
    if (!why.empty()) {
        Log::Warning("GameAnalytics: progression event dropped, " + why);
        return;
    }
    std::string id = std::string(StatusName(status)) + ":" + p1;
    if (!p2.empty()) id += ":" + p2;
    if (!p3.empty()) id += ":" + p3;
    const nlohmann::json e = {{"category", "progression"}, {"event_id", id}};
    Enqueue(e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void GameAnalyticsService::Enqueue(const std::string& body) {
    nlohmann::json e = nlohmann::json::parse(body);
    e["v"] = 2;
    e["event_uuid"] = sessionId_ + "-" + std::to_string(++eventSerial_);
    e["session_id"] = sessionId_;
    e["client_ts"] = host_.WallMillis() / 1000;
    e["platform"] = PlatformName(host_.platform());
    waiting_.push_back(e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    FlushWaiting();
}

void GameAnalyticsService::FlushWaiting() {
    // A store found damaged here goes aside as it stands, with the events it held, and the
    // new one takes the waiting events; a new store that fails too is tried again later.
    for (bool retried = false; store_; retried = true) {
        std::size_t stored = 0;
        for (; stored < waiting_.size(); ++stored) {
            // Who played is known once the store is open: an event that waited gets it then.
            nlohmann::json e = nlohmann::json::parse(waiting_[stored]);
            e["session_num"] = sessionNum_;
            e["user_id"] = userId_;
            const std::string payload =
                e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            sqlite3_bind_text(store_->insert, 1, payload.c_str(), -1, SQLITE_TRANSIENT);
            if (!store_->Run(store_->insert)) break;
            Log::Debug("GameAnalytics event queued: " + payload);
        }
        waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(stored));
        if (waiting_.empty()) {
            storeProblemLogged_ = false;
            return;
        }
        if (retried || !StoreFoundDamaged()) break;
    }
    nextStoreTry_ = host_.Now() + kStoreRetrySeconds;
    if (!store_) return;
    if (!storeProblemLogged_) {
        Log::Error("GameAnalytics: an event could not be stored (" + store_->why +
                   "); it waits in memory and is stored again later");
        storeProblemLogged_ = true;
    }
    // Damage in a store just started (or in memory): it is opened afresh at the next try.
    if (IsDamage(store_->failure)) store_.reset();
}

void GameAnalyticsService::Tick() {
    if (!initialized_) return;
    if (host_.Now() >= nextStoreTry_) {
        if (!store_) {
            OpenStore();
        } else if (!waiting_.empty()) {
            FlushWaiting();
        }
    }
    const GameAnalyticsSim& sim = host_.sim().gameAnalytics;
    if (host_.Now() - lastSend_ < sim.sendIntervalSeconds) return;
    lastSend_ = host_.Now();
    if (sim.collectorReachable) SendBatch();
}

bool GameAnalyticsService::SendBatch() {
    if (!store_) return false;
    sqlite3_stmt* s = store_->oldest;
    sqlite3_reset(s);
    sqlite3_bind_int(s, 1, host_.sim().gameAnalytics.maxBatch);
    nlohmann::json events = nlohmann::json::array();
    sqlite3_int64 lastId = 0;
    bool read = false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        read = true;
        lastId = sqlite3_column_int64(s, 0);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        // A row another program wrote may be anything; the collector takes only events.
        nlohmann::json event = nlohmann::json::parse(text != nullptr ? text : "", nullptr, false);
        if (!event.is_object()) {
            Log::Warning("GameAnalytics: queued event " + std::to_string(lastId) +
                         " is not a JSON object and was dropped");
            continue;
        }
        events.push_back(std::move(event));
    }
    if (rc != SQLITE_DONE) store_->Fail();
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) {
        // Damage found only now: the store goes aside as it stands and a new one starts.
        if (StoreFoundDamaged()) FlushWaiting();
        return false;
    }
    if (!read) return false;

    if (!events.empty() && !store_->outbox.empty()) {
        // The collector's request: the events as the body, signed with the secret key.
        const std::string body =
            events.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        const auto signature = HmacSha256(secretKey_, body);
        const nlohmann::json batch = {{"sent_at", host_.WallMillis()},
                                      {"authorization", Base64(signature.data(), signature.size())},
                                      {"body", body}};
        const std::string line =
            batch.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        if (!AppendDurably(store_->outbox, line)) {
            Log::Error("GameAnalytics: cannot write " + store_->outbox +
                       "; the events stay queued");
            return false;
        }
    }
    sqlite3_bind_int64(store_->remove, 1, lastId);
    if (!store_->Run(store_->remove)) {
        if (StoreFoundDamaged()) FlushWaiting();
        return false;
    }
    Log::Debug("GameAnalytics: sent a batch of " + std::to_string(events.size()) + " events");
    return true;
}

std::int64_t GameAnalyticsService::queued() const {
    const auto waiting = static_cast<std::int64_t>(waiting_.size());
    if (!store_) return waiting;
    sqlite3_stmt* s = store_->count;
    sqlite3_reset(s);
    const std::int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_reset(s);
    return n + waiting;
}

}  // namespace engine::sdk::gameanalytics
