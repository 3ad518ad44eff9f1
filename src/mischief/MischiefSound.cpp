#include "mischief/MischiefSound.h"

#include "platform/ui/Selectable.h"
#include "settings/AudioManager.h"
#include "settings/PrefKeys.h"

namespace {
// The settings toggle when the scene's sound service has one, else the stored setting
// (1 on, 0 off, on by default), which the toggle writes and flushes at each change.
bool SettingOn(engine::Ref<engine::Toggle> AudioManager::*toggle, const PrefKeys::IntKey& key) {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        if (engine::Toggle* t = (audio->*toggle).get()) return t->isOn();
    }
    return PrefKeys::Get(key) == 1;
}
}  // namespace

bool MischiefSound::SoundOn() {
    return SettingOn(&AudioManager::soundT, PrefKeys::Sound);
}
bool MischiefSound::MusicOn() {
    return SettingOn(&AudioManager::musicT, PrefKeys::Music);
}

void MischiefSound::ButtonClicked() {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->ButtonClicked();
}

void MischiefSound::DoorSound() {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlaySFX(audio->doorOpen);
}
