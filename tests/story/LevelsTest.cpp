/*
 * Feeds captures into PunishmentBar and follows what comes of them: the marker's steps, the
 * closing cutscene, the panel and the change of level. LevelsRig builds the scene, and its Make
 * must be called first because the pointers are null until then. Captures are plain calls to
 * PunishCat and PunishDog; the rest runs on the harness clock, so a test advances time and then
 * reads the level from the objects that are showing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Harness.h"
#include "platform/character/CharacterController.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "story/LevelManager.h"
#include "story/PunishmentBar.h"

using namespace engine;

namespace {

// The bar with both markers, a closing cutscene per pet, the level manager with one object
// per level and the cat's start poses.
class LevelsRig {
public:
    // catSteps is the length of the cat's marker list; the dog's list stays at four places.
    // Without cutscenes both references stay unset, and a level still has to end.
    void Make(std::size_t catSteps, bool withCutscenes = true) {
        h.Build([&](Scene& s) {
            SceneObject& barObject = s.CreateObject("Bar");
            bar = &barObject.AddComponent<PunishmentBar>();
            // The first letter of the name picks the slot, C for the cat and anything else for the
            // dog, so renaming these objects can swap the markers.
            for (const char* name : {"CatMarker", "DogMarker"}) {
                SceneObject& m = s.CreateObject(name);
                m.AddComponent<RectTransform>();
                (name[0] == 'C' ? bar->catImage : bar->dogImage) = &m.AddComponent<Image>();
            }
            for (std::size_t i = 0; i < catSteps; ++i) {
                // Places are 100 apart, so the marker's x divided by 100 is the number of steps
                // taken.
                bar->catPositions.emplace_back(static_cast<float>(i) * 100.0f, 0.0f, 0.0f);
            }
            bar->dogPositions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
            if (withCutscenes) {
                bar->catCutscene = &s.CreateObject("CatCaught");
                bar->catCutscene->SetActive(false);
                bar->dogCutscene = &s.CreateObject("DogCaught");
                bar->dogCutscene->SetActive(false);
            }
            hud = &s.CreateObject("Hud");
            stick = &s.CreateObject("Stick");
            // The stick is in both lists: it goes off together with the HUD but is left out when
            // the HUD comes back. The null entry has to be skipped.
            bar->objectsToDisableDuringCutscene = {hud, stick, nullptr};
            bar->objectsToRemainInactiveAfterCutscene = {stick};

            cat = &s.CreateObject("Cat");
            cat->AddComponent<CharacterController>();
            SceneObject& flow = s.CreateObject("Levels");
            levels = &flow.AddComponent<LevelManager>();
            levels->player = cat;
            // Each level has its own x and its own turn, so the cat's pose tells which level
            // placed it.
            levels->levelStartPositions = {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}};
            levels->levelStartRotations = {{0, 0, 0}, {0, 90, 0}, {0, 180, 0}};
            levels->catPunishmentPanel = &s.CreateObject("CatPanel");
            levels->catPunishmentPanel->SetActive(false);
            levels->dogPunishmentPanel = &s.CreateObject("DogPanel");
            levels->dogPunishmentPanel->SetActive(false);
            for (auto* list :
                 {&levels->level1Objects, &levels->level2Objects, &levels->level3Objects}) {
                // The objects of all three levels are created active, so it is up to start-up to
                // leave only those of level 1 showing.
                list->emplace_back(&s.CreateObject("LevelProps"));
            }
        });
        h.Step();
    }
    // "1", "2", "3" for the level objects showing.
    std::string Level() const {
        // Two levels showing at once would give two digits, so a comparison with one digit also
        // proves that the others are off.
        std::string out;
        if (levels->level1Objects[0]->activeSelf()) out += "1";
        if (levels->level2Objects[0]->activeSelf()) out += "2";
        if (levels->level3Objects[0]->activeSelf()) out += "3";
        return out;
    }
    float CatMarkerX() const { return bar->catImage->transform().localPosition().x; }
    // Three captures of one pet, the closing cutscene and the panel time.
    void EndLevelThroughTheDog() {
        // Three captures take the dog's marker from place 0 to place 3, the last of its four. The
        // wait allows 6.3 s for the cutscene, 5 s for the panel and 0.3 s to spare.
        for (int i = 0; i < 3; ++i) bar->PunishDog();
        h.Advance(6.3 + 5.0 + 0.3);
    }

    testing_support::Harness h;
    PunishmentBar* bar = nullptr;
    LevelManager* levels = nullptr;
    SceneObject* cat = nullptr;
    SceneObject* hud = nullptr;
    SceneObject* stick = nullptr;
};

// The rig is separate from the fixture so that the table test can build a fresh one for each case.
class LevelsTest : public ::testing::Test, public LevelsRig {};

TEST(LevelsTableTest, HowFarTheCatMarkerGoesDependsOnItsListLength) {
    struct Case {
        std::size_t steps;
        int captures;
        int counted;
        bool endsLevel;
    };
    // The marker starts on place 0, so a list of three allows two steps and the third capture is
    // not counted; a list of four allows three and drops the fourth. Six places leave room for all
    // five captures. A count of three is enough to end the level, which a list of three places can
    // never reach.
    for (const Case& c : {Case{3, 3, 2, false}, Case{4, 4, 3, true}, Case{6, 5, 5, true}}) {
        SCOPED_TRACE(c.steps);
        LevelsRig r;
        r.Make(c.steps);
        for (int i = 0; i < c.captures; ++i) r.bar->PunishCat();
        EXPECT_EQ(r.bar->catPunishments, c.counted);
        EXPECT_FLOAT_EQ(r.CatMarkerX(), static_cast<float>(c.counted) * 100.0f);
        EXPECT_EQ(r.bar->catCutscene->activeSelf(), c.endsLevel);
        r.h.Advance(6.3 + 5.0 + 0.3);
        EXPECT_EQ(r.Level(), c.endsLevel ? "2" : "1");
    }
}

TEST_F(LevelsTest, TheClosingCutsceneThenThePanelThenTheNextLevelWithTheCatPlaced) {
    Make(4);
    EXPECT_EQ(Level(), "1");
    // The cat's placement is given three more frames before its position is read.
    h.Step(3);
    EXPECT_FLOAT_EQ(cat->transform().position().x, 1.0f);

    for (int i = 0; i < 3; ++i) bar->PunishCat();
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_FALSE(stick->activeSelf());
    // 6.4 s is past the cutscene but within the panel's time, so level 1 still shows. The next 5.2
    // s bring the total to 11.6 s, past the panel as well.
    h.Advance(6.4);
    EXPECT_FALSE(bar->catCutscene->activeSelf());
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_FALSE(stick->activeSelf());  // listed to stay off afterwards
    EXPECT_TRUE(levels->catPunishmentPanel->activeSelf());
    EXPECT_FALSE(levels->dogPunishmentPanel->activeSelf());
    EXPECT_EQ(Level(), "1");
    h.Advance(5.2);
    EXPECT_EQ(Level(), "2");
    EXPECT_EQ(levels->currentLevel, 2);
    // Count and marker must return to zero, or the new level would begin with the captures of the
    // old one.
    EXPECT_EQ(bar->catPunishments, 0);
    EXPECT_FLOAT_EQ(CatMarkerX(), 0.0f);
    EXPECT_FLOAT_EQ(cat->transform().position().x, 2.0f);
    EXPECT_NEAR(cat->transform().eulerAngles().y, 90.0f, 0.01f);
    EXPECT_TRUE(cat->GetComponent<CharacterController>()->enabled());
}

TEST_F(LevelsTest, TheTwoPetsCountApart) {
    Make(4);
    // Four captures in all but two per pet: a shared count would have passed three and ended the
    // level within the 15 s wait.
    bar->PunishCat();
    bar->PunishCat();
    bar->PunishDog();
    bar->PunishDog();
    h.Advance(15.0);
    EXPECT_EQ(Level(), "1");
    EXPECT_EQ(bar->catPunishments, 2);
    EXPECT_EQ(bar->dogPunishments, 2);
}

TEST_F(LevelsTest, AfterTheLastLevelNothingLoadsAndThePanelStays) {
    Make(4, /*withCutscenes=*/false);
    EndLevelThroughTheDog();
    EndLevelThroughTheDog();
    EXPECT_EQ(Level(), "3");
    EndLevelThroughTheDog();
    // Three endings take currentLevel from 1 to 4, one past the last level. It has no objects of
    // its own, so nothing is switched.
    EXPECT_EQ(levels->currentLevel, 4);
    EXPECT_EQ(Level(), "3");  // level 3's objects are left as they were
    EXPECT_TRUE(levels->dogPunishmentPanel->activeSelf());
}

}  // namespace
