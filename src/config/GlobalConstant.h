#pragma once
// The settings the ad code and a few menu links read. A static holder: every field starts
// with its default when the program starts, and the start-up chain (FirebaseRemoteConfig)
// overwrites them from the remote configuration. Main thread only.
//
// The two links are not fields: they live in the preference store so that the last fetched
// value survives restarts. They are kept exactly as fetched, as texts; whoever opens one goes
// through the application's open-URL, which only opens http and https addresses.

#include <functional>
#include <string>

#include "config/AdsFacade.h"

class GlobalConstant {
public:
    GlobalConstant() = delete;

    // Google's published test units, the defaults until the remote values arrive.
    static constexpr const char* kTestInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* kTestRewardedUnit = "ca-app-pub-3940256099942544/5224354917";
    static constexpr const char* kTestAppOpenUnit = "ca-app-pub-3940256099942544/9257395921";
    static constexpr const char* kTestBannerUnit = "ca-app-pub-3940256099942544/9214589741";
    // The game's own MAX units (16 hexadecimal digits each).
    static constexpr const char* kMaxInterstitialUnit = "5e0c3b8a91d2f467";
    static constexpr const char* kMaxRewardedUnit = "a7d14c09e3b6f582";

    static inline bool isLogger = true;       // optional diagnostic lines of the ad and config code
    static inline bool adsOn = true;          // master switch: false requests and shows no ad
    static inline bool isMaxOn = false;       // MAX started, and the fallback for full-screen ads
    static inline std::string MoreGamesLink;  // more-games page; the game gives it no value
    static inline std::string admobInterstitialHigh = kTestInterstitialUnit;
    static inline std::string admobInterstitialMid = kTestInterstitialUnit;
    static inline std::string admobInterstitialLow = kTestInterstitialUnit;
    static inline std::string admobRewardedMid = kTestRewardedUnit;
    static inline std::string admobRewardedHigh = kTestRewardedUnit;
    static inline std::string admobRewardedSimple = kTestRewardedUnit;
    static inline std::string admobAppOpenLow = kTestAppOpenUnit;
    static inline std::string admobAppOpenMid = kTestAppOpenUnit;
    static inline std::string admobAppOpenHigh = kTestAppOpenUnit;
    static inline std::string admobBannerSimple = kTestBannerUnit;  // also the rectangle
    static inline std::string admobBannerMid = kTestBannerUnit;
    static inline std::string admobBannerHigh = kTestBannerUnit;
    static inline AdsFacade::AdPriority adPriority = AdsFacade::AdPriority::Admob;
    static inline std::string InterstitialAdUnitId = kMaxInterstitialUnit;  // MAX
    static inline std::string RewardedAdUnitId = kMaxRewardedUnit;          // MAX
    static inline bool UseAdBidding = false;  // false: every AdMob request uses the Simple unit

    // The stored links (keys and read defaults in PrefKeys): the stored text, or the read
    // default when the key was never written. An empty text is stored and read back empty.
    static std::string RateUsLink();
    static void RateUsLink(const std::string& link);
    static std::string PrivacyPolicyLink();
    static void PrivacyPolicyLink(const std::string& link);

    // Invokes `ac` at once (an empty callback is skipped).
    static void RewardedAdsWatched(const std::function<void()>& ac);

    // Puts every field back to its default, as at the start of a run. The stored links are
    // left alone: they belong to the preference store.
    static void ResetToDefaults();
};
