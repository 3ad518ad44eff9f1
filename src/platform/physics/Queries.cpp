// Scene queries of the physics world: rays, swept spheres and capsules, overlaps.

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsInternal.h"

namespace engine {

using physics_detail::BodyEntry;
using physics_detail::ColliderEntry;
using physics_detail::FromBt;
using physics_detail::OwnerKind;
using physics_detail::ToBt;

namespace {

// A caller may pass infinity to mean as far as possible; this limit keeps origin + dir * reach
// finite, as Bullet needs real end points.
constexpr float kMaxQueryDistance = 1.0e5f;

// Turns a caller's distance into a usable length: -5 gives 0, 30 stays 30 and infinity gives
// 100000. NaN has its own test because std::min would hand it back. The casts take 0 as no hit.
float Reach(float maxDistance) {
    if (std::isnan(maxDistance) || maxDistance < 0.0f) return 0.0f;
    return std::min(maxDistance, kMaxQueryDistance);
}

// The collider-level test behind every query; bodies are let through the broadphase and
// their parts are judged one by one.
template <class Accept>
bool ObjectMayPass(const btCollisionObject* obj, const PhysicsWorld::Impl& impl, Accept&& accept) {
    // The user index tells which type the user pointer has, so the two must be set together; a
    // mismatch would make these casts read the wrong type.
    switch (static_cast<OwnerKind>(obj->getUserIndex())) {
        case OwnerKind::Collider:
            return accept(*static_cast<const ColliderEntry*>(obj->getUserPointer()));
        case OwnerKind::Body: {
            const auto* b = static_cast<const BodyEntry*>(obj->getUserPointer());
            // One acceptable part lets the whole body through, so a hit may still land on a part
            // that accept refuses. That is why the collectors ask again in addSingleResult. A body
            // without children is not tested at all.
            return std::any_of(b->children.begin(), b->children.end(),
                               [&](const ColliderEntry* e) { return accept(*e); });
        }
        case OwnerKind::None:
            break;
    }
    (void)impl;
    return false;
}

// One hit of a ray or sweep. The fraction is the share of the way from start to end, 0 to 1, and a
// null entry means nothing was hit.
struct Found {
    float fraction = 1.0f;
    ColliderEntry* entry = nullptr;
    Vector3 point{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};
};

// Works in two ways. With closestOnly it holds at most one hit and shortens the ray to it;
// otherwise it keeps every accepted hit, unsorted and possibly several for one collider.
template <class Accept>
class RayCollector final : public btCollisionWorld::RayResultCallback {
public:
    RayCollector(const PhysicsWorld::Impl& impl, Accept accept, bool closestOnly, btVector3 from,
                 btVector3 to)
        : impl_(impl), accept_(accept), closestOnly_(closestOnly), from_(from), to_(to) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectMayPass(static_cast<const btCollisionObject*>(proxy->m_clientObject), impl_,
                             accept_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        // For a compound shape Bullet puts the child's index in m_triangleIndex. A plain shape can
        // come without shape info, and -1 then stands for no index.
        const int child = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* e =
            impl_.EntryOf(r.m_collisionObject,
                          PhysicsWorld::Impl::ChildIndexFromShapeInfo(r.m_collisionObject, child));
        // Handing back the fraction unchanged leaves the ray as long as it was, so a refused
        // collider does not hide the ones behind it.
        if (e == nullptr || !accept_(*e)) return m_closestHitFraction;
        // A local normal is a direction, so it takes the object's rotation but not its position.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() *
                                               r.m_hitNormalLocal;
        if (n.length2() > 0.0f) n.normalize();
        // The point is interpolated between the ray's ends: from x = 0 to x = 100, a fraction of
        // 0.25 gives x = 25.
        Found f{r.m_hitFraction, e, FromBt(from_.lerp(to_, r.m_hitFraction)), FromBt(n)};
        if (closestOnly_) {
            if (found.empty()) {
                found.push_back(f);
            } else if (f.fraction < found.front().fraction) {
                found.front() = f;
            }
            // Bullet drops what lies beyond this fraction, so each nearer hit shortens the rest of
            // the search. On a tie the earlier hit stays.
            m_closestHitFraction = found.front().fraction;
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;
        }
        // The fraction is not lowered in this mode; lowering it would make Bullet leave out
        // colliders behind this one.
        found.push_back(f);
        return m_closestHitFraction;
    }
    std::vector<Found> found;

private:
    const PhysicsWorld::Impl& impl_;
    Accept accept_;
    bool closestOnly_;
    btVector3 from_, to_;
};

// Keeps the single nearest accepted hit of a moving convex shape. The sweeps read a null
// best.entry as a miss.
template <class Accept>
class SweepCollector final : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCollector(const PhysicsWorld::Impl& impl, Accept accept) : impl_(impl), accept_(accept) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectMayPass(static_cast<const btCollisionObject*>(proxy->m_clientObject), impl_,
                             accept_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* e = impl_.EntryOf(
            r.m_hitCollisionObject,
            PhysicsWorld::Impl::ChildIndexFromShapeInfo(r.m_hitCollisionObject, child));
        if (e == nullptr || !accept_(*e)) return m_closestHitFraction;
        // The entry test matters for a first hit at the very end of the path: its fraction is 1,
        // the same value m_closestHitFraction starts with, and it would otherwise be lost.
        if (r.m_hitFraction >= m_closestHitFraction && best.entry != nullptr)
            return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                               r.m_hitNormalLocal;
        if (n.length2() > 0.0f) n.normalize();
        // Despite its name, m_hitPointLocal is in world space for a sweep, so unlike the normal it
        // needs no conversion.
        best = Found{r.m_hitFraction, e, FromBt(r.m_hitPointLocal), FromBt(n)};
        m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
    Found best;

private:
    const PhysicsWorld::Impl& impl_;
    Accept accept_;
};

// One contact point, not one collider: a collider touched in several places yields several of
// these. The distance is negative where the shapes overlap.
struct ContactFound {
    ColliderEntry* entry;
    // Moving the query object along this direction takes it away from the other collider.
    btVector3 normalTowardsQuery;
    float distance;
};

template <class Accept>
class ContactCollector final : public btCollisionWorld::ContactResultCallback {
public:
    ContactCollector(const PhysicsWorld::Impl& impl, const btCollisionObject* query, Accept accept)
        : impl_(impl), query_(query), accept_(accept) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return obj != query_ && ObjectMayPass(obj, impl_, accept_);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        // The query may be either object of the pair, so it is recognised by address; the child
        // index and the sign of the normal are then chosen to match.
        const bool queryIsFirst = w0->getCollisionObject() == query_;
        const btCollisionObject* other =
            queryIsFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        const int index = queryIsFirst ? index1 : index0;
        ColliderEntry* e =
            impl_.EntryOf(other, PhysicsWorld::Impl::ChildIndexFromShapeInfo(other, index));
        if (e == nullptr || !accept_(*e)) return 0.0f;
        // Bullet's normal points from the second object towards the first.
        const btVector3 n = queryIsFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        found.push_back({e, n, cp.getDistance()});
        // Bullet's contact test makes no use of this value, unlike the fraction returned by the
        // ray and sweep callbacks.
        return 0.0f;
    }
    std::vector<ContactFound> found;

private:
    const PhysicsWorld::Impl& impl_;
    const btCollisionObject* query_;
    Accept accept_;
};

// The entry must not be null, so callers rule out a miss first. They also pass the distance, since
// a fraction means nothing without the length of the cast.
RaycastHit ToHit(const Found& f, float distance) {
    RaycastHit hit;
    hit.point = f.point;
    hit.normal = f.normal;
    hit.distance = distance;
    hit.collider = f.entry->collider;
    hit.rigidbody = hit.collider->attachedRigidbody();
    // With a body attached, the hit reports the body's transform, even if the collider sits on
    // another object below it.
    hit.transform =
        hit.rigidbody != nullptr ? &hit.rigidbody->transform() : &hit.collider->transform();
    return hit;
}

// Bullet measures a capsule's height between the centres of its two caps, so both radii come off
// the full height: height 2 and radius 0.5 leave 1. A height below twice the radius leaves 0,
// which is a sphere.
std::unique_ptr<btConvexShape> CapsuleOf(const CapsuleShape& c) {
    const float r = std::max(c.radius, 1.0e-3f);
    return std::make_unique<btCapsuleShape>(r, std::max(c.height - 2.0f * r, 0.0f));
}

}  // namespace

