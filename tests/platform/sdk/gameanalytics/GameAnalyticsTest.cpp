#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

#include "SdkFixture.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"
#include "platform/sdk/gameanalytics/Hmac.h"

using namespace engine::sdk;
using namespace engine::sdk::gameanalytics;

namespace {

const std::string kGameKey(32, 'a');
const std::string kSecret = "0123456789abcdef0123456789abcdef01234567";

// Every event id in the outbox, batch by batch.
std::vector<std::string> SentIds(const std::string& outbox) {
    std::vector<std::string> ids;
    for (const std::string& line : sdk_test::ReadLines(outbox)) {
        const nlohmann::json events =
            nlohmann::json::parse(nlohmann::json::parse(line)["body"].get<std::string>());
        for (const auto& e : events) ids.push_back(e["event_id"]);
    }
    return ids;
}

TEST(GameAnalyticsRulesTest, DesignIdsAndProgressionPartsFollowTheServiceRules) {
    struct Case {
        std::string id;
        bool valid;
    };
    const std::string part64(64, 'x');
    const std::vector<Case> cases = {
        {"GD_Other_VaseBreak_TaskCompleted", true},
        {"a:b:c:d:e", true},
        {"a:b:c:d:e:f", false},
        {part64, true},
        {part64 + "x", false},
        {"User going to scene: GamePlay from scene: Boot", true},
        {"Kill (boss)!?.-_", true},
        {"", false},
        {"a::b", false},
        {"a:", false},
        {":a", false},
        {"comma,here", false},
        {"slash/here", false},
        {"quote'", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValidDesignEventId(c.id), c.valid) << "'" << c.id << "'";
        if (c.id.find(':') == std::string::npos) {
            EXPECT_EQ(ValidProgressionPart(c.id), c.valid) << "'" << c.id << "'";
        }
    }
}

TEST(GameAnalyticsRulesTest, BatchSignaturesMatchThePublishedHmacVectors) {
    struct Case {
        std::string key, message, hex;
    };
    const std::vector<Case> cases = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const Case& c : cases) {
        const auto mac = HmacSha256(c.key, c.message);
        EXPECT_EQ(Hex(mac.data(), mac.size()), c.hex) << c.message;
    }
    const auto empty = Sha256("");
    EXPECT_EQ(Hex(empty.data(), empty.size()),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    const std::uint8_t man[] = {'M', 'a', 'n', 'M', 'a'};
    EXPECT_EQ(Base64(man, 3), "TWFu");
    EXPECT_EQ(Base64(man, 5), "TWFuTWE=");
    EXPECT_EQ(Base64(man, 4), "TWFuTQ==");
}

class GameAnalyticsTest : public sdk_test::SdkTest {
protected:
    GameAnalyticsService& ga() { return host->gameAnalytics(); }
};

TEST_F(GameAnalyticsTest, OnlyValidEventsAfterAGoodInitializeAreQueuedAndSent) {
    Install();
    GameAnalytics::NewDesignEvent("Early");
    EXPECT_EQ(h.log().Count(engine::LogLevel::Warning,
                            "GameAnalytics: design event dropped, the SDK is not initialized"),
              1);
    GameAnalytics::Initialize(kGameKey, "short");
    EXPECT_FALSE(GameAnalytics::IsInitialized());
    GameAnalytics::Initialize(kGameKey, kSecret);
    ASSERT_TRUE(GameAnalytics::IsInitialized());
    EXPECT_FALSE(h.log().Contains(kSecret));

    GameAnalytics::NewDesignEvent("GD_LVL_Complete7");
    GameAnalytics::NewDesignEvent("bad,id");
    GameAnalytics::NewDesignEvent("Score:Level", 12.5);
    GameAnalytics::NewProgressionEvent(GAProgressionStatus::Complete, "7");
    GameAnalytics::NewProgressionEvent(static_cast<GAProgressionStatus>(9), "1");
    GameAnalytics::NewProgressionEvent(GAProgressionStatus::Start, "w", "", "l");
    EXPECT_EQ(ga().queued(), 3);
    EXPECT_EQ(h.log().CountAtLeast(engine::LogLevel::Warning), 5);

    h.Advance(7.5);
    EXPECT_EQ(ga().queued(), 3) << "batches go every 8 seconds";
    h.Advance(1.0);
    EXPECT_EQ(ga().queued(), 0);
    EXPECT_EQ(SentIds(dir.File("ga_outbox.jsonl")),
              (std::vector<std::string>{"GD_LVL_Complete7", "Score:Level", "Complete:7"}));
    const auto line = nlohmann::json::parse(sdk_test::ReadLines(dir.File("ga_outbox.jsonl"))[0]);
    const std::string body = line["body"];
    const auto events = nlohmann::json::parse(body);
    EXPECT_DOUBLE_EQ(events[1]["value"].get<double>(), 12.5);
    EXPECT_EQ(events[0]["category"], "design");
    EXPECT_EQ(events[2]["category"], "progression");
    // Signed over exactly the body with the secret, as the collector checks it.
    const auto signature = HmacSha256(kSecret, body);
    EXPECT_EQ(line["authorization"], Base64(signature.data(), signature.size()));
    for (const char* file : {"ga_events.sqlite", "ga_events.sqlite-wal", "ga_outbox.jsonl"}) {
        EXPECT_EQ(sdk_test::ReadAll(dir.File(file)).find(kSecret), std::string::npos) << file;
    }
}

TEST_F(GameAnalyticsTest, ABatchHoldsAtMostTheLimitAndAnUnreachableCollectorKeepsTheQueue) {
    auto config = sdk_test::QuickConfig();
    config.sim.gameAnalytics.maxBatch = 4;
    config.sim.gameAnalytics.collectorReachable = false;
    Install(std::move(config));
    GameAnalytics::Initialize(kGameKey, kSecret);
    for (int i = 0; i < 10; ++i) GameAnalytics::NewDesignEvent("E" + std::to_string(i));
    h.Advance(20.0);
    EXPECT_EQ(ga().queued(), 10);
    sim().gameAnalytics.collectorReachable = true;
    h.Advance(8.1);
    EXPECT_EQ(ga().queued(), 6);
    h.Advance(16.1);
    EXPECT_EQ(ga().queued(), 0);
    EXPECT_EQ(sdk_test::ReadLines(dir.File("ga_outbox.jsonl")).size(), 3u);
    EXPECT_EQ(SentIds(dir.File("ga_outbox.jsonl")).size(), 10u);
}

TEST(GameAnalyticsStoreTest, QueuedEventsSurviveARestartAndAreSentThen) {
    sdk_test::TempDir dir;
    for (int run = 0; run < 2; ++run) {
        testing_support::Harness h;
        auto config = sdk_test::QuickConfig();
        config.dataDir = dir.path();
        config.sim.gameAnalytics.collectorReachable = run == 1;
        SdkHost& host = InstallSdk(h.engine(), std::move(config));
        GameAnalytics::Initialize(kGameKey, kSecret);
        if (run == 0) {
            GameAnalytics::NewDesignEvent("Before:Restart");
            h.Step();
            h.engine().Shutdown();
        } else {
            EXPECT_EQ(host.gameAnalytics().queued(), 1);
            h.Advance(8.1);
            EXPECT_EQ(SentIds(dir.File("ga_outbox.jsonl")),
                      std::vector<std::string>{"Before:Restart"});
        }
    }
}

// Runs SQL on a store file from outside the game, as another program would.
void Sql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Starts the services over `dir` and initialises GameAnalytics.
struct GameAnalyticsRun {
    explicit GameAnalyticsRun(const std::string& dir, bool reachable = true) {
        auto config = sdk_test::QuickConfig();
        config.dataDir = dir;
        config.sim.gameAnalytics.collectorReachable = reachable;
        host = &InstallSdk(h.engine(), std::move(config));
        GameAnalytics::Initialize(kGameKey, kSecret);
    }
    testing_support::Harness h;
    SdkHost* host = nullptr;
};

// A store that is not a database, or not this queue's, is damage: it goes aside with its
// journal under the next free number, and a new queue starts.
TEST(GameAnalyticsStoreTest, ADamagedStoreIsMovedAsideUnderTheNextNumberWithItsJournal) {
    struct Damage {
        const char* name;
        std::function<void(const std::string& file)> make;
    };
    const std::vector<Damage> damages = {
        {"not a database",
         [](const std::string& file) { sdk_test::WriteFile(file, std::string(4096, 'x')); }},
        {"another program's table",
         [](const std::string& file) { Sql(file, "CREATE TABLE events(name TEXT, at REAL);"); }},
        {"a truncated database",
         [](const std::string& file) {
             Sql(file,
                 "CREATE TABLE t(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                 "FROM n WHERE i < 2000) INSERT INTO t SELECT randomblob(100) FROM n;");
             std::filesystem::resize_file(file, 3 * 4096);
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        sdk_test::TempDir dir;
        const std::string file = dir.File("ga_events.sqlite");
        sdk_test::WriteFile(file + ".damaged-1", "an earlier damaged store");
        damage.make(file);
        const std::string original = sdk_test::ReadAll(file);
        sdk_test::WriteFile(file + "-wal", "its journal");
        GameAnalyticsRun run(dir.path());
        ASSERT_TRUE(GameAnalytics::IsInitialized());
        EXPECT_EQ(run.h.log().CountAtLeast(engine::LogLevel::Error), 1);
        EXPECT_TRUE(run.h.log().Contains("it was moved to " + file + ".damaged-2"));
        EXPECT_EQ(sdk_test::ReadAll(file + ".damaged-2"), original);
        EXPECT_TRUE(std::filesystem::exists(file + ".damaged-2-wal"));
        EXPECT_EQ(sdk_test::ReadAll(file + ".damaged-1"), "an earlier damaged store");
        GameAnalytics::NewDesignEvent("After:Damage");
        EXPECT_EQ(run.host->gameAnalytics().queued(), 1);
    }
}

// A value another program left NULL, or a session count that is not a number, starts that
// value afresh; the store itself is kept.
TEST(GameAnalyticsStoreTest, MissingOrDamagedKeptValuesStartAfresh) {
    sdk_test::TempDir dir;
    const std::string file = dir.File("ga_events.sqlite");
    Sql(file,
        "CREATE TABLE events(id INTEGER PRIMARY KEY AUTOINCREMENT, payload TEXT NOT NULL);"
        "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT);"
        "INSERT INTO meta VALUES ('user_id', NULL), ('session_num', 'many');");
    GameAnalyticsRun run(dir.path());
    ASSERT_TRUE(GameAnalytics::IsInitialized());
    GameAnalytics::NewDesignEvent("After:Null");
    ASSERT_TRUE(run.host->gameAnalytics().SendBatch());
    const auto line = nlohmann::json::parse(sdk_test::ReadLines(dir.File("ga_outbox.jsonl"))[0]);
    const auto events = nlohmann::json::parse(line["body"].get<std::string>());
    EXPECT_EQ(events[0]["user_id"].get<std::string>().size(), 32u);
    EXPECT_EQ(events[0]["session_num"], 1);
    EXPECT_FALSE(std::filesystem::exists(file + ".damaged-1"));
}

// Another program holding the store is a passing problem: nothing is moved or deleted, the
// player keeps the same user id, and the events wait in memory until the store is free.
TEST(GameAnalyticsStoreTest, AStoreHeldElsewhereIsLeftAloneAndTheEventsWaitInMemory) {
    sdk_test::TempDir dir;
    const std::string file = dir.File("ga_events.sqlite");
    std::string userId;
    {
        GameAnalyticsRun first(dir.path());
        GameAnalytics::NewDesignEvent("First:Run");
        ASSERT_TRUE(first.host->gameAnalytics().SendBatch());
        userId = nlohmann::json::parse(
            nlohmann::json::parse(sdk_test::ReadLines(dir.File("ga_outbox.jsonl"))[0])["body"]
                .get<std::string>())[0]["user_id"];
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE; INSERT INTO meta VALUES ('x', 'y');", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    GameAnalyticsRun second(dir.path());
    ASSERT_TRUE(GameAnalytics::IsInitialized());
    GameAnalytics::NewDesignEvent("While:Held");
    GameAnalytics::NewDesignEvent("Still:Held");
    second.h.Advance(1.0);
    EXPECT_EQ(second.host->gameAnalytics().queued(), 2);
    EXPECT_EQ(second.h.log().CountAtLeast(engine::LogLevel::Error), 1);
    EXPECT_FALSE(std::filesystem::exists(file + ".damaged-1"));
    EXPECT_FALSE(std::filesystem::exists(file + ".damaged"));

    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    second.h.Advance(14.0);
    const auto sent = SentIds(dir.File("ga_outbox.jsonl"));
    EXPECT_EQ(sent, (std::vector<std::string>{"First:Run", "While:Held", "Still:Held"}));
    const auto lines = sdk_test::ReadLines(dir.File("ga_outbox.jsonl"));
    const auto events =
        nlohmann::json::parse(nlohmann::json::parse(lines.back())["body"].get<std::string>());
    EXPECT_EQ(events[0]["user_id"], userId);
    EXPECT_EQ(events[0]["session_num"], 2);
    EXPECT_EQ(second.h.log().CountAtLeast(engine::LogLevel::Error), 1);
}

// Rows another program wrote that are not events are dropped with one line each; every batch
// the collector gets is valid JSON.
TEST(GameAnalyticsStoreTest, QueuedRowsThatAreNotEventsAreDroppedAndEveryBatchIsJson) {
    sdk_test::TempDir dir;
    const std::string file = dir.File("ga_events.sqlite");
    {
        GameAnalyticsRun first(dir.path(), false);
        GameAnalytics::NewDesignEvent("Good:One");
    }
    Sql(file,
        "INSERT INTO events(payload) VALUES ('<discarded>'), ('{\"cut\": '), ('[1, 2]'), "
        "(X'FF00FE'), ('');");
    GameAnalyticsRun second(dir.path());
    GameAnalytics::NewDesignEvent("Good:Two");
    while (second.host->gameAnalytics().SendBatch()) {
    }
    EXPECT_EQ(second.host->gameAnalytics().queued(), 0);
    const auto& log = second.h.log().lines();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const engine::LogLine& l) {
                                return l.level == engine::LogLevel::Warning &&
                                       l.text.find("was dropped") != std::string::npos;
                            }),
              5);
    for (const std::string& line : sdk_test::ReadLines(dir.File("ga_outbox.jsonl"))) {
        const auto batch = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(batch.is_object()) << line;
        const auto body = nlohmann::json::parse(batch["body"].get<std::string>(), nullptr, false);
        ASSERT_TRUE(body.is_array()) << line;
        for (const auto& e : body) EXPECT_TRUE(e.is_object());
    }
    EXPECT_EQ(SentIds(dir.File("ga_outbox.jsonl")),
              (std::vector<std::string>{"Good:One", "Good:Two"}));
}

// A process killed at any moment loses no event whose call had returned.
TEST(GameAnalyticsStoreTest, NothingAcknowledgedIsLostWhenTheProcessIsKilledMidRun) {
    sdk_test::TempDir dir;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        testing_support::Harness h;
        auto config = sdk_test::QuickConfig();
        config.dataDir = dir.path();
        config.sim.gameAnalytics.sendIntervalSeconds = 0.05;
        config.sim.gameAnalytics.maxBatch = 7;
        InstallSdk(h.engine(), std::move(config));
        GameAnalytics::Initialize(kGameKey, kSecret);
        for (int i = 0;; ++i) {
            GameAnalytics::NewDesignEvent("Kill:" + std::to_string(i));
            if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(3);
            h.Step();
        }
    }
    close(pipeFds[1]);
    int acknowledged = -1;
    for (int i; acknowledged < 400 && read(pipeFds[0], &i, sizeof i) == sizeof i;) acknowledged = i;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);
    ASSERT_GE(acknowledged, 400) << "the child stopped early";

    testing_support::Harness h;
    auto config = sdk_test::QuickConfig();
    config.dataDir = dir.path();
    SdkHost& host = InstallSdk(h.engine(), std::move(config));
    GameAnalytics::Initialize(kGameKey, kSecret);
    while (host.gameAnalytics().SendBatch()) {
    }
    const auto sent = SentIds(dir.File("ga_outbox.jsonl"));
    const std::set<std::string> unique(sent.begin(), sent.end());
    for (int i = 0; i <= acknowledged; ++i) {
        ASSERT_EQ(unique.count("Kill:" + std::to_string(i)), 1u) << i;
    }
}

}  // namespace
