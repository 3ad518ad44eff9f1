// Ray, sphere-cast and overlap queries, with masks, triggers and switched-off colliders.

#include <gtest/gtest.h>

#include "PhysicsFixtures.h"
#include "platform/physics/MeshCollider.h"

namespace physics_test {
namespace {

using testing_support::Harness;

// Places colliders at known distances and checks what rays, sphere casts and overlaps return, and
// how the colliders describe their own shape in world space. The scenes are laid out so that the
// expected hit follows from simple arithmetic on positions and sizes. Several tests change a
// collider between two queries without a step, because queries must see the current state and not
// that of the last step. Where a result is a list, its size is asserted before its entries are
// read.
TEST(QueriesTest, SphereCastGrazesWhatTheThinRayMisses) {
    Harness h;
    BoxCollider* cup = nullptr;
    h.Build([&](Scene& s) {
        // Spans x 0.15..0.55: 0.15 beside the ray's line.
        cup = &MakeBox(s, "Cup", Vector3(0.35f, 1.0f, 2.0f), Vector3(0.4f));
    });
    const Vector3 eye(0.0f, 1.0f, 0.0f);
    EXPECT_FALSE(Physics::Raycast(eye, kForward, 3.0f).has_value());
    // The edge is 0.15 to the side, so a sphere of 0.2 touches it when its centre is sqrt(0.04 -
    // 0.0225), about 0.13, before the face: at a distance of about 1.67.
    const auto hit = Physics::SphereCast(eye, 0.2f, kForward, 3.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, cup);
    EXPECT_EQ(hit->transform, &cup->transform());
    // The sphere touches the near face's edge (z = 1.8) a little before its centre gets there.
    EXPECT_GT(hit->distance, 1.6f - 0.02f);
    EXPECT_LT(hit->distance, 1.8f);
    // Out of reach, and too thin a sphere, find nothing.
    EXPECT_FALSE(Physics::SphereCast(eye, 0.2f, kForward, 1.0f).has_value());
    EXPECT_FALSE(Physics::SphereCast(eye, 0.1f, kForward, 3.0f).has_value());
}

TEST(QueriesTest, RayReportsPointNormalDistanceAndBody) {
    Harness h;
    Rigidbody* ball = nullptr;
    h.Build([&](Scene& s) {
        ball = &MakeBall(s, "Ball", Vector3(0.0f, 1.0f, 5.0f), 0.5f);
        // Kinematic, so gravity does not move it off the ray's line.
        ball->isKinematic = true;
    });
    // The direction has length 2, yet the distance must come out in world units: 5 minus the
    // radius 0.5 is 4.5.
    const auto hit = Physics::Raycast(Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 2.0f));
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit->rigidbody, ball);
    EXPECT_EQ(hit->transform, &ball->transform());
    // A direction of zero length points nowhere and must give no hit.
    EXPECT_FALSE(Physics::Raycast(Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f)).has_value());
}

TEST(QueriesTest, LayerMasksAndTriggersFilterHits) {
    Harness h;
    BoxCollider* nearBox = nullptr;
    BoxCollider* farBox = nullptr;
    BoxCollider* volume = nullptr;
    MeshCollider* wall = nullptr;
    h.Build([&](Scene& s) {
        // Spans z 0.5 to 1.5, so the ray from the origin starts outside it and meets it first.
        volume = &MakeBox(s, "Volume", Vector3(0.0f, 0.0f, 1.0f), Vector3(1.0f));
        volume->isTrigger = true;
        nearBox = &MakeBox(s, "Near", Vector3(0.0f, 0.0f, 3.0f), Vector3(1.0f));
        nearBox->sceneObject().SetLayer(8);
        farBox = &MakeBox(s, "Far", Vector3(0.0f, 0.0f, 6.0f), Vector3(1.0f));
        farBox->sceneObject().SetLayer(9);
        SceneObject& w = s.CreateObject("Wall");
        w.transform().SetPosition(Vector3(0.0f, 0.0f, 9.0f));
        wall = &w.AddComponent<MeshCollider>();
        // Two triangles sharing the diagonal from corner 0 to corner 2 make a flat square at the
        // object's own z, which is 9 in the world.
        wall->SetTriangles({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 1, 2, 0, 2, 3});
    });
    const Vector3 o(0.0f);
    struct Row {
        std::uint32_t mask;
        QueryTriggers triggers;
        // Null when the ray should find nothing.
        Collider* first;
    };
    // Everything stands on one line, so each row's filter decides which collider comes first. The
    // first two rows differ only in how triggers count, the fourth leaves out layers 8 and 9 so
    // that only the wall remains, and the last picks a layer nothing is on.
    const Row rows[] = {
        {kAllLayers, QueryTriggers::Collide, volume},
        {kAllLayers, QueryTriggers::Ignore, nearBox},
        {1u << 9, QueryTriggers::Collide, farBox},
        {~((1u << 8) | (1u << 9)), QueryTriggers::Ignore, wall},
        {1u << 20, QueryTriggers::Collide, nullptr},
    };
    for (const Row& row : rows) {
        const auto hit = Physics::Raycast(o, kForward, 20.0f, row.mask, row.triggers);
        EXPECT_EQ(hit ? hit->collider : nullptr, row.first) << "mask " << row.mask;
    }
    // Expected nearest first, at distances 2.5, 5.5 and 9; the trigger volume is left out, which
    // makes three hits and not four.
    const auto all = Physics::RaycastAll(o, kForward, 20.0f, kAllLayers, QueryTriggers::Ignore);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider, nearBox);
    EXPECT_EQ(all[1].collider, farBox);
    EXPECT_EQ(all[2].collider, wall);
    EXPECT_NEAR(all[2].distance, 9.0f, 1e-3f);

    // The far box begins at z = 5.5, 1.5 from the centre and beyond the radius of 1.2. The near
    // box ends at 3.5, only 0.5 away, but its layer is not in this mask.
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0.0f, 0.0f, 4.0f), 1.2f, 1u << 9).size(), 0u);
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0.0f, 0.0f, 4.0f), 1.2f, 1u << 8).size(), 1u);
}

