#include "boot/InternetCheck.h"

#include "boot/CanvasScriptSplash.h"
#include "config/FirebaseRemoteConfig.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Selectable.h"
#include "settings/PrefKeys.h"

std::int32_t InternetCheck::PrivacyPolicy() {
    return PrefKeys::Get(PrefKeys::PrivacyPolicy);
}
void InternetCheck::SetPrivacyPolicy(std::int32_t value) {
    PrefKeys::Set(PrefKeys::PrivacyPolicy, value);
}

bool InternetCheck::ISNETWORKREACHABLE() const {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

void InternetCheck::CheckInternet() {
    if (!ISNETWORKREACHABLE()) ShowPanel();
}

void InternetCheck::ShowPanel() {
    engine::Time::SetTimeScale(0.0f);
    cStats = CanvasScriptSplash::instance->currentStats;
    CanvasScriptSplash::instance->ChangeCanvas(CanvasStats::InternetNotAvailable);
}

void InternetCheck::HidePanel() {
    if (!ISNETWORKREACHABLE()) return;
    CanvasScriptSplash::instance->ChangeCanvas(cStats);
    engine::Time::SetTimeScale(1.0f);
    if (!isInitialize) Initlize();
}

void InternetCheck::Init() {
    StartRoutine(InternetWatch());
}

engine::Routine InternetCheck::InternetWatch() {
    for (;;) {
        CheckInternet();
        co_await engine::WaitSeconds(kWatchInterval);
    }
}

void InternetCheck::Initlize() {
    engine::Application::SetTargetFrameRate(90);
    // The remote configuration runs on by itself (analytics, fetch, then the ad networks);
    // nothing here waits for it.
    if (remoteConfig) remoteConfig->InternetAvailable();

    const std::int32_t accepted = PrivacyPolicy();
    if (accepted == 0) {
        engine::Ref<InternetCheck> self(this);
        CanvasScriptSplash::instance->EmptyLoading([self] {
            if (!self) return;
            engine::Tweens::DelayedCall(kPolicyCanvasDelay, [] {
                CanvasScriptSplash::instance->ChangeCanvas(CanvasStats::PrivacyPolicy);
            }).SetLink(*self);
        });
    } else if (accepted == 1) {
        Init();
        engine::Tweens::DelayedCall(kReturningPlayerDelay, [] {
            CanvasScriptSplash::instance->LoadScene(1);
        }).SetLink(*this);
    }
    // Any other stored value: the scene stays on its canvas.
    isInitialize = true;
}

void InternetCheck::Start() {
    if (tryAgain) {
        engine::Ref<InternetCheck> self(this);
        tryAgain->onClick.AddListener(
            [self] {
                if (self) self->HidePanel();
            },
            "InternetCheck.HidePanel");
    }
    if (ISNETWORKREACHABLE()) {
        Initlize();
    } else {
        CheckInternet();
    }
}