// Finds the nearest hit. The direction may have any length, because it is normalised before being
// stretched to the reach; that keeps maxDistance in world units.
std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction,
                                                float maxDistance, std::uint32_t layerMask,
                                                QueryTriggers triggers) {
    const Vector3 dir = Normalized(direction);
    const float reach = Reach(maxDistance);
    if (dir == Vector3(0.0f) || reach <= 0.0f) return std::nullopt;
    // Has to come before the ray test, so that the test runs against the updated world. Calls that
    // cannot hit anything have already returned.
    impl_->SyncMoved();
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * reach);
    auto accept = [&](const ColliderEntry& e) {
        return impl_->QueryAccepts(e, layerMask, triggers);
    };
    RayCollector<decltype(accept)> cb(*impl_, accept, true, from, to);
    impl_->world->rayTest(from, to, cb);
    if (cb.found.empty()) return std::nullopt;
    // The fraction is relative to the clamped reach, not to maxDistance: a fraction of 0.2 over a
    // reach of 50 is a distance of 10.
    return ToHit(cb.found.front(), cb.found.front().fraction * reach);
}

// The same nearest-hit ray as Raycast, but SolidForCharacter picks the colliders, from a single
// layer and a collider to ignore instead of a mask and a trigger setting.
std::optional<RaycastHit> PhysicsWorld::RaycastSolid(const Vector3& origin,
                                                     const Vector3& direction, float maxDistance,
                                                     int layer, const Collider* ignore) {
    const Vector3 dir = Normalized(direction);
    const float reach = Reach(maxDistance);
    if (dir == Vector3(0.0f) || reach <= 0.0f) return std::nullopt;
    impl_->SyncMoved();
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * reach);
    auto accept = [&](const ColliderEntry& e) {
        return impl_->SolidForCharacter(e, layer, ignore);
    };
    RayCollector<decltype(accept)> cb(*impl_, accept, true, from, to);
    impl_->world->rayTest(from, to, cb);
    if (cb.found.empty()) return std::nullopt;
    return ToHit(cb.found.front(), cb.found.front().fraction * reach);
}

