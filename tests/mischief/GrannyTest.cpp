/*
 * Puts MischiefGranny through her patrol, chases, catches and a hit from a thrown object in a
 * small baked room, stepped at 30 frames a second. GrannyScene builds the world and hands out
 * pointers into it; each test advances game time and reads what she has done to her agent, the
 * camera, the indicator objects and the task rules. The waits follow her own phases: three seconds
 * towards a noise, up to five after the cat, then a look-around or a catch sequence. Changing one
 * of those lengths shifts the waits that come after it. The last test checks UIManager by itself
 * on a bare harness.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Harness.h"
#include "mischief/GrannyHitHandler.h"
#include "mischief/HidingBox.h"
#include "mischief/MischiefGameplay.h"
#include "mischief/MischiefGranny.h"
#include "mischief/TaskCheckManager.h"
#include "mischief/UIManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Camera.h"
#include "platform/anim/VirtualCamera.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/CharacterController.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/PlayerPrefs.h"

using namespace engine;

namespace {

// Stands in for the player's look step on the camera: it must be held still during a catch.
class LookStep : public Behaviour {};

// She visits these in order. Each lies 4 m inside the edge of the floor, which reaches 12 m from
// the centre.
const std::vector<Vector3> kLoop{{8, 0, 8}, {8, 0, -8}, {-8, 0, -8}, {-8, 0, 8}};

// Ignores height, so a destination still matches its point whatever height the mesh gives it.
float Flat(const Vector3& a, const Vector3& b) {
    return Distance(Vector3(a.x, 0, a.z), Vector3(b.x, 0, b.z));
}

// A 24 m room with a low block in it, baked; Granny at the centre on her agent with the
// indicator, steps, effect and face reference under her body; the cat (tagged "Player", a
// character capsule with its camera and rig) in one corner beside a hiding box; the task
// rules and the punishment panel. Her agent walks at 2 m/s, so the corner is out of reach
// within one chase.
class GrannyScene {
public:
    explicit GrannyScene(const std::vector<Vector3>& points = kLoop, Vector3 catAt = {-10, 0, 10})
        : h(1.0 / 30.0) {
        // The sound preference and the audio service are both in place before the scene is built,
        // so components find them from the start.
        PlayerPrefs::SetInt("Sound", 1);
        auto backend = std::make_unique<NullAudioBackend>();
        // The engine takes ownership of the backend below; this raw pointer stays behind so tests
        // can read what was played.
        audio = backend.get();
        h.engine().AddService<AudioSystem>(std::move(backend));
        h.Build([&](Scene& s) {
            SceneObject& floor = s.CreateObject("Floor");
            // The slab is 0.2 thick and centred at -0.1, which puts the walking surface at height
            // 0.
            floor.transform().SetPosition({0, -0.1f, 0});
            floor.AddComponent<NavMeshSource>().size = {24, 0.2f, 24};
            SceneObject& block = s.CreateObject("Block");
            block.transform().SetPosition({0, 0.5f, -4});
            auto& blockSource = block.AddComponent<NavMeshSource>();
            blockSource.kind = NavMeshSourceKind::Obstacle;
            blockSource.size = {2, 1, 1};

            SceneObject& mover = s.CreateObject("GrannyAgent");
            agent = &mover.AddComponent<NavMeshAgent>();
            agent->speed = 2.0f;
            agent->stoppingDistance = 0.3f;
            // The agent moves the parent and the body hangs below it. A local position of zero
            // therefore means she stands on her agent, which the tests use to see that a catch or
            // look-around has put her back.
            body = &s.CreateObject("Granny", &mover.transform());
            body->SetTag("Granny");
            auto& capsule = body->AddComponent<CapsuleCollider>();
            capsule.radius = 0.3f;
            capsule.height = 1.7f;
            // Half the height of 1.7, so the capsule's foot is at the body's origin on the floor.
            capsule.center = {0, 0.85f, 0};
            // Kinematic, so the agent alone moves her and a thrown object cannot push her away.
            body->AddComponent<Rigidbody>().isKinematic = true;
            body->AddComponent<AudioSource>().playOnAwake = false;
            animator = &body->AddComponent<Animator>();
            animator->AddFloat("Walk");
            // Starts true, so the false that a catch leaves here has to come from her.
            animator->AddBool("Speed", true);
            for (const char* t : {"StandAtPosint", "sitAnimation", "LookAround", "AngryOnCat",
                                  "HitCat", "Hit", "Idle", "Search", "Scratch", "Reaction"}) {
                animator->AddTrigger(t);
            }
            animator->MapTrigger("HitCat", AnimState::Hitting, 3.0f);
            animator->MapTrigger("AngryOnCat", AnimState::Angry, 3.0f);
            // A pose of its own, so the reaction to a hit can be told from the catch.
            animator->MapTrigger("Reaction", AnimState::Scratching, 1.0f);

            emoji = &s.CreateObject("Emoji", &body->transform());
            steps = &s.CreateObject("Steps", &body->transform());
            effect = &s.CreateObject("Effect", &body->transform());
            emoji->SetActive(false);
            steps->SetActive(false);
            effect->SetActive(false);
            SceneObject& face = s.CreateObject("Face", &body->transform());
            face.transform().SetLocalPosition({0, 1.5f, 0});

            SceneObject& cat = s.CreateObject("Cat");
            cat.SetTag("Player");
            cat.transform().SetPosition(catAt);
            cat.AddComponent<CharacterController>();
            catTransform = &cat.transform();
            camera = &s.CreateObject("CatCamera", &cat.transform());
            camera->transform().SetLocalPosition({0, 0.45f, 0});
            camera->AddComponent<VirtualCamera>();
            lens = &camera->AddComponent<Camera>();
            look = &camera->AddComponent<LookStep>();

            SceneObject& wardrobe = s.CreateObject("Wardrobe");
            // Two metres from wherever the cat starts, so that the box can notice it without the
            // cat having to walk.
            wardrobe.transform().SetPosition(catAt + Vector3(0, 0, -2));
            box = &wardrobe.AddComponent<HidingBox>();
            box->hidePosition = wardrobe.transform().position();

            rules = &s.CreateObject("TaskRules").AddComponent<TaskCheckManager>();
            panel = &s.CreateObject("PunishmentPanel");
            panel->SetActive(false);
            s.CreateObject("Screens").AddComponent<UIManager>().punishmentPanel = panel;

            // Added after the objects her fields point at have been created.
            granny = &body->AddComponent<MischiefGranny>();
            granny->agent = agent;
            granny->animator = animator;
            granny->cat = catTransform;
            for (const Vector3& p : points) {
                SceneObject& point = s.CreateObject("Point");
                point.transform().SetPosition(p);
                granny->movePoints.emplace_back(&point.transform());
            }
            granny->particleEffect = effect;
            granny->followingEmoji = emoji;
            granny->MovementAudio = steps;
            granny->grannyReference = &face.transform();
            granny->followCamera = &camera->transform();
            granny->hidingBoxes.emplace_back(box);
        });
        // The bake needs the floor and block to be in the scene already, and comes before the
        // first step so that she has a mesh to find paths on.
        EXPECT_TRUE(h.scene().GetOrAddSystem<NavMesh>().Bake());
        h.Step();
    }

    Vector3 Destination() const { return agent->destination(); }
    // Steps until `done` holds, at most `seconds`; false when it never did.
    template <class F>
    bool StepUntil(F done, double seconds) {
        // Six seconds make 180 steps. The condition is tested before each step and once more after
        // the last, so one that already holds costs no time and one met on the final step still
        // counts.
        for (int i = 0; i < static_cast<int>(seconds * 30.0); ++i) {
            if (done()) return true;
            h.Step();
        }
        return done();
    }

    // Owns the engine and the scene. The pointers below own nothing, are filled in by the
    // constructor and are good only while this object lives.
    testing_support::Harness h;
    NullAudioBackend* audio = nullptr;
    NavMeshAgent* agent = nullptr;
    SceneObject* body = nullptr;
    Animator* animator = nullptr;
    SceneObject* emoji = nullptr;
    SceneObject* steps = nullptr;
    SceneObject* effect = nullptr;
    Transform* catTransform = nullptr;
    SceneObject* camera = nullptr;
    LookStep* look = nullptr;
    Camera* lens = nullptr;
    HidingBox* box = nullptr;
    TaskCheckManager* rules = nullptr;
    SceneObject* panel = nullptr;
    MischiefGranny* granny = nullptr;
};

TEST(GrannyTest, SheStandsBeforeTheFirstLegsAndSitsTurnedRoundBeforeTheLastTwo) {
    struct Case {
        std::vector<Vector3> points;
        std::vector<float> pauses;  // seconds before the leg to each point, in order
    };
    // The two-point route shows that the long pauses are counted from the end of the list: both of
    // its points are among the last two, so neither gets the short pause of 6 s.
    for (const Case& c : {Case{kLoop, {6, 6, 9, 9}}, Case{{kLoop[0], kLoop[1]}, {9, 9}}}) {
        SCOPED_TRACE(c.points.size());
        GrannyScene s(c.points);
        std::vector<float> pauses;
        std::vector<float> yaws;  // of the body on its agent, 5 s into each pause
        float pauseStart = 0.0f;
        std::int32_t legIndex = s.granny->currentMovePointIndex;
        // On the four-point route the pauses add up to 30 s and the three legs between them, about
        // 43 m at 2 m/s, to some 22 s. That ends near 52 s; the limit of 80 s only stops the loop
        // if she gets stuck.
        while (pauses.size() < c.pauses.size() && Time::time() < 80.0f) {
            // Her index moves on when a pause begins, not when she sets off, so this change marks
            // the start of the pause. The first pause is timed from zero.
            if (s.granny->currentMovePointIndex != legIndex) {
                legIndex = s.granny->currentMovePointIndex;
                pauseStart = Time::time();
            }
            const float into = Time::time() - pauseStart;
            // Equal sizes mean this pause has no yaw yet. Taking one puts yaws one ahead, and the
            // length recorded when she walks again makes them level, so each pause yields exactly
            // one of both. Five seconds in lies inside the short pause as well as the long one.
            if (yaws.size() == pauses.size() && s.agent->isStopped() && into >= 5.0f) {
                yaws.push_back(s.body->transform().localEulerAngles().y);
            }
            s.h.Step();
            if (pauses.size() < yaws.size() && !s.agent->isStopped()) {
                pauses.push_back(Time::time() - pauseStart);
            }
        }
        ASSERT_EQ(pauses.size(), c.pauses.size());
        for (std::size_t i = 0; i < pauses.size(); ++i) {
            EXPECT_NEAR(pauses[i], c.pauses[i], 0.1f) << "pause " << i;
            EXPECT_NEAR(yaws[i], c.pauses[i] > 6 ? 180.0f : 0.0f, 2.0f) << "pause " << i;
        }
        // The last pause had her turned round, so this shows that she faces forward again once she
        // sets off.
        EXPECT_NEAR(s.body->transform().localEulerAngles().y, 0.0f, 0.01f);
    }
}

TEST(GrannyTest, ANoiseSendsHerThereThenAfterTheCatAndTimeUpSkipsHerPoint) {
    GrannyScene s;
    s.h.Advance(1.0);  // standing before the leg to point 0
    // The index names the point after the one she is heading for: it is 1 while her destination is
    // point 0.
    ASSERT_EQ(s.granny->currentMovePointIndex, 1);
    const Vector3 noise{3, 0, 3};
    s.granny->StartFollowingCat(noise);
    EXPECT_TRUE(s.granny->isFollowingCat);
    EXPECT_FALSE(s.agent->isStopped());
    EXPECT_LT(Flat(s.Destination(), noise), 0.1f);
    EXPECT_TRUE(s.emoji->activeSelf());
    EXPECT_TRUE(s.steps->activeSelf());
    EXPECT_TRUE(s.rules->hasPlayerIrritatedGranny);

    // A second noise during the chase neither redirects nor restarts it.
    s.granny->StartFollowingCat({-6, 0, -6});
    EXPECT_LT(Flat(s.Destination(), noise), 0.1f);

    // The noise is about 4.2 m from the centre, a little over two seconds' walk, so she is already
    // there and waiting while the three seconds run out.
    s.h.Advance(2.9);
    EXPECT_LT(Flat(s.body->transform().position(), noise), 0.5f);
    // This log text tells the two phases apart: it is absent while she goes to the noise and
    // present once she follows the cat.
    EXPECT_FALSE(s.h.log().Contains(" distance"));
    s.h.Advance(0.3);  // following now
    EXPECT_LT(Flat(s.Destination(), s.catTransform->position()), 0.5f);
    EXPECT_TRUE(s.h.log().Contains(" distance"));

    // From the noise the cat's corner is about 14.8 m away, and five seconds at 2 m/s cover at
    // most 10 m. The chase must therefore end by time and not by a catch.
    s.h.Advance(5.0);  // 3 + 5 s: time is up, the cat was out of reach
    EXPECT_FALSE(s.granny->isFollowingCat);
    EXPECT_TRUE(s.granny->isLookingAround);
    EXPECT_TRUE(s.agent->isStopped());
    EXPECT_TRUE(s.effect->activeSelf());
    EXPECT_FALSE(s.steps->activeSelf());
    EXPECT_TRUE(s.emoji->activeSelf()) << "a chase that ran out leaves the indicator shown";
    s.granny->StartFollowingCat(noise);
    EXPECT_FALSE(s.granny->isFollowingCat) << "no chase during a s.look-around";

    s.h.Advance(9.6);  // the s.look-around is over: a pause, then the point after hers
    EXPECT_FALSE(s.granny->isLookingAround);
    EXPECT_TRUE(s.agent->isStopped());
    // Index 2 goes with a destination of point 1: the chase broke off her leg to point 0, and she
    // does not go back to it.
    EXPECT_EQ(s.granny->currentMovePointIndex, 2);
    EXPECT_LT(Flat(s.Destination(), kLoop[1]), 0.1f);
    EXPECT_NEAR(Magnitude(s.body->transform().localPosition()), 0.0f, 1e-4f);
}

TEST(GrannyTest, ANoiseFarFromTheMeshStartsAChaseTowardsHerOldDestination) {
    GrannyScene s;
    s.granny->StartFollowingCat({60, 0, 60});
    EXPECT_TRUE(s.granny->isFollowingCat);
    // The noise lies far outside the 24 m floor, so the agent keeps the destination it had from
    // her patrol, although the chase itself has begun.
    EXPECT_LT(Flat(s.Destination(), kLoop[0]), 0.1f);
}

TEST(GrannyTest, HidingDuringTheApproachEndsTheChaseAsAHideAndKeepsHerAway) {
    GrannyScene s;
    s.h.Step();  // the box notices the cat
    s.granny->StartFollowingCat({3, 0, 3});
    s.h.Advance(1.0);
    s.box->EnterHiding();
    ASSERT_TRUE(s.box->isPlayerInside);
    s.h.Advance(2.1);  // the first frame of the follow phase finds the cat hidden
    // Hiding began one second into the approach but counts only when the follow phase starts at
    // three seconds. Unlike a chase that ran out, this ending also puts the indicator away, clears
    // her path and is noted in the task rules.
    EXPECT_FALSE(s.granny->isFollowingCat);
    EXPECT_TRUE(s.granny->isLookingAround);
    EXPECT_FALSE(s.emoji->activeSelf());
    EXPECT_FALSE(s.steps->activeSelf());
    EXPECT_FALSE(s.agent->hasPath());
    EXPECT_TRUE(s.rules->hasHiddenWhileChased);

    s.h.Advance(9.6);
    ASSERT_FALSE(s.granny->isLookingAround);
    s.granny->StartFollowingCat({3, 0, 3});
    EXPECT_FALSE(s.granny->isFollowingCat) << "no chase while the cat hides";
}

TEST(GrannyTest, ACatThatStandsStillIsCaughtAndTheCameraComesBackDetached) {
    GrannyScene s(kLoop, {-4, 0, 4});
    s.h.Advance(1.0);
    // Taken in world space while the camera still hangs under the cat, to be compared after it has
    // been detached and again when it is handed back.
    const Vector3 eye = s.camera->transform().position();
    const Quaternion gaze = s.camera->transform().rotation();
    s.granny->StartFollowingCat(s.catTransform->position());
    // This flag is raised for the catch sequence as well as for a look-around; the checks that
    // follow tell which of the two began.
    ASSERT_TRUE(s.StepUntil([&] { return s.granny->isLookingAround; }, 6.0));

    // The catch: she steps 7 units back, the camera leaves the cat and its behaviours rest.
    EXPECT_FALSE(s.granny->isFollowingCat);
    EXPECT_NEAR(Distance(s.body->transform().position(), s.catTransform->position()), 7.0f, 0.01f);
    EXPECT_FALSE(s.emoji->activeSelf());
    EXPECT_FALSE(s.steps->activeSelf());
    EXPECT_EQ(s.camera->transform().parent(), nullptr);
    EXPECT_LT(Distance(s.camera->transform().position(), eye), 1e-4f);
    EXPECT_FALSE(s.look->enabled());
    EXPECT_TRUE(s.lens->enabled()) << "the player goes on seeing through the camera";
    EXPECT_FALSE(s.animator->GetBool("Speed"));
    // The virtual camera is looked for only after another step, by which time its removal has
    // taken effect.
    s.h.Step();
    EXPECT_EQ(s.camera->GetComponent<VirtualCamera>(), nullptr);

    s.h.Advance(1.0);  // turned to face her
    const Vector3 toFace = s.granny->grannyReference->position() - s.camera->transform().position();
    EXPECT_GT(glm::dot(s.camera->transform().forward(), Normalized(toFace)), 0.999f);
    // Counted from the catch, she has been faced by about 1.0 s, the camera is back by 1.6 s, the
    // panel is up by 3.6 s and everything is restored by 7.7 s. Each wait builds on the ones
    // before it.
    s.h.Advance(0.55);  // pulled back 1.1 units
    EXPECT_NEAR(Distance(s.camera->transform().position(), eye), 1.1f, 0.01f);
    EXPECT_EQ(s.animator->state(), AnimState::Hitting);
    EXPECT_FALSE(s.panel->activeSelf());
    s.h.Advance(2.05);
    EXPECT_TRUE(s.panel->activeSelf());
    EXPECT_TRUE(s.granny->isLookingAround) << "no chase and no patrol during the sequence";

    s.h.Advance(4.1);  // moved in, turned back, held: the camera is handed back where it was
    EXPECT_FALSE(s.panel->activeSelf());
    EXPECT_FALSE(s.granny->isLookingAround);
    EXPECT_EQ(s.camera->transform().parent(), nullptr);
    EXPECT_LT(Distance(s.camera->transform().position(), eye), 1e-4f);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_GT(std::abs(glm::dot(s.camera->transform().rotation(), gaze)), 0.9999f);
    EXPECT_TRUE(s.look->enabled());
    EXPECT_TRUE(s.animator->GetBool("Speed"));

    s.h.Advance(1.1);  // resumed: a pause before the point after the one she was heading for
    EXPECT_EQ(s.granny->currentMovePointIndex, 2);
    EXPECT_LT(Flat(s.Destination(), kLoop[1]), 0.1f);
    EXPECT_NEAR(Magnitude(s.body->transform().localPosition()), 0.0f, 1e-4f);
}

TEST(GrannyTest, ACatUpHighIsMetWithAngerAndOneWithinReachWithAHit) {
    struct Case {
        float height;
        AnimState shown;
    };
    for (const Case& c : {Case{2.5f, AnimState::Angry}, Case{2.0f, AnimState::Hitting}}) {
        SCOPED_TRACE(c.height);
        GrannyScene s(kLoop, {-4, c.height, 4});
        // Above both heights. Even from directly below, she is never nearer than 2.5 m to the
        // higher cat, and the catch still has to happen for the animation to be chosen.
        s.granny->stoppingDistance = 3.0f;
        s.granny->StartFollowingCat(s.catTransform->position());
        ASSERT_TRUE(s.StepUntil([&] { return s.granny->isLookingAround; }, 6.0));
        // The same moment, about 1.6 s into the sequence, at which the catch test above finds her
        // hitting.
        s.h.Advance(1.6);
        EXPECT_EQ(s.animator->state(), c.shown);
    }
}

TEST(GrannyTest, WithoutTheCameraTheCatchEndsAtOnceAndHerPatrolTakesOver) {
    GrannyScene s(kLoop, {-4, 0, 4});
    // Only her reference is cleared; the camera object stays, so the test can check that it is
    // still under the cat and its look step still on.
    s.granny->followCamera.Reset();
    s.granny->StartFollowingCat(s.catTransform->position());
    // Waits for the chase flag to drop because here no catch sequence raises isLookingAround.
    ASSERT_TRUE(s.StepUntil([&] { return !s.granny->isFollowingCat; }, 6.0));
    EXPECT_FALSE(s.granny->isLookingAround);
    EXPECT_EQ(s.camera->transform().parent(), s.catTransform);
    EXPECT_TRUE(s.look->enabled());
    s.h.Step();  // her cleared path reads as arrived: the pause before her next leg
    EXPECT_TRUE(s.agent->isStopped());
    EXPECT_EQ(s.granny->currentMovePointIndex, 2);
    EXPECT_FALSE(s.panel->activeSelf());
}

TEST(GrannyTest, AThrownObjectThatHitsHerMakesHerReactOnceAndChase) {
    GrannyScene s;
    MischiefGameplay* manager = nullptr;
    SceneObject* ball = nullptr;
    s.h.Build([&](Scene& scene) {
        manager = &scene.CreateObject("MischiefGameplay").AddComponent<MischiefGameplay>();
        manager->Granny = s.granny;
        ball = &scene.CreateObject("Ball");
        // Parked high above the room, so that it touches nothing before the first throw.
        ball->transform().SetPosition({0, 30, -10});
        ball->AddComponent<SphereCollider>().radius = 0.15f;
        ball->AddComponent<Rigidbody>();
        ball->AddComponent<GrannyHitHandler>().reactionSound = AudioClip::Silent("Ouch", 0.3f);
    });
    auto reactions = [&] {
        int n = 0;
        // Counts over the whole play history, so a total of one after the second throw proves that
        // the second hit was silent.
        for (const auto& r : s.audio->played()) n += r.clip == "Ouch" ? 1 : 0;
        return n;
    };
    auto throwAtHer = [&] {
        const Vector3 her = s.body->transform().position();
        // Aimed from where she stands now, since she may have moved between throws. About a metre
        // separates ball and capsule, which 8 m/s covers in roughly four frames, at a height well
        // within her 1.7 m.
        ball->transform().SetPosition(her + Vector3(0, 1.2f, -1.5f));
        ball->GetComponent<Rigidbody>()->SetVelocity({0, 1, 8});
    };
    s.h.Step();
    throwAtHer();
    ASSERT_TRUE(s.StepUntil([&] { return s.animator->state() == AnimState::Scratching; }, 1.0))
        << "she reacts to the hit";
    EXPECT_FALSE(s.granny->isFollowingCat) << "the chase waits a tenth of a second";
    s.h.Advance(0.2);
    EXPECT_EQ(reactions(), 1);
    EXPECT_TRUE(s.granny->isFollowingCat);
    // The chase is sent to the place where she was hit, so her destination is almost where she
    // already stands.
    EXPECT_LT(Flat(s.Destination(), s.body->transform().position()), 0.6f);

    s.h.Advance(1.5);
    throwAtHer();
    s.h.Advance(1.0);
    EXPECT_EQ(reactions(), 1) << "one object makes her react once";
}

TEST(UIManagerTest, APanelMissingFromTheScreensIsReportedEachTime) {
    testing_support::Harness h;
    UIManager* screens = nullptr;
    // No punishment panel is assigned, so showing and hiding must each log the error, two in all,
    // rather than reporting it once and falling silent.
    h.Build([&](Scene& s) { screens = &s.CreateObject("Screens").AddComponent<UIManager>(); });
    EXPECT_EQ(UIManager::instance.get(), screens);
    screens->ShowPunishmentPanel();
    screens->HidePunishmentPanel();
    EXPECT_EQ(h.log().Count(LogLevel::Error, "Punishment Panel is not assigned in UIManager!"), 2);
}

}  // namespace
