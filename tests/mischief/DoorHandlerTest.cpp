#include <gtest/gtest.h>

#include "Harness.h"
#include "mischief/DoorHandler.h"
#include "platform/core/Math.h"

using namespace engine;

namespace {

// A door leaf hanging under its hinge, closed at a yaw of 30 degrees.
class DoorTest : public ::testing::Test {
protected:
    DoorTest() {
        h.Build([&](Scene& s) {
            SceneObject& hinge = s.CreateObject("Hinge");
            hinge.transform().SetLocalEulerAngles({0, 30, 0});
            SceneObject& leaf = s.CreateObject("KitchenDoor", &hinge.transform());
            leaf.SetTag("Door");
            door = &leaf.AddComponent<DoorHandler>();
            door->hingePoint = &hinge.transform();
        });
        h.Step();
    }
    float Yaw() const { return EulerAngles(door->hingePoint->localRotation()).y; }

    testing_support::Harness h;
    DoorHandler* door = nullptr;
};

TEST_F(DoorTest, WithTheDefaultsADoorTurnsNinetyDegreesInHalfASecondOfGameTime) {
    door->Open();
    EXPECT_TRUE(door->isOpen);
    h.Advance(0.25);
    EXPECT_NEAR(Yaw(), 75.0f, 4.0f);  // within a frame or two of halfway

    h.SetTimeScale(0.0f);
    h.Advance(1.0);
    EXPECT_NEAR(Yaw(), 75.0f, 4.0f);  // within a frame or two of halfway
    h.SetTimeScale(1.0f);

    h.Advance(0.3);
    EXPECT_FLOAT_EQ(Yaw(), 120.0f);
    EXPECT_EQ(h.log().Count(LogLevel::Info, "🚪 Door Opened: KitchenDoor"), 1);

    door->Open();
    EXPECT_FALSE(door->isOpen);
    h.Advance(0.6);
    EXPECT_NEAR(Yaw(), 30.0f, 1e-3f);
    EXPECT_EQ(h.log().Count(LogLevel::Info, "🚪 Door Closed: KitchenDoor"), 1);
}

TEST_F(DoorTest, APressMidMovementRunsTheOppositeSwingAlongsideAndTheLaterOneEndsIt) {
    // A second press starts the closing at once; it ends after the opening did, so the door
    // ends closed. A third press while both run opens it again, and that swing ends last.
    door->Open();
    h.Advance(0.2);
    door->Open();
    EXPECT_FALSE(door->isOpen);
    h.Advance(0.35);  // the opening has ended and left the door open; the closing goes on
    EXPECT_EQ(h.log().Count(LogLevel::Info, "🚪 Door Opened: KitchenDoor"), 1);
    EXPECT_GT(Yaw(), 35.0f);
    h.Advance(0.25);
    EXPECT_NEAR(Yaw(), 30.0f, 1e-3f);
    EXPECT_EQ(h.log().Count(LogLevel::Info, "🚪 Door Closed: KitchenDoor"), 1);

    door->Open();
    h.Advance(0.1);
    door->Open();
    h.Advance(0.1);
    door->Open();
    EXPECT_TRUE(door->isOpen);
    h.Advance(0.6);
    EXPECT_FLOAT_EQ(Yaw(), 120.0f);
}

TEST_F(DoorTest, TheOpenRotationIsTakenOnceAtFirstRun) {
    door->hingePoint->SetLocalEulerAngles({0, 200, 0});
    door->Open();
    h.Advance(0.6);
    EXPECT_FLOAT_EQ(Yaw(), 120.0f);
}

}  // namespace
