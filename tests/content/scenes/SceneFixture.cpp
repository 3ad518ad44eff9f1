/*
 * Sets up the engine for a scene test, then loads scenes, finds objects and presses buttons in it.
 * The constructor adds the services before the build list is set; Start must follow before Find or
 * Tap can reach a scene's objects. The service pointers are borrowed, so they serve only until the
 * destructor shuts the engine down.
 */
#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <utility>

#include "content/BuildList.h"
#include "platform/audio/AudioSource.h"
#include "platform/sdk/SdkHost.h"
#include "platform/ui/RectTransform.h"

namespace scene_test {

namespace fs = std::filesystem;

engine::sdk::SdkConfig SceneFixture::NoRemoteConfig() {
    engine::sdk::SdkConfig config;
    config.sim.firebase.fetches = {{engine::sdk::FirebaseSim::FetchResult::Failure, 0.5}};
    return config;
}

namespace {

// A folder of its own for each test (parameterised names hold a '/').
fs::path FreshFolder() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& ch : name) {
        if (ch == '/') ch = '_';
    }
    // Process 42 running test "Plays/0" gets mc-scenes-42-Plays_0, so parallel processes keep
    // apart.
    return fs::temp_directory_path() / ("mc-scenes-" + std::to_string(::getpid()) + "-" + name);
}

}  // namespace

SceneFixture::SceneFixture(engine::sdk::SdkConfig sdk) : folder_(FreshFolder()) {
    // Files left under the same name would otherwise be there when the preference store starts.
    fs::remove_all(folder_);
    prefs_ = &engine().AddService<engine::PreferenceStore>(folder_.string());
    input_ = &engine().AddService<engine::Input>();
    engine().AddService<engine::EventSystem>(*input_);
    sdk_ = &engine::sdk::InstallSdk(engine(), std::move(sdk));
    auto backend = std::make_unique<engine::NullAudioBackend>();
    // Taken before the move below empties the unique_ptr.
    sounds_ = backend.get();
    engine().AddService<engine::AudioSystem>(std::move(backend));
    SetOnline(true);
    engine().scenes().SetBuildList(content::BuildList());
}

SceneFixture::~SceneFixture() {
    engine().Shutdown();  // the services write their files now, while the folder exists
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

int SceneFixture::Played(const std::string& clip) const {
    int count = 0;
    for (const auto& record : sounds_->played()) count += record.clip == clip ? 1 : 0;
    return count;
}

void SceneFixture::Start(int buildIndex) {
    engine().scenes().LoadScene(buildIndex);
    engine().scenes().ProcessPending();
}

engine::SceneObject* SceneFixture::Find(const std::string& name) {
    for (const auto& object : active().objects()) {
        // With duplicate names the first in the scene's order wins.
        if (object->name() == name) return object.get();
    }
    return nullptr;
}

void SceneFixture::Tap(const std::string& name) {
    engine::SceneObject* object = Find(name);
    // A failed assertion leaves only Tap; the calling test runs on.
    ASSERT_NE(object, nullptr) << name;
    auto* rect = object->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr) << name;
    const engine::Vector2 centre = rect->screenRect().center();
    // Down and up share finger id 7 and one point, with a frame stepped after each.
    input_->InjectTouch(7, engine::TouchPhase::Began, centre);
    Step();
    input_->InjectTouch(7, engine::TouchPhase::Ended, centre);
    Step();
}

}  // namespace scene_test
