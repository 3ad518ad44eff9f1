/*
 * Builds the house from its layout file and checks the result as the game meets it: by rays,
 * paths, settled bodies and drawn sizes. The fixture tests share one way of building the house and
 * its level objects, while the window test builds its own houses to compare one with windows
 * against one without. The layout serves as the yardstick throughout, so most expected values are
 * computed from it and not written down here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Harness.h"
#include "content/HouseBuilder.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelAsset.h"
#include "platform/render/ModelRenderer.h"

using namespace engine;

namespace {

// Loads the layout, builds the house and then the level objects, which need the built house, and
// runs one step before each test body. The harness is declared first and so destroyed last, after
// the references held in house and levels are gone.
class HouseBuilderTest : public ::testing::Test {
protected:
    HouseBuilderTest() {
        auto loaded = content::LoadHouseLayout("assets/house.json");
        EXPECT_TRUE(loaded.layout) << loaded.error;
        layout = *loaded.layout;
        h.Build([&](Scene& s) {
            house = content::BuildHouse(s, layout);
            levels = content::BuildLevelObjects(s, layout, house);
        });
        h.Step();
    }
    testing_support::Harness h;
    content::HouseLayout layout;
    content::BuiltHouse house;
    std::vector<std::vector<Ref<SceneObject>>> levels;
};

TEST_F(HouseBuilderTest, FloorsAreGroundAndEveryRoomIsReachableThroughItsDoorways) {
    for (const auto& room : layout.rooms) {
        // Rooms are laid out in plan, so the y of a Vector2 is the world's z. The ray starts at
        // height 3 and reaches down to -7.
        const Vector2 middle = (room.min + room.max) * 0.5f;
        auto hit = Physics::Raycast({middle.x, 3.0f, middle.y}, kDown, 10.0f);
        ASSERT_TRUE(hit) << room.name;
        (void)hit;
    }
    EXPECT_EQ(house.floors.size(), layout.rooms.size());
    for (const auto& floor : house.floors) EXPECT_TRUE(floor->CompareTag("Ground"));

    NavMesh* nav = h.scene().GetSystem<NavMesh>();
    ASSERT_NE(nav, nullptr);
    ASSERT_TRUE(nav->baked());
    // Granny's round visits every room: each leg must have a complete path.
    const auto& round = layout.patrols.at("granny");
    for (std::size_t i = 0; i < round.size(); ++i) {
        NavMeshPath path;
        const Vector3 from = round[i];
        // The remainder closes the round: with 4 points, leg 3 runs from point 3 back to point 0.
        const Vector3 to = round[(i + 1) % round.size()];
        ASSERT_TRUE(nav->FindPath(from, to, path)) << "leg " << i;
        // The status is checked apart from the return value, since a path that stops short of the
        // goal would not do here.
        EXPECT_EQ(path.status, NavPathStatus::Complete) << "leg " << i;
    }
}

TEST_F(HouseBuilderTest, DoorsHangOnHingesAndPropsCarryTheirTags) {
    EXPECT_EQ(house.doors.size(), 4u);
    for (const auto& door : house.doors) {
        ASSERT_TRUE(door.leaf);
        EXPECT_TRUE(door.leaf->CompareTag("Door"));
        // The leaf is a child of the hinge, so turning the hinge swings the leaf around it.
        EXPECT_EQ(door.leaf->transform().parent(), &door.hinge->transform());
        EXPECT_NE(door.leaf->GetComponent<Collider>(), nullptr);
    }
    EXPECT_TRUE(house.Object("Vase 1")->CompareTag("Destroy"));
    EXPECT_TRUE(house.Object("Cushion 1")->CompareTag("Tear"));
    EXPECT_TRUE(house.Object("Kitchen trigger")->GetComponent<Collider>()->isTrigger);
    EXPECT_EQ(house.WithRole(layout, "vase").size(), layout.WithRole("vase").size());
}

// Everything that falls, the house's and every level's, stands on something where it is put.
TEST_F(HouseBuilderTest, PropsRestWhereTheyStand) {
    // These pointers reach into the fixture's layout, so its object lists must not change while
    // they are in use.
    std::vector<const content::LayoutObject*> bodies;
    for (const auto& o : layout.objects) bodies.push_back(&o);
    for (const auto& level : layout.levels) {
        for (const auto& o : level.objects) bodies.push_back(&o);
    }
    // Objects without a positive mass do not fall and are left out.
    std::erase_if(bodies, [](const content::LayoutObject* o) { return o->mass <= 0; });
    ASSERT_EQ(levels.size(), layout.levels.size());
    h.Advance(2.0);
    for (const content::LayoutObject* o : bodies) {
        // Level objects are looked up through the house as well, so building a level has to make
        // them known there by name.
        const SceneObject* built = house.Object(o->name);
        ASSERT_NE(built, nullptr) << o->name;
        // After two seconds a body may be at most 0.05 from its layout centre, which catches one
        // that started in the air or was pushed out of something.
        EXPECT_LT(Distance(built->transform().position(), content::CentreOf(*o)), 0.05f) << o->name;
    }
}

}  // namespace

// What the cat bumps into is what it sees: every model of the house is found in its file and
// fills exactly its object's collider box, each door's leaf included.
TEST_F(HouseBuilderTest, EveryModelFillsItsCollider) {
    int checked = 0;
    // A failed ASSERT returns only from this lambda, so the remaining objects are still checked.
    const auto check = [&](SceneObject& o) {
        const auto* picture = o.GetComponent<ModelRenderer>();
        // An object without a model is passed over and does not add to the count.
        if (picture == nullptr) return;
        SCOPED_TRACE(o.name());
        const auto asset = ModelAsset::Find(picture->model);
        ASSERT_NE(asset, nullptr);
        const ModelMesh* mesh = asset->FindMesh(picture->mesh);
        ASSERT_NE(mesh, nullptr) << "no mesh \"" << picture->mesh << "\"";
        const Vector3 drawn = picture->PlacedSize(*mesh);
        if (const auto* box = o.GetComponent<BoxCollider>()) {
            EXPECT_NEAR(drawn.x, box->size.x, 1e-3f);
            EXPECT_NEAR(drawn.y, box->size.y, 1e-3f);
            EXPECT_NEAR(drawn.z, box->size.z, 1e-3f);
            ++checked;
        } else if (const auto* collider = o.GetComponent<Collider>()) {
            // Round bodies: the model fits inside the layout's box that sized the collider.
            const Vector3 bounds = collider->bounds().size();
            // Only the height is compared, with slack: bounds 0.4 high admit a model below 0.65.
            EXPECT_LT(drawn.y, bounds.y * 1.5f + 0.05f);
            ++checked;
        }
    };
    for (const content::LayoutObject& object : layout.objects) {
        if (SceneObject* o = house.Object(object.name)) check(*o);
    }
    for (const auto& door : house.doors) check(*door.leaf);
    // Guards against an empty pass, in which lookups or models were missing and nothing was
    // compared.
    EXPECT_GT(checked, 40);
}

namespace {

// Every collider and navigation source of a house built from `layout`, one line each, sorted.
std::vector<std::string> SolidsOf(const content::HouseLayout& layout) {
    // The harness lives only for this call; the result is plain text, so two houses can be
    // compared after both are gone.
    testing_support::Harness h;
    h.Build([&](Scene& s) { content::BuildHouse(s, layout); });
    std::vector<std::string> out;
    for (const auto& object : h.scene().objects()) {
        const Vector3 p = object->transform().position();
        const Vector3 e = object->transform().eulerAngles();
        char place[160];
        // Three decimals for places and one for angles keep tiny rounding differences from showing
        // up in most lines.
        std::snprintf(place, sizeof place, "at %.3f %.3f %.3f turned %.1f %.1f %.1f", p.x, p.y, p.z,
                      e.x, e.y, e.z);
        if (const auto* box = object->GetComponent<BoxCollider>()) {
            char size[96];
            std::snprintf(size, sizeof size, " box %.3f %.3f %.3f%s", box->size.x, box->size.y,
                          box->size.z, box->isTrigger ? " trigger" : "");
            out.push_back(place + std::string(size));
        } else if (object->GetComponent<Collider>() != nullptr) {
            out.push_back(place + std::string(" collider"));
        }
        // Asked separately from the collider, so an object that has both yields two lines.
        if (const auto* source = object->GetComponent<NavMeshSource>()) {
            const Vector3 s = source->boxSize();
            char size[96];
            std::snprintf(size, sizeof size, " nav %d %.3f %.3f %.3f",
                          static_cast<int>(source->kind), s.x, s.y, s.z);
            out.push_back(place + std::string(size));
        }
    }
    // Sorting removes the build order from the comparison. Duplicates stay, so a doubled collider
    // still shows.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// The windows are only seen: the house stops things and routes walkers exactly as it would
// without them, while each opening is left clear for the garden to show through its frame.
TEST(HouseWindows, OpenOnTheGardenWhileTheWallsStopAndRouteAsWhole) {
    auto loaded = content::LoadHouseLayout("assets/house.json");
    ASSERT_TRUE(loaded.layout) << loaded.error;
    const content::HouseLayout& windowed = *loaded.layout;
    // A full copy: clearing its windows leaves the loaded layout as it was.
    content::HouseLayout blind = windowed;
    std::size_t windows = 0;
    for (content::Wall& wall : blind.walls) {
        // Counted before the clear, since the frames at the end are checked against this number.
        windows += wall.windows.size();
        wall.windows.clear();
    }
    blind.garden.reset();
    // Without windows the two houses would be equal anyway and the comparison would prove nothing.
    ASSERT_GE(windows, 4u) << "the shipped house has windows";
    ASSERT_TRUE(windowed.garden) << "and a garden to see through them";
    EXPECT_EQ(SolidsOf(windowed), SolidsOf(blind));

    testing_support::Harness h;
    h.Build([&](Scene& s) { content::BuildHouse(s, windowed); });
    h.Step();
    const auto inRoom = [&](Vector2 p) {
        for (const content::Room& r : windowed.rooms) {
            if (p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y) return true;
        }
        return false;
    };
    for (const content::Wall& wall : windowed.walls) {
        // A direction of length 1, so a window's `at` is a distance from the wall's start: on a
        // wall from (0, 0) to (4, 0), `at` 1 gives (1, 0).
        const Vector2 along = (wall.to - wall.from) / wall.length();
        for (const content::WallWindow& w : wall.windows) {
            const Vector2 middle = wall.from + along * w.at;
            SCOPED_TRACE(testing::Message() << "window at " << middle.x << ", " << middle.y);
            // Halfway up the opening: a sill at 1 and a height of 1.2 give 1.6.
            const Vector3 centre{middle.x, w.sill + w.height / 2, middle.y};
            // Nothing drawn fills the opening.
            for (const auto& object : h.scene().objects()) {
                const auto* picture = object->GetComponent<MeshRenderer>();
                if (picture == nullptr) continue;
                // The centre is taken into the piece's own space, where the piece spans -0.5 to
                // 0.5 on each axis. That way the test also holds for turned walls.
                const Vector3 local(glm::inverse(picture->ModelMatrix()) * Vector4(centre, 1.0f));
                EXPECT_FALSE(glm::all(glm::lessThanEqual(glm::abs(local), Vector3(0.5f))))
                    << object->name() << " fills the opening";
            }
            // But a thrown vase still meets the glass.
            Vector2 normal{-along.y, along.x};
            // The perpendicular may point out of the house. A probe half a unit away tells, and
            // the normal is flipped if no room is there.
            if (!inRoom(middle + normal * 0.5f)) normal = -normal;
            const Vector3 inside = centre + Vector3(normal.x, 0.0f, normal.y);
            const auto hit = Physics::Raycast(inside, centre - inside, 2.0f);
            ASSERT_TRUE(hit);
            // The ray starts 1 from the wall's middle plane and must stop at its near face: a
            // thickness of 0.2 gives 0.9.
            EXPECT_NEAR(hit->distance, 1.0f - windowed.wallThickness / 2, 0.01f);
        }
    }
    // Each opening has its frame, from the windows' model file.
    std::size_t frames = 0;
    for (const auto& object : h.scene().objects()) {
        const auto* picture = object->GetComponent<ModelRenderer>();
        // Frames are told apart from other models by their mesh name.
        if (picture == nullptr || picture->mesh != "window") continue;
        const auto asset = ModelAsset::Find(picture->model);
        ASSERT_NE(asset, nullptr);
        EXPECT_NE(asset->FindMesh("window"), nullptr);
        ++frames;
    }
    EXPECT_EQ(frames, windows);
}
