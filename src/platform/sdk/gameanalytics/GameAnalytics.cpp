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

    ~Store() { Close(); }
    void Close() {
        for (sqlite3_stmt* s : {insert, oldest, remove, count, getMeta, setMeta})
            sqlite3_finalize(s);
        insert = oldest = remove = count = getMeta = setMeta = nullptr;
        sqlite3_close(db);
        db = nullptr;
    }
    bool Fail() {
        failure = db != nullptr ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
        why = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        return false;
    }
    bool Exec(const char* sql) {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK || Fail();
    }

    bool Open() {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            return Fail();
        }
        // Damaged pages can hide behind a schema that reads well, and a file of another
        // program is never written to: both are checked before anything is written.
        sqlite3_stmt* check = nullptr;
        if (!Prepare("PRAGMA quick_check", check)) return false;
        const int rc = sqlite3_step(check);
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        const bool sound = rc == SQLITE_ROW && verdict != nullptr && std::string(verdict) == "ok";
        if (rc == SQLITE_ROW && !sound) {
            failure = SQLITE_CORRUPT;
            why = verdict != nullptr ? verdict : "the integrity check failed";
        } else if (rc != SQLITE_ROW) {
            Fail();
        }
        sqlite3_finalize(check);
        if (!sound) return false;
        sqlite3_stmt* foreign = nullptr;
        if (!Prepare("SELECT count(*) FROM sqlite_master WHERE name NOT IN ('events', 'meta', "
                     "'sqlite_sequence', 'sqlite_autoindex_meta_1')",
                     foreign)) {
            return false;
        }
        const bool ours =
            sqlite3_step(foreign) == SQLITE_ROW && sqlite3_column_int(foreign, 0) == 0;
        sqlite3_finalize(foreign);
        const bool eventsOk = Prepare("SELECT id, payload FROM events LIMIT 0", foreign) ||
                              std::string(why).rfind("no such table", 0) == 0;
        sqlite3_finalize(foreign);
        foreign = nullptr;
        const bool metaOk = Prepare("SELECT key, value FROM meta LIMIT 0", foreign) ||
                            std::string(why).rfind("no such table", 0) == 0;
        sqlite3_finalize(foreign);
        if (!ours || !eventsOk || !metaOk) {
            failure = SQLITE_NOTADB;
            why = "it is not an event store of this game";
            return false;
        }
        // In WAL mode with NORMAL sync a committed event survives a crash or kill of the game
        // without a disk flush per event (a flush costs milliseconds of the frame); only a
        // power cut may take the last moments back.
        const char* schema =
            "PRAGMA journal_mode=WAL;"
            "PRAGMA synchronous=NORMAL;"
            "CREATE TABLE IF NOT EXISTS events("
            "  id INTEGER PRIMARY KEY AUTOINCREMENT, payload TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);";
        if (!Exec(schema)) return false;
        return Prepare("INSERT INTO events(payload) VALUES (?1)", insert) &&
               Prepare("SELECT id, payload FROM events ORDER BY id LIMIT ?1", oldest) &&
               Prepare("DELETE FROM events WHERE id <= ?1", remove) &&
               Prepare("SELECT COUNT(*) FROM events", count) &&
               Prepare("SELECT value FROM meta WHERE key = ?1", getMeta) &&
               Prepare("INSERT OR REPLACE INTO meta(key, value) VALUES (?1, ?2)", setMeta);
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

void GameAnalyticsService::OpenStore() {
    const std::string file = host_.DataFile("ga_events.sqlite");
    auto open = [&] {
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
        } else if (!sqlite3_get_autocommit(store->db)) {
            sqlite3_exec(store->db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return store;
    };
    std::unique_ptr<Store> failed = open();
    if (failed && !file.empty() && IsDamage(failed->failure)) {
        const std::string why = failed->why;
        // Moved while still open: closing would tidy the journal files away by name.
        std::string error;
        const auto aside = MoveAsideDamaged(file, {"-wal", "-shm"}, error);
        failed.reset();
        if (!aside) {
            if (!storeProblemLogged_) {
                Log::Error("GameAnalytics: the event store " + file + " could not be read (" + why +
                           ") and could not be moved aside (" + error + "); events wait in memory");
            }
            storeProblemLogged_ = true;
        } else {
            Log::Error("GameAnalytics: the event store " + file + " could not be read (" + why +
                       "); it was moved to " + *aside + " and a new one was started");
            failed = open();
        }
    }
    if (store_) {
        storeProblemLogged_ = false;
        FlushWaiting();
        return;
    }
    nextStoreTry_ = host_.Now() + kStoreRetrySeconds;
    if (failed && !storeProblemLogged_) {
        Log::Error("GameAnalytics: the event store " + (file.empty() ? ":memory:" : file) +
                   " cannot be used now (" + failed->why +
                   "); events wait in memory and it is tried again later");
        storeProblemLogged_ = true;
    }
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
    if (!store_) return;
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
    nextStoreTry_ = host_.Now() + kStoreRetrySeconds;
    if (!storeProblemLogged_) {
        Log::Error("GameAnalytics: an event could not be stored (" + store_->why +
                   "); it waits in memory and is stored again later");
        storeProblemLogged_ = true;
    }
    // Damage found while running: the store is opened afresh (and moved aside) at the next try.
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
    while (sqlite3_step(s) == SQLITE_ROW) {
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
    sqlite3_reset(s);
    if (lastId == 0) return false;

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
    const bool removed = store_->Run(store_->remove);
    Log::Debug("GameAnalytics: sent a batch of " + std::to_string(events.size()) + " events");
    return removed;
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