// Casts the ray at full length, then sorts and thins out what was collected. An invalid direction
// or reach gives an empty list.
std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, std::uint32_t layerMask,
                                                 QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    const Vector3 dir = Normalized(direction);
    const float reach = Reach(maxDistance);
    if (dir == Vector3(0.0f) || reach <= 0.0f) return out;
    impl_->SyncMoved();
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * reach);
    auto accept = [&](const ColliderEntry& e) {
        return impl_->QueryAccepts(e, layerMask, triggers);
    };
    RayCollector<decltype(accept)> cb(*impl_, accept, false, from, to);
    impl_->world->rayTest(from, to, cb);
    // Sorting must come before the loop, which keeps the first hit it meets for a collider. Hits A
    // 0.5, A 0.2 and B 0.3 become A 0.2 and B 0.3.
    std::sort(cb.found.begin(), cb.found.end(),
              [](const Found& a, const Found& b) { return a.fraction < b.fraction; });
    for (const Found& f : cb.found) {
        // One hit per collider: its nearest.
        const bool seen = std::any_of(out.begin(), out.end(), [&](const RaycastHit& h) {
            return h.collider == f.entry->collider;
        });
        if (!seen) out.push_back(ToHit(f, f.fraction * reach));
    }
    return out;
}

// Sweeps a sphere from the origin and reports the first collider it meets. The distance is how far
// the centre travels, not how far away the contact point is: a sphere of radius 1 facing a wall 5
// units away reports 4.
std::optional<RaycastHit> PhysicsWorld::SphereCast(const Vector3& origin, float radius,
                                                   const Vector3& direction, float maxDistance,
                                                   std::uint32_t layerMask,
                                                   QueryTriggers triggers) {
    const Vector3 dir = Normalized(direction);
    const float reach = Reach(maxDistance);
    // Written as a negated comparison so that a NaN radius is refused along with zero and negative
    // ones.
    if (dir == Vector3(0.0f) || reach <= 0.0f || !(radius > 0.0f)) return std::nullopt;
    impl_->SyncMoved();
    btSphereShape sphere(radius);
    const btTransform from = ToBt(origin, kIdentity);
    const btTransform to = ToBt(origin + dir * reach, kIdentity);
    auto accept = [&](const ColliderEntry& e) {
        return impl_->QueryAccepts(e, layerMask, triggers);
    };
    SweepCollector<decltype(accept)> cb(*impl_, accept);
    impl_->world->convexSweepTest(&sphere, from, to, cb, 0.0f);
    if (cb.best.entry == nullptr) return std::nullopt;
    return ToHit(cb.best, cb.best.fraction * reach);
}

