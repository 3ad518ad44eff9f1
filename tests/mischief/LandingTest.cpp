/*
 * Drops vases with rigid bodies onto a floor or a table and checks what the landing sets off: the
 * count, Granny's chase, the dust, the broken pieces, the sound and the haptic. The constructor
 * builds the scene and swaps in an audio backend that records played clips. Throw then adds a
 * falling vase, and Advance gives it time to land. The tests look up the spawned objects by name
 * and watch the vase through a Ref, which turns false once the vase is destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "RulesFixture.h"
#include "mischief/MischiefBreakable.h"
#include "mischief/MischiefGameplay.h"
#include "mischief/MischiefGranny.h"
#include "mischief/VaseBreakListener.h"
#include "platform/app/Haptics.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/PlayerPrefs.h"

using namespace engine;

namespace {

// The rules' scene with a floor tagged "Ground", a table that is not, Granny, and the scene
// manager's landing effect, sound and broken pieces.
class LandingTest : public ::testing::Test {
protected:
    LandingTest() {
        auto backend = std::make_unique<NullAudioBackend>();
        // The raw pointer has to be taken before the move, which leaves backend empty. The audio
        // system owns the object from then on, so it must not be deleted here.
        audio = backend.get();
        scene.h.engine().AddService<AudioSystem>(std::move(backend));
        scene.h.Build([&](Scene& s) {
            SceneObject& floor = s.CreateObject("Floor");
            floor.SetTag("Ground");
            // The box is 1 high and centred at -0.5, so its top face lies at y = 0.
            floor.transform().SetPosition({0, -0.5f, 0});
            floor.AddComponent<BoxCollider>().size = {20, 1, 20};
            SceneObject& table = s.CreateObject("Table");
            // Centred at 0.4 with a height of 0.8, the table reaches from the floor up to y = 0.8.
            table.transform().SetPosition({5, 0.4f, 0});
            table.AddComponent<BoxCollider>().size = {1, 0.8f, 1};

            manager = &s.CreateObject("MischiefGameplay").AddComponent<MischiefGameplay>();
            granny = &s.CreateObject("Granny").AddComponent<MischiefGranny>();
            manager->Granny = granny;
            manager->throwEffect = [](Scene& sc) -> SceneObject& {
                return sc.CreateObject("Dust");
            };
            manager->BrokenVase = [](Scene& sc) -> SceneObject& {
                SceneObject& shards = sc.CreateObject("Shards");
                // Made inactive, so that an active "Shards" later proves that the landing switched
                // it on.
                shards.SetActive(false);
                return shards;
            };
            // BreakSounds counts by this clip name, so the two must stay the same.
            manager->throwSound = AudioClip::Silent("Break", 0.5f);
        });
        scene.h.Step();
    }

    // A thrown vase as the hand leaves it, falling from above `at`.
    Ref<SceneObject> Throw(Vector3 at) {
        SceneObject* vase = nullptr;
        scene.h.Build([&](Scene& s) {
            vase = &s.CreateObject("Vase");
            vase->SetTag("Destroy");
            vase->transform().SetPosition(at);
            vase->AddComponent<SphereCollider>().radius = 0.15f;
            vase->AddComponent<Rigidbody>();
            vase->AddComponent<VaseBreakListener>();
            vase->AddComponent<MischiefBreakable>();
        });
        // Converted to a Ref, so that a test can still ask about the vase after it has been
        // destroyed.
        return vase;
    }
    int BreakSounds() const {
        int n = 0;
        for (const auto& r : audio->played()) n += r.clip == "Break" ? 1 : 0;
        return n;
    }

    mischief_test::RulesScene scene;
    NullAudioBackend* audio = nullptr;
    MischiefGameplay* manager = nullptr;
    MischiefGranny* granny = nullptr;
};

TEST_F(LandingTest, AVaseLandingOnTheGroundBreaksOnceSendsGrannyAndIsCounted) {
    Ref<SceneObject> vase = Throw({0, 1.0f, 0});
    // The vase's radius is 0.15, so from y = 1 it falls 0.85 units. At 9.81 units per second
    // squared that takes about 0.42 s, well within the second.
    scene.h.Advance(1.0);
    EXPECT_FALSE(vase);
    EXPECT_EQ(scene.rules->brokenVaseCount, 1);
    EXPECT_TRUE(granny->isFollowingCat);
    EXPECT_TRUE(scene.rules->hasPlayerIrritatedGranny);
    EXPECT_NE(FindObjectByName("Dust"), nullptr);
    SceneObject* shards = FindObjectByName("Shards");
    // Stops the test here when nothing was spawned, because the next check reads through the
    // pointer.
    ASSERT_NE(shards, nullptr);
    EXPECT_TRUE(shards->activeSelf());
    EXPECT_EQ(BreakSounds(), 1);
    const auto& felt = Haptics::Service().played();
    EXPECT_EQ(std::count(felt.begin(), felt.end(), HapticType::HeavyImpact), 1);

    scene.h.Advance(5.0);  // the broken pieces are cleared away
    EXPECT_EQ(FindObjectByName("Shards"), nullptr);
}

TEST_F(LandingTest, AVaseOnATableDoesNotBreakAndTheSoundFollowsTheSetting) {
    // From y = 1.5 the vase has 0.55 units to fall before it rests on the table top at 0.8.
    Ref<SceneObject> onTable = Throw({5, 1.5f, 0});
    scene.h.Advance(1.0);
    EXPECT_TRUE(onTable);
    EXPECT_EQ(scene.rules->brokenVaseCount, 0);
    EXPECT_FALSE(granny->isFollowingCat);

    // Written before the second throw, so that the setting is in force when this vase lands.
    PlayerPrefs::SetInt("Sound", 0);
    Ref<SceneObject> vase = Throw({0, 1.0f, 0});
    scene.h.Advance(1.0);
    EXPECT_FALSE(vase);
    // Covers both vases: the first never broke, and the second broke without a sound.
    EXPECT_EQ(BreakSounds(), 0);
}

}  // namespace
