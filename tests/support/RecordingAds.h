#pragma once
// The ad facade with its networks left out: it only notes what the game asked of it.

#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "platform/core/Slots.h"

namespace testing_support {

class RecordingAds final : public AdsManager {
public:
    std::vector<std::string> interstitials;
    std::vector<std::string> banners;
    void Awake() override { engine::PublishIfFree(instance, static_cast<AdsManager&>(*this)); }
    void Init() override {}
    void ShowInterstitial(const std::string& placement) override {
        interstitials.push_back(placement);
    }
    void ShowBanner(const std::string& placement) override { banners.push_back(placement); }
};

}  // namespace testing_support