namespace {

// Every collider whose shape touches or lies inside the sphere and that `accept` lets
// through, each once, in registration order. `accept` runs before the narrow test, in the
// broadphase, so colliders it turns away cost no contact test.
template <class Accept>
std::vector<Collider*> OverlapSphereOf(PhysicsWorld::Impl& impl, const Vector3& center,
                                       float radius, Accept accept) {
    std::vector<Collider*> out;
    if (!(radius > 0.0f)) return out;
    impl.SyncMoved();
    btSphereShape sphere(radius);
    // A temporary object that is never added to the world. It keeps a pointer to the sphere, so
    // the sphere has to outlive the contact test.
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(ToBt(center, kIdentity));
    ContactCollector<Accept> cb(impl, &query, accept);
    impl.world->contactTest(&query, cb);
    std::vector<const ColliderEntry*> entries;
    // Several contact points can name the same collider, so each entry is taken once.
    for (const ContactFound& f : cb.found) {
        if (std::find(entries.begin(), entries.end(), f.entry) == entries.end())
            entries.push_back(f.entry);
    }
    // Bullet's reporting order depends on its internal structures; sorting by order gives callers
    // a repeatable result.
    std::sort(entries.begin(), entries.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->order < b->order; });
    for (const ColliderEntry* e : entries) out.push_back(e->collider);
    return out;
}

}  // namespace

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius,
                                                   std::uint32_t layerMask,
                                                   QueryTriggers triggers) {
    return OverlapSphereOf(*impl_, center, radius, [&](const ColliderEntry& e) {
        return impl_->QueryAccepts(e, layerMask, triggers);
    });
}

std::vector<Collider*> PhysicsWorld::OverlapSphereWithTag(const Vector3& center, float radius,
                                                          const std::string& tag) {
    // Layers and triggers do not narrow this search. The tag is compared last, only for colliders
    // that QueryAccepts lets through.
    return OverlapSphereOf(*impl_, center, radius, [&](const ColliderEntry& e) {
        return impl_->QueryAccepts(e, kAllLayers, QueryTriggers::Collide) &&
               e.collider->CompareTag(tag);
    });
}

// Tells how far a capsule can move along motion before it meets a solid collider. The vector gives
// both direction and length, and no result means the whole way is free.
std::optional<SweepHit> PhysicsWorld::SweepCapsule(const CapsuleShape& capsule,
                                                   const Vector3& motion, int layer,
                                                   const Collider* ignore) {
    const float length = Magnitude(motion);
    if (!(length > 0.0f)) return std::nullopt;
    impl_->SyncMoved();
    const auto shape = CapsuleOf(capsule);
    const btTransform from = ToBt(capsule.center, kIdentity);
    const btTransform to = ToBt(capsule.center + motion, kIdentity);
    auto accept = [&](const ColliderEntry& e) {
        return impl_->SolidForCharacter(e, layer, ignore);
    };
    SweepCollector<decltype(accept)> cb(*impl_, accept);
    impl_->world->convexSweepTest(shape.get(), from, to, cb, 0.0f);
    if (cb.best.entry == nullptr) return std::nullopt;
    SweepHit hit;
    // For a motion 2 units long, a fraction of 0.25 means the capsule travels 0.5 before contact.
    hit.distance = cb.best.fraction * length;
    hit.point = cb.best.point;
    hit.normal = cb.best.normal;
    // The normal is the surface's; make it face the capsule.
    if (glm::dot(hit.normal, motion) > 0.0f) hit.normal = -hit.normal;
    hit.collider = cb.best.entry->collider;
    return hit;
}

// Lists the overlaps of a resting capsule, each with a unit direction leading out and a positive
// depth. There is one entry per contact point, so a collider can appear more than once and its
// depths should not simply be added up.
std::vector<Penetration> PhysicsWorld::CapsulePenetrations(const CapsuleShape& capsule, int layer,
                                                           const Collider* ignore) {
    std::vector<Penetration> out;
    impl_->SyncMoved();
    const auto shape = CapsuleOf(capsule);
    btCollisionObject query;
    query.setCollisionShape(shape.get());
    query.setWorldTransform(ToBt(capsule.center, kIdentity));
    auto accept = [&](const ColliderEntry& e) {
        return impl_->SolidForCharacter(e, layer, ignore);
    };
    ContactCollector<decltype(accept)> cb(*impl_, &query, accept);
    impl_->world->contactTest(&query, cb);
    for (const ContactFound& f : cb.found) {
        // Mere touching, at distance 0, is not a penetration.
        if (f.distance >= 0.0f) continue;
        btVector3 n = f.normalTowardsQuery;
        // A zero normal gives no way out and cannot be normalised.
        if (n.length2() <= 0.0f) continue;
        n.normalize();
        // The sign is turned: a contact distance of -0.05 becomes a depth of 0.05.
        out.push_back({FromBt(n), -f.distance, f.entry->collider});
    }
    return out;
}

}  // namespace engine
