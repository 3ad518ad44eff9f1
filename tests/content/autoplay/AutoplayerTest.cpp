// The scripted player in the mischief scene, through the game's real input: it walks round
// the living-room furniture along the navigation mesh, turns the view onto a vase, and owns
// up when a shut door keeps it from its goal.

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "content/autoplay/Autoplayer.h"
#include "mischief/MischiefGameplay.h"
#include "platform/anim/Camera.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "player/CatController.h"

using namespace engine;
using content::autoplay::Autoplayer;

namespace {

class WalkAndLook : public Autoplayer {
public:
    Vector3 goal{0.0f};
    Vector3 target{0.0f};
    float seconds = 10.0f;
    bool walked = false;
    bool looked = false;
    bool finished = false;

    void Start() override { StartRoutine(Play()); }

private:
    Routine Play() {
        co_await WalkTo(goal, 0.15f, seconds);
        walked = ok();
        if (walked) {
            co_await LookAt(target, 3.0f);
            looked = ok();
        }
        finished = true;
    }
};

// What the very centre of the view falls on first.
std::string AtViewCentre(engine::Engine& e) {
    const Input* in = e.GetService<Input>();
    const Vector2 size(in->screenWidth(), in->screenHeight());
    const Ray ray = Camera::main()->ScreenPointToRay(size * 0.5f, size);
    const auto hit = Physics::Raycast(ray.origin, ray.direction, 5.0f);
    return hit && hit->collider ? hit->collider->sceneObject().name() : "";
}

TEST(Autoplayer, WalksRoundFurnitureAimsAndOwnsUpToAGoalItCannotReach) {
    struct Case {
        const char* what;
        Vector3 goal;
        float seconds;
        bool reaches;
    };
    const Case cases[] = {
        // From the start by the hall, past the coffee table to its far side.
        {"round the coffee table", {-4.3f, 0.0f, -4.47f}, 15.0f, true},
        // The kitchen lies behind its shut door.
        {"through a shut door", {3.0f, 0.0f, -3.0f}, 6.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene_test::SceneFixture f;
        f.Start(engine::Scenes().GetBuildIndexByName("MischiefMode"));
        f.Step();
        MischiefGameplay::instance->SkipAllCutscenes();
        f.Step(2);
        f.Tap("ObjectiveOk");
        ASSERT_FALSE(f.Shown("ObjectivePanel"));

        SceneObject& holder = f.active().CreateObject("Script");
        auto& script = holder.AddComponent<WalkAndLook>();
        script.goal = c.goal;
        script.target = f.Find("Vase 1")->transform().position();
        script.seconds = c.seconds;
        ASSERT_TRUE(f.StepUntil([&] { return script.finished; }, c.seconds + 5.0));

        // The goal as walked to: the nearest point of the walkable floor.
        const Vector3 goal = NavMesh::SamplePosition(c.goal, 2.0f)->position;
        const Vector3 at = CatController::instance->transform().position();
        EXPECT_EQ(script.walked, c.reaches);
        EXPECT_EQ(Autoplayer::FlatDistance(at, goal) <= 0.15f, c.reaches);
        if (c.reaches) {
            EXPECT_TRUE(script.looked);
            EXPECT_EQ(AtViewCentre(f.engine()), "Vase 1");
        }
    }
}

}  // namespace
