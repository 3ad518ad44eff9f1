/*
 * Checks when a player is asked for consent, what the answer allows, and how the answer survives
 * on disk. The flow is the same throughout: an update of the consent information, then from its
 * callback the form if one is required, with the harness stepped until the last callback has run.
 * Tests on the fixture steer a simulated service by region, device and failure, while the store
 * tests build their own harness over a temporary directory, so that they can restart the engine or
 * prepare consent.json before the SDK is installed.
 */
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "SdkFixture.h"
#include "platform/sdk/ump/ConsentInformation.h"

using namespace engine::sdk;
using namespace engine::sdk::ump;

namespace {

// The game's consent request: debug geography EEA and one test device.
ConsentRequestParameters GameRequest(DebugGeography debug = DebugGeography::EEA) {
    ConsentRequestParameters p;
    p.consentDebugSettings.debugGeography = debug;
    // The list is the same in every case. Whether the device counts as a test device is decided by
    // the simulator's testDevice flag.
    p.consentDebugSettings.testDeviceHashedIds = {"Test-device-hashed-id"};
    return p;
}

class ConsentTest : public sdk_test::SdkTest {
protected:
    // Update, then the form if required; returns the error message given to the caller.
    std::optional<std::string> Gather(const ConsentRequestParameters& request) {
        std::optional<std::string> result;
        bool finished = false;
        ConsentInformation::Update(request, [&](const std::optional<FormError>& e) {
            if (e) {
                result = e->message;
                // A failed update ends the flow here, and the form is not requested.
                finished = true;
                return;
            }
            // This callback also comes when no form is required, so it is the normal end of the
            // flow with or without a question to the player.
            ConsentForm::LoadAndShowConsentFormIfRequired([&](const std::optional<FormError>& f) {
                if (f) result = f->message;
                finished = true;
            });
        });
        // The limit turns a callback that never comes into a failed expectation instead of an
        // endless loop.
        for (int i = 0; i < 1000 && !finished; ++i) h.Step();
        EXPECT_TRUE(finished);
        return result;
    }
};

TEST_F(ConsentTest, WhoIsAskedFollowsTheRegionTheDebugGeographyAndTheAgeTag) {
    struct Case {
        const char* label;
        ConsentSim::Region region;
        bool testDevice;
        DebugGeography debug;
        bool underAge;
        ConsentStatus after;
        bool formShown;
    };
    using R = ConsentSim::Region;
    using D = DebugGeography;
    // The debug geography replaces the region only on a test device. In the first row a NotEEA
    // region with debug EEA asks the player; in the third the same pair with testDevice false does
    // not. The last row has EEA on both sides, and the age tag alone keeps the form away.
    const std::vector<Case> cases = {
        {"debug EEA on a test device", R::NotEEA, true, D::EEA, false, ConsentStatus::Obtained,
         true},
        {"debug not EEA", R::EEA, true, D::NotEEA, false, ConsentStatus::NotRequired, false},
        {"debug ignored off test devices", R::NotEEA, false, D::EEA, false,
         ConsentStatus::NotRequired, false},
        {"region without debug", R::RegulatedUSState, true, D::Disabled, false,
         ConsentStatus::Obtained, true},
        {"other region", R::Other, true, D::Disabled, false, ConsentStatus::NotRequired, false},
        {"under age is never asked", R::EEA, true, D::EEA, true, ConsentStatus::NotRequired, false},
    };
    Install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this the Obtained status of one case would carry over into the next.
        ConsentInformation::Reset();
        sim().consent.region = c.region;
        sim().consent.testDevice = c.testDevice;
        bool asked = false;
        // Set anew for each case, because the presenter refers to the asked flag of this pass. It
        // answers at once, so no form time has to go by.
        host->consent().SetFormPresenter([&](std::function<void(FormAnswer)> answer) {
            asked = true;
            answer(FormAnswer::Consent);
        });
        auto request = GameRequest(c.debug);
        request.tagForUnderAgeOfConsent = c.underAge;
        EXPECT_EQ(Gather(request), std::nullopt);
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), c.after);
        EXPECT_EQ(asked, c.formShown);
        // Holds in all six cases: ads may be requested after a consent and also where none is
        // required.
        EXPECT_TRUE(ConsentInformation::CanRequestAds());
        EXPECT_EQ(ConsentInformation::GetPrivacyOptionsRequirementStatus(),
                  c.formShown ? PrivacyOptionsRequirementStatus::Required
                              : PrivacyOptionsRequirementStatus::NotRequired);
    }
}

