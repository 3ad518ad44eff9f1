#pragma once
// A scene-wide manager with music objects of its own (the menu's music, a gameplay manager's
// background music) that follows the music setting. The sound service applies the setting
// to every follower that holds its class's scene-wide slot; the followers live in folders
// that build on this one, so the service knows them only through this interface.

class MusicFollower {
public:
    virtual ~MusicFollower() = default;
    // Shows the music object(s) when `on`, hides them otherwise.
    virtual void FollowMusicSetting(bool on) = 0;
    // True while this object is the one its class's scene-wide slot holds.
    virtual bool HoldsSceneSlot() const = 0;
};
