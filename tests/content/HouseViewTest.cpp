// The shipped house drawn from places all over it: leaving out the rooms the camera cannot see
// into changes no pixel, and draws less where walls hide rooms.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "RenderTestScene.h"
#include "content/HouseBuilder.h"
#include "content/HouseLayout.h"
#include "platform/app/Application.h"

using namespace engine;

namespace {

constexpr int kHigh = 2;
constexpr int kLow = 0;

// The pictures compared: at High with the key light's shadows and without them (for the view's
// own draws: the shadow map draws what is out of sight too), and at Low (a smaller view
// stretched over the frame, no shadows).
struct Look {
    const char* what;
    int level;
    bool shadows;
};
constexpr Look kLooks[] = {
    {"High", kHigh, true}, {"High without shadows", kHigh, false}, {"Low", kLow, false}};

struct Spot {
    std::string what;
    Vector3 eye;
    Vector3 forward;
    enum { Fewer, Same, Any } triangles;  // the culled frame's against the whole one's
};

class HouseView : public testing_support::OffscreenRender {
protected:
    void SetUp() override {
        OffscreenRender::SetUp();
        if (HasFatalFailure()) return;
        h().engine().AddService<ApplicationService>(ApplicationSettings{});
        const std::optional<content::HouseLayout> layout = content::LoadShippedHouse();
        ASSERT_TRUE(layout);
        h().Build([&](Scene& s) { content::BuildHouse(s, *layout); });
        h().Step();
        renderer().drawInterface = false;
    }

    // One frame from where the renderer's view stands, over a frame cleared to magenta so that
    // a pixel left unpainted shows.
    PixelImage Draw(bool cull, FrameDrawCounts& counts) {
        renderer().cullHiddenRooms = cull;
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderer().Draw();
        renderer().Finish();
        counts = renderer().lastFrameCounts();
        return renderer().ReadPixels();
    }
};

// The living room is the north-west quarter (x -8..0, z -6..0), the kitchen east of it, the
// toddler's room south of it and the baby's room in the south-east; each room has two windows
// in the outer walls and a doorway into each room beside it.
TEST_F(HouseView, LeavingOutHiddenRoomsChangesNoPixel) {
    const Spot spots[] = {
        // Across the house: the other three rooms lie in the view, behind walls.
        {"living room, across the house", {-7, 0.4f, -5}, {1, 0, 1}, Spot::Fewer},
        {"kitchen, across the house", {7, 0.4f, -5}, {-1, 0.05f, 1}, Spot::Fewer},
        {"baby's room, across the house", {7, 0.4f, 5}, {-1, 0, -1}, Spot::Fewer},
        {"toddler's room, across the house", {-7, 1.2f, 5}, {1, -0.1f, -1}, Spot::Fewer},
        {"kitchen, through two doorways", {6, 0.4f, -3}, {-1, 0, 0.02f}, Spot::Fewer},
        {"standing in the kitchen doorway, along the wall",
         {0, 0.3f, -3},
         {0, 0.1f, 1},
         Spot::Fewer},
        {"toddler's room, looking up at the ceiling", {-4, 0.3f, 3}, {0.2f, 1, 0.1f}, Spot::Fewer},
        // Where the view's frustum leaves out most of the other rooms already.
        {"living room, towards the corner", {-1.2f, 0.45f, -0.8f}, {-1, -0.08f, -0.8f}, Spot::Any},
        {"living room, through the kitchen doorway", {-3, 0.3f, -3}, {1, 0, 0}, Spot::Any},
        {"living room, at its window", {-4, 0.5f, -4.6f}, {0, 0.3f, -1}, Spot::Any},
        {"living room, out of the window at a slant",
         {-2.5f, 0.4f, -4},
         {-0.8f, 0.15f, -1},
         Spot::Any},
        {"standing in the toddler's doorway", {-4, 0.3f, 0}, {0, 0, 1}, Spot::Any},
        {"right against the kitchen's wall", {-0.2f, 0.3f, -1.5f}, {1, 0, 0.05f}, Spot::Any},
        {"in the wall beside the kitchen doorway", {-0.07f, 0.3f, -2.2f}, {1, 0, 0.2f}, Spot::Any},
        {"kitchen, towards the baby's room", {4, 0.4f, -4}, {0, 0, 1}, Spot::Any},
        {"baby's room, out of the east window", {6.5f, 1, 2.6f}, {1, 0.1f, 0}, Spot::Any},
        {"toddler's room, through the baby's doorway", {-3, 1, 3}, {1, -0.05f, 0}, Spot::Any},
        // Outside every room nothing is left out.
        {"outside, towards the house", {-4, 1.5f, -12}, {0.1f, -0.1f, 1}, Spot::Same},
        {"over the roof", {0, 9, -9}, {0, -0.8f, 1}, Spot::Same},
    };
    const char* keep = std::getenv("MC_TEST_PICTURES");
    int index = 0;
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.what);
        renderer().fallbackView.position = spot.eye;
        renderer().fallbackView.rotation = LookRotation(Normalized(spot.forward));
        for (const Look& look : kLooks) {
            SCOPED_TRACE(look.what);
            QualitySettings::SetQualityLevel(look.level);
            renderer().SetShadowMapSize(look.shadows ? std::nullopt : std::optional<int>(0));
            FrameDrawCounts all;
            FrameDrawCounts culled;
            PixelImage whole;
            if (look.shadows) {
                // The shadow map of a frame is drawn at the end of the one before: once from the
                // spot first, so that both frames below read the same map.
                Draw(false, all);
                whole = Draw(false, all);
            } else {
                // The smaller view of the lower levels is drawn apart from the cleared frame:
                // another place's picture in it before the culled frame, so that a pixel the
                // culled frame leaves unpainted shows.
                whole = Draw(false, all);
                const RenderView here = renderer().fallbackView;
                renderer().fallbackView.position = {0, 9, -9};
                renderer().fallbackView.rotation = LookRotation(Vector3{0, -0.8f, 1});
                FrameDrawCounts elsewhere;
                Draw(false, elsewhere);
                renderer().fallbackView = here;
            }
            const PixelImage shown = Draw(true, culled);
            ASSERT_EQ(whole.rgba.size(), shown.rgba.size());
            int differ = 0;
            int firstX = -1;
            int firstY = -1;
            for (int y = 0; y < whole.height; ++y) {
                for (int x = 0; x < whole.width; ++x) {
                    if (whole.At(x, y) == shown.At(x, y)) continue;
                    if (differ++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
                }
            }
            EXPECT_EQ(differ, 0) << "first at (" << firstX << ", " << firstY << ")";
            if (keep != nullptr && look.shadows) {
                const std::string stem = std::string(keep) + "/house_view_" + std::to_string(index);
                EXPECT_EQ(WritePng(whole, stem + "_all.png"), "");
                EXPECT_EQ(WritePng(shown, stem + "_culled.png"), "");
            }
            if (look.shadows || look.level != kHigh) continue;
            EXPECT_LE(culled.triangles, all.triangles);
            if (spot.triangles == Spot::Fewer) {
                EXPECT_LT(culled.triangles * 5, all.triangles * 3)
                    << culled.triangles << " of " << all.triangles;
            } else if (spot.triangles == Spot::Same) {
                EXPECT_EQ(culled.triangles, all.triangles);
            }
        }
        ++index;
    }
}

}  // namespace
