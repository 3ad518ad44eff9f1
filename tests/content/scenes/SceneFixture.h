#pragma once
// The game's real build list on the headless engine, with input, the UI event system and a
// preference store in a fresh data folder: the first start after install. Presses go where a
// player's finger would, at the centre of a button on the screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Harness.h"
#include "Network.h"
#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/sdk/SdkHost.h"
#include "platform/ui/EventSystem.h"

namespace scene_test {

class SceneFixture {
public:
    // The outside services answer as `sdk` says; by default the remote configuration never
    // arrives, so the run keeps the links stored before it and starts no ad network.
    explicit SceneFixture(engine::sdk::SdkConfig sdk = NoRemoteConfig());
    static engine::sdk::SdkConfig NoRemoteConfig();
    ~SceneFixture();
    SceneFixture(const SceneFixture&) = delete;
    SceneFixture& operator=(const SceneFixture&) = delete;

    engine::Engine& engine() { return harness_.engine(); }
    engine::LogCapture& log() { return harness_.log(); }
    engine::PreferenceStore& prefs() { return *prefs_; }
    engine::sdk::SdkHost& sdk() { return *sdk_; }
    // What the scenes played, as the headless sound device records it.
    engine::NullAudioBackend& sounds() { return *sounds_; }
    int Played(const std::string& clip) const;
    engine::Scene& active() { return engine().scenes().GetActiveScene(); }
    std::string activeName() { return active().name(); }
    double now() { return engine().clock().realtimeSinceStartup(); }

    // Loads the scene at `buildIndex` the way the game starts: before the first frame.
    void Start(int buildIndex = 0);
    void Step(int frames = 1) { harness_.Step(frames); }
    void Advance(double seconds) { harness_.Advance(seconds); }
    // Steps until `done` holds or `limit` seconds pass; returns whether it held.
    template <class F>
    bool StepUntil(F&& done, double limit) {
        const double end = now() + limit;
        while (!done()) {
            if (now() >= end) return false;
            Step();
        }
        return true;
    }

    // An object of the active scene by name (inactive ones too), or nullptr.
    engine::SceneObject* Find(const std::string& name);
    // The component of the named object; a test that names a missing one stops there.
    template <class T>
    T& Part(const std::string& name) {
        engine::SceneObject* object = Find(name);
        T* part = object != nullptr ? object->GetComponent<T>() : nullptr;
        if (part == nullptr) {
            ADD_FAILURE() << "no such part on '" << name << "'";
            std::abort();
        }
        return *part;
    }
    bool Shown(const std::string& name) {
        engine::SceneObject* o = Find(name);
        return o != nullptr && o->activeInHierarchy();
    }
    // A finger down and up at the centre of the named object's rectangle, a frame each.
    void Tap(const std::string& name);

private:
    std::filesystem::path folder_;
    testing_support::Harness harness_;
    engine::Input* input_ = nullptr;
    engine::PreferenceStore* prefs_ = nullptr;
    engine::sdk::SdkHost* sdk_ = nullptr;
    engine::NullAudioBackend* sounds_ = nullptr;
};

}  // namespace scene_test