TEST(QueriesTest, SwitchedOffCollidersAreNotFound) {
    Harness h;
    BoxCollider* box = nullptr;
    h.Build([&](Scene& s) { box = &MakeBox(s, "Box", Vector3(0.0f, 0.0f, 3.0f), Vector3(1.0f)); });
    // Asks by ray and by overlap and expects both to agree, so a change that reaches only one kind
    // of query fails. The box begins at z = 2.5 and the sphere reaches 2.6, so they overlap by
    // 0.1.
    auto found = [&] {
        const bool ray = Physics::Raycast(Vector3(0.0f), kForward, 10.0f).has_value();
        const bool overlap = !Physics::OverlapSphere(Vector3(0.0f, 0.0f, 2.0f), 0.6f).empty();
        EXPECT_EQ(ray, overlap);
        return ray;
    };
    EXPECT_TRUE(found());
    // No step runs between these switches and the queries after them.
    box->SetEnabled(false);
    EXPECT_FALSE(found());
    box->SetEnabled(true);
    EXPECT_TRUE(found());
    box->sceneObject().SetActive(false);
    EXPECT_FALSE(found());
    box->sceneObject().SetActive(true);
    // A static collider follows its moved Transform at once.
    box->transform().SetPosition(Vector3(5.0f, 0.0f, 3.0f));
    // Both queries still look along x = 0, which the box has left.
    EXPECT_FALSE(found());
    Destroy(box->sceneObject());
    // The destroyed object is given a step to go away before the next query, unlike the switches
    // above.
    h.Step();
    // Looks along x = 5, where the box stood last; a ray at x = 0 would miss it even if it still
    // existed.
    EXPECT_FALSE(Physics::Raycast(Vector3(5.0f, 0.0f, 0.0f), kForward, 10.0f).has_value());
}

TEST(QueriesTest, ColliderShapeAccessorsAreInWorldSpace) {
    Harness h;
    BoxCollider* box = nullptr;
    MeshCollider* mesh = nullptr;
    h.Build([&](Scene& s) {
        box = &MakeBox(s, "Box", Vector3(1.0f, 2.0f, 3.0f), Vector3(2.0f, 1.0f, 4.0f));
        box->center = Vector3(0.0f, 0.0f, 1.0f);
        box->transform().SetRotation(Euler(0.0f, 90.0f, 0.0f));
        box->transform().SetLocalScale(Vector3(2.0f));
        SceneObject& m = s.CreateObject("Mesh");
        m.transform().SetPosition(Vector3(0.0f, 1.0f, 0.0f));
        mesh = &m.AddComponent<MeshCollider>();
        mesh->SetTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    });
    // The local centre (0, 0, 1) is doubled to (0, 0, 2), turned to (2, 0, 0) and added to the
    // position (1, 2, 3), giving (3, 2, 3).
    const Vector3 c = box->worldCenter();  // local +z turned to +x, doubled
    EXPECT_NEAR(c.x, 3.0f, 1e-4f);
    EXPECT_NEAR(c.z, 3.0f, 1e-4f);
    // Half extents follow the box's own axes: length 4 times scale 2, halved, is 4 along its local
    // z whatever the rotation.
    EXPECT_NEAR(box->worldHalfExtents().z, 4.0f, 1e-4f);
    EXPECT_NEAR(box->bounds().extents.x, 4.0f, 1e-4f);  // turned: the long side lies along x
    const auto tris = mesh->worldTriangles();
    // Three corners for the one triangle, as a flat list.
    ASSERT_EQ(tris.size(), 3u);
    // Corner 1 is (1, 0, 0) in the mesh and the object stands at y = 1, so it lies at (1, 1, 0) in
    // the world.
    EXPECT_NEAR(tris[1].x, 1.0f, 1e-5f);
    EXPECT_NEAR(tris[1].y, 1.0f, 1e-5f);
}

