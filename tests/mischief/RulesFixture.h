#pragma once
// The mischief rules as a scene holds them: the task board with the six pranks, the rule
// holder, the analytics router, and the ad facade stand-in.
// Breakables and tearables are made with their listener and tag and broken as the hand does.

#include <string>
#include <vector>

#include "BoardFixture.h"
#include "Harness.h"
#include "RecordingAds.h"
#include "analytics/AnalyticsRouter.h"
#include "mischief/BreakListener.h"
#include "mischief/TaskCheckManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Slots.h"
#include "platform/sdk/SdkHost.h"
#include "platform/sdk/firebase/Analytics.h"

namespace mischief_test {

using testing_support::RecordingAds;

class RulesScene {
public:
    explicit RulesScene(bool withAds = true) {
        host = &engine::sdk::InstallSdk(h.engine(), engine::sdk::SdkConfig{});
        h.Build([&](engine::Scene& s) {
            board = &BuildBoard(s, kSixPranks);
            rules = &s.CreateObject("TaskRules").AddComponent<TaskCheckManager>();
            s.CreateObject("Analytics").AddComponent<AnalyticsRouter>();
            if (withAds) ads = &s.CreateObject("Ads").AddComponent<RecordingAds>();
        });
        h.Step();
    }

    template <class Listener>
    engine::SceneObject& Make(const std::string& name, const std::string& tag) {
        engine::SceneObject* made = nullptr;
        h.Build([&](engine::Scene& s) {
            made = &s.CreateObject(name);
            made->SetTag(tag);
            made->AddComponent<Listener>();
        });
        return *made;
    }
    // Breaks or tears `count` fresh objects of one kind, one per frame.
    template <class Listener>
    void Break(int count, const std::string& tag = "") {
        for (int i = 0; i < count; ++i) {
            engine::SceneObject& o = Make<Listener>("Piece", tag);
            o.GetComponent<BreakListener>()->DestroyThis();
            h.Step();
        }
    }
    // The task events Firebase Analytics received, in order.
    std::vector<std::string> TaskEvents() const {
        std::vector<std::string> out;
        for (const auto& e : host->analytics().events()) {
            if (e.name.rfind("GD_Other_", 0) == 0) out.push_back(e.name);
        }
        return out;
    }
    std::vector<bool> Ticks() const {
        std::vector<bool> out;
        for (const auto& tick : board->tickImages) out.push_back(tick->activeSelf());
        return out;
    }

    mutable testing_support::Harness h;
    MischiefTaskBoard* board = nullptr;
    TaskCheckManager* rules = nullptr;
    RecordingAds* ads = nullptr;
    engine::sdk::SdkHost* host = nullptr;
};

}  // namespace mischief_test
