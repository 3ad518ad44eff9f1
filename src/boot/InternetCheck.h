#pragma once
// The connection check of the boot scene and the branching of the start-up sequence: hold
// the no-internet panel (game time stopped) until try-again finds a connection, start the
// remote configuration, then either wait for the privacy policy or load the menu.

#include <cstdint>
#include <functional>
#include <vector>

#include "boot/SplashCanvas.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class Button;
}
class FirebaseRemoteConfig;

class InternetCheck : public engine::Behaviour {
public:
    engine::Ref<engine::Button> tryAgain;  // on the no-internet panel
    bool isInitialized = false;            // Initialize has run (once per boot scene)
    engine::Ref<FirebaseRemoteConfig> remoteConfig;

    // The stored "PrivacyPolicy" value: 0 not accepted yet, 1 accepted.
    static std::int32_t PrivacyPolicy();
    static void SetPrivacyPolicy(std::int32_t value);

    // Reachable by a carrier or a local network.
    bool IsNetworkReachable() const;
    // Shows the no-internet panel when the connection is gone.
    void CheckInternet();
    void ShowPanel();
    // Try-again: with a connection, returns to the covered canvas and goes on.
    void HidePanel();
    // Starts the internet watch.
    void Init();
    void Initialize();
    // Runs `action` now, or, while the no-internet panel is up, once try-again has found the
    // connection (after the game time is back). A load scheduled before the connection went
    // must not cover the panel: nothing could be pressed on the loading screen.
    void WhenConnected(std::function<void()> action);
    bool panelShown() const { return panelShown_; }

    void Start() override;
    // The panel stops the game time; a boot scene that goes while it is up gives it back.
    void OnDestroy() override;

    // Seconds of game time between two checks of the watch.
    static constexpr float kWatchInterval = 5.0f;
    // Real seconds from Initialize to the menu load when the policy was accepted before.
    static constexpr float kReturningPlayerDelay = 5.0f;
    // Real seconds from the end of the empty loading run to the privacy-policy canvas.
    static constexpr float kPolicyCanvasDelay = 1.0f;

private:
    // Runs for the life of the scene; scaled time, so it stands still under the panel.
    engine::Routine InternetWatch();

    SplashCanvas coveredCanvas = SplashCanvas::MainScreen;  // the canvas the panel covers
    bool panelShown_ = false;
    std::vector<std::function<void()>> waiting_;  // actions held back by the panel, in order
};
