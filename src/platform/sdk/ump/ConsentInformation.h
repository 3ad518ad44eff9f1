#pragma once
// The consent service: whether this player must be asked for advertising consent, and the
// consent form. The answer is kept between runs in consent.json in the data folder.
//
// Who must be asked: players in the EEA (and in regulated US states) until they have
// answered; a request tagged for under-age users is never asked. On a test device (the
// desktop build counts as one, as an emulator does) the debug geography of the request
// stands in for the device's region. Ads may be requested once consent is obtained or not
// required.
//
// The form: on the desktop the window layer draws a real dialog and sets a presenter that
// shows it and reports the player's answer; headless runs have none, and the simulation
// settings answer after a short while.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::sdk {
class SdkHost;
}

namespace engine::sdk::ump {

enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2, RegulatedUSState = 3, Other = 4 };
enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class PrivacyOptionsRequirementStatus { Unknown = 0, NotRequired = 1, Required = 2 };

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings consentDebugSettings;
};

enum FormErrorCode { kInternalError = 1, kInternetError = 2, kInvalidOperation = 3, kTimeout = 4 };

struct FormError {
    int errorCode = kInternalError;
    std::string message;
};

using FormDone = std::function<void(const std::optional<FormError>&)>;

enum class FormAnswer { Consent, DoNotConsent, Dismiss };
// Shows the form and calls `answer` once the player has chosen (at any later time).
using FormPresenter = std::function<void(std::function<void(FormAnswer)> answer)>;

struct ConsentInformation {
    static void Update(const ConsentRequestParameters& parameters, FormDone done);
    static ConsentStatus GetConsentStatus();
    static bool CanRequestAds();
    static PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus();
    // Forgets the answer (also on disk), as if the game were installed afresh.
    static void Reset();
};

struct ConsentForm {
    // Shows the form when consent is required; `done` comes once it is answered or was not
    // needed. Before a successful Update it fails with kInvalidOperation.
    static void LoadAndShowConsentFormIfRequired(FormDone done);
    // Lets the player change the answer, where privacy options are required.
    static void ShowPrivacyOptionsForm(FormDone done);
};

class ConsentService {
public:
    explicit ConsentService(SdkHost& host);

    // Set by the window layer; empty in headless runs.
    void SetFormPresenter(FormPresenter presenter) { presenter_ = std::move(presenter); }
    bool formShowing() const { return formShowing_; }

    void Update(const ConsentRequestParameters& parameters, FormDone done);
    void ShowFormIfRequired(FormDone done);
    void ShowPrivacyOptionsForm(FormDone done);
    void Reset();

    ConsentStatus status() const { return status_; }
    PrivacyOptionsRequirementStatus privacyOptions() const { return privacyOptions_; }
    bool CanRequestAds() const {
        return status_ == ConsentStatus::Obtained || status_ == ConsentStatus::NotRequired;
    }

private:
    void ShowForm(FormDone done);
    void Answered(FormAnswer answer, FormDone done, bool fromPresenter);
    void Load();
    void Save() const;

    SdkHost& host_;
    FormPresenter presenter_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    PrivacyOptionsRequirementStatus privacyOptions_ = PrivacyOptionsRequirementStatus::Unknown;
    std::string answer_;  // "consent" or "do_not_consent" once the player has answered
    bool updated_ = false;
    bool formShowing_ = false;
};

}  // namespace engine::sdk::ump
