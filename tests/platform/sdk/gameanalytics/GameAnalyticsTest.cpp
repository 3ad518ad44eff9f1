#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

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

TEST(GameAnalyticsStoreTest, ADamagedStoreIsMovedAsideAndANewOneStarts) {
    sdk_test::TempDir dir;
    sdk_test::WriteFile(dir.File("ga_events.sqlite"), std::string(4096, 'x'));
    testing_support::Harness h;
    auto config = sdk_test::QuickConfig();
    config.dataDir = dir.path();
    SdkHost& host = InstallSdk(h.engine(), std::move(config));
    GameAnalytics::Initialize(kGameKey, kSecret);
    ASSERT_TRUE(GameAnalytics::IsInitialized());
    EXPECT_EQ(h.log().CountAtLeast(engine::LogLevel::Error), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.File("ga_events.sqlite.damaged")));
    GameAnalytics::NewDesignEvent("After:Damage");
    EXPECT_EQ(host.gameAnalytics().queued(), 1);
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
