/*
 * Draws simulated ads and a consent form over the game and takes the presses meant for them. The
 * constructor puts the object in front of the input's existing pointer router and registers a form
 * presenter; a callback held in formAnswer_ means the form is open. Each RoutePointers call deals
 * with a press first and then lets the saved router run if nothing covered the game. Drawing, hit
 * tests and queries compute their boxes from the current screen size, so they agree after a
 * resize. The form ranks above a full-screen ad, and that above the banners.
 */
#include "AdScreen.h"

#include <cmath>
#include <cstdio>

#include "platform/input/Input.h"
#include "platform/render/UiPainter.h"
#include "platform/sdk/SdkHost.h"
#include "platform/sdk/sim/AdOverlay.h"

using namespace engine;

namespace app {

namespace {

const Vector4 kCover{0.05f, 0.05f, 0.08f, 0.94f};  // the consent form's dim
// A full-screen ad hides the game, as the real ones do.
const Vector4 kFullScreenCover{0.05f, 0.05f, 0.08f, 1.0f};
const Vector4 kCard{0.97f, 0.97f, 0.99f, 1.0f};
const Vector4 kInk{0.15f, 0.15f, 0.2f, 1.0f};
const Vector4 kAccent{0.26f, 0.52f, 0.96f, 1.0f};
const Vector4 kBanner{0.93f, 0.95f, 1.0f, 1.0f};

constexpr const char* kFormTitle = "Mischief Cat asks for your consent";
constexpr const char* kFormText =
    "We and our partners use your data to show you personalised ads and to measure them. You "
    "can change your choice at any time in the settings.";
constexpr const char* kFormAnswers[] = {"Consent", "Do not consent"};

// snprintf cuts the caption at 95 characters, so a very long label costs the size at the end and
// cannot overrun the buffer. Label "home", network "sim" and size 320x50 give "home - sim 320x50".
std::string BannerCaption(const sdk::BannerOnScreen& b) {
    char caption[96];
    std::snprintf(caption, sizeof caption, "%s - %s %dx%d", b.label.c_str(), b.network.c_str(),
                  b.size.width, b.size.height);
    return caption;
}

std::string AdLine(const sdk::FullScreenOnScreen& ad) {
    if (!ad.rewarded) return "This is a test ad";
    return ad.rewardEarned ? "Reward earned - close the ad to go on"
                           : "Watch to the end for your reward";
}

}  // namespace

AdScreen::AdScreen(sdk::SdkHost& host, Input& input)
    : host_(host), input_(input), game_(input.pointerRouter()) {
    // game_ has already taken the previous router in the initialiser list. Were this call made
    // first, game_ would point at this object and RoutePointers would call itself without end.
    input_.SetPointerRouter(this);
    // Presenting the form only stores the callback. The answer is given later, from TakePress,
    // when a button is hit.
    host_.consent().SetFormPresenter([this](std::function<void(sdk::ump::FormAnswer)> answer) {
        formAnswer_ = std::move(answer);
    });
}

AdScreen::Box AdScreen::BannerBox(const sdk::BannerOnScreen& b) const {
    const sdk::PixelBox box = sdk::BannerBox(b, Screen());
    return {box.min, box.max};
}

// On a 1000x500 screen the card runs from (220, 90) to (780, 410).
AdScreen::Box AdScreen::FormCard() const {
    const Vector2 s = Screen();
    return {{s.x * 0.22f, s.y * 0.18f}, {s.x * 0.78f, s.y * 0.82f}};
}

// The 36 units are three gaps of 12: left, between and right. With a card 560 pixels wide and
// density 1, each button is (560 - 36) / 2 = 262 wide; button 0 starts 12 from the card's left
// edge and button 1 at 286, ending 12 short of the right edge.
AdScreen::Box AdScreen::FormButton(int index) const {
    const Box card = FormCard();
    const float d = Density();
    const float w = (card.max.x - card.min.x - 36.0f * d) / 2;
    const float x = card.min.x + 12.0f * d + index * (w + 12.0f * d);
    return {{x, card.max.y - 56.0f * d}, {x + w, card.max.y - 14.0f * d}};
}

Vector2 AdScreen::Screen() const {
    return {static_cast<float>(input_.screenWidth()), static_cast<float>(input_.screenHeight())};
}

float AdScreen::Density() const {
    return sdk::ScreenDensity(Screen());
}

// A square of 40 units, 12 from the top and right edges. The countdown is drawn in the same box.
AdScreen::Box AdScreen::CloseButton() const {
    const float d = Density();
    const Vector2 s = Screen();
    return {{s.x - 52.0f * d, 12.0f * d}, {s.x - 12.0f * d, 52.0f * d}};
}

std::optional<Vector2> AdScreen::ConsentButtonCentre() const {
    if (!formAnswer_) return std::nullopt;
    const Box b = FormButton(0);
    const Vector2 centre = (b.min + b.max) * 0.5f;
    // Boxes count y from the top, the input from the bottom. On a 1000x500 screen with density 1
    // the button's centre lies at y 375 and is returned as 125.
    return Vector2{centre.x, Screen().y - centre.y};
}

std::vector<AdScreen::Control> AdScreen::Controls() const {
    const auto centre = [this](const Box& b) {
        const Vector2 c = (b.min + b.max) * 0.5f;
        return Vector2{c.x, Screen().y - c.y};
    };
    if (formAnswer_) {
        return {{kFormAnswers[0], centre(FormButton(0))}, {kFormAnswers[1], centre(FormButton(1))}};
    }
    const auto ad = host_.overlay().fullScreen();
    // A rewarded ad offers its X whatever closeButton says. Draw makes the same test, so what is
    // listed here is what is painted.
    if (ad && (ad->closeButton || ad->rewarded)) return {{"X", centre(CloseButton())}};
    return {};
}

// Lists the topmost layer only: banners are left out while the form is open, although Draw still
// paints them beneath its dim.
std::vector<std::string> AdScreen::ShownTexts() const {
    if (formAnswer_) return {kFormTitle, kFormText, kFormAnswers[0], kFormAnswers[1]};
    const sdk::AdOverlay& overlay = host_.overlay();
    if (const auto ad = overlay.fullScreen()) return {ad->label, AdLine(*ad)};
    std::vector<std::string> texts;
    for (const sdk::BannerOnScreen& b : overlay.banners()) {
        if (b.loaded && b.visible) texts.push_back(BannerCaption(b));
    }
    return texts;
}

std::string AdScreen::CoverAt(Vector2 point) const {
    // The form and a full-screen ad count as covering every point, not just their cards, because
    // they take presses anywhere on the screen.
    if (formAnswer_) return "the consent form";
    const sdk::AdOverlay& overlay = host_.overlay();
    if (const auto ad = overlay.fullScreen()) return "the full-screen ad '" + ad->label + "'";
    const Vector2 p{point.x, Screen().y - point.y};
    for (const sdk::BannerOnScreen& b : overlay.banners()) {
        if (b.loaded && b.visible && BannerBox(b).Contains(p))
            return "the banner '" + b.label + "'";
    }
    return {};
}

AdScreen::~AdScreen() {
    // The old router goes back only if this object is still the current one; a router set later by
    // someone else is left in place.
    if (input_.pointerRouter() == this) input_.SetPointerRouter(game_);
}

void AdScreen::RoutePointers(Input& input) {
    // Read before TakePress, which may close the form or the ad. Read afterwards, the press that
    // closed it would also reach a game control underneath in the same frame.
    const bool covered = formAnswer_ || host_.overlay().fullScreen();
    TakePress();
    if (!covered && game_ != nullptr) game_->RoutePointers(input);
}

void AdScreen::TakePress() {
    // The press of this frame, from a finger or the mouse, in the painter's frame.
    std::optional<Vector2> press;
    // One press is handled per call: of several touches that began together the last one counts,
    // and a mouse press replaces them.
    for (const Touch& t : input_.touches()) {
        if (t.phase == TouchPhase::Began) press = t.screenPosition;
    }
    if (input_.mouseButton(MouseButton::Left).pressedThisFrame) press = input_.mousePosition();
    if (!press) return;
    const Vector2 p{press->x, Screen().y - press->y};

    if (formAnswer_) {
        for (int i = 0; i < 2; ++i) {
            if (!FormButton(i).Contains(p)) continue;
            // The callback is moved out and the member cleared before the call. A moved-from
            // std::function need not be empty, and clearing after the call would wipe out a form
            // that the callback itself had presented.
            auto answer = std::move(formAnswer_);
            formAnswer_ = nullptr;
            answer(i == 0 ? sdk::ump::FormAnswer::Consent : sdk::ump::FormAnswer::DoNotConsent);
        }
        // The form swallows presses beside its buttons too, so nothing below it reacts.
        return;
    }
    sdk::AdOverlay& overlay = host_.overlay();
    if (const auto ad = overlay.fullScreen()) {
        if (CloseButton().Contains(p)) {
            overlay.CloseFullScreen();
        } else {
            overlay.ClickFullScreen();
        }
        return;
    }
    for (const sdk::BannerOnScreen& b : overlay.banners()) {
        if (!b.loaded || !b.visible) continue;
        if (BannerBox(b).Contains(p)) {
            overlay.ClickBanner(b.id);
            // Where banners overlap, the first in the list takes the press. Returning also keeps
            // the loop off the list once the click has been handled.
            return;
        }
    }
}

std::optional<Vector4> AdScreen::Cover() const {
    // With the form open there is no opaque cover even if an ad is showing, since the form's dim
    // lets the frame beneath show through.
    if (formAnswer_ || !host_.overlay().fullScreen()) return std::nullopt;
    return kFullScreenCover;
}

void AdScreen::Draw(UiPainter& painter) const {
    const sdk::AdOverlay& overlay = host_.overlay();
    const float d = Density();
    const Vector2 s = Screen();
    const auto ad = overlay.fullScreen();
    // Under a full-screen ad (the frame already cleared to its cover) no banner shows.
    for (const sdk::BannerOnScreen& b : overlay.banners()) {
        if (ad && !formAnswer_) break;
        if (!b.loaded || !b.visible) continue;
        const Box box = BannerBox(b);
        const Vector2 at = box.min;
        const Vector2 size = box.max - box.min;
        painter.Rect(at, at + size, kBanner, 2.0f * d);
        painter.RectOutline(at, at + size, kAccent, 2.0f * d, 1.5f);
        // Half the banner's height caps the text: at density 2 a banner 50 pixels high gets size
        // 25, not 32.
        painter.Text(at, at + size, BannerCaption(b), std::min(16.0f * d, size.y * 0.5f), kInk);
    }

    if (formAnswer_) {
        const Box card = FormCard();
        // Painted after the banners, so the dim lies over them as well as the game.
        painter.Rect({0, 0}, s, kCover);
        painter.Rect(card.min, card.max, kCard, 12.0f * d);
        painter.Text({card.min.x + 16 * d, card.min.y + 12 * d},
                     {card.max.x - 16 * d, card.min.y + 48 * d}, kFormTitle, 20.0f * d, kInk,
                     {0.5f, 0.5f}, true);
        // The text area ends 64 units above the card's bottom, 8 clear of the buttons, whose tops
        // are at 56.
        painter.Text({card.min.x + 20 * d, card.min.y + 52 * d},
                     {card.max.x - 20 * d, card.max.y - 64 * d}, kFormText, 14.0f * d, kInk,
                     {0.5f, 0.2f});
        for (int i = 0; i < 2; ++i) {
            const Box b = FormButton(i);
            painter.Rect(b.min, b.max, i == 0 ? kAccent : Vector4{0.85f, 0.87f, 0.92f, 1.0f},
                         8.0f * d);
            painter.Text(b.min, b.max, kFormAnswers[i], 16.0f * d, i == 0 ? kCard : kInk,
                         {0.5f, 0.5f}, true);
        }
        // An ad that is also showing waits unpainted until the form has its answer.
        return;
    }
    if (!ad) return;
    const Vector2 cardMin{s.x * 0.2f, s.y * 0.2f};
    const Vector2 cardMax{s.x * 0.8f, s.y * 0.8f};
    painter.Rect(cardMin, cardMax, kCard, 12.0f * d);
    painter.Text(cardMin, {cardMax.x, cardMin.y + (cardMax.y - cardMin.y) * 0.5f}, ad->label,
                 24.0f * d, kInk, {0.5f, 0.7f}, true);
    painter.Text({cardMin.x, cardMin.y + (cardMax.y - cardMin.y) * 0.5f}, cardMax, AdLine(*ad),
                 16.0f * d, kInk, {0.5f, 0.3f});
    const Box close = CloseButton();
    if (ad->closeButton || ad->rewarded) {
        painter.Circle((close.min + close.max) * 0.5f, (close.max.x - close.min.x) / 2, kAccent);
        painter.Text(close.min, close.max, "X", 22.0f * d, kCard, {0.5f, 0.5f}, true);
    } else {
        char seconds[16];
        // Rounded up, so 2.1 seconds left shows 3 and the count does not read 0 while time
        // remains.
        std::snprintf(seconds, sizeof seconds, "%d", static_cast<int>(std::ceil(ad->secondsLeft)));
        painter.Text(close.min, close.max, seconds, 20.0f * d, kCard);
    }
}

}  // namespace app
