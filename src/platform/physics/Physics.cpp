/*
 * Forwards scene queries, gravity and the collision matrix to the PhysicsWorld of the active
 * scene, keeping no state here. The world is looked up again at each call, so a setting made
 * before a scene change stays with the earlier scene's world.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine::Physics {

namespace {
// Adds the system on first use, so a query or SetGravity works in a scene that has no physics
// world yet. The reference belongs to the scene and is used for one call; it must not be kept
// across a scene change.
PhysicsWorld& ActiveWorld() {
    return Engine::Current().scenes().GetActiveScene().GetOrAddSystem<PhysicsWorld>();
}
}  // namespace

std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                  float maxDistance, std::uint32_t layerMask,
                                  QueryTriggers triggers) {
    return ActiveWorld().Raycast(origin, direction, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                   float maxDistance, std::uint32_t layerMask,
                                   QueryTriggers triggers) {
    return ActiveWorld().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

std::optional<RaycastHit> SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                     float maxDistance, std::uint32_t layerMask,
                                     QueryTriggers triggers) {
    return ActiveWorld().SphereCast(origin, radius, direction, maxDistance, layerMask, triggers);
}

std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                                     QueryTriggers triggers) {
    return ActiveWorld().OverlapSphere(center, radius, layerMask, triggers);
}

bool CheckSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                 QueryTriggers triggers) {
    // Builds the whole overlap list and tests it for emptiness, so it follows the same filter
    // rules as OverlapSphere and costs as much.
    return !ActiveWorld().OverlapSphere(center, radius, layerMask, triggers).empty();
}

std::vector<Collider*> OverlapSphereWithTag(const Vector3& center, float radius,
                                            const std::string& tag) {
    return ActiveWorld().OverlapSphereWithTag(center, radius, tag);
}

void IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    ActiveWorld().IgnoreLayerCollision(layerA, layerB, ignore);
}

bool GetIgnoreLayerCollision(int layerA, int layerB) {
    return ActiveWorld().GetIgnoreLayerCollision(layerA, layerB);
}

Vector3 gravity() {
    return ActiveWorld().gravity();
}
void SetGravity(const Vector3& g) {
    ActiveWorld().SetGravity(g);
}

}  // namespace engine::Physics
