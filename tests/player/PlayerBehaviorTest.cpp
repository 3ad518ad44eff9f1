/*
 * Presses the cat's door button and checks that the press reaches the door CatHand has aimed at.
 * Make builds the scene and steps it, so the hand has a remembered door before a test presses. The
 * tests then let time pass and read the outcome from the hinge's rotation, the handler's isOpen
 * and the clips recorded by the null audio backend. Make has to run first, since the fixture's
 * pointers are null until then.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Harness.h"
#include "mischief/DoorHandler.h"
#include "platform/anim/Camera.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Selectable.h"
#include "player/CatHand.h"
#include "player/PlayerBehavior.h"
#include "settings/AudioManager.h"

using namespace engine;

namespace {

// The cat's eye looking along +z at a door leaf 1.5 m ahead, hanging under its hinge; the
// scene's sound service with the door clip.
class DoorButtonTest : public ::testing::Test {
protected:
    void Make(bool withHandler) {
        // The raw pointer is taken before the move, because backend is empty once the audio system
        // owns the object.
        auto backend = std::make_unique<NullAudioBackend>();
        heard = backend.get();
        h.engine().AddService<AudioSystem>(std::move(backend));
        h.Build([&](Scene& s) {
            SceneObject& sound = s.CreateObject("SoundService");
            sound.AddComponent<AudioSource>().playOnAwake = false;
            auto& audio = sound.AddComponent<AudioManager>();
            audio.soundT = &s.CreateObject("SoundToggle").AddComponent<Toggle>();
            audio.musicT = &s.CreateObject("MusicToggle").AddComponent<Toggle>();
            audio.hapticsT = &s.CreateObject("HapticsToggle").AddComponent<Toggle>();
            // DoorSounds counts clips by this name, so the two strings must stay the same.
            audio.doorOpen = AudioClip::Silent("DoorOpen", 0.4f);

            SceneObject& eye = s.CreateObject("Eye");
            eye.SetTag("MainCamera");
            eye.transform().SetPosition({0, 0.5f, 0});
            eye.AddComponent<Camera>();
            eye.AddComponent<CatHand>();
            button = &eye.AddComponent<PlayerBehavior>();

            SceneObject& pivot = s.CreateObject("Hinge");
            pivot.transform().SetPosition({-0.4f, 0, 1.5f});
            hinge = &pivot.transform();
            SceneObject& leaf = s.CreateObject("HallDoor", hinge);
            leaf.SetTag("Door");
            // The leaf is 0.8 m wide and sits 0.4 m from the hinge, so one edge lies on the hinge
            // line and its centre at x = -0.4 + 0.4 = 0, straight ahead of the eye. It spans y
            // from 0 to 2, which takes in the eye at 0.5.
            leaf.transform().SetLocalPosition({0.4f, 1.0f, 0});
            leaf.AddComponent<BoxCollider>().size = {0.8f, 2.0f, 0.05f};
            if (withHandler) {
                door = &leaf.AddComponent<DoorHandler>();
                door->hingePoint = hinge;
            }
        });
        h.Step(2);  // the hand aims and remembers the door
    }
    int DoorSounds() const {
        int n = 0;
        for (const auto& r : heard->played()) n += r.clip == "DoorOpen" ? 1 : 0;
        return n;
    }

    testing_support::Harness h;
    NullAudioBackend* heard = nullptr;
    PlayerBehavior* button = nullptr;
    DoorHandler* door = nullptr;
    Transform* hinge = nullptr;
};

TEST_F(DoorButtonTest, ThePressTogglesTheAimedDoorWithTheDoorSoundEachTime) {
    Make(/*withHandler=*/true);
    ASSERT_EQ(CatHand::Instance->currentDoor.get(), &door->sceneObject());
    button->OpenDoor();
    h.Advance(0.6);
    EXPECT_TRUE(door->isOpen);
    EXPECT_NEAR(EulerAngles(hinge->localRotation()).y, 90.0f, 1e-3f);
    button->OpenDoor();
    h.Advance(0.6);
    EXPECT_FALSE(door->isOpen);
    EXPECT_EQ(DoorSounds(), 2);
}

TEST_F(DoorButtonTest, ADoorWithoutAHandlerDoesNothingAndMakesNoSound) {
    Make(/*withHandler=*/false);
    // door stays null here, so only the hand's memory is checked. It shows that a leaf without a
    // handler is still aimed at, and that the press itself is what has no effect.
    ASSERT_TRUE(CatHand::Instance->currentDoor);
    button->OpenDoor();
    h.Advance(0.6);
    EXPECT_EQ(EulerAngles(hinge->localRotation()).y, 0.0f);
    EXPECT_EQ(DoorSounds(), 0);
}

}  // namespace
