/*
 * Routes the play button by the stored first-play counter, which moves through 0, 1 and 2 and is
 * saved at each step.
 */
#include "boot/LoadScene.h"

#include "boot/PolicyPage.h"
#include "boot/SmoothLoading.h"
#include "platform/app/Application.h"
#include "platform/prefs/PlayerPrefs.h"
#include "settings/PrefKeys.h"

void LoadScene::Awake() {
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    if (PrefKeys::Get(PrefKeys::FirstPlay) == 0) {
        PrefKeys::Set(PrefKeys::FirstPlay, 1);
        engine::PlayerPrefs::Save();
    }
}

void LoadScene::Load() {
    canvas->SetActive(false);
    // On a fresh install Awake has turned 0 into 1, so the first press stores 2 and loads index 1;
    // the next press finds 2 and loads index 2.
    if (PrefKeys::Get(PrefKeys::FirstPlay) == 1) {
        PrefKeys::Set(PrefKeys::FirstPlay, 2);
        engine::PlayerPrefs::Save();
        loading->StartLoading(1);
    } else {
        loading->StartLoading(2);
    }
}

void LoadScene::PrivacyPolicy() {
    OpenPrivacyPolicyPage();
}
