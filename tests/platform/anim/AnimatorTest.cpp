/*
 * Checks the Animator through a one-object scene driven by a harness whose frames last 0.1 s. The
 * fixture declares parameters of four kinds, then maps two triggers to held states and one float
 * threshold to walking, so the tests can set parameters by name and read the resulting state.
 * Parameter changes are picked up by the next step, whereas Play changes the state at once. A held
 * pose takes precedence over the float rule until its time runs out.
 */
#include <gtest/gtest.h>

#include "Harness.h"
#include "platform/anim/Animator.h"

using namespace engine;
using testing_support::Harness;

namespace {

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.Build([&](Scene& s) {
            // The scene owns the component. The fixture keeps a plain pointer for the tests to
            // drive it with.
            animator = &s.CreateObject("Granny").AddComponent<Animator>();
            animator->AddFloat("Walk");
            animator->AddBool("Speed", true);
            animator->AddInt("Level", 1);
            animator->AddTrigger("sitAnimation");
            animator->AddTrigger("LookAround");
            // The last argument is the hold in seconds, so this pose outlasts the 1 s of the next
            // one.
            animator->MapTrigger("sitAnimation", AnimState::Sitting, 9.0f);
            animator->MapTrigger("LookAround", AnimState::LookingAround, 1.0f);
            animator->MapFloatAbove("Walk", 0.1f, AnimState::Walking);
        });
    }
    Harness h{0.1};
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ParametersReadBackWhatWasSetAndKindsAreChecked) {
    animator->SetFloat("Walk", 2.5f);
    animator->SetBool("Speed", false);
    animator->SetInteger("Level", 3);
    EXPECT_EQ(animator->GetFloat("Walk"), 2.5f);
    EXPECT_FALSE(animator->GetBool("Speed"));
    EXPECT_EQ(animator->GetInteger("Level"), 3);

    // Wrong kind or unknown name: nothing changes, one warning per name however often.
    animator->SetBool("Walk", true);
    animator->SetBool("Walk", true);
    animator->SetTrigger("Jump");
    EXPECT_EQ(animator->GetFloat("Walk"), 2.5f);
    EXPECT_FALSE(animator->IsTriggerSet("Jump"));
    // Three bad calls give two warnings, one for "Walk" and one for "Jump".
    EXPECT_EQ(h.log().CountAtLeast(LogLevel::Warning), 2);
    EXPECT_TRUE(h.log().Contains("no bool parameter \"Walk\""));
}

TEST_F(AnimatorTest, TriggerIsConsumedByAReaderOrByTheAnimatorsStep) {
    animator->SetTrigger("LookAround");
    EXPECT_TRUE(animator->IsTriggerSet("LookAround"));
    EXPECT_TRUE(animator->ConsumeTrigger("LookAround"));
    // The first read cleared the trigger, so a second read in the same frame finds nothing.
    EXPECT_FALSE(animator->ConsumeTrigger("LookAround"));

    animator->SetTrigger("LookAround");
    animator->ResetTrigger("LookAround");
    h.Step();
    EXPECT_EQ(animator->state(), AnimState::Idle) << "a reset trigger fires nothing";

    animator->SetTrigger("LookAround");
    h.Step();
    EXPECT_FALSE(animator->IsTriggerSet("LookAround"));
    EXPECT_EQ(animator->state(), AnimState::LookingAround);
}

TEST_F(AnimatorTest, PoseIsHeldAfterATriggerThenFollowsTheRules) {
    animator->SetFloat("Walk", 1.0f);
    h.Step();
    EXPECT_EQ(animator->state(), AnimState::Walking);
    animator->SetTrigger("LookAround");
    h.Step();
    // Walk is still 1.0, above the 0.1 threshold, yet the trigger's pose wins while held.
    EXPECT_EQ(animator->state(), AnimState::LookingAround);
    h.Advance(1.2);  // the 1 s hold is over
    EXPECT_EQ(animator->state(), AnimState::Walking);
    animator->SetFloat("Walk", 0.0f);
    h.Step();
    EXPECT_EQ(animator->state(), AnimState::Idle);

    EXPECT_TRUE(animator->Play("Angry", 0.5f));
    EXPECT_EQ(animator->state(), AnimState::Angry);
    EXPECT_FALSE(animator->Play("Dancing"));
    EXPECT_TRUE(h.log().Contains("no state \"Dancing\""));
    // 0.7 s outlasts the 0.5 s hold given to Play, and with Walk at 0 the state falls back to
    // Idle.
    h.Advance(0.7);
    EXPECT_EQ(animator->state(), AnimState::Idle);
}

}  // namespace
