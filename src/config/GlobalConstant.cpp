#include "config/GlobalConstant.h"

#include "settings/PrefKeys.h"

std::string GlobalConstant::RateUsLink() {
    return PrefKeys::Get(PrefKeys::RateUsLink);
}

void GlobalConstant::RateUsLink(const std::string& link) {
    PrefKeys::Set(PrefKeys::RateUsLink, link);
}

std::string GlobalConstant::PrivacyPoliciesLInk() {
    return PrefKeys::Get(PrefKeys::PrivacyPoliciesLInk);
}

void GlobalConstant::PrivacyPoliciesLInk(const std::string& link) {
    PrefKeys::Set(PrefKeys::PrivacyPoliciesLInk, link);
}

void GlobalConstant::RewardedAdsWatched(const std::function<void()>& ac) {
    if (ac) ac();
}

void GlobalConstant::ResetToDefaults() {
    isLogger = true;
    AdsON = true;
    ISMAXON = false;
    MoreGamesLink.clear();
    KIV_Admob_Inter_IdHigh = kTestInterstitialUnit;
    KIV_Admob_Inter_IdMid = kTestInterstitialUnit;
    KIV_Admob_Inter_IdLow = kTestInterstitialUnit;
    KIV_Admob_Rewarded_Id_Mid = kTestRewardedUnit;
    KIV_Admob_Rewarded_Id_High = kTestRewardedUnit;
    KIV_Admob_Rewarded_Id_Simple = kTestRewardedUnit;
    KIV_Admob_AppOpen_Id_Low = kTestAppOpenUnit;
    KIV_Admob_AppOpen_Id_Mid = kTestAppOpenUnit;
    KIV_Admob_AppOpen_IdHigh = kTestAppOpenUnit;
    KIV_Admob_Banner_Simple = kTestBannerUnit;
    KIV_Admob_Banner_MID = kTestBannerUnit;
    KIV_Admob_Banner_HIGH = kTestBannerUnit;
    adPriority = AdsFacade::AdPriority::Admob;
    InterstitialAdUnitId = kMaxInterstitialUnit;
    RewardedAdUnitId = kMaxRewardedUnit;
    UseAdBidding = false;
}
