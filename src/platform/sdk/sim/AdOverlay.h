#pragma once
// What a phone would show of the ads, for the render layer to draw over the game, and where
// the player's clicks on them go. Banners sit at their positions; a full-screen ad covers the
// game with a labelled test ad, sends the pause a phone sends when another screen covers the
// game (Engine::SetApplicationPaused(true)) and the resume when it closes.
//
// A full-screen ad's close button appears after closeButtonSeconds; a rewarded ad can be
// closed at any time but grants its reward only at the end of its video (closeButtonSeconds).
// In a headless run nobody clicks: the ad closes itself after autoCloseSeconds.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/sdk/admob/AdTypes.h"

namespace engine::sdk {

class SdkHost;

struct BannerOnScreen {
    int id = 0;
    std::string network;  // "AdMob"
    std::string unitId;
    admob::AdSize size;
    admob::AdPosition position = admob::AdPosition::Bottom;
    bool loaded = false;  // an empty view draws nothing
    bool visible = true;  // shown or hidden by the game
    std::string label = "Test Ad";
};

struct FullScreenOnScreen {
    std::string network;  // "AdMob" or "AppLovin MAX"
    std::string format;   // "Interstitial", "Rewarded", "App open"
    std::string label;    // e.g. "Test Ad - AdMob Interstitial"
    bool rewarded = false;
    bool closeButton = false;   // the player may close it now
    bool rewardEarned = false;  // a rewarded ad's video has ended
    double secondsLeft = 0.0;   // until the close button (or the reward)
};

// A rectangle in pixels, origin top-left, y down (the painter's frame).
struct PixelBox {
    Vector2 min{0.0f};
    Vector2 max{0.0f};
    bool Contains(Vector2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// Pixels per density-independent unit on a screen of `screen` pixels (a phone in landscape
// is about 360 units tall).
float ScreenDensity(Vector2 screen);
// Where `banner` sits on a screen of `screen` pixels.
PixelBox BannerBox(const BannerOnScreen& banner, Vector2 screen);

class AdOverlay {
public:
    explicit AdOverlay(SdkHost& host);
    ~AdOverlay();
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    // For the render layer ----------------------------------------------------------------
    // Every banner view that exists, in creation order (draw those loaded and visible).
    std::vector<BannerOnScreen> banners() const;
    // The full-screen ad that covers the game, if any.
    std::optional<FullScreenOnScreen> fullScreen() const;
    // How many rows of pixels the banners shown take from the bottom and from the top of a
    // screen of `screen` pixels (a banner in the middle takes neither).
    struct CoveredEdges {
        float bottom = 0.0f;
        float top = 0.0f;
    };
    CoveredEdges BannerEdges(Vector2 screen) const;

    // The player's actions (from the window layer) -----------------------------------------
    // Closes the full-screen ad if its close button is there (a rewarded ad: always).
    bool CloseFullScreen();
    void ClickFullScreen();
    // A click on a banner opens the advertiser's page over the game for a while.
    void ClickBanner(int id);

    // For the ad stand-ins ------------------------------------------------------------------
    struct Presentation {
        std::string network;
        std::string format;
        bool rewarded = false;
        double closeButtonSeconds = 5.0;
        double autoCloseSeconds = 6.0;
        std::function<void()> onOpened;  // the game is paused by then
        std::function<void()> onClicked;
        std::function<void()> onReward;  // rewarded ads, at the end of the video
        std::function<void()> onClosed;  // the game has resumed by then
    };
    bool busy() const { return current_ != nullptr; }
    // Covers the game from the next frame on. False when another full-screen ad is up.
    bool Present(Presentation presentation);

    struct BannerHandlers {
        std::function<void()> onClicked;
        std::function<void()> onOpened;
        std::function<void()> onClosed;
    };
    int AddBanner(BannerOnScreen banner, BannerHandlers handlers);
    void UpdateBanner(int id, const std::function<void(BannerOnScreen&)>& change);
    void RemoveBanner(int id);

private:
    struct Shown;
    void Close(std::uint64_t serial);

    SdkHost& host_;
    struct BannerEntry {
        BannerOnScreen banner;
        BannerHandlers handlers;
    };
    std::vector<BannerEntry> banners_;
    int nextBannerId_ = 0;
    std::unique_ptr<Shown> current_;
    std::uint64_t serial_ = 0;
};

}  // namespace engine::sdk
