#pragma once
// The player's sound settings and the interface sounds, as the mischief behaviours use them.

class MischiefSound {
public:
    MischiefSound() = delete;
    static bool SoundOn();  // the sound setting: gates the game's own sounds
    static bool MusicOn();  // the music setting
    static void ButtonClicked();
    static void DoorSound();  // the door clip, for opening and for closing
};
