#include "mischief/MischiefSound.h"

#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Selectable.h"
#include "settings/AudioManager.h"

namespace {
// The settings toggle when the scene's sound service has one, else the stored setting
// (1 on, 0 off, on by default), which the toggle writes and flushes at each change.
bool SettingOn(engine::Ref<engine::Toggle> AudioManager::*toggle, const char* key) {
    if (AudioManager* audio = AudioManager::Instance.get()) {
        if (engine::Toggle* t = (audio->*toggle).get()) return t->isOn();
    }
    return engine::PlayerPrefs::GetInt(key, 1) == 1;
}
}  // namespace

bool MischiefSound::SoundOn() {
    return SettingOn(&AudioManager::soundT, "Sound");
}
bool MischiefSound::MusicOn() {
    return SettingOn(&AudioManager::musicT, "Music");
}

void MischiefSound::ButtonClicked() {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->ButtonClicked();
}

void MischiefSound::DoorSound() {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlaySFX(audio->doorOpen);
}
