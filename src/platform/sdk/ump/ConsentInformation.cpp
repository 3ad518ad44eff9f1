/*
 * Simulates the consent service: it decides whether the player must be asked, runs the form and
 * remembers the answer in consent.json. The static calls of ConsentInformation and ConsentForm
 * forward to the ConsentService that SdkHost holds. A successful Update has to come first in each
 * run, because it sets the state that both form calls check before they reach ShowForm. Answered
 * then records the choice and frees the form for the next showing. Completions and refusals travel
 * through the host's Post, and formShowing_ admits one form at a time.
 */
#include "platform/sdk/ump/ConsentInformation.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>

#include "platform/core/DataFile.h"
#include "platform/core/Log.h"
#include "platform/sdk/SdkHost.h"
#include "platform/sdk/sim/JsonRead.h"

namespace engine::sdk::ump {

namespace {

ConsentService& Service() {
    return SdkHost::Get().consent();
}

// Refusals with a delay of 0 are posted too, so a caller's `done` is handled the same way for
// failure and success. The error is copied into the closure because the caller's own is gone by
// the time it runs. An empty `done` is allowed.
void Answer(SdkHost& host, double delay, FormDone done, std::optional<FormError> error) {
    host.Post(delay, [done = std::move(done), error] {
        if (done) done(error);
    });
}

}  // namespace

void ConsentInformation::Update(const ConsentRequestParameters& parameters, FormDone done) {
    Service().Update(parameters, std::move(done));
}
ConsentStatus ConsentInformation::GetConsentStatus() {
    return Service().status();
}
bool ConsentInformation::CanRequestAds() {
    return Service().CanRequestAds();
}
PrivacyOptionsRequirementStatus ConsentInformation::GetPrivacyOptionsRequirementStatus() {
    return Service().privacyOptions();
}
void ConsentInformation::Reset() {
    Service().Reset();
}
void ConsentForm::LoadAndShowConsentFormIfRequired(FormDone done) {
    Service().ShowFormIfRequired(std::move(done));
}
void ConsentForm::ShowPrivacyOptionsForm(FormDone done) {
    Service().ShowPrivacyOptionsForm(std::move(done));
}

ConsentService::ConsentService(SdkHost& host) : host_(host) {
    // The host must already know its data folder at this point. A stored status counts at once, so
    // CanRequestAds can be true before the first Update of a run, while updated_ is still false.
    Load();
}

void ConsentService::Update(const ConsentRequestParameters& parameters, FormDone done) {
    const ConsentSim& sim = host_.sim().consent;
    // A failed update leaves the status, the privacy options and updated_ as they were, so consent
    // from an earlier run still allows ads.
    if (sim.update != ConsentSim::UpdateResult::Ok) {
        FormError error;
        switch (sim.update) {
            case ConsentSim::UpdateResult::InternetError:
                error = {kInternetError,
                         "No internet connection: the consent information could not be updated."};
                break;
            case ConsentSim::UpdateResult::Timeout:
                error = {kTimeout, "The consent information request timed out."};
                break;
            default:
                error = {kInternalError, "The consent service had an internal error."};
                break;
        }
        return Answer(host_, sim.updateLatency, std::move(done), error);
    }
    // Where the player is, as the service sees it.
    ConsentSim::Region region = sim.region;
    const DebugGeography debug = parameters.consentDebugSettings.debugGeography;
    // With the region set to EEA and a debug geography of NotEEA, a test device ends up as
    // NotRequired; with testDevice false the same request stays in the EEA.
    if (sim.testDevice && debug != DebugGeography::Disabled) {
        region = debug == DebugGeography::EEA                ? ConsentSim::Region::EEA
                 : debug == DebugGeography::NotEEA           ? ConsentSim::Region::NotEEA
                 : debug == DebugGeography::RegulatedUSState ? ConsentSim::Region::RegulatedUSState
                                                             : ConsentSim::Region::Other;
    }
    const bool regulated =
        !parameters.tagForUnderAgeOfConsent &&
        (region == ConsentSim::Region::EEA || region == ConsentSim::Region::RegulatedUSState);
    // Nothing changes until the reply arrives. `regulated` is fixed at the time of the request,
    // but answer_ is read on arrival, so an answer given in between counts. The closure holds
    // `this`, so the service must outlive its posted calls.
    host_.Post(sim.updateLatency, [this, regulated, done = std::move(done)] {
        updated_ = true;
        // An unregulated region wins over a stored answer but does not erase it: a later update in
        // a regulated region gives Obtained again without asking.
        status_ = !regulated         ? ConsentStatus::NotRequired
                  : !answer_.empty() ? ConsentStatus::Obtained
                                     : ConsentStatus::Required;
        privacyOptions_ = regulated ? PrivacyOptionsRequirementStatus::Required
                                    : PrivacyOptionsRequirementStatus::NotRequired;
        // Saved before `done` runs, so that a Reset made inside `done` is not followed by a write
        // that creates the file again.
        Save();
        if (done) done(std::nullopt);
    });
}

void ConsentService::ShowFormIfRequired(FormDone done) {
    // updated_ is not stored, so a status of Required loaded from disk is not enough to show the
    // form.
    if (!updated_) {
        return Answer(
            host_, 0.0, std::move(done),
            FormError{kInvalidOperation, "The consent information has not been updated."});
    }
    if (status_ != ConsentStatus::Required)
        return Answer(host_, 0.0, std::move(done), std::nullopt);
    ShowForm(std::move(done));
}

void ConsentService::ShowPrivacyOptionsForm(FormDone done) {
    // privacyOptions_ is not stored either and stays Unknown until an update succeeds, so this
    // check also covers the missing update. The status is not looked at, which lets a player who
    // has already answered change the choice.
    if (privacyOptions_ != PrivacyOptionsRequirementStatus::Required) {
        return Answer(host_, 0.0, std::move(done),
                      FormError{kInvalidOperation, "The privacy options form is not required."});
    }
    ShowForm(std::move(done));
}

void ConsentService::ShowForm(FormDone done) {
    if (formShowing_) {
        return Answer(host_, 0.0, std::move(done),
                      FormError{kInvalidOperation, "A consent form is already showing."});
    }
    // Set before anything is posted, so a second request in the same frame is refused. Only
    // Answered clears it, so a presenter has to report back in the end, with Dismiss if nothing
    // was chosen.
    formShowing_ = true;
    if (presenter_) {
        // The dialog opens on the next frame; its answer may come whenever the player clicks.
        host_.Post(0.0, [this, presenter = presenter_, done = std::move(done)] {
            // Shared through a pointer because std::function copies its target: all copies of the
            // callback must see the same flag. The callback also holds `this`, so the service must
            // still exist when the player answers.
            auto answered = std::make_shared<bool>(false);
            presenter([this, done, answered](FormAnswer answer) {
                if (*answered) return;  // one answer per showing
                *answered = true;
                Answered(answer, done, true);
            });
        });
        return;
    }
    const ConsentSim& sim = host_.sim().consent;
    // The scripted answer is copied when the form opens; changing formAnswer after that affects
    // the next form only.
    host_.Post(sim.formSeconds, [this, answer = sim.formAnswer, done = std::move(done)] {
        Answered(answer == ConsentSim::Answer::Consent        ? FormAnswer::Consent
                 : answer == ConsentSim::Answer::DoNotConsent ? FormAnswer::DoNotConsent
                                                              : FormAnswer::Dismiss,
                 done, false);
    });
}

void ConsentService::Answered(FormAnswer answer, FormDone done, bool fromPresenter) {
    // Dismiss keeps whatever was there before: Required stays Required and the form can be shown
    // again, and an earlier answer stays in force. `done` gets no error in either case, so a
    // caller tells them apart by the status.
    if (answer != FormAnswer::Dismiss) {
        // Either choice is an answer: consent is then obtained (with or without purposes).
        answer_ = answer == FormAnswer::Consent ? "consent" : "do_not_consent";
        status_ = ConsentStatus::Obtained;
        Save();
    }
    // The flag is cleared before `done` is called, so that `done` may open another form.
    auto finish = [this, done = std::move(done)] {
        formShowing_ = false;
        if (done) done(std::nullopt);
    };
    // A presenter may answer inside the call that showed it: the completion still waits for
    // a later frame.
    if (fromPresenter) {
        host_.Post(0.0, std::move(finish));
    } else {
        // The headless answer already comes from a posted call, so it needs no further delay.
        finish();
    }
}

void ConsentService::Reset() {
    status_ = ConsentStatus::Unknown;
    privacyOptions_ = PrivacyOptionsRequirementStatus::Unknown;
    answer_.clear();
    // Both form calls are refused from here until the next successful Update.
    updated_ = false;
    const std::string path = host_.DataFile("consent.json");
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing; the state in memory is cleared
    // either way.
    if (!path.empty()) std::filesystem::remove(path, ignored);
}

namespace {
// Indexed by the numeric value of ConsentStatus, so the order must match the enum. Save looks
// names up by it and Load casts the index back; a new status needs a name here and a higher bound
// in both loops of Load.
const char* kStatusNames[] = {"Unknown", "NotRequired", "Required", "Obtained"};
}  // namespace

void ConsentService::Load() {
    if (host_.dataDir().empty()) return;
    const std::string path = host_.dataDir() + "/consent.json";
    std::error_code missing;
    // No file is the normal first run and is not logged. symlink_status looks at the link itself,
    // so a link with a missing target counts as present and goes on to the read below.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, missing))) return;
    std::string text;
    std::string error;
    nlohmann::json j;
    if (!json_read::ReadFile(path, text, error)) {
        // Unreadable for now (no permission, an I/O error): left as it is.
        Log::Error("Consent: " + path + " " + error + "; the player will be asked again");
        return;
    }
    // The answer as this game writes it: an object with a known status name and, once the
    // player has answered, one of the two answers. Anything else is a damaged file.
    auto damage = [&]() -> std::string {
        if (!json_read::Parse(text, j, error)) return error;
        if (!j.is_object()) return "not an object";
        const auto status = j.find("consentStatus");
        if (status == j.end() || !status->is_string()) return "consentStatus is not a text";
        bool known = false;
        for (int i = 0; i < 4; ++i) known = known || *status == kStatusNames[i];
        if (!known) return "unknown consentStatus " + json_read::Shown(*status);
        const auto answer = j.find("answer");
        // A missing answer is valid, since the status is also saved after an update, before the
        // player has answered.
        if (answer != j.end() &&
            (!answer->is_string() || (*answer != "consent" && *answer != "do_not_consent"))) {
            return "unknown answer " + json_read::Shown(*answer);
        }
        return {};
    }();
    // Nothing has been copied into the members yet, so the service simply starts as Unknown.
    // Moving the file away keeps its content from being overwritten by the next Save.
    if (!damage.empty()) {
        std::string moveError;
        const auto aside = MoveAsideDamaged(path, {}, moveError);
        Log::Error(
            "Consent: " + path + " could not be read (" + damage + "); " +
            (aside ? "moved it to " + *aside : "could not move it aside (" + moveError + ")") +
            "; the player will be asked again");
        return;
    }
    // The checks above guarantee one match: "Required" is found at index 2, which is
    // ConsentStatus::Required.
    for (int i = 0; i < 4; ++i) {
        if (j["consentStatus"] == kStatusNames[i]) status_ = static_cast<ConsentStatus>(i);
    }
    answer_ = j.value("answer", "");
    // A file with "Obtained" but no answer passes the checks yet contradicts itself. Falling back
    // to Unknown keeps CanRequestAds false until an update decides.
    if (status_ == ConsentStatus::Obtained && answer_.empty()) status_ = ConsentStatus::Unknown;
}

void ConsentService::Save() const {
    const std::string path = host_.DataFile("consent.json");
    if (path.empty()) return;
    nlohmann::json j = {{"consentStatus", kStatusNames[static_cast<int>(status_)]}};
    // The key is left out while there is no answer, because Load would treat an empty text as
    // damage.
    if (!answer_.empty()) j["answer"] = answer_;
    // A failed write keeps the old answer on disk; this run keeps the new one in memory.
    std::string error;
    if (!WriteFileAtomically(path, j.dump(2) + "\n", error)) Log::Error("Consent: " + error);
}

}  // namespace engine::sdk::ump
