/*
 * Implements the methods of the settings holder. The two links go through PrefKeys, with a length
 * limit on writing, while the reset writes the static fields directly and touches no stored value.
 */
#include "config/GlobalConstant.h"

#include "platform/core/Log.h"
#include "settings/PrefKeys.h"

namespace {

// A link comes from the remote configuration and is kept in the preference file, which is
// read at every start: one far longer than any web address is refused.
constexpr std::size_t kLongestLink = 2048;

// The limit counts bytes and is inclusive: 2048 is stored, 2049 is refused and the previous link
// stays. An empty link passes and replaces the stored one. The warning names the key and the
// length but leaves out the link's text.
void StoreLink(const PrefKeys::TextKey& key, const std::string& link) {
    if (link.size() > kLongestLink) {
        engine::Log::Warning(std::string("Remote config: the link ") + key.name + " has " +
                             std::to_string(link.size()) + " characters, more than " +
                             std::to_string(kLongestLink) + "; the old link is kept");
        return;
    }
    PrefKeys::Set(key, link);
}

}  // namespace

std::string GlobalConstant::RateUsLink() {
    return PrefKeys::Get(PrefKeys::RateUsLink);
}

void GlobalConstant::RateUsLink(const std::string& link) {
    StoreLink(PrefKeys::RateUsLink, link);
}

std::string GlobalConstant::PrivacyPolicyLink() {
    return PrefKeys::Get(PrefKeys::PrivacyPolicyLink);
}

void GlobalConstant::PrivacyPolicyLink(const std::string& link) {
    StoreLink(PrefKeys::PrivacyPolicyLink, link);
}

void GlobalConstant::RewardedAdsWatched(const std::function<void()>& ac) {
    if (ac) ac();
}

// Repeats the initial values given in the header, so a new field or a changed default has to be
// entered in both places or a reset will differ from a fresh start.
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
