#include "boot/PrivacyPolicyButtons.h"

#include "boot/InternetCheck.h"
#include "boot/PolicyPage.h"
#include "boot/SplashCanvases.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/tween/Tween.h"
#include "settings/PrefKeys.h"

void PrivacyPolicyButtons::Accept() {
    if (accepted_) return;
    accepted_ = true;

    internetCheck->Init();
    // The load waits while the no-internet panel is up, and goes on once try-again has found
    // the connection.
    engine::Ref<InternetCheck> check = internetCheck;
    const auto loadWhenConnected = [check](int sceneIndex) {
        return [check, sceneIndex] {
            if (check)
                check->WhenConnected(
                    [sceneIndex] { SplashCanvases::instance->LoadScene(sceneIndex); });
        };
    };
    if (PrefKeys::Get(PrefKeys::FirstPlay) == 1) {
        PrefKeys::Set(PrefKeys::FirstPlay, 1);
        engine::PlayerPrefs::Save();
        engine::Tweens::DelayedCall(kTutorialDelay, loadWhenConnected(2)).SetLink(*this);
    } else {
        engine::Tweens::DelayedCall(kMenuDelay, loadWhenConnected(1)).SetLink(*this);
    }
    // Not flushed: the store writes it at the next save, at the latest when the game quits.
    InternetCheck::SetPrivacyPolicy(1);
}

void PrivacyPolicyButtons::PrivacyPolicyLink() {
    OpenPrivacyPolicyPage();
}
