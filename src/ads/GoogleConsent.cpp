/*
 * Runs the consent flow as two asynchronous steps, an update of the consent information and then
 * the form if one is required. Both end in the same completion.
 */
#include "ads/GoogleConsent.h"

#include <memory>
#include <utility>

#include "platform/sdk/ump/ConsentInformation.h"

namespace ump = engine::sdk::ump;

void GoogleConsent::OnEnable() {
    GatherConsent([](const std::optional<std::string>&) {});
}

void GoogleConsent::GatherConsent(Completion onComplete) {
    ump::ConsentRequestParameters parameters;
    parameters.consentDebugSettings.debugGeography = ump::DebugGeography::EEA;
    parameters.consentDebugSettings.testDeviceHashedIds = {"Test-device-hashed-id"};

    // The answers come on later frames and need nothing of this behaviour, which may be gone.
    auto done = std::make_shared<Completion>(std::move(onComplete));
    // Each callback captures the shared pointer by value, so the completion lives until the last
    // step has finished.
    ump::ConsentInformation::Update(parameters, [done](const std::optional<ump::FormError>& error) {
        if (error) {
            // A failed update ends the flow here without trying the form.
            if (*done) (*done)(error->message);
            return;
        }
        ump::ConsentForm::LoadAndShowConsentFormIfRequired(
            [done](const std::optional<ump::FormError>& formError) {
                // Calling an empty std::function throws, hence the test.
                if (!*done) return;
                (*done)(formError ? std::optional<std::string>(formError->message) : std::nullopt);
            });
    });
}

bool GoogleConsent::CanRequestAds() const {
    return ump::ConsentInformation::CanRequestAds();
}
