#include "platform/sdk/gameanalytics/GameAnalytics.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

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

// The SQLite queue. Statements are prepared once; every value is a bound parameter.
struct GameAnalyticsService::Store {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* oldest = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* count = nullptr;
    std::string path;
    std::string outbox;

    ~Store() { Close(); }
    void Close() {
        for (sqlite3_stmt* s : {insert, oldest, remove, count}) sqlite3_finalize(s);
        insert = oldest = remove = count = nullptr;
        sqlite3_close(db);
        db = nullptr;
    }
    std::string Error() const { return db != nullptr ? sqlite3_errmsg(db) : "cannot open"; }

    bool Open() {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            return false;
        }
        sqlite3_busy_timeout(db, 2000);
        // In WAL mode with NORMAL sync a committed event survives a crash or kill of the game
        // without a disk flush per event (a flush costs milliseconds of the frame); only a
        // power cut may take the last moments back.
        const char* schema =
            "PRAGMA journal_mode=WAL;"
            "PRAGMA synchronous=NORMAL;"
            "CREATE TABLE IF NOT EXISTS events("
            "  id INTEGER PRIMARY KEY AUTOINCREMENT, payload TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);";
        if (sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        return Prepare("INSERT INTO events(payload) VALUES (?1)", insert) &&
               Prepare("SELECT id, payload FROM events ORDER BY id LIMIT ?1", oldest) &&
               Prepare("DELETE FROM events WHERE id <= ?1", remove) &&
               Prepare("SELECT COUNT(*) FROM events", count);
    }
    bool Prepare(const char* sql, sqlite3_stmt*& out) {
        return sqlite3_prepare_v2(db, sql, -1, &out, nullptr) == SQLITE_OK;
    }
    std::string Meta(const std::string& key) {
        sqlite3_stmt* s = nullptr;
        std::string value;
        if (Prepare("SELECT value FROM meta WHERE key = ?1", s)) {
            sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW) {
                value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            }
        }
        sqlite3_finalize(s);
        return value;
    }
    void SetMeta(const std::string& key, const std::string& value) {
        sqlite3_stmt* s = nullptr;
        if (Prepare("INSERT OR REPLACE INTO meta(key, value) VALUES (?1, ?2)", s)) {
            sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, value.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(s);
        }
        sqlite3_finalize(s);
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
    if (!OpenStore()) return false;
    secretKey_ = secretKey;
    sessionId_ = RandomHex(32);
    lastSend_ = host_.Now();
    initialized_ = true;
    Log::Info("GameAnalytics: initialized (session " + std::to_string(sessionNum_) + ")");
    return true;
}

bool GameAnalyticsService::OpenStore() {
    auto store = std::make_unique<Store>();
    const std::string file = host_.DataFile("ga_events.sqlite");
    store->path = file.empty() ? ":memory:" : file;
    store->outbox = host_.DataFile("ga_outbox.jsonl");
    if (!store->Open()) {
        const std::string why = store->Error();
        store->Close();
        if (file.empty()) {
            Log::Error("GameAnalytics: cannot open the event store: " + why);
            return false;
        }
        // A damaged store is kept aside for inspection; a new one starts.
        const std::string aside = file + ".damaged";
        std::error_code ignored;
        std::filesystem::rename(file, aside, ignored);
        std::filesystem::remove(file + "-wal", ignored);
        std::filesystem::remove(file + "-shm", ignored);
        Log::Error("GameAnalytics: the event store " + file + " could not be read (" + why +
                   "); it was moved to " + aside + " and a new one was started");
        if (!store->Open()) {
            Log::Error("GameAnalytics: cannot open the event store: " + store->Error());
            return false;
        }
    }
    userId_ = store->Meta("user_id");
    if (userId_.empty()) {
        userId_ = RandomHex(32);
        store->SetMeta("user_id", userId_);
    }
    sessionNum_ = std::atoll(store->Meta("session_num").c_str()) + 1;
    store->SetMeta("session_num", std::to_string(sessionNum_));
    store_ = std::move(store);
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
    e["session_num"] = sessionNum_;
    e["user_id"] = userId_;
    e["client_ts"] = host_.WallMillis() / 1000;
    e["platform"] = PlatformName(host_.platform());
    const std::string payload = e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    sqlite3_stmt* s = store_->insert;
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, payload.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(s) != SQLITE_DONE) {
        Log::Error("GameAnalytics: an event could not be stored: " + store_->Error());
    }
    sqlite3_reset(s);
    Log::Debug("GameAnalytics event queued: " + payload);
}

void GameAnalyticsService::Tick() {
    if (!initialized_) return;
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
        events.push_back(nlohmann::json::parse(text != nullptr ? text : "null", nullptr, false));
    }
    sqlite3_reset(s);
    if (events.empty()) return false;

    if (!store_->outbox.empty()) {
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
    sqlite3_stmt* r = store_->remove;
    sqlite3_reset(r);
    sqlite3_bind_int64(r, 1, lastId);
    const bool removed = sqlite3_step(r) == SQLITE_DONE;
    sqlite3_reset(r);
    Log::Debug("GameAnalytics: sent a batch of " + std::to_string(events.size()) + " events");
    return removed;
}

std::int64_t GameAnalyticsService::queued() const {
    if (!store_) return 0;
    sqlite3_stmt* s = store_->count;
    sqlite3_reset(s);
    const std::int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_reset(s);
    return n;
}

}  // namespace engine::sdk::gameanalytics
