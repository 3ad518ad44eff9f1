/*
 * Keeps the simulated ads on screen: a list of banners and at most one full-screen ad, held in
 * current_. Present claims that slot, a posted call then opens the ad and pauses the game, and
 * Close frees the slot and posts the resume. Each presentation has its own serial number, which
 * its timers carry, so a timer left from a closed ad cannot act on the next one. Drawing code gets
 * copies of this state, and banner geometry is worked out afresh from the screen size it passes
 * in.
 */
#include "platform/sdk/sim/AdOverlay.h"

#include <algorithm>

#include "platform/sdk/SdkHost.h"

namespace engine::sdk {

namespace {
// How long the advertiser's page of a clicked banner stays over the game, in real seconds.
constexpr double kAdvertiserPageSeconds = 2.0;
}  // namespace

float ScreenDensity(Vector2 screen) {
    // A screen 1080 pixels tall gives 3; one of 240 is held at 1, so banners never shrink below
    // their nominal size.
    return std::max(1.0f, screen.y / 360.0f);
}

PixelBox BannerBox(const BannerOnScreen& b, Vector2 s) {
    using admob::AdPosition;
    const float d = ScreenDensity(s);
    const Vector2 size{static_cast<float>(b.size.width) * d, static_cast<float>(b.size.height) * d};
    // Starts centred on both axes, so Top and Bottom need to change only y and Center nothing. A
    // 320 by 50 banner at the bottom of a 1920 by 1080 screen is 960 by 150 pixels, from (480,
    // 930) to (1440, 1080).
    Vector2 at{(s.x - size.x) / 2, (s.y - size.y) / 2};
    switch (b.position) {
        case AdPosition::Top:
            at.y = 0;
            break;
        case AdPosition::Bottom:
            at.y = s.y - size.y;
            break;
        case AdPosition::TopLeft:
            at = {0, 0};
            break;
        case AdPosition::TopRight:
            at = {s.x - size.x, 0};
            break;
        case AdPosition::BottomLeft:
            at = {0, s.y - size.y};
            break;
        case AdPosition::BottomRight:
            at = {s.x - size.x, s.y - size.y};
            break;
        case AdPosition::Center:
            break;
    }
    return {at, at + size};
}

AdOverlay::CoveredEdges AdOverlay::BannerEdges(Vector2 screen) const {
    using admob::AdPosition;
    CoveredEdges edges;
    for (const BannerEntry& e : banners_) {
        const BannerOnScreen& b = e.banner;
        if (!b.loaded || !b.visible) continue;
        const PixelBox box = BannerBox(b, screen);
        switch (b.position) {
            case AdPosition::Top:
            case AdPosition::TopLeft:
            case AdPosition::TopRight:
                // The tallest banner decides; banners on the same edge do not add up.
                edges.top = std::max(edges.top, box.max.y);
                break;
            case AdPosition::Bottom:
            case AdPosition::BottomLeft:
            case AdPosition::BottomRight:
                // Measured up from the bottom of the screen: a box starting at y 930 on a 1080
                // screen covers 150 rows.
                edges.bottom = std::max(edges.bottom, screen.y - box.min.y);
                break;
            case AdPosition::Center:
                break;
        }
    }
    return edges;
}

struct AdOverlay::Shown {
    Presentation presentation;
    std::uint64_t serial = 0;
    double openedAt = 0.0;
    bool opened = false;
    bool rewardEarned = false;
};

AdOverlay::AdOverlay(SdkHost& host) : host_(host) {}
// Defined here, where Shown is complete, because unique_ptr cannot delete an incomplete type.
AdOverlay::~AdOverlay() = default;

std::vector<BannerOnScreen> AdOverlay::banners() const {
    std::vector<BannerOnScreen> out;
    for (const BannerEntry& e : banners_) out.push_back(e.banner);
    return out;
}

std::optional<FullScreenOnScreen> AdOverlay::fullScreen() const {
    // An ad that was presented but has not opened yet is not reported, although busy() is already
    // true.
    if (!current_ || !current_->opened) return std::nullopt;
    const Presentation& p = current_->presentation;
    FullScreenOnScreen out;
    out.network = p.network;
    out.format = p.format;
    out.label = "Test Ad - " + p.network + " " + p.format;
    out.rewarded = p.rewarded;
    const double shownFor = host_.Now() - current_->openedAt;
    // With 5 seconds set and 3.5 elapsed this gives 1.5; it stays at 0 afterwards.
    out.secondsLeft = std::max(0.0, p.closeButtonSeconds - shownFor);
    out.rewardEarned = current_->rewardEarned;
    out.closeButton = p.rewarded || out.secondsLeft <= 0.0;
    return out;
}

bool AdOverlay::Present(Presentation presentation) {
    // The slot is taken from here on, before the ad is visible, so a second Present is refused at
    // once.
    if (current_) return false;
    current_ = std::make_unique<Shown>();
    current_->presentation = std::move(presentation);
    const std::uint64_t serial = current_->serial = ++serial_;
    host_.Post(0.0, [this, serial] {
        if (!current_ || current_->serial != serial) return;
        current_->opened = true;
        current_->openedAt = host_.Now();
        host_.engine().SetApplicationPaused(true);
        // Both times are copied, as is the handler below, because onOpened may close the ad and so
        // destroy current_.
        const double closeButtonSeconds = current_->presentation.closeButtonSeconds;
        const double autoCloseSeconds = current_->presentation.autoCloseSeconds;
        if (auto onOpened = current_->presentation.onOpened) onOpened();
        // For a rewarded ad this is the end of the video. If it is set to 5 seconds and the player
        // closes at 3, the serial check fails and no reward is given.
        host_.Post(closeButtonSeconds, [this, serial] {
            if (!current_ || current_->serial != serial) return;
            if (current_->presentation.rewarded) {
                current_->rewardEarned = true;
                if (current_->presentation.onReward) current_->presentation.onReward();
            }
        });
        // Zero or less turns automatic closing off.
        if (autoCloseSeconds > 0.0) host_.Post(autoCloseSeconds, [this, serial] { Close(serial); });
    });
    return true;
}

bool AdOverlay::CloseFullScreen() {
    const auto shown = fullScreen();
    if (!shown || !shown->closeButton) return false;
    Close(current_->serial);
    return true;
}

void AdOverlay::Close(std::uint64_t serial) {
    // An ad that has not opened cannot be closed; it has not paused the game yet, so there is
    // nothing to resume.
    if (!current_ || current_->serial != serial || !current_->opened) return;
    // Emptying current_ first makes busy() false right away and turns a second Close into a no-op,
    // while the resume is still to come.
    auto closed = std::move(current_);
    // The game comes back first, then the SDK reports the dismissal.
    host_.Post(0.0, [this, onClosed = std::move(closed->presentation.onClosed)] {
        host_.engine().SetApplicationPaused(false);
        if (onClosed) onClosed();
    });
}

void AdOverlay::ClickFullScreen() {
    if (!current_ || !current_->opened) return;
    if (auto onClicked = current_->presentation.onClicked) host_.Post(0.0, onClicked);
}

void AdOverlay::ClickBanner(int id) {
    const auto it = std::find_if(banners_.begin(), banners_.end(),
                                 [id](const BannerEntry& e) { return e.banner.id == id; });
    if (it == banners_.end() || !it->banner.loaded || !it->banner.visible) return;
    // Copied because the banner may be removed before the posted calls run; the page still closes
    // and the game still resumes.
    const BannerHandlers handlers = it->handlers;
    host_.Post(0.0, [this, handlers] {
        if (handlers.onClicked) handlers.onClicked();
        host_.engine().SetApplicationPaused(true);
        if (handlers.onOpened) handlers.onOpened();
        host_.Post(kAdvertiserPageSeconds, [this, handlers] {
            host_.engine().SetApplicationPaused(false);
            if (handlers.onClosed) handlers.onClosed();
        });
    });
}

int AdOverlay::AddBanner(BannerOnScreen banner, BannerHandlers handlers) {
    // Overwrites whatever id the caller filled in. Ids start at 1 and are not reused after
    // removal.
    banner.id = ++nextBannerId_;
    banners_.push_back({banner, std::move(handlers)});
    return banner.id;
}

void AdOverlay::UpdateBanner(int id, const std::function<void(BannerOnScreen&)>& change) {
    for (BannerEntry& e : banners_) {
        // The callback must not add or remove banners, since that would invalidate this loop over
        // the list. An unknown id changes nothing.
        if (e.banner.id == id) change(e.banner);
    }
}

void AdOverlay::RemoveBanner(int id) {
    std::erase_if(banners_, [id](const BannerEntry& e) { return e.banner.id == id; });
}

}  // namespace engine::sdk
