/*
 * Exercises the GameAnalytics service end to end: id rules, hashing, queuing, batching and the
 * SQLite store that keeps events across runs. Events go in through the static GameAnalytics calls,
 * wait in ga_events.sqlite, and leave as JSON lines in ga_outbox.jsonl, which the tests parse back
 * to see what the collector got. Store tests share one temporary directory between runs, so a
 * later run finds what an earlier one, or a raw SQLite connection, left there. Helpers write bytes
 * or SQL straight into the store to set up damage, locks and foreign rows. In every run the SDK is
 * installed before Initialize, and events count only after Initialize has succeeded.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

#include "SdkFixture.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"
#include "platform/sdk/gameanalytics/Hmac.h"

using namespace engine::sdk;
using namespace engine::sdk::gameanalytics;

namespace {

// The key has 32 characters and the secret 40. Initialize accepts this pair, while the same key
// with the secret "short" leaves the SDK uninitialized.
const std::string kGameKey(32, 'a');
const std::string kSecret = "0123456789abcdef0123456789abcdef01234567";

// Every event id in the outbox, batch by batch.
std::vector<std::string> SentIds(const std::string& outbox) {
    std::vector<std::string> ids;
    for (const std::string& line : sdk_test::ReadLines(outbox)) {
        // Two parses are needed because "body" is a JSON string that itself holds the serialised
        // event array. The outbox keeps it as text so that the signature can be checked against
        // the exact characters.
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
    // The pairs sit on both sides of each limit: five colon-separated parts pass and six fail, 64
    // characters in a part pass and 65 fail. An empty part fails at the start, in the middle and
    // at the end.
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
        // A progression part is a single segment, so ids with a colon are left out here:
        // "a:b:c:d:e" is a valid design id but says nothing about one part. For an id without a
        // colon both checks must agree.
        if (c.id.find(':') == std::string::npos) {
            EXPECT_EQ(ValidProgressionPart(c.id), c.valid) << "'" << c.id << "'";
        }
    }
}

TEST(GameAnalyticsRulesTest, BatchSignaturesMatchThePublishedHmacVectors) {
    struct Case {
        std::string key, message, hex;
    };
    // The 131-byte key is longer than SHA-256's 64-byte block, so HMAC has to hash the key first.
    // The two short keys take the other path, where the key is padded with zeros to the block
    // size.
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
    // The lengths 3, 5 and 4 cover each padding case of Base64: a full group of three bytes needs
    // no "=", two bytes left over need one, and a single byte left over needs two.
    const std::uint8_t man[] = {'M', 'a', 'n', 'M', 'a'};
    EXPECT_EQ(Base64(man, 3), "TWFu");
    EXPECT_EQ(Base64(man, 5), "TWFuTWE=");
    EXPECT_EQ(Base64(man, 4), "TWFuTQ==");
}

class GameAnalyticsTest : public sdk_test::SdkTest {
protected:
    // The service is fetched through the fixture's host on each call. Tests in this class call
    // Install before they use it.
    GameAnalyticsService& ga() { return host->gameAnalytics(); }
};

TEST_F(GameAnalyticsTest, OnlyValidEventsAfterAGoodInitializeAreQueuedAndSent) {
    Install();
    GameAnalytics::NewDesignEvent("Early");
    EXPECT_EQ(h.log().Count(engine::LogLevel::Warning,
                            "GameAnalytics: design event dropped, the SDK is not initialized"),
              1);
    // A refused Initialize must not block a later one: the short secret leaves the SDK off, and
    // the next call with the full secret turns it on.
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
    // Three of the six calls are valid. The id with a comma, the status 9 and the progression with
    // a gap between its first and third part are dropped before they reach the queue. With the
    // early event and the refused secret that makes the five warnings counted next.
    EXPECT_EQ(ga().queued(), 3);
    EXPECT_EQ(h.log().CountAtLeast(engine::LogLevel::Warning), 5);

    // 7.5 seconds stay short of the 8-second interval, and one more second makes 8.5, which passes
    // it.
    h.Advance(7.5);
    EXPECT_EQ(ga().queued(), 3) << "batches go every 8 seconds";
    h.Advance(1.0);
    EXPECT_EQ(ga().queued(), 0);
    EXPECT_EQ(SentIds(dir.File("ga_outbox.jsonl")),
              (std::vector<std::string>{"GD_LVL_Complete7", "Score:Level", "Complete:7"}));
    const auto line = nlohmann::json::parse(sdk_test::ReadLines(dir.File("ga_outbox.jsonl"))[0]);
    // The body is kept as the string found in the line. Parsing it and serialising it again could
    // change spacing or key order, and the signature computed below would no longer match.
    const std::string body = line["body"];
    const auto events = nlohmann::json::parse(body);
    EXPECT_DOUBLE_EQ(events[1]["value"].get<double>(), 12.5);
    EXPECT_EQ(events[0]["category"], "design");
    EXPECT_EQ(events[2]["category"], "progression");
    // Signed over exactly the body with the secret, as the collector checks it.
    const auto signature = HmacSha256(kSecret, body);
    EXPECT_EQ(line["authorization"], Base64(signature.data(), signature.size()));
    // The WAL file is searched too, because in that mode fresh writes sit there before they reach
    // the main database file.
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
    // Twenty seconds span more than two send intervals, so sends have come due, and the queue must
    // still hold all ten events.
    h.Advance(20.0);
    EXPECT_EQ(ga().queued(), 10);
    // The setting is changed under the running service, which has to notice it without another
    // Initialize.
    sim().gameAnalytics.collectorReachable = true;
    // One interval sends one batch of 4, so 10 events become 6. The next two intervals send 4 and
    // then 2, which gives three outbox lines for ten events.
    h.Advance(8.1);
    EXPECT_EQ(ga().queued(), 6);
    h.Advance(16.1);
    EXPECT_EQ(ga().queued(), 0);
    EXPECT_EQ(sdk_test::ReadLines(dir.File("ga_outbox.jsonl")).size(), 3u);
    EXPECT_EQ(SentIds(dir.File("ga_outbox.jsonl")).size(), 10u);
}

TEST(GameAnalyticsStoreTest, QueuedEventsSurviveARestartAndAreSentThen) {
    // The directory lives outside the loop so that both runs open the same store. Each run has its
    // own harness and host.
    sdk_test::TempDir dir;
    for (int run = 0; run < 2; ++run) {
        testing_support::Harness h;
        auto config = sdk_test::QuickConfig();
        config.dataDir = dir.path();
        // Run 0 cannot deliver, so its event must still be in the store when run 1 opens it with a
        // reachable collector.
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
    // A failing ASSERT leaves only this helper, not the test that called it. These macros also
    // need a function returning void, which is why SqlNumber reports failure through its return
    // value instead.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The first result of a query on a store file, as a number.
std::int64_t SqlNumber(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    // Stays -1 when the query cannot be prepared or gives no row.
    std::int64_t n = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        n = sqlite3_column_int64(s, 0);
    }
    // The statement is finalized before the close because sqlite3_close refuses a connection that
    // still has one. Finalizing a null statement, as after a failed prepare, does nothing.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

// Overwrites the file from `offset` on with `bytes`, as a disk fault would.
void Overwrite(const std::string& file, std::int64_t offset, const std::string& bytes) {
    // Opening for both input and output keeps the existing bytes. Output alone would empty the
    // file before the write.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(f.good()) << file;
}

// The page of a store file that holds the root of `name`: its offset and its size.
std::pair<std::int64_t, std::int64_t> RootPage(const std::string& file, const std::string& name) {
    const std::int64_t size = SqlNumber(file, "PRAGMA page_size");
    const std::int64_t root =
        SqlNumber(file, "SELECT rootpage FROM sqlite_master WHERE name = '" + name + "'");
    // SQLite numbers its pages from 1, so with 4096-byte pages root page 3 starts at (3 - 1) *
    // 4096 = 8192.
    return {(root - 1) * size, size};
}

// The queue's tables as the game makes them, with a player's kept values.
const char* kQueueTables =
    "CREATE TABLE events(id INTEGER PRIMARY KEY AUTOINCREMENT, payload TEXT NOT NULL);"
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "INSERT INTO meta VALUES ('user_id', '0123456789abcdef0123456789abcdef'), "
    "('session_num', '3');";

// Starts the services over `dir` and initialises GameAnalytics.
struct GameAnalyticsRun {
    // Installs before it initialises, since Initialize acts on the installed SDK. With `reachable`
    // false, queued events stay in the store for a later run over the same directory.
    explicit GameAnalyticsRun(const std::string& dir, bool reachable = true) {
        auto config = sdk_test::QuickConfig();
        config.dataDir = dir;
        config.sim.gameAnalytics.collectorReachable = reachable;
        host = &InstallSdk(h.engine(), std::move(config));
        GameAnalytics::Initialize(kGameKey, kSecret);
    }
    // Owned by value, so the harness goes when the run leaves its scope. Tests that need one run
    // to end before the next step put it in a block.
    testing_support::Harness h;
    SdkHost* host = nullptr;
};

// A store that is not a database, or not this queue's, or damaged anywhere, is damage: it
// goes aside unchanged with its journal files under the next free number, and a new queue
// starts. Each is found before anything is written to the file, even where SQLite would read
// the damage as something else (a read-only file, a lack of memory) or only meet it later.
TEST(GameAnalyticsStoreTest, ADamagedStoreIsMovedAsideUnderTheNextNumberWithItsJournal) {
    // One way to spoil a store: `name` labels failures, and `make` is given the path of a file
    // that does not exist yet and leaves the spoiled store there.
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
             // 2000 rows of 100 random bytes take about 200,000 bytes, far more than the 12,288
             // that remain after the cut. The header still counts the lost pages.
             Sql(file,
                 "CREATE TABLE t(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                 "FROM n WHERE i < 2000) INSERT INTO t SELECT randomblob(100) FROM n;");
             std::filesystem::resize_file(file, 3 * 4096);
         }},
        {"a header asking for a later file format (SQLite would open it read-only)",
         [](const std::string& file) {
             Sql(file, kQueueTables);
             // Byte 18 of the SQLite header is the write version, 1 for a rollback journal and 2
             // for WAL. The read version in the next byte stays as it was, so the file still opens
             // for reading.
             Overwrite(file, 18, "\x03");
         }},
        {"an unknown text encoding in the header",
         [](const std::string& file) {
             Sql(file, kQueueTables);
             // The header holds the text encoding as a four-byte big-endian number from 1 to 3,
             // and this writes 14. The explicit length is needed because the literal starts with a
             // zero byte, which would otherwise end the string at once.
             Overwrite(file, 56, std::string("\0\0\0\x0e", 4));
         }},
        {"a schema row claiming an enormous size (SQLite reports it as out of memory)",
         [](const std::string& file) {
             // The page size must be set before the first table is created, as it is fixed once
             // the database has content.
             Sql(file, std::string("PRAGMA page_size = 512;") + kQueueTables);
             // The type and name columns of a schema row are stored next to each other, so "index"
             // runs straight into the index's name. SQLite creates this index itself for the text
             // primary key of meta.
             const auto row = sdk_test::ReadAll(file).find("indexsqlite_autoindex_meta_1");
             ASSERT_NE(row, std::string::npos);
             // Before the text lie one byte of payload size, one of row id and six of record
             // header, eight in all. The new bytes read as a single variable-length number: seven
             // have the top bit set to continue and the last ends it, giving a payload size just
             // under 2^56.
             Overwrite(file, static_cast<std::int64_t>(row) - 8,
                       "\xff\xff\xff\xff\xff\xff\xff\x6c");
         }},
        {"a key index that lost its rows (it reads well until a value is written)",
         [](const std::string& file) {
             // A second database with the same tables but no rows supplies a well-formed, empty
             // index page. Copied over the real one, it leaves meta with two rows that its index
             // doesn't know, so each page is sound by itself and only comparing table with index
             // shows the loss.
             Sql(file + ".empty",
                 "CREATE TABLE events(id INTEGER PRIMARY KEY AUTOINCREMENT, "
                 "payload TEXT NOT NULL);"
                 "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);");
             Sql(file, kQueueTables);
             const auto [offset, size] = RootPage(file, "sqlite_autoindex_meta_1");
             // The copy is only meaningful if the index root sits on the same page in both files,
             // which follows from creating the same tables in the same order.
             ASSERT_EQ(RootPage(file + ".empty", "sqlite_autoindex_meta_1").first, offset);
             Overwrite(
                 file, offset,
                 sdk_test::ReadAll(file + ".empty")
                     .substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size)));
         }},
        {"an event id that is not the table's key (events could never leave)",
         [](const std::string& file) {
             // Without PRIMARY KEY the id is an ordinary column, no alias of SQLite's row id, so
             // an insert that names no id leaves it NULL and a delete by id finds nothing.
             Sql(file,
                 "CREATE TABLE events(id INTEGER, payload TEXT NOT NULL);"
                 "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);");
         }},
        {"an id counter under another name (no event could be added)",
         [](const std::string& file) {
             Sql(file, kQueueTables);
             // AUTOINCREMENT makes SQLite create sqlite_sequence to hold the last id used. The
             // rewritten schema text is parsed only when a later connection loads the schema, so
             // this statement itself succeeds.
             Sql(file,
                 "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE TABLE "
                 "sqlitE_sequence(name,seq)' WHERE name = 'sqlite_sequence';");
         }},
        {"a malformed schema whose name would forge a log line",
         [](const std::string& file) {
             Sql(file, kQueueTables);
             // SQLite puts the name of a malformed schema entry in its error message. The char(10)
             // in this name is a line feed, so logging the message as it stands would start a
             // second line; the check for "\n" below covers this.
             Sql(file,
                 "PRAGMA writable_schema = ON; UPDATE sqlite_master SET name = 'meta' || char(10) "
                 "|| '[info] all is well', sql = 'CREATE TABLE' WHERE name = 'meta';");
         }},
        {"event ids that have run out",
         [](const std::string& file) {
             Sql(file, kQueueTables);
             // This is the largest 64-bit row id, 2^63 - 1. AUTOINCREMENT never reuses a smaller
             // id, so the next insert fails although the table holds a single row.
             Sql(file, "INSERT INTO events VALUES (9223372036854775807, '{}');");
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        sdk_test::TempDir dir;
        const std::string file = dir.File("ga_events.sqlite");
        // Number 1 is taken beforehand, so the store must go to .damaged-2 and this file must keep
        // its content.
        sdk_test::WriteFile(file + ".damaged-1", "an earlier damaged store");
        damage.make(file);
        const std::string original = sdk_test::ReadAll(file);
        // The journal files are planted only after `make` has finished and the original has been
        // read, because SQLite opens the store inside `make` and could act on them.
        sdk_test::WriteFile(file + "-wal", "its journal");
        sdk_test::WriteFile(file + "-journal", std::string(512, '\0'));
        GameAnalyticsRun run(dir.path());
        ASSERT_TRUE(GameAnalytics::IsInitialized());
        EXPECT_EQ(run.h.log().CountAtLeast(engine::LogLevel::Error), 1);
        EXPECT_TRUE(run.h.log().Contains("it was moved to " + file + ".damaged-2"));
        EXPECT_FALSE(run.h.log().Contains("\n"));
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not two whole
        // binary files.
        EXPECT_TRUE(sdk_test::ReadAll(file + ".damaged-2") == original) << "the store was changed";
        EXPECT_EQ(sdk_test::ReadAll(file + ".damaged-2-wal"), "its journal");
        EXPECT_TRUE(std::filesystem::exists(file + ".damaged-2-journal"));
        EXPECT_EQ(sdk_test::ReadAll(file + ".damaged-1"), "an earlier damaged store");
        GameAnalytics::NewDesignEvent("After:Damage");
        // A count of 1 shows that the new queue started empty, and the batch after it shows that
        // the new store can both add and remove events.
        EXPECT_EQ(run.host->gameAnalytics().queued(), 1);
        EXPECT_TRUE(run.host->gameAnalytics().SendBatch());
        EXPECT_EQ(SentIds(dir.File("ga_outbox.jsonl")), std::vector<std::string>{"After:Damage"});
    }
}

// Damage that appears while the game runs (a disk fault under a store that was sound at the
// start) is met at the next insert or send: the store goes aside at once as it stands, with
// the events it held, one error line says so, and a new store takes the next event. The
// next start is quiet.
TEST(GameAnalyticsStoreTest, DamageMetWhileRunningMovesTheStoreAsideAtOnce) {
    // The step that first touches the damaged store. It is empty for "at the next event", because
    // the NewDesignEvent that follows in the loop is then the first touch.
    struct Meeting {
        const char* name;
        std::function<void(GameAnalyticsService&)> meet;
    };
    const std::vector<Meeting> meetings = {
        {"at the next event", [](GameAnalyticsService&) {}},
        {"at the next send",
         [](GameAnalyticsService& ga) {
             // The send finds the damage, so it delivers nothing and returns false. The queue then
             // counts 0 because the new store doesn't take over the old events.
             EXPECT_FALSE(ga.SendBatch());
             EXPECT_EQ(ga.queued(), 0);
         }},
    };
    for (const Meeting& meeting : meetings) {
        SCOPED_TRACE(meeting.name);
        sdk_test::TempDir dir;
        const std::string file = dir.File("ga_events.sqlite");
        std::string asFound;
        {
            GameAnalyticsRun run(dir.path());
            GameAnalyticsService& ga = run.host->gameAnalytics();
            GameAnalytics::NewDesignEvent("Before:Damage");
            // The events reach the file itself, then its page of events is lost.
            Sql(file, "PRAGMA wal_checkpoint(TRUNCATE);");
            // The checkpoint matters because SQLite prefers a page's copy in the WAL to the one in
            // the main file, which would hide the overwritten page. A single event fits in the
            // table's root page, so filling that page destroys the whole table.
            const auto [offset, size] = RootPage(file, "events");
            Overwrite(file, offset, std::string(static_cast<std::size_t>(size), '\xff'));
            // Taken after the damage and before the service touches the store again, so the
            // comparison below proves that the file was moved exactly as it stood.
            asFound = sdk_test::ReadAll(file);

            meeting.meet(ga);
            GameAnalytics::NewDesignEvent("After:Damage");
            EXPECT_EQ(run.h.log().CountAtLeast(engine::LogLevel::Error), 1);
            EXPECT_TRUE(run.h.log().Contains("it was moved to " + file + ".damaged-1"));
            EXPECT_TRUE(sdk_test::ReadAll(file + ".damaged-1") == asFound)
                << "the store was changed";
            EXPECT_TRUE(std::filesystem::exists(file + ".damaged-1-wal"));
            EXPECT_EQ(ga.queued(), 1);
            EXPECT_TRUE(ga.SendBatch());
            EXPECT_EQ(SentIds(dir.File("ga_outbox.jsonl")),
                      std::vector<std::string>{"After:Damage"});
        }
        // The first run has ended with its block, so this one opens the replacement store from
        // disk. No warning and no .damaged-2 mean that the replacement passes the checks at the
        // start.
        GameAnalyticsRun again(dir.path());
        EXPECT_EQ(again.h.log().CountAtLeast(engine::LogLevel::Warning), 0);
        EXPECT_FALSE(std::filesystem::exists(file + ".damaged-2"));
    }
}

// A value another program left NULL, or a session count that is not a number, starts that
// value afresh; the store itself is kept.
TEST(GameAnalyticsStoreTest, MissingOrDamagedKeptValuesStartAfresh) {
    sdk_test::TempDir dir;
    const std::string file = dir.File("ga_events.sqlite");
    // Here meta.value lacks NOT NULL, which lets the NULL user id be stored. The service has to
    // accept this difference in the table, unlike the foreign tables of the damage test.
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
    // A new 32-character id replaces the NULL, and the unreadable count restarts at 1, the number
    // of a first session.
    EXPECT_EQ(events[0]["user_id"].get<std::string>().size(), 32u);
    EXPECT_EQ(events[0]["session_num"], 1);
    EXPECT_FALSE(std::filesystem::exists(file + ".damaged-1"));
}

// Another program holding the store is a passing problem: nothing is moved or deleted, the
// player keeps the same user id, and the events wait in memory until the store is free. A
// holder that keeps even readers out meets the checks at the start.
TEST(GameAnalyticsStoreTest, AStoreHeldElsewhereIsLeftAloneAndTheEventsWaitInMemory) {
    // The first hold blocks writers only. In WAL mode BEGIN EXCLUSIVE still lets readers in, so
    // the second hold needs the exclusive locking mode to shut them out as well.
    const std::vector<std::string> holds = {
        "BEGIN IMMEDIATE; INSERT INTO meta VALUES ('x', 'y');",
        "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; INSERT INTO meta VALUES ('x', 'y');",
    };
    for (const std::string& hold : holds) {
        SCOPED_TRACE(hold);
        sdk_test::TempDir dir;
        const std::string file = dir.File("ga_events.sqlite");
        std::string userId;
        {
            // This run creates the store and its user id, and its batch makes that id visible in
            // the outbox. It must end before the holder takes its lock.
            GameAnalyticsRun first(dir.path());
            GameAnalytics::NewDesignEvent("First:Run");
            ASSERT_TRUE(first.host->gameAnalytics().SendBatch());
            userId = nlohmann::json::parse(
                nlohmann::json::parse(sdk_test::ReadLines(dir.File("ga_outbox.jsonl"))[0])["body"]
                    .get<std::string>())[0]["user_id"];
        }
        sqlite3* holder = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, hold.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        GameAnalyticsRun second(dir.path());
        ASSERT_TRUE(GameAnalytics::IsInitialized());
        GameAnalytics::NewDesignEvent("While:Held");
        GameAnalytics::NewDesignEvent("Still:Held");
        second.h.Advance(1.0);
        // The count includes events that are only in memory. Two events and a second of retries
        // still give one error line, so the problem is reported once and not for each attempt.
        EXPECT_EQ(second.host->gameAnalytics().queued(), 2);
        EXPECT_EQ(second.h.log().CountAtLeast(engine::LogLevel::Error), 1);
        EXPECT_TRUE(second.h.log().Contains("cannot be used now"));
        EXPECT_FALSE(std::filesystem::exists(file + ".damaged-1"));
        EXPECT_FALSE(std::filesystem::exists(file + ".damaged"));

        // The rollback discards the holder's row. In exclusive locking mode the lock outlasts the
        // transaction, so the connection must also be closed to free the store.
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
        // With the second already passed this makes 15 seconds, enough for the waiting events to
        // reach the store and for the 8-second send interval to come round.
        second.h.Advance(14.0);
        const auto sent = SentIds(dir.File("ga_outbox.jsonl"));
        EXPECT_EQ(sent, (std::vector<std::string>{"First:Run", "While:Held", "Still:Held"}));
        const auto lines = sdk_test::ReadLines(dir.File("ga_outbox.jsonl"));
        const auto events =
            nlohmann::json::parse(nlohmann::json::parse(lines.back())["body"].get<std::string>());
        // The old user id and session number 2 show that the values kept by the first run were
        // read once the store was free, not replaced by new ones at the blocked start.
        EXPECT_EQ(events[0]["user_id"], userId);
        EXPECT_EQ(events[0]["session_num"], 2);
        EXPECT_EQ(second.h.log().CountAtLeast(engine::LogLevel::Error), 1);
    }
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
    // The five rows fail in different ways: plain text, JSON cut short, valid JSON that is an
    // array and not an object, a blob that is not UTF-8, and nothing at all. They are added
    // between the two good events, so dropping them must not hold up the event behind them.
    Sql(file,
        "INSERT INTO events(payload) VALUES ('<discarded>'), ('{\"cut\": '), ('[1, 2]'), "
        "(X'FF00FE'), ('');");
    GameAnalyticsRun second(dir.path());
    GameAnalytics::NewDesignEvent("Good:Two");
    // Runs until SendBatch returns false. The queue count after it tells an emptied queue from a
    // send that stopped early.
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
        // With exceptions turned off, bad JSON gives a discarded value for which is_object is
        // false, so the assertion fails and prints the line.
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
    // The fork comes before this test creates any harness. Child and parent each open the store
    // for themselves, as an SQLite connection must not be carried across a fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        testing_support::Harness h;
        auto config = sdk_test::QuickConfig();
        config.dataDir = dir.path();
        // A short interval and small batches keep inserts, sends and removals going all the time,
        // so the kill can land in the middle of any of them.
        config.sim.gameAnalytics.sendIntervalSeconds = 0.05;
        config.sim.gameAnalytics.maxBatch = 7;
        InstallSdk(h.engine(), std::move(config));
        GameAnalytics::Initialize(kGameKey, kSecret);
        // The loop has no end of its own: the child runs until it is killed or a write to the pipe
        // fails. _exit then leaves without running the parent's test cleanup in the copy.
        for (int i = 0;; ++i) {
            GameAnalytics::NewDesignEvent("Kill:" + std::to_string(i));
            // The number is written only after NewDesignEvent has returned, so each number the
            // parent reads stands for an event the service has accepted.
            if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(3);
            h.Step();
        }
    }
    // The parent gives up its copy of the write end so that read reports the end of the pipe if
    // the child dies early. Otherwise it would wait forever.
    close(pipeFds[1]);
    int acknowledged = -1;
    // Stops once number 400 has been read, which makes 401 events counting from 0. Numbers still
    // in the pipe are ignored, so the check below covers only what was read.
    for (int i; acknowledged < 400 && read(pipeFds[0], &i, sizeof i) == sizeof i;) acknowledged = i;
    kill(child, SIGKILL);
    int status = 0;
    // Waiting makes sure the child is gone, and its file locks with it, before the store is opened
    // again.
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
    // The set lets an id that was sent twice pass: the test demands that every acknowledged event
    // arrives, not that it arrives once.
    const std::set<std::string> unique(sent.begin(), sent.end());
    for (int i = 0; i <= acknowledged; ++i) {
        ASSERT_EQ(unique.count("Kill:" + std::to_string(i)), 1u) << i;
    }
}

}  // namespace
