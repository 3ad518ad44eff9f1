#include <gtest/gtest.h>

#include <algorithm>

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

TEST_F(DoorTest, APressMidSwingTurnsTheLeafBackFromWhereItStands) {
    door->Open();
    h.Advance(0.2);
    const float turned = Yaw();
    EXPECT_GT(turned, 40.0f);
    door->Open();
    EXPECT_FALSE(door->isOpen);
    // From that frame on it only closes: no swing carries on opening alongside.
    float widest = turned;
    float last = turned;
    bool onlyClosing = true;
    for (int frame = 0; frame < 30 && door->swinging(); ++frame) {
        h.Step();
        onlyClosing = onlyClosing && Yaw() <= last + 1e-3f;
        last = Yaw();
        widest = std::max(widest, Yaw());
    }
    EXPECT_TRUE(onlyClosing);
    EXPECT_LE(widest, turned + 1e-3f);
    EXPECT_NEAR(Yaw(), 30.0f, 1e-3f);
    EXPECT_EQ(h.log().Count(LogLevel::Info, "🚪 Door Opened: KitchenDoor"), 0);
    EXPECT_EQ(h.log().Count(LogLevel::Info, "🚪 Door Closed: KitchenDoor"), 1);

    // Quick presses: one swing all along, and the last press decides.
    door->Open();
    h.Advance(0.1);
    door->Open();
    h.Advance(0.1);
    door->Open();
    EXPECT_TRUE(door->isOpen);
    EXPECT_EQ(door->runningRoutines(), 1);
    h.Advance(0.6);
    EXPECT_FLOAT_EQ(Yaw(), 120.0f);
    EXPECT_FALSE(door->swinging());
}

TEST_F(DoorTest, OpeningIfShutLeavesAnOpenOrOpeningDoorAloneAndTurnsAClosingOneBack) {
    struct Case {
        const char* what;
        bool pressFirst;  // the door button pressed once before
        double after;     // seconds later
        bool opens;       // OpenIfShut starts an opening
    };
    const Case cases[] = {
        {"a shut door", false, 0.0, true},
        {"an opening door", true, 0.1, false},
        {"an open door", true, 0.6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pressFirst) door->Open();
        h.Advance(c.after);
        EXPECT_EQ(door->OpenIfShut(), c.opens);
        EXPECT_TRUE(door->isOpen);
        h.Advance(0.6);
        EXPECT_FLOAT_EQ(Yaw(), 120.0f);
        door->Open();  // shut again for the next case
        h.Advance(0.6);
        ASSERT_NEAR(Yaw(), 30.0f, 1e-3f);
    }
    // Closing: turned back at once from where it is.
    door->Open();
    h.Advance(0.6);
    door->Open();
    h.Advance(0.1);
    const float closing = Yaw();
    EXPECT_TRUE(door->OpenIfShut());
    h.Step();
    EXPECT_GT(Yaw(), closing);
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