TEST(ConsentStoreTest, TheHeadlessAnswerIsKeptBetweenRunsAndResetForgetsIt) {
    // The directory outlives both runs while the engine is built anew in each, so the answer can
    // pass from one to the other only through the disk.
    sdk_test::TempDir dir;
    for (int run = 0; run < 2; ++run) {
        testing_support::Harness harness;
        auto config = sdk_test::QuickConfig();
        config.dataDir = dir.path();
        // Makes the first run's form last longer than the three steps below but shorter than the
        // 1.5 seconds after them.
        config.sim.consent.formSeconds = 1.0;
        InstallSdk(harness.engine(), std::move(config));
        // Read before any update, so the second run's Obtained can come only from the stored file.
        EXPECT_EQ(ConsentInformation::GetConsentStatus(),
                  run == 0 ? ConsentStatus::Unknown : ConsentStatus::Obtained);
        EXPECT_EQ(ConsentInformation::CanRequestAds(), run == 1)
            << "last run's answer counts at once";
        bool done = false;
        ConsentInformation::Update(GameRequest(), [&](auto) {
            ConsentForm::LoadAndShowConsentFormIfRequired([&](auto) { done = true; });
        });
        harness.Step(3);
        EXPECT_EQ(done, run == 1) << "the second run needs no form";
        harness.Advance(1.5);
        EXPECT_TRUE(done);
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
        if (run == 1) {
            ConsentInformation::Reset();
            EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
            EXPECT_FALSE(std::filesystem::exists(dir.File("consent.json")));
        }
    }
}

TEST_F(ConsentTest, FailuresReachTheCallerAndLeaveAdsUnblockedOnlyWhenAllowed) {
    Install();
    sim().consent.update = ConsentSim::UpdateResult::InternetError;
    EXPECT_EQ(Gather(GameRequest()),
              "No internet connection: the consent information could not be updated.");
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
    EXPECT_FALSE(ConsentInformation::CanRequestAds());

    std::optional<FormError> early;
    // Asked for after a failed update, the form reports an error through its callback, which has
    // arrived after one step.
    ConsentForm::LoadAndShowConsentFormIfRequired(
        [&](const std::optional<FormError>& e) { early = e; });
    h.Step();
    ASSERT_TRUE(early.has_value());
    EXPECT_EQ(early->errorCode, kInvalidOperation);

    // A dismissed form answers nothing: consent stays required and ads stay blocked.
    sim().consent.update = ConsentSim::UpdateResult::Ok;
    sim().consent.formAnswer = ConsentSim::Answer::Dismiss;
    // Dismissing is no error, so the caller gets no message and has to look at the status.
    EXPECT_EQ(Gather(GameRequest()), std::nullopt);
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
    EXPECT_FALSE(ConsentInformation::CanRequestAds());
}

