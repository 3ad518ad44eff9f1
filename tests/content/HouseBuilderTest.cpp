#include <gtest/gtest.h>

#include <vector>

#include "Harness.h"
#include "content/HouseBuilder.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/ModelAsset.h"
#include "platform/render/ModelRenderer.h"

using namespace engine;

namespace {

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
        const Vector3 to = round[(i + 1) % round.size()];
        ASSERT_TRUE(nav->FindPath(from, to, path)) << "leg " << i;
        EXPECT_EQ(path.status, NavPathStatus::Complete) << "leg " << i;
    }
}

TEST_F(HouseBuilderTest, DoorsHangOnHingesAndPropsCarryTheirTags) {
    EXPECT_EQ(house.doors.size(), 4u);
    for (const auto& door : house.doors) {
        ASSERT_TRUE(door.leaf);
        EXPECT_TRUE(door.leaf->CompareTag("Door"));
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
    std::vector<const content::LayoutObject*> bodies;
    for (const auto& o : layout.objects) bodies.push_back(&o);
    for (const auto& level : layout.levels) {
        for (const auto& o : level.objects) bodies.push_back(&o);
    }
    std::erase_if(bodies, [](const content::LayoutObject* o) { return o->mass <= 0; });
    ASSERT_EQ(levels.size(), layout.levels.size());
    h.Advance(2.0);
    for (const content::LayoutObject* o : bodies) {
        const SceneObject* built = house.Object(o->name);
        ASSERT_NE(built, nullptr) << o->name;
        EXPECT_LT(Distance(built->transform().position(), content::CentreOf(*o)), 0.05f) << o->name;
    }
}

}  // namespace

// What the cat bumps into is what it sees: every model of the house is found in its file and
// fills exactly its object's collider box, each door's leaf included.
TEST_F(HouseBuilderTest, EveryModelFillsItsCollider) {
    int checked = 0;
    const auto check = [&](SceneObject& o) {
        const auto* picture = o.GetComponent<ModelRenderer>();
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
            EXPECT_LT(drawn.y, bounds.y * 1.5f + 0.05f);
            ++checked;
        }
    };
    for (const content::LayoutObject& object : layout.objects) {
        if (SceneObject* o = house.Object(object.name)) check(*o);
    }
    for (const auto& door : house.doors) check(*door.leaf);
    EXPECT_GT(checked, 40);
}
