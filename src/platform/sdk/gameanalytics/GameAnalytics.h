#pragma once
// GameAnalytics: design and progression events, checked by the service's published rules and
// queued in a local SQLite store until a batch is sent. There is no collector here, so a
// batch goes to ga_outbox.jsonl in the data folder, one line per batch as the collector
// would receive it: {"sent_at": ms, "authorization": base64 HMAC-SHA256 of the body with the
// secret key, "body": the events as a JSON array in text}.
//
// Rules:
// - Initialize needs a game key of 32 and a secret key of 40 letters and digits. The keys
//   are never logged and never written anywhere; events before a good Initialize are dropped.
// - A design event id has 1 to 5 parts split by ":", each 1 to 64 characters of letters,
//   digits, white space and - _ . ( ) ! ?; its optional value must be a finite number.
// - A progression event has the status Start, Complete or Fail and progression01, with
//   progression02 and progression03 optional (03 only after 02), each part as above.
// An event that breaks a rule is dropped with one warning line.
//
// Nothing is lost when the game crashes or is killed: an event is committed to the store
// (WAL journal) before the call returns, and a batch leaves the store only after its outbox
// line has been flushed to disk. A crash between the two sends that batch again (the events
// carry unique ids, so the collector can drop the copies).
//
// When the store cannot take an event now (held by another program, a full disk, a read-only
// folder, an I/O error) the event waits in memory and is stored at a later try; the file is
// left alone. A damaged store (not a database, not this queue's, or failing SQLite's
// integrity check) is moved to ga_events.sqlite.damaged-N with its journal files, one error
// line says so, and a new one starts. The whole file is checked before anything is written to
// it, so a store found damaged at the start goes aside exactly as it was; damage that appears
// while the game runs is met at the next insert or send, and the store goes aside then, as it
// stands, with the events it held.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::sdk {
class SdkHost;
}

namespace engine::sdk::gameanalytics {

enum class GAProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

struct GameAnalytics {
    static void Initialize(const std::string& gameKey, const std::string& secretKey);
    static bool IsInitialized();
    static void NewDesignEvent(const std::string& eventId);
    static void NewDesignEvent(const std::string& eventId, double value);
    static void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                    const std::string& progression02 = "",
                                    const std::string& progression03 = "");
};

// The rules above, for a design event id and for one progression part.
bool ValidDesignEventId(const std::string& eventId);
bool ValidProgressionPart(const std::string& part);

class GameAnalyticsService {
public:
    explicit GameAnalyticsService(SdkHost& host);
    ~GameAnalyticsService();
    GameAnalyticsService(const GameAnalyticsService&) = delete;
    GameAnalyticsService& operator=(const GameAnalyticsService&) = delete;

    bool Initialize(const std::string& gameKey, const std::string& secretKey);
    bool initialized() const { return initialized_; }
    void AddDesignEvent(const std::string& eventId, std::optional<double> value);
    void AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                             const std::string& progression02, const std::string& progression03);

    // Called every input phase: sends one batch when the send interval has passed.
    void Tick();
    // Sends the oldest batch now. False when there was nothing to send or it failed.
    bool SendBatch();
    // Events waiting to be sent, in the store and in memory.
    std::int64_t queued() const;

private:
    struct Store;
    void OpenStore();
    // Opens and checks the store at `file` as store_. On failure returns the store that
    // failed, holding the reason.
    std::unique_ptr<Store> TryStore(const std::string& file);
    // Moves a damaged store aside with its journal files (one error line) and starts a new
    // one; returns the new store when that fails too.
    std::unique_ptr<Store> ReplaceDamagedStore(std::unique_ptr<Store> damaged);
    // When the last failure of store_ was damage, replaces it; true when it did.
    bool StoreFoundDamaged();
    // No store now: says so once and tries again later.
    void StoreUnavailable(const Store* failed);
    void Enqueue(const std::string& payload);
    // Moves the events waiting in memory into the store, as far as it takes them.
    void FlushWaiting();

    SdkHost& host_;
    bool initialized_ = false;
    std::unique_ptr<Store> store_;
    std::string secretKey_;  // signs batches; kept in memory only
    std::string sessionId_;
    std::string userId_;
    std::int64_t sessionNum_ = 0;
    std::int64_t eventSerial_ = 0;
    double lastSend_ = 0.0;
    std::vector<std::string> waiting_;  // events the store could not take yet, oldest first
    double nextStoreTry_ = 0.0;         // when a store that failed is tried again (Now())
    bool storeProblemLogged_ = false;   // one error line per spell of failures
};

}  // namespace engine::sdk::gameanalytics