// Whatever another program or a damaged disk left in consent.json: the game starts, says so
// in one line, keeps the file aside and asks the player again.
TEST(ConsentStoreTest, ADamagedAnswerFileIsKeptAsideAndThePlayerIsAskedAgain) {
    // Text cut short, wrong types, an unknown status word, a missing status, valid JSON that is no
    // object, and a number beyond the range of a double, whose largest value is about 1.8e308.
    const char* const kDamages[] = {
        "{\"consentStatus\": ",
        "{\"consentStatus\":5}",
        "{\"consentStatus\":\"Obtained\",\"answer\":1}",
        "{\"consentStatus\":\"Obtained\",\"answer\":null}",
        "{\"consentStatus\":\"Granted\"}",
        "{\"answer\":\"consent\"}",
        "null",
        "[\"Obtained\"]",
        "\"Obtained\"",
        "1e400",
    };
    for (const char* damage : kDamages) {
        SCOPED_TRACE(damage);
        sdk_test::TempDir dir;
        // With number 1 already taken, the new damaged file must become number 2 and leave this
        // one as it is.
        sdk_test::WriteFile(dir.File("consent.json.damaged-1"), "an earlier damaged answer");
        sdk_test::WriteFile(dir.File("consent.json"), damage);
        testing_support::Harness h;
        auto config = sdk_test::QuickConfig();
        config.dataDir = dir.path();
        InstallSdk(h.engine(), std::move(config));
        // Exactly one line at Error or above, however the file is damaged.
        EXPECT_EQ(h.log().CountAtLeast(engine::LogLevel::Error), 1);
        EXPECT_TRUE(h.log().Contains("moved it to " + dir.File("consent.json.damaged-2")));
        EXPECT_EQ(sdk_test::ReadAll(dir.File("consent.json.damaged-2")), damage);
        EXPECT_EQ(sdk_test::ReadAll(dir.File("consent.json.damaged-1")),
                  "an earlier damaged answer");
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
        bool done = false;
        ConsentInformation::Update(GameRequest(), [&](const auto&) {
            ConsentForm::LoadAndShowConsentFormIfRequired([&](const auto&) { done = true; });
        });
        for (int i = 0; i < 100 && !done; ++i) h.Step();
        ASSERT_TRUE(done);
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
        // The fresh answer goes to the original name, which the move has left free.
        EXPECT_NE(sdk_test::ReadAll(dir.File("consent.json")).find("\"Obtained\""),
                  std::string::npos);
    }
}

// A write that fails part way (here a file-size limit, as a full disk does) keeps the old
// answer whole. The update saves the answer again in this game's own layout.
TEST(ConsentStoreTest, AnAnswerThatCannotBeWrittenLeavesTheOldOneWhole) {
    sdk_test::TempDir dir;
    const std::string old = "{\"consentStatus\":\"Obtained\",\"answer\":\"consent\"}";
    sdk_test::WriteFile(dir.File("consent.json"), old);
    // The size limit holds for a whole process and an ordinary process cannot raise its hard limit
    // again, so it is set in a child and the test process keeps its own.
    const pid_t child = fork();
    // On failure fork returns -1, which must not go on to waitpid, where it means any child.
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process. Ignored, it lets the write past the limit
        // return an error that the code under test can handle.
        signal(SIGXFSZ, SIG_IGN);
        // Sixteen bytes are far too few: the old answer alone takes 47.
        const rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        testing_support::Harness h;
        auto config = sdk_test::QuickConfig();
        config.dataDir = dir.path();
        InstallSdk(h.engine(), std::move(config));
        bool done = false;
        ConsentInformation::Update(GameRequest(), [&](const auto&) {
            ConsentForm::LoadAndShowConsentFormIfRequired([&](const auto&) { done = true; });
        });
        for (int i = 0; i < 100 && !done; ++i) h.Step();
        // The parent cannot see expectations that fail in the child, so the result travels as the
        // exit code: 0 if the flow finished and an error was logged. _exit also skips destructors
        // and exit handlers, so the child does not tear down what it shares with the parent, such
        // as the directory checked below.
        _exit(done && h.log().CountAtLeast(engine::LogLevel::Error) >= 1 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Also fails when a signal ended the child, since WIFEXITED is then false.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(sdk_test::ReadAll(dir.File("consent.json")), old);
    // The half-written temporary file must not stay behind either.
    EXPECT_FALSE(std::filesystem::exists(dir.File("consent.json.tmp")));
}

}  // namespace