TEST(QueriesTest, AColliderMovedByItsTransformOrItsParentIsFoundThereByTheNextQuery) {
    Harness h;
    BoxCollider* shelf = nullptr;
    SceneObject* room = nullptr;
    BoxCollider* lamp = nullptr;
    h.Build([&](Scene& s) {
        shelf = &MakeBox(s, "Shelf", Vector3(0.0f, 1.0f, 2.0f), Vector3(1.0f));
        room = &s.CreateObject("Room");
        lamp = &MakeBox(s, "Lamp", Vector3(10.0f, 1.0f, 2.0f), Vector3(0.5f));
        // The room is still at the origin, so the lamp stays at x = 10 until the room moves.
        lamp->transform().SetParent(&room->transform());
    });
    h.Step();
    ASSERT_EQ(Physics::Raycast(Vector3(0.0f, 1.0f, 0.0f), kForward, 5.0f)->collider, shelf);

    // Between two queries of one frame, with no step in between.
    shelf->transform().SetPosition(Vector3(3.0f, 1.0f, 2.0f));
    EXPECT_FALSE(Physics::Raycast(Vector3(0.0f, 1.0f, 0.0f), kForward, 5.0f).has_value());
    // Found at the new place as well as gone from the old one, so the collider was moved and not
    // merely dropped.
    EXPECT_EQ(Physics::Raycast(Vector3(3.0f, 1.0f, 0.0f), kForward, 5.0f)->collider, shelf);

    // Only the parent is moved: the lamp goes from x = 10 to 0 without a change to its own local
    // position.
    room->transform().SetPosition(Vector3(-10.0f, 0.0f, 0.0f));  // the lamp goes with it
    // The shelf now begins at x = 2.5, far outside this sphere, so the lamp must be the only
    // result.
    const auto near = Physics::OverlapSphere(Vector3(0.0f, 1.0f, 2.0f), 0.5f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near.front(), lamp);
}

TEST(QueriesTest, ATaggedOverlapSeesOnlyTaggedCollidersTriggersIncluded) {
    Harness h;
    BoxCollider* wall = nullptr;
    BoxCollider* cat = nullptr;
    BoxCollider* catWhiskers = nullptr;
    h.Build([&](Scene& s) {
        wall = &MakeBox(s, "Wall", Vector3(0.0f, 1.0f, 0.5f), Vector3(4.0f, 2.0f, 0.2f));
        cat = &MakeBox(s, "Cat", Vector3(0.0f, 0.5f, 1.5f), Vector3(0.5f));
        cat->sceneObject().SetTag("Player");
        catWhiskers = &MakeBox(s, "Whiskers", Vector3(0.5f, 0.5f, 1.5f), Vector3(0.2f));
        catWhiskers->isTrigger = true;
        catWhiskers->sceneObject().SetTag("Player");
    });
    const Vector3 box(0.0f, 0.5f, 0.0f);
    // Without a tag or a trigger setting, the overlap returns all three, the trigger included.
    EXPECT_EQ(Physics::OverlapSphere(box, 3.0f).size(), 3u);
    const auto tagged = Physics::OverlapSphereWithTag(box, 3.0f, "Player");
    ASSERT_EQ(tagged.size(), 2u);
    EXPECT_EQ(tagged[0], cat);  // registration order
    EXPECT_EQ(tagged[1], catWhiskers);
    // The wall's near face is 0.4 away, but the cat begins at z = 1.25 and the whiskers at 1.4,
    // both beyond a radius of 1.
    EXPECT_TRUE(Physics::OverlapSphereWithTag(box, 1.0f, "Player").empty());  // only the wall
    cat->SetEnabled(false);
    // The whiskers are left: a tagged overlap skips a disabled collider just as the other queries
    // do.
    EXPECT_EQ(Physics::OverlapSphereWithTag(box, 3.0f, "Player").size(), 1u);
    (void)wall;
}

}  // namespace
}  // namespace physics_test
