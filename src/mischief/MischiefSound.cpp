#include "mischief/MischiefSound.h"

#include "platform/prefs/PlayerPrefs.h"

// The stored settings are 1 for on and 0 for off, on by default.
bool MischiefSound::SoundOn() {
    return engine::PlayerPrefs::GetInt("Sound", 1) == 1;
}
bool MischiefSound::MusicOn() {
    return engine::PlayerPrefs::GetInt("Music", 1) == 1;
}
void MischiefSound::ButtonClicked() {}
void MischiefSound::DoorSound() {}
