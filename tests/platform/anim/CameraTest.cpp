/*
 * Checks which camera is in charge: the tagged main camera, the one with the highest priority, one
 * owned by a playing cutscene, or a virtual camera that moves the main one. Each test builds its
 * scene through the harness, keeps plain pointers to the components and then changes priority,
 * enablement or playback. Camera selection answers such changes at once, while destruction and
 * virtual camera movement need a frame step, which is why some checks come after Step and others
 * do not.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Harness.h"
#include "platform/anim/Camera.h"
#include "platform/anim/PlayableDirector.h"
#include "platform/anim/VirtualCamera.h"

using namespace engine;
using testing_support::Harness;

namespace {

TEST(CameraTest, MainIsTheEnabledTaggedCameraAndActiveFollowsPriority) {
    Harness h;
    Camera* player = nullptr;
    Camera* overview = nullptr;
    h.Build([&](Scene& s) {
        auto& o = s.CreateObject("Overview");
        overview = &o.AddComponent<Camera>();
        // Below the other camera's default priority, so the player camera starts as the active
        // one.
        overview->priority = -1;
        auto& p = s.CreateObject("PlayerCamera");
        p.SetTag("MainCamera");
        player = &p.AddComponent<Camera>();
    });
    EXPECT_EQ(Camera::main(), player);
    EXPECT_EQ(Camera::Active(), player);
    overview->priority = 5;
    EXPECT_EQ(Camera::Active(), overview);
    // Disabling the tagged camera leaves no main camera. The untagged one does not stand in for
    // it, although it is still active.
    player->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    Destroy(overview->sceneObject());
    // Destruction is completed by the step. With one camera gone and the other disabled, none is
    // left to be active.
    h.Step();
    EXPECT_EQ(Camera::Active(), nullptr);
}

TEST(CameraTest, CutsceneCameraTakesOverWhileItPlaysAndGivesBackAfter) {
    Harness h(0.1);
    Camera* player = nullptr;
    Camera* cutsceneCam = nullptr;
    SceneObject* cutscene = nullptr;
    PlayableDirector* director = nullptr;
    int signals = 0;
    h.Build([&](Scene& s) {
        auto& p = s.CreateObject("PlayerCamera");
        p.SetTag("MainCamera");
        player = &p.AddComponent<Camera>();
        player->priority = 10;  // a cutscene wins whatever the priorities are

        cutscene = &s.CreateObject("Cutscene");
        auto timeline = std::make_shared<Timeline>(1.0f);
        // Parenting under the cutscene object makes this camera inactive and active together with
        // the director.
        auto& camObject = s.CreateObject("CutsceneCamera", &cutscene->transform());
        cutsceneCam = &camObject.AddComponent<Camera>();
        timeline->AddCameraPath(camObject.transform())
            .AddKey(0.0f, {0.0f, 2.0f, 0.0f}, kIdentity)
            .AddKey(1.0f, {3.0f, 2.0f, 0.0f}, kIdentity);
        timeline->AddSignals().AddSignal(0.5f, [&] { ++signals; });
        director = &cutscene->AddComponent<PlayableDirector>();
        director->timeline = timeline;
        director->extrapolationMode = DirectorWrapMode::None;
        // Starts inactive, so the player camera leads until the test activates the cutscene.
        cutscene->SetActive(false);
    });
    EXPECT_EQ(Camera::Active(), player);
    cutscene->SetActive(true);
    EXPECT_EQ(Camera::Active(), cutsceneCam);
    // Six frames of 0.1 s bring the playhead to about 0.6 s, past the signal at 0.5 s. On the path
    // from x = 0 to x = 3 over one second that is near 1.8, hence the check for more than 1.
    h.Step(6);
    EXPECT_EQ(signals, 1);
    EXPECT_EQ(Camera::Active(), cutsceneCam);
    EXPECT_GT(cutsceneCam->transform().position().x, 1.0f);
    // Twelve frames make 1.2 s, beyond the 1 s timeline. With wrap mode None the director stops
    // instead of holding the last pose.
    h.Step(6);
    EXPECT_EQ(signals, 1);
    EXPECT_FALSE(director->playing());
    // The cutscene object is still active, but its camera no longer wins.
    EXPECT_EQ(Camera::Active(), player);
}

TEST(CameraTest, VirtualCameraDrivesTheMainCameraUntilItIsRemoved) {
    Harness h;
    Camera* camera = nullptr;
    VirtualCamera* low = nullptr;
    VirtualCamera* high = nullptr;
    h.Build([&](Scene& s) {
        auto& c = s.CreateObject("PlayerCamera");
        c.SetTag("MainCamera");
        camera = &c.AddComponent<Camera>();
        auto& a = s.CreateObject("ShoulderRig");
        a.transform().SetPosition({1.0f, 0.0f, 0.0f});
        low = &a.AddComponent<VirtualCamera>();
        low->priority = 1;
        auto& b = s.CreateObject("HeadRig");
        b.transform().SetPosition({0.0f, 0.5f, 0.0f});
        // Sits on the main camera's own object and follows the HeadRig transform, so it can later
        // be destroyed as a component without removing the camera.
        high = &c.AddComponent<VirtualCamera>();
        high->priority = 2;
        high->follow = &b.transform();
    });
    h.Step();
    EXPECT_EQ(VirtualCamera::Live(), high);
    // The height of 0.5 comes from the followed transform, not from the object that carries the
    // virtual camera.
    EXPECT_NEAR(camera->transform().position().y, 0.5f, 1e-6f);
    // Taking the virtual camera off the camera hands the pose back to direct moves.
    Destroy(*high);
    h.Step(2);  // removal takes effect at the end of the first frame
    EXPECT_EQ(VirtualCamera::Live(), low);
    // The remaining virtual camera follows nothing, so the main camera takes the pose of
    // ShoulderRig, at x = 1.
    EXPECT_NEAR(camera->transform().position().x, 1.0f, 1e-6f);
    low->SetEnabled(false);
    camera->transform().SetPosition({5.0f, 5.0f, 5.0f});
    h.Step();
    // With no enabled virtual camera left, the step does not overwrite the position set by hand.
    EXPECT_EQ(camera->transform().position(), Vector3(5.0f, 5.0f, 5.0f));
}

}  // namespace
