/*
 * Runs GoogleConsent against a simulated consent service and checks what its caller learns and
 * whether a form appears. The first test disables the component and calls GatherConsent itself,
 * stepping frames until the callback arrives; the second leaves it enabled and looks at the
 * service's status instead. The simulation settings have to be complete before InstallSdk, which
 * takes the configuration by move.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Harness.h"
#include "ads/GoogleConsent.h"
#include "platform/sdk/SdkHost.h"
#include "platform/sdk/ump/ConsentInformation.h"

namespace {

using engine::sdk::ConsentSim;

struct ConsentRow {
    const char* situation;
    ConsentSim::Region region;
    ConsentSim::UpdateResult update;
    bool formShown;
    bool errorExpected;
    bool canRequestAds;
};

TEST(GoogleConsentGather, ReportsEachOutcomeToItsCaller) {
    const ConsentRow rows[] = {
        // The request's debug geography makes a test device count as in the EEA.
        {"asked in the EEA", ConsentSim::Region::NotEEA, ConsentSim::UpdateResult::Ok, true, false,
         true},
        {"no connection", ConsentSim::Region::EEA, ConsentSim::UpdateResult::InternetError, false,
         true, false},
    };
    for (const ConsentRow& row : rows) {
        SCOPED_TRACE(row.situation);
        testing_support::Harness h;
        engine::sdk::SdkConfig config;
        config.sim.consent.region = row.region;
        config.sim.consent.update = row.update;
        config.sim.consent.updateLatency = 0;
        config.sim.consent.formSeconds = 0.5;
        engine::sdk::SdkHost& host = engine::sdk::InstallSdk(h.engine(), std::move(config));
        GoogleConsent* consent = nullptr;
        h.Build([&](engine::Scene& s) {
            consent = &s.CreateObject("Consent").AddComponent<GoogleConsent>();
            // Disabled while the scene is still being built, so that it does not gather by itself
            // and the explicit call below is the one being measured.
            consent->SetEnabled(false);
        });

        bool called = false;
        std::optional<std::string> result;
        consent->GatherConsent([&](const std::optional<std::string>& message) {
            called = true;
            result = message;
        });
        bool formSeen = false;
        // The limit of 120 frames makes a callback that never comes fail at the assertion below
        // instead of hanging the test.
        for (int i = 0; i < 120 && !called; ++i) {
            h.Step();
            // Latched frame by frame, because the form is up for just half a simulated second and
            // may be gone when the callback runs.
            formSeen = formSeen || host.consent().formShowing();
        }
        ASSERT_TRUE(called);
        EXPECT_EQ(formSeen, row.formShown);
        // An empty optional means success; a failure carries a message, which must have some text.
        EXPECT_EQ(result.has_value(), row.errorExpected);
        if (result) {
            EXPECT_FALSE(result->empty());
        }
        EXPECT_EQ(consent->CanRequestAds(), row.canRequestAds);
    }
}

TEST(GoogleConsentGather, StartsByItselfWhenEnabledAndNeedsNoFormOutsideTheEEA) {
    testing_support::Harness h;
    engine::sdk::SdkConfig config;
    config.sim.consent.testDevice = false;  // the device's own region counts
    config.sim.consent.region = ConsentSim::Region::Other;
    config.sim.consent.updateLatency = 0;
    engine::sdk::SdkHost& host = engine::sdk::InstallSdk(h.engine(), std::move(config));
    h.Build([](engine::Scene& s) { s.CreateObject("Consent").AddComponent<GoogleConsent>(); });
    h.Step(10);
    EXPECT_EQ(host.consent().status(), engine::sdk::ump::ConsentStatus::NotRequired);
}

}  // namespace
