#pragma once
// The desktop's picture of the ads: banners at their positions and full-screen test ads over
// the game, drawn on top of everything, and the player's clicks on them (close, click
// through). On a phone the ad networks draw these themselves.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/sdk/ump/ConsentInformation.h"

namespace engine {
class Input;
class UiPainter;
namespace sdk {
class SdkHost;
struct BannerOnScreen;
}  // namespace sdk
}  // namespace engine

namespace app {

class AdScreen final : public engine::EngineService, public engine::PointerRouter {
public:
    // Also becomes the consent service's form: a dialog with the two answers. It stands
    // before the game's pointer routing: while the form or a full-screen ad covers the game,
    // presses are its own and never reach the controls underneath.
    AdScreen(engine::sdk::SdkHost& host, engine::Input& input);
    ~AdScreen() override;
    AdScreen(const AdScreen&) = delete;
    AdScreen& operator=(const AdScreen&) = delete;

    // Phase 2: a press on a banner clicks it; on a full-screen ad, its close button closes
    // it and anywhere else clicks through. The game's controls get the pointers only while
    // nothing covers them.
    void RoutePointers(engine::Input& input) override;
    // Drawn by the renderer after the game's interface.
    void Draw(engine::UiPainter& painter) const;
    // While a full-screen ad shows, the opaque colour it covers the whole screen with (the
    // renderer clears the frame to it, and Draw paints the ad's card over it); otherwise
    // nothing: the game shows around the banners and through the consent form's dim.
    std::optional<engine::Vector4> Cover() const;
    // While the consent form waits for an answer: the centre of its consent button in the
    // input's frame (pixels, origin bottom-left); otherwise nothing.
    std::optional<engine::Vector2> ConsentButtonCentre() const;

    // What a player can press on the ads now: the consent form's answers, a full-screen ad's
    // close button ("X"), by their shown texts, with centres in the input's frame.
    struct Control {
        std::string label;
        engine::Vector2 centre{0.0f};
    };
    std::vector<Control> Controls() const;
    // The texts the ads show now (the consent form's, a full-screen ad's, the banners').
    std::vector<std::string> ShownTexts() const;
    // What of the ads lies over a point of the input's frame, e.g. "the consent form";
    // empty when nothing does.
    std::string CoverAt(engine::Vector2 point) const;

private:
    struct Box {
        engine::Vector2 min{0.0f};  // pixels, origin top-left, y down (the painter's frame)
        engine::Vector2 max{0.0f};
        bool Contains(engine::Vector2 p) const {
            return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
        }
    };
    engine::Vector2 Screen() const;
    float Density() const;  // pixels per density-independent unit of a phone screen
    Box CloseButton() const;
    Box BannerBox(const engine::sdk::BannerOnScreen& banner) const;
    Box FormCard() const;
    Box FormButton(int index) const;  // 0: consent, 1: do not consent

    void TakePress();

    engine::sdk::SdkHost& host_;
    engine::Input& input_;
    engine::PointerRouter* game_ = nullptr;  // the game's own routing, behind the ads
    // The consent form while it waits for the player's answer.
    std::function<void(engine::sdk::ump::FormAnswer)> formAnswer_;
};

}  // namespace app
