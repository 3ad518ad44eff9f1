#pragma once
// Scene queries and layers. The free functions of `Physics` act on the physics world of the
// active scene; PhysicsWorld has the same queries for a given scene.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// Object layers are 0..31 (SceneObject::layer). A layer mask has bit n set for layer n.
inline constexpr int kLayerCount = 32;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
// Every layer but "ignore raycast": the mask queries use unless told otherwise.
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

// Whether a query finds trigger colliders.
enum class QueryTriggers { Collide, Ignore };

struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};  // surface normal at the hit, world space
    float distance = 0.0f;             // along the cast from its origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, or nullptr
    Transform* transform = nullptr;  // the body's transform, else the collider's
};

inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

namespace Physics {

// The first collider along the ray within maxDistance. A zero direction finds nothing.
std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                  float maxDistance = kInfiniteDistance,
                                  std::uint32_t layerMask = kDefaultRaycastLayers,
                                  QueryTriggers triggers = QueryTriggers::Collide);
// Every collider along the ray, nearest first.
std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                   float maxDistance = kInfiniteDistance,
                                   std::uint32_t layerMask = kDefaultRaycastLayers,
                                   QueryTriggers triggers = QueryTriggers::Collide);
// The first collider a sphere of `radius` touches when swept along the ray. Colliders that
// already overlap the sphere at the origin are not reported.
std::optional<RaycastHit> SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                     float maxDistance = kInfiniteDistance,
                                     std::uint32_t layerMask = kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::Collide);
// Colliders touching or inside the sphere, each once, in registration order.
std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                     std::uint32_t layerMask = kAllLayers,
                                     QueryTriggers triggers = QueryTriggers::Collide);
bool CheckSphere(const Vector3& center, float radius, std::uint32_t layerMask = kAllLayers,
                 QueryTriggers triggers = QueryTriggers::Collide);
// The colliders of OverlapSphere whose objects carry `tag` (triggers included), in
// registration order. Only tagged colliders are tested against the sphere, so a check for
// one object (is the cat near?) costs the same in an empty room and in a crowded one.
std::vector<Collider*> OverlapSphereWithTag(const Vector3& center, float radius,
                                            const std::string& tag);

// The collision matrix of the active scene's world (every pair collides by default).
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool GetIgnoreLayerCollision(int layerA, int layerB);

Vector3 gravity();
void SetGravity(const Vector3& g);

}  // namespace Physics

}  // namespace engine
