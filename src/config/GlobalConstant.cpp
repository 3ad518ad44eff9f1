#include "config/GlobalConstant.h"

#include "settings/PrefKeys.h"

std::string GlobalConstant::RateUsLink() {
    return PrefKeys::Get(PrefKeys::RateUsLink);
}

void GlobalConstant::RateUsLink(const std::string& link) {
    PrefKeys::Set(PrefKeys::RateUsLink, link);
}

std::string GlobalConstant::PrivacyPolicyLink() {
    return PrefKeys::Get(PrefKeys::PrivacyPolicyLink);
}

void GlobalConstant::PrivacyPolicyLink(const std::string& link) {
    PrefKeys::Set(PrefKeys::PrivacyPolicyLink, link);
}

void GlobalConstant::RewardedAdsWatched(const std::function<void()>& ac) {
    if (ac) ac();
}

void GlobalConstant::ResetToDefaults() {
    isLogger = true;
    adsOn = true;
    isMaxOn = false;
    MoreGamesLink.clear();
    admobInterstitialHigh = kTestInterstitialUnit;
    admobInterstitialMid = kTestInterstitialUnit;
    admobInterstitialLow = kTestInterstitialUnit;
    admobRewardedMid = kTestRewardedUnit;
    admobRewardedHigh = kTestRewardedUnit;
    admobRewardedSimple = kTestRewardedUnit;
    admobAppOpenLow = kTestAppOpenUnit;
    admobAppOpenMid = kTestAppOpenUnit;
    admobAppOpenHigh = kTestAppOpenUnit;
    admobBannerSimple = kTestBannerUnit;
    admobBannerMid = kTestBannerUnit;
    admobBannerHigh = kTestBannerUnit;
    adPriority = AdsFacade::AdPriority::Admob;
    InterstitialAdUnitId = kMaxInterstitialUnit;
    RewardedAdUnitId = kMaxRewardedUnit;
    UseAdBidding = false;
}
