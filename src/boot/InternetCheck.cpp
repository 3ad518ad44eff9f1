/*
 * Holds the boot sequence until there is a network connection. Start either runs Initialize at
 * once or raises the panel, and then the first HidePanel that finds a connection runs it.
 * Initialize branches on the stored policy value. While panelShown_ is set, actions given to
 * WhenConnected collect in waiting_, and HidePanel releases them. Canvas switches go through
 * SplashCanvases::instance, which must be set by then.
 */
#include "boot/InternetCheck.h"

#include "boot/SplashCanvases.h"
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

bool InternetCheck::IsNetworkReachable() const {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

void InternetCheck::CheckInternet() {
    if (!IsNetworkReachable()) ShowPanel();
}

void InternetCheck::ShowPanel() {
    // Comes before the early return, so a repeated call stops the game time again even if
    // something restarted it under the panel.
    engine::Time::SetTimeScale(0.0f);
    // Shown already: the canvas it covers is still the one to go back to.
    if (panelShown_) return;
    panelShown_ = true;
    // Read before the switch, because ChangeCanvas overwrites currentCanvas.
    coveredCanvas = SplashCanvases::instance->currentCanvas;
    SplashCanvases::instance->ChangeCanvas(SplashCanvas::InternetNotAvailable);
}

void InternetCheck::HidePanel() {
    if (!IsNetworkReachable()) return;
    panelShown_ = false;
    // The covered canvas returns before Initialize runs: with the policy not accepted, Initialize
    // switches to the loading canvas at once, and restoring afterwards would hide it.
    SplashCanvases::instance->ChangeCanvas(coveredCanvas);
    engine::Time::SetTimeScale(1.0f);
    if (!isInitialized) Initialize();
    // What waited for the connection goes on now, in the order it was scheduled.
    auto waiting = std::move(waiting_);
    // A moved-from vector has no guaranteed contents, hence the clear. The loop walks the local
    // list, so an action that queues another through WhenConnected cannot disturb the iteration.
    waiting_.clear();
    for (auto& action : waiting) action();
}

void InternetCheck::WhenConnected(std::function<void()> action) {
    if (panelShown_) {
        waiting_.push_back(std::move(action));
    } else {
        action();
    }
}

void InternetCheck::OnDestroy() {
    if (panelShown_) engine::Time::SetTimeScale(1.0f);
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

void InternetCheck::Initialize() {
    engine::Application::SetTargetFrameRate(90);
    // The remote configuration runs on by itself (analytics, fetch, then the ad networks);
    // nothing here waits for it.
    if (remoteConfig) remoteConfig->InternetAvailable();

    const std::int32_t accepted = PrivacyPolicy();
    // With 0 the watch does not start here; PrivacyPolicyButtons::Accept starts it through Init.
    if (accepted == 0) {
        engine::Ref<InternetCheck> self(this);
        SplashCanvases::instance->EmptyLoading([self] {
            if (!self) return;
            engine::Tweens::DelayedCall(kPolicyCanvasDelay, [] {
                SplashCanvases::instance->ChangeCanvas(SplashCanvas::PrivacyPolicy);
            }).SetLink(*self);
        });
    } else if (accepted == 1) {
        Init();
        engine::Ref<InternetCheck> self(this);
        // Real time runs on under the panel, so this delay can end while the panel is up;
        // WhenConnected then keeps the load until HidePanel succeeds.
        engine::Tweens::DelayedCall(kReturningPlayerDelay, [self] {
            if (self) self->WhenConnected([] { SplashCanvases::instance->LoadScene(1); });
        }).SetLink(*this);
    }
    // Any other stored value: the scene stays on its canvas.
    isInitialized = true;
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
    if (IsNetworkReachable()) {
        Initialize();
    } else {
        CheckInternet();
    }
}
