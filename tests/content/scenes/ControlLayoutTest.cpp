// Where the controls of each scene land on the screen, at the window sizes a player may have.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "SceneFixture.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

using namespace engine;

namespace {

// Every control the scene can show while the cat is played, shown all at once: no two may
// overlap, unless they share one place on purpose (a box's Hide and Come out, the errand
// buttons, which are never shown together), and none may leave the screen.
TEST(ControlLayout, NoTwoControlsOverlapAndAllAreOnTheScreenAtEveryWindowSize) {
    struct SceneCase {
        const char* scene;
        std::vector<std::string> controls;  // by name; "*Hide" and "*ComeOut" name every box's
        std::vector<std::pair<std::string, std::string>> alternatives;  // never shown together
    };
    const std::vector<std::string> cat = {"Jump Button", "Pick Up Button", "Tear Button",
                                          "Door Button", "Crosshair"};
    auto with = [&cat](std::vector<std::string> more) {
        more.insert(more.begin(), cat.begin(), cat.end());
        return more;
    };
    const SceneCase scenes[] = {
        {"Tutorial",
         with({"Hide Button", "Come Out Button", "PauseButton", "RestartButton", "HintBar",
               "TutorialOverlay"}),
         {}},
        {"MischiefMode",
         with({"Meow", "Pause", "TasksOpen", "TaskPanel", "CurrentTaskBar", "*Hide", "*ComeOut"}),
         {{"TasksOpen", "TaskPanel"}}},
        {"StoryModeScene",
         with({"BedButton", "KitchenButton", "BabyRoomButton", "StoryPause", "StoryTaskPanel",
               "PunishmentBar", "CarryingToddler", "*Hide", "*ComeOut"}),
         {}},
    };
    const Vector2 sizes[] = {{800, 480}, {1024, 600}, {1280, 720}, {1920, 1080}, {2400, 1080}};
    for (const SceneCase& c : scenes) {
        scene_test::SceneFixture f;
        f.Start(Scenes().GetBuildIndexByName(c.scene));
        f.Step();
        // The names, with each box's own buttons for the wildcards.
        std::vector<SceneObject*> shown;
        for (const std::string& name : c.controls) {
            if (name[0] != '*') {
                SceneObject* o = f.Find(name);
                if (o == nullptr) {
                    ADD_FAILURE() << c.scene << " has no " << name;
                    continue;
                }
                shown.push_back(o);
                continue;
            }
            const std::string suffix = name.substr(1);
            for (const auto& o : f.active().objects()) {
                const std::string& n = o->name();
                if (n.size() > suffix.size() && n.ends_with(suffix) &&
                    o->GetComponent<RectTransform>() != nullptr) {
                    shown.push_back(o.get());
                }
            }
        }
        for (SceneObject* o : shown) {
            for (Transform* t = &o->transform(); t != nullptr; t = t->parent()) {
                t->sceneObject().SetActive(true);
            }
        }
        for (const Vector2 size : sizes) {
            SCOPED_TRACE(std::string(c.scene) + " at " + std::to_string(int(size.x)) + "x" +
                         std::to_string(int(size.y)));
            f.engine().GetService<Input>()->SetScreenSize(int(size.x), int(size.y));
            f.Step();
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const Rect a = shown[i]->GetComponent<RectTransform>()->screenRect();
                EXPECT_TRUE(a.min.x >= -0.5f && a.min.y >= -0.5f && a.max.x <= size.x + 0.5f &&
                            a.max.y <= size.y + 0.5f)
                    << shown[i]->name() << " leaves the screen";
                for (std::size_t j = i + 1; j < shown.size(); ++j) {
                    const Rect b = shown[j]->GetComponent<RectTransform>()->screenRect();
                    const bool samePlace =
                        glm::length(a.min - b.min) < 0.5f && glm::length(a.max - b.max) < 0.5f;
                    const bool overlap = a.min.x < b.max.x && b.min.x < a.max.x &&
                                         a.min.y < b.max.y && b.min.y < a.max.y;
                    bool alternative = false;
                    for (const auto& [x, y] : c.alternatives) {
                        alternative = alternative ||
                                      (shown[i]->name() == x && shown[j]->name() == y) ||
                                      (shown[i]->name() == y && shown[j]->name() == x);
                    }
                    EXPECT_TRUE(samePlace || alternative || !overlap)
                        << shown[i]->name() << " overlaps " << shown[j]->name();
                }
            }
        }
    }
}

}  // namespace
