/*
 * Runs the mischief mode's rules on the shipped house without its other scenery. The constructor
 * builds the house, hands the result to BuildMischiefMode and skips the cutscenes; the tests then
 * work with the returned pieces. The first checks that the house's objects have their listeners,
 * doors and buttons, and the second breaks real vases and follows the effect to the rules' count
 * and the task board.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Harness.h"
#include "content/HouseBuilder.h"
#include "content/HouseLayout.h"
#include "content/mischief/MischiefMode.h"
#include "mischief/BreakListener.h"
#include "mischief/CurtainListener.h"
#include "mischief/DoorHandler.h"
#include "mischief/HidingBox.h"
#include "mischief/MischiefBreakable.h"
#include "mischief/MischiefGameplay.h"
#include "mischief/MischiefTaskBoard.h"
#include "mischief/PlateBreakListener.h"
#include "mischief/TaskCheckManager.h"
#include "mischief/VaseBreakListener.h"
#include "platform/core/Math.h"
#include "platform/ui/Graphic.h"

using namespace engine;
namespace mischief = content::mischief;

namespace {

// The shipped house with the mischief mode's pieces, play handed over at once.
class MischiefModeTest : public ::testing::Test {
protected:
    MischiefModeTest() {
        // The assets are looked up below MC_SOURCE_DIR when it is set, and otherwise below the
        // working directory.
        const char* dir = std::getenv("MC_SOURCE_DIR");
        auto loaded = content::LoadHouseLayout(std::string(dir != nullptr ? dir : ".") +
                                               "/assets/house.json");
        EXPECT_TRUE(loaded.layout) << loaded.error;
        layout = loaded.layout.value_or(content::HouseLayout{});
        h.Build([&](Scene& s) {
            house = content::BuildHouse(s, layout);
            // Needs the house built on the line before, since it takes that result as an argument.
            mode = mischief::BuildMischiefMode(s, layout, house);
        });
        h.Step();
        mode.manager->SkipAllCutscenes();
        h.Step();
    }
    // Counts the objects of a role that carry the given listener; one without it adds nothing, so
    // a vase left unconnected lowers the number.
    template <class Listener>
    int CountWith(const char* role) const {
        int n = 0;
        for (SceneObject* o : house.WithRole(layout, role))
            n += o->GetComponent<Listener>() ? 1 : 0;
        return n;
    }

    testing_support::Harness h;
    content::HouseLayout layout;
    content::BuiltHouse house;
    mischief::MischiefMode mode;
};

TEST_F(MischiefModeTest, EveryBreakableTearableDoorAndBoxOfTheHouseTakesPart) {
    EXPECT_EQ(CountWith<VaseBreakListener>("vase"), 5);
    EXPECT_EQ(CountWith<PlateBreakListener>("plate"), 5);
    EXPECT_EQ(CountWith<CurtainListener>("curtain"), 1);
    EXPECT_EQ(mode.doors.size(), house.doors.size());
    // Without this, a house with no doors would pass the comparison above as 0 equals 0.
    EXPECT_FALSE(house.doors.empty());
    ASSERT_EQ(mode.boxes.size(), 4u);
    for (const auto& box : mode.boxes) {
        EXPECT_TRUE(box->hideButton);
        EXPECT_TRUE(box->comeOutButton);
    }
    EXPECT_EQ(mode.cutscenes.size(), 2u);
}

TEST_F(MischiefModeTest, ThreeVasesOfTheHouseBrokenOnItsFloorTickTheFirstPrank) {
    // Thrown as the hand throws: the breaking behaviour added, let go over open floor near
    // where the cat starts.
    const Vector3 start = layout.starts.at("mischief").position;
    int thrown = 0;
    for (SceneObject* vase : house.WithRole(layout, "vase")) {
        // The house has five vases; stopping at three makes the exact count below meaningful.
        if (thrown == 3) break;
        vase->AddComponent<MischiefBreakable>();
        // The vases start 1 above the cat's starting point, at offsets 0, 0.4 and 0.8 along x, so
        // that they do not begin inside one another.
        vase->transform().SetPosition(start + Vector3(0.4f * static_cast<float>(thrown), 1.0f, 0));
        ++thrown;
    }
    h.Advance(3.0);
    EXPECT_EQ(mode.rules->brokenVaseCount, 3);
    EXPECT_TRUE(mode.screens.board->tickImages[0]->activeSelf());
    // The board has to move on as well as tick: its text now shows the next task.
    EXPECT_EQ(mode.screens.board->secondaryTaskText->text, "Tear 3 cushions");
}

}  // namespace
