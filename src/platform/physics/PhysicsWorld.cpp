/*
 * Mirrors the scene's colliders and bodies in a Bullet world, steps it and turns its contacts into
 * enter, stay and exit calls. A collider is either a child of its body's compound or has a
 * collision object of its own; Attach chooses and RebuildCompound makes the choice effective.
 * Transforms report moves, which SyncMoved takes into Bullet, while Sync also compares settings. A
 * step syncs, simulates, writes poses back, compares the touching pairs with those of the step
 * before and calls behaviours last, because their code may add or remove members.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/SphereCollider.h"

namespace engine {

using physics_detail::BodyEntry;
using physics_detail::ColliderEntry;
using physics_detail::FromBt;
using physics_detail::OwnerKind;
using physics_detail::Role;
using physics_detail::ShapeKey;
using physics_detail::ToBt;

namespace {

// Contact points farther apart than this do not count as touching (Bullet keeps points a
// little beyond contact to make resting contacts stable).
constexpr float kTouchDistance = 0.005f;
// A pair that touched in the last step keeps touching up to this gap, so that the settling
// jitter of a landing does not read as leaving and coming back.
constexpr float kKeepTouchingDistance = 0.02f;

OwnerKind KindOf(const btCollisionObject* obj) {
    return static_cast<OwnerKind>(obj->getUserIndex());
}

// Asks the world whether two broadphase proxies may form a pair.
class PairFilter final : public btOverlapFilterCallback {
public:
    // Keeps a reference to the Impl that owns it, and reads the layer masks through it at the time
    // of the test, so a changed matrix needs no new filter.
    explicit PairFilter(const PhysicsWorld::Impl& impl) : impl_(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

private:
    const PhysicsWorld::Impl& impl_;
};

// What pair filtering needs to know about one collision object.
struct PairSide {
    Role role = Role::Static;
    bool trigger = false;
    int layer = 0;
    const BodyEntry* body = nullptr;
};

// Reads the cached settings of the entry behind the object, not the live component. A body reports
// no trigger, since triggers ride beside the compound with their own objects. Such a rider still
// names its body, which lets the filter tell that the two belong together.
PairSide SideOf(const btCollisionObject* obj) {
    PairSide side;
    if (KindOf(obj) == OwnerKind::Body) {
        const auto* b = static_cast<const BodyEntry*>(obj->getUserPointer());
        side.role = b->kinematic ? Role::Moving : Role::Dynamic;
        side.layer = b->layer;
        side.body = b;
    } else if (KindOf(obj) == OwnerKind::Collider) {
        const auto* e = static_cast<const ColliderEntry*>(obj->getUserPointer());
        side.role = PhysicsWorld::Impl::RoleOf(*e);
        side.trigger = e->trigger;
        side.layer = e->layer;
        side.body = e->body;
    }
    return side;
}

// Bullet asks this when two boxes start to overlap, not at each step, so an answer lasts until the
// objects are added again. With layers that collide, a simulated body pairs with everything, a
// trigger on a static collider pairs with a character (Moving), and a kinematic door pairs with
// neither a wall nor another solid kinematic body.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (KindOf(o0) == OwnerKind::None || KindOf(o1) == OwnerKind::None) return true;
    const PairSide a = SideOf(o0);
    const PairSide b = SideOf(o1);
    // The null test matters: two static colliders both have no body, and that must not count as
    // sharing one.
    if (a.body != nullptr && a.body == b.body) return false;  // parts of one body
    if (!impl_.LayersCollide(a.layer, b.layer)) return false;
    if (a.role == Role::Dynamic || b.role == Role::Dynamic) return true;
    // Solid static/kinematic pairs have nothing to solve or report; a trigger needs one side
    // that moves.
    if (a.trigger || b.trigger) return !(a.role == Role::Static && b.role == Role::Static);
    return false;
}

enum class Phase { Enter, Stay, Exit };

// Exit is returned after the switch, so there is a result on every path.
Behaviour::Call CallOf(Phase phase, bool trigger) {
    switch (phase) {
        case Phase::Enter:
            return trigger ? Behaviour::Call::TriggerEnter : Behaviour::Call::CollisionEnter;
        case Phase::Stay:
            return trigger ? Behaviour::Call::TriggerStay : Behaviour::Call::CollisionStay;
        case Phase::Exit:
            break;
    }
    return trigger ? Behaviour::Call::TriggerExit : Behaviour::Call::CollisionExit;
}

// Asked again right before each call, because a receiver called earlier in the same event may have
// disabled, deactivated or destroyed this one.
bool Listening(const Behaviour& b) {
    return b.awoken() && b.enabled() && b.sceneObject().activeInHierarchy() &&
           !b.sceneObject().destroyQueued();
}

// The behaviours that hear about contacts of a collider: those on its object and, when the
// collider rides on a body of another object, those on the body's object. Behaviours known
// to be without `call` are left out.
std::vector<Ref<Behaviour>> ReceiversOf(Collider& c, Behaviour::Call call) {
    // The list is complete before the first call is made, so a handler may add or remove
    // components without disturbing the iteration. Refs, not plain pointers, let the caller notice
    // a behaviour that was destroyed in between.
    std::vector<Ref<Behaviour>> out;
    auto add = [&out, call](SceneObject& o) {
        if (o.destroyQueued() || !o.activeInHierarchy()) return;
        for (const auto& comp : o.components()) {
            Behaviour* b = comp->AsBehaviour();
            if (b != nullptr && b->MayHave(call)) out.emplace_back(b);
        }
    };
    add(c.sceneObject());
    // A body on the collider's own object was covered by the first add; adding it again would call
    // its behaviours twice.
    if (Rigidbody* rb = c.attachedRigidbody();
        rb != nullptr && &rb->sceneObject() != &c.sceneObject()) {
        add(rb->sceneObject());
    }
    return out;
}

// Whether any behaviour that hears about the collider's contacts may have `call`.
bool AnyoneMayHear(Collider& c, Behaviour::Call call) {
    // Applies the same choice of objects and behaviours as ReceiversOf, but stops at the first
    // match and makes no list. The two must stay in step: a receiver added only there would miss
    // events, since Deliver drops a pair for which this returns false on both sides.
    auto any = [call](SceneObject& o) {
        if (o.destroyQueued() || !o.activeInHierarchy()) return false;
        return std::any_of(o.components().begin(), o.components().end(), [call](const auto& comp) {
            const Behaviour* b = comp->AsBehaviour();
            return b != nullptr && b->MayHave(call);
        });
    };
    if (any(c.sceneObject())) return true;
    Rigidbody* rb = c.attachedRigidbody();
    return rb != nullptr && &rb->sceneObject() != &c.sceneObject() && any(rb->sceneObject());
}

// Whether the pair's event is worth making: someone on either side may hear it.
bool Heard(Collider& a, Collider& b, Phase phase, bool trigger) {
    const Behaviour::Call call = CallOf(phase, trigger);
    return AnyoneMayHear(a, call) || AnyoneMayHear(b, call);
}

// A copy of what one event needs, independent of the pair maps: handlers can remove colliders,
// which erases pairs while later events still wait. The Refs turn null when a collider is gone.
struct PairEvent {
    Phase phase;
    bool trigger;
    Ref<Collider> a;
    Ref<Collider> b;
    Vector3 relativeVelocity{0.0f};    // a minus b
    std::vector<ContactPoint> points;  // as seen from a
};

// The event is stored as seen from a, so the call for b flips it. If a falls at 3 onto a static b,
// a is told a relative velocity of (0, -3, 0) and a normal of (0, 1, 0), and b is told (0, 3, 0)
// and (0, -1, 0). Points and separations are the same for both.
Collision MakeCollision(Collider& self, Collider& other, const Vector3& relativeVelocity,
                        const std::vector<ContactPoint>& pointsFromSelf, bool flip) {
    Collision c;
    c.collider = &other;
    c.rigidbody = other.attachedRigidbody();
    c.transform = c.rigidbody != nullptr ? &c.rigidbody->transform() : &other.transform();
    c.sceneObject = &other.sceneObject();
    c.relativeVelocity = flip ? -relativeVelocity : relativeVelocity;
    c.contacts = pointsFromSelf;
    for (ContactPoint& p : c.contacts) {
        if (flip) p.normal = -p.normal;
        p.thisCollider = &self;
        p.otherCollider = &other;
    }
    return c;
}

// Finds the receivers first, so that a side without listeners costs no Collision. For contacts,
// one Collision is built and shared by the receivers of this side.
void DeliverSide(Collider& self, Collider& other, const PairEvent& ev, bool flip) {
    const std::vector<Ref<Behaviour>> receivers = ReceiversOf(self, CallOf(ev.phase, ev.trigger));
    if (receivers.empty()) return;
    if (ev.trigger) {
        for (const auto& ref : receivers) {
            Behaviour* b = ref.get();
            if (b == nullptr || !Listening(*b)) continue;
            switch (ev.phase) {
                case Phase::Enter:
                    b->OnTriggerEnter(other);
                    break;
                case Phase::Stay:
                    b->OnTriggerStay(other);
                    break;
                case Phase::Exit:
                    b->OnTriggerExit(other);
                    break;
            }
        }
        return;
    }
    const Collision collision = MakeCollision(self, other, ev.relativeVelocity, ev.points, flip);
    for (const auto& ref : receivers) {
        Behaviour* b = ref.get();
        if (b == nullptr || !Listening(*b)) continue;
        switch (ev.phase) {
            case Phase::Enter:
                b->OnCollisionEnter(collision);
                break;
            case Phase::Stay:
                b->OnCollisionStay(collision);
                break;
            case Phase::Exit:
                b->OnCollisionExit(collision);
                break;
        }
    }
}

void DeliverEvent(const PairEvent& ev) {
    Collider* a = ev.a.get();
    Collider* b = ev.b.get();
    if (a == nullptr || b == nullptr) return;
    // Enter and Stay are dropped once either collider has left the world. Exit must still go out
    // then, because RemoveCollider delivers its exits after it has unregistered the collider.
    if (ev.phase != Phase::Exit && (!a->registered() || !b->registered())) return;
    DeliverSide(*a, *b, ev, false);
    // The first side's calls may have switched the pair off.
    if (ev.b.get() == nullptr || ev.a.get() == nullptr) return;
    if (ev.phase != Phase::Exit && (!a->registered() || !b->registered())) return;
    DeliverSide(*b, *a, ev, true);
}

// Uses the velocity recorded before the simulation, since afterwards the solver has already
// changed it by the impact. A collider without a body, characters included, counts as standing
// still.
Vector3 VelocityOf(const ColliderEntry& e) {
    return e.body != nullptr ? e.body->preStepVelocity : Vector3(0.0f);
}

// Guards both the index into layerMasks and the shifts by a layer number, which are undefined for
// 32 and above.
bool ValidLayer(int layer) {
    return layer >= 0 && layer < kLayerCount;
}

}  // namespace

// Impl: membership ---------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    // Pools for a house's worth of contacts (Bullet's defaults hold 4096 of each, about 4 MB
    // touched up front); more are allocated one by one when a pile needs them.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                      solver.get(), config.get());
    world->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Bullet now refreshes boxes of active objects only. A sleeping static collider whose pose is
    // changed therefore needs the explicit updateSingleAabb in SyncCollider, or the broadphase
    // would keep finding it at its old place.
    world->setForceUpdateAllAabbs(false);
    filter = std::make_unique<PairFilter>(*this);
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    // All bits set: every layer collides with every other until IgnoreLayerCollision clears a
    // pair.
    layerMasks.fill(0xFFFFFFFFu);
}

PhysicsWorld::Impl::~Impl() {
    // Members that outlive their world are cut loose without calls.
    for (auto& [c, e] : colliders) {
        // The components live on, so their back pointers and watcher links are cleared; otherwise
        // a later move or disable would reach an entry that no longer exists.
        DropOwnObject(*e);
        e->collider->transform().RemoveWatcher(*e);
        e->collider->entry_ = nullptr;
        e->collider->world_ = nullptr;
    }
    for (auto& [r, b] : bodies) {
        RemoveBodyFromWorld(*b);
        b->rb->transform().RemoveWatcher(*b);
        b->rb->entry_ = nullptr;
        b->rb->world_ = nullptr;
    }
    // By now no object is left in the Bullet world, so the shapes and bodies that the entries own
    // can go.
    colliders.clear();
    bodies.clear();
    // Members are destroyed in reverse order of declaration, which would free the pair filter
    // before the world that uses it. Resetting the world here puts it first.
    world.reset();
}

// Looks at one direction only, which is enough because IgnoreLayerCollision writes both. A layer
// outside 0 to 31 has no row in the matrix and collides with everything.
bool PhysicsWorld::Impl::LayersCollide(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return true;
    return (layerMasks[static_cast<std::size_t>(a)] >> b & 1u) != 0;
}

// The order of the tests counts: a character has no body and would otherwise pass for static. A
// collider in a compound takes the role of its body, while a rider with its own object is Moving
// even on a simulated body.
Role PhysicsWorld::Impl::RoleOf(const ColliderEntry& e) {
    if (e.character) return Role::Moving;
    if (e.body == nullptr) return Role::Static;
    if (e.childIndex >= 0) return e.body->kinematic ? Role::Moving : Role::Dynamic;
    return Role::Moving;
}

// Walks from the collider's object up to the root. Bodies not registered in this world are passed
// over, which is how RemoveBody finds the next body up after clearing world_ on the one that
// leaves.
Rigidbody* PhysicsWorld::Impl::NearestBody(const Collider& c) const {
    for (const SceneObject* o = &c.sceneObject(); o != nullptr; o = o->parent()) {
        if (Rigidbody* rb = o->GetComponent<Rigidbody>(); rb != nullptr && rb->world_ == &owner) {
            return rb;
        }
    }
    return nullptr;
}

void PhysicsWorld::Impl::AddCollider(Collider& c) {
    auto entry = std::make_unique<ColliderEntry>();
    ColliderEntry& e = *entry;
    e.world = this;
    e.collider = &c;
    // Colliders and bodies draw from one rising counter and numbers are not reused, so a pair key
    // cannot be mistaken for that of an earlier collider.
    e.order = nextOrder++;
    e.character = c.movesAsCharacter();
    e.parent = c.transform().parent();
    colliders.emplace(&c, std::move(entry));
    c.entry_ = &e;
    c.world_ = &owner;
    c.transform().AddWatcher(e);
    // Code that has just added the collider often sets its fields next. While it is on this list,
    // SyncMoved compares its settings before queries too, and Attach is redone if, say, isTrigger
    // has changed.
    newColliders.push_back(&e);
    // Has to come before Attach, which reads the kind from the key and needs a finished shape to
    // make an own object.
    BuildShape(e);
    BodyEntry* body = nullptr;
    if (!e.character) {
        if (Rigidbody* rb = NearestBody(c)) body = rb->entry_;
    }
    Attach(e, body);
    // Attach only flags the compound. Rebuilding at once gives the new part its child index
    // without waiting for a sync.
    for (auto& [r, b] : bodies) {
        if (b->rebuild) RebuildCompound(*b);
    }
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c, bool callExits) {
    auto it = colliders.find(&c);
    if (it == colliders.end()) return;
    ColliderEntry& e = *it->second;
    std::vector<PairEvent> exits;
    for (auto p = pairs.begin(); p != pairs.end();) {
        if (p->second.a == &e || p->second.b == &e) {
            if (callExits) {
                exits.push_back({Phase::Exit,
                                 p->second.trigger,
                                 Ref<Collider>(p->second.a->collider),
                                 Ref<Collider>(p->second.b->collider),
                                 Vector3(0.0f),
                                 {}});
            }
            // Erased whether or not exits are wanted: the pair points at the entry about to be
            // freed, and the next step would read it as the previous state.
            p = pairs.erase(p);
        } else {
            ++p;
        }
    }
    // Remembered first, because Detach clears e.body.
    BodyEntry* body = e.body;
    Detach(e);
    // The compound refers to the collider's shape without owning it, so it must be made again
    // before the entry, and the shape with it, is erased below.
    if (body != nullptr && body->rebuild) RebuildCompound(*body);
    DropOwnObject(e);
    c.transform().RemoveWatcher(e);
    std::erase(movedColliders, &e);
    std::erase(newColliders, &e);
    c.entry_ = nullptr;
    c.world_ = nullptr;
    colliders.erase(it);
    // Runs last, with the lists and maps in order again, since handlers may themselves add or
    // remove colliders. The Refs hold even though the entry is gone.
    for (const PairEvent& ev : exits) DeliverEvent(ev);
}

void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
    auto entry = std::make_unique<BodyEntry>();
    BodyEntry& b = *entry;
    b.world = this;
    b.rb = &rb;
    b.order = nextOrder++;
    b.compound = std::make_unique<btCompoundShape>();
    // No motion state is passed: poses go in through SyncBody and come out through WriteBack. The
    // mass of 1 is a placeholder that ConfigureBody replaces.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.compound.get());
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(static_cast<int>(OwnerKind::Body));
    b.body->setUserPointer(&b);
    const Transform& t = rb.transform();
    b.body->setWorldTransform(ToBt(t.position(), t.rotation()));
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    // Records that Bullet already has this pose, so the first sync does not take it for a
    // teleport.
    b.writtenVersion = t.version();
    bodies.emplace(&rb, std::move(entry));
    rb.entry_ = &b;
    rb.world_ = &owner;
    rb.transform().AddWatcher(b);
    newBodies.push_back(&b);
    ConfigureBody(b);
    AddBodyToWorld(b);
    // The new body may claim colliders on its object and below it that were static or belonged to
    // a body further up. This moves them over and rebuilds the compounds concerned on both sides.
    ResolveAttachments();
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb) {
    auto it = bodies.find(&rb);
    if (it == bodies.end()) return;
    BodyEntry& b = *it->second;
    // A copy, because Detach removes entries from these very lists. Touching pairs are left alone:
    // the colliders stay registered, so the next step decides whether they still touch and no
    // exits are sent here.
    std::vector<ColliderEntry*> members = b.children;
    members.insert(members.end(), b.riders.begin(), b.riders.end());
    for (ColliderEntry* e : members) Detach(*e);
    RemoveBodyFromWorld(b);
    rb.transform().RemoveWatcher(b);
    std::erase(movedBodies, &b);
    std::erase(newBodies, &b);
    // Cleared before NearestBody is asked below, or it would find the body being removed and hand
    // the colliders back to it.
    rb.entry_ = nullptr;
    rb.world_ = nullptr;
    bodies.erase(it);
    // Its colliders go to a body further up, or become static.
    for (ColliderEntry* e : members) {
        BodyEntry* next = nullptr;
        if (Rigidbody* up = NearestBody(*e->collider)) next = up->entry_;
        Attach(*e, next);
    }
    for (auto& [r, other] : bodies) {
        if (other->rebuild) RebuildCompound(*other);
    }
}

void PhysicsWorld::Impl::ResolveAttachments() {
    for (auto& [c, entry] : colliders) {
        ColliderEntry& e = *entry;
        // Refreshed for characters as well, before they are skipped; a stale parent would make
        // SyncMoved start this full pass again each time the collider moves.
        e.parent = e.collider->transform().parent();
        if (e.character) continue;
        BodyEntry* want = nullptr;
        if (Rigidbody* rb = NearestBody(*e.collider)) want = rb->entry_;
        // Leaving unchanged colliders alone spares their bodies a rebuild, which would take them
        // out of the world and lose their contacts.
        if (want == e.body) continue;
        Detach(e);
        Attach(e, want);
    }
    for (auto& [r, b] : bodies) {
        if (b->rebuild) RebuildCompound(*b);
    }
}

// There are three outcomes. A solid box on a body becomes a compound child without an object of
// its own; a trigger or a mesh on a body becomes a rider with its own object; a collider without a
// body gets an own object as static or character. A child has no valid index until RebuildCompound
// runs, so callers must see that the flagged body is rebuilt.
void PhysicsWorld::Impl::Attach(ColliderEntry& e, BodyEntry* body) {
    e.body = body;
    const bool joinsCompound =
        body != nullptr && !e.trigger && !e.character && e.key.kind != ColliderShape::Mesh;
    if (joinsCompound) {
        DropOwnObject(e);
        body->children.push_back(&e);
        body->rebuild = true;
        return;
    }
    if (body != nullptr) {
        body->riders.push_back(&e);
        // Logged once per world, not once per collider, so a scene with many such meshes does not
        // flood the log.
        if (e.key.kind == ColliderShape::Mesh && !e.trigger && !body->kinematic &&
            !warnedMeshOnBody) {
            warnedMeshOnBody = true;
            Log::Warning("MeshCollider on '" + e.collider->name() +
                         "' rides on a simulated body: it moves with it but takes no part in "
                         "its simulation");
        }
    }
    MakeOwnObject(e);
}

// Undoes the link to the body only. An own object is left in place, so the caller either drops it
// or goes on to Attach, which replaces it.
void PhysicsWorld::Impl::Detach(ColliderEntry& e) {
    if (BodyEntry* b = e.body) {
        if (std::erase(b->children, &e) > 0) b->rebuild = true;
        std::erase(b->riders, &e);
    }
    e.body = nullptr;
    e.childIndex = -1;
}

void PhysicsWorld::Impl::MakeOwnObject(ColliderEntry& e) {
    DropOwnObject(e);
    // Without a valid shape there is no object, and so no contact and no query result, until a
    // changed setting gives a usable shape in a later sync.
    if (!e.shapeValid) return;
    // Layer and trigger flag are copied here because pair filtering reads these copies.
    // SyncCollider compares them with the live values and makes the object again when they differ.
    e.layer = e.collider->sceneObject().layer();
    e.trigger = e.collider->isTrigger;
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(e.shape.get());
    obj->setUserIndex(static_cast<int>(OwnerKind::Collider));
    obj->setUserPointer(&e);
    int flags = RoleOf(e) == Role::Static ? btCollisionObject::CF_STATIC_OBJECT
                                          : btCollisionObject::CF_KINEMATIC_OBJECT;
    // Bullet still finds the contacts of a trigger but does not solve them, so CollectPairs can
    // report the touch while nothing is pushed.
    if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    // A static collider never moves by itself: asleep, Bullet skips it in its per-step work
    // (its box is updated here when its Transform moves). Moving ones stay awake.
    obj->setActivationState(RoleOf(e) == Role::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    obj->setWorldTransform(WorldPoseOf(e));
    e.seenVersion = e.collider->transform().version();
    // Both masks are left open, since with a filter callback set Bullet leaves the decision to
    // PairFilter.
    world->addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter,
                              btBroadphaseProxy::AllFilter);
    e.object = std::move(obj);
}

void PhysicsWorld::Impl::DropOwnObject(ColliderEntry& e) {
    // The test makes it harmless to call for colliders in a compound or with no valid shape. The
    // object leaves the world before it is freed, because Bullet holds a plain pointer to it.
    if (e.object == nullptr) return;
    world->removeCollisionObject(e.object.get());
    e.object.reset();
}

void PhysicsWorld::Impl::RebuildCompound(BodyEntry& b) {
    b.rebuild = false;
    // Pairs and contacts Bullet keeps for the body refer to the old shape and its child indexes.
    // Leaving and re-entering the world makes it find them afresh.
    RemoveBodyFromWorld(b);
    auto compound = std::make_unique<btCompoundShape>();
    int index = 0;
    for (ColliderEntry* e : b.children) {
        // Parts with an invalid shape stay in the list with -1 and take no index. For A, B, C with
        // B invalid, A gets 0 and C gets 1; the partition below gives A, C, B, so children[1] is C
        // as in the compound.
        e->childIndex = -1;
        if (!e->shapeValid) continue;
        compound->addChildShape(LocalPoseInBody(*e, b), e->shape.get());
        e->childIndex = index++;
    }
    // EntryOf maps child indexes to this list, so it is ordered like the compound.
    std::stable_partition(b.children.begin(), b.children.end(),
                          [](const ColliderEntry* e) { return e->childIndex >= 0; });
    // A single convex part at the body's origin is used as it is: Bullet's swept tests, which
    // keep small fast bodies (a thrown cup) from sinking into what they hit, need a convex shape.
    b.direct = false;
    // The part must also sit at the body's origin without rotation, as a bare shape cannot hold an
    // offset. The compound is built and kept in either case, because SyncCollider compares later
    // poses with its child transform.
    if (compound->getNumChildShapes() == 1 && compound->getChildShape(0)->isConvex()) {
        const btTransform& local = compound->getChildTransform(0);
        b.direct = local.getOrigin().fuzzyZero() &&
                   local.getRotation().angleShortestPath(btQuaternion::getIdentity()) < 1.0e-4f;
    }
    // The body is pointed at the new shape before the next line frees the old compound.
    b.body->setCollisionShape(b.direct ? compound->getChildShape(0)
                                       : static_cast<btCollisionShape*>(compound.get()));
    b.compound = std::move(compound);
    if (b.compound->getNumChildShapes() > 0) {
        btVector3 lo, hi;
        b.compound->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 size = hi - lo;
        const float smallest = std::min({size.x(), size.y(), size.z()});
        // Swept only when a step moves it more than a quarter of its thinnest size: slower,
        // it cannot pass through anything between two steps nor sink far into what it hits,
        // and resting or sliding bodies cost no sweep. The swept sphere stays inside the shape.
        b.body->setCcdMotionThreshold(0.25f * smallest);
        b.body->setCcdSweptSphereRadius(0.4f * smallest);
    }
    // Follows the shape change because the inertia is computed from the shape, and comes before
    // the body enters the world again.
    ConfigureBody(b);
    AddBodyToWorld(b);
}

// Copies the settings of the Rigidbody into the entry, for SyncBody to compare with, and into
// Bullet. Callers run it while the body is out of the Bullet world, because adding a body sorts it
// by its static and kinematic flags and hands it the world's gravity.
void PhysicsWorld::Impl::ConfigureBody(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    // A body let go by a hand starts from rest: the motion of its carried Transform is not
    // a throw.
    const bool released = b.kinematic && !rb.isKinematic;
    b.kinematic = rb.isKinematic;
    b.mass = rb.mass;
    b.useGravity = rb.useGravity;
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    b.constraints = rb.constraints;
    b.layer = rb.sceneObject().layer();
    btRigidBody& body = *b.body;
    // Bullet takes a mass of 0 to mean a body that cannot move, so zero or negative values are
    // simulated as 1.
    const float mass = b.mass > 0.0f ? b.mass : 1.0f;
    if (b.kinematic) {
        body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        // Setting a mass of 0 makes Bullet mark the body static, so that flag is cleared again in
        // favour of kinematic.
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setActivationState(DISABLE_DEACTIVATION);
    } else {
        // Used when the body has no parts yet, so that it can still turn: a mass of 2 gives 0.2
        // about each axis.
        btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);
        if (b.compound->getNumChildShapes() > 0) {
            b.body->getCollisionShape()->calculateLocalInertia(mass, inertia);
        }
        body.setMassProps(mass, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                            btCollisionObject::CF_STATIC_OBJECT));
        // Bullet ignores an ordinary state change while deactivation is disabled. Without forcing
        // it, a body that was once kinematic would never fall asleep.
        if (body.getActivationState() == DISABLE_DEACTIVATION)
            body.forceActivationState(ACTIVE_TAG);
        if (released) {
            body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
            body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        }
        body.activate(true);
    }
    body.updateInertiaTensor();
    int flags = body.getFlags();
    // The flag stops Bullet from giving the body the world's gravity when it is added or when the
    // world's gravity changes.
    if (b.useGravity) {
        flags &= ~BT_DISABLE_WORLD_GRAVITY;
    } else {
        flags |= BT_DISABLE_WORLD_GRAVITY;
    }
    body.setFlags(flags);
    body.setGravity(b.useGravity && !b.kinematic ? world->getGravity() : btVector3(0, 0, 0));
    // Drag is a fraction lost per second: velocity *= exp(-drag * t).
    body.setDamping(1.0f - std::exp(-std::max(b.drag, 0.0f)),
                    1.0f - std::exp(-std::max(b.angularDrag, 0.0f)));
    // Bullet multiplies motion by these factors, so 0 freezes an axis. Freezing rotation about X
    // and Z gives an angular factor of (0, 1, 0), and the body can turn about Y only.
    auto axis = [&](RigidbodyConstraints flag) {
        return HasFlag(b.constraints, flag) ? 0.0f : 1.0f;
    };
    body.setLinearFactor(btVector3(axis(RigidbodyConstraints::FreezePositionX),
                                   axis(RigidbodyConstraints::FreezePositionY),
                                   axis(RigidbodyConstraints::FreezePositionZ)));
    body.setAngularFactor(btVector3(axis(RigidbodyConstraints::FreezeRotationX),
                                    axis(RigidbodyConstraints::FreezeRotationY),
                                    axis(RigidbodyConstraints::FreezeRotationZ)));
}

void PhysicsWorld::Impl::AddBodyToWorld(BodyEntry& b) {
    // The inWorld flag makes adding and removing repeatable, so callers need not know the current
    // state and Bullet never receives the same body twice.
    if (b.inWorld) return;
    world->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter,
                        btBroadphaseProxy::AllFilter);
    if (!b.useGravity || b.kinematic) b.body->setGravity(btVector3(0, 0, 0));
    b.inWorld = true;
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyEntry& b) {
    if (!b.inWorld) return;
    world->removeRigidBody(b.body.get());
    b.inWorld = false;
}

// Impl: shapes -------------------------------------------------------------------------------

ShapeKey PhysicsWorld::Impl::KeyOf(const Collider& c, const Vector3& scale) {
    // Called for every collider at every step and query: the kind picks the class, no casts.
    ShapeKey key;
    // Each cast below relies on shapeKind naming the class truthfully. A field that affects the
    // shape has to be part of the key, or changing it would go unnoticed by SyncCollider.
    key.kind = c.shapeKind();
    key.scale = scale;
    switch (key.kind) {
        case ColliderShape::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            key.a = box.size;
            key.center = box.center;
            break;
        }
        case ColliderShape::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(c);
            // The unused components stay zero, so that equal settings give equal keys.
            key.a = Vector3(sphere.radius, 0.0f, 0.0f);
            key.center = sphere.center;
            break;
        }
        case ColliderShape::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            key.a = Vector3(capsule.radius, capsule.height, static_cast<float>(capsule.direction));
            key.center = capsule.center;
            break;
        }
        case ColliderShape::Mesh: {
            const auto& mesh = static_cast<const MeshCollider&>(c);
            key.meshRevision = mesh.revision();
            // Catches many direct edits made without MarkChanged: 4 vertices and 6 indices give 4
            // * 31 + 6 = 130, and one more triangle gives 133. Moving a vertex leaves the number
            // as it is, so such an edit needs MarkChanged.
            key.meshSize = mesh.vertices.size() * 31u + mesh.indices.size();
            break;
        }
    }
    return key;
}

bool PhysicsWorld::Impl::BuildShape(ColliderEntry& e) {
    const Collider& c = *e.collider;
    // The key is stored before the shape is tried. A collider that fails is then not built again,
    // nor warned about again, at each step, but only once a setting or its scale changes. The
    // absolute scale keeps sizes positive under mirroring.
    e.key = KeyOf(c, glm::abs(c.transform().lossyScale()));
    e.seenVersion = c.transform().version();
    // The shape goes before the triangle data, which a mesh shape points into.
    e.shape.reset();
    e.mesh.reset();
    e.shapeValid = false;
    const Vector3 s = e.key.scale;
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        const Vector3 half = 0.5f * glm::abs(box->size) * s;
        const float smallest = std::min({half.x, half.y, half.z});
        // A box that is flat along one axis is refused, so it has no shape at all and not a thin
        // one.
        if (!(smallest > 0.0f)) return false;
        auto shape = std::make_unique<btBoxShape>(ToBt(half));
        // The margin is cut down for thin boxes: half sizes of 0.5 keep 0.04, while a half
        // thickness of 0.05 gives 0.0125. It may not exceed the half size, or nothing of the box
        // would be left inside it.
        shape->setMargin(std::min(0.04f, 0.25f * smallest));
        e.shape = std::move(shape);
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        // A sphere cannot be stretched, so the largest axis of the scale counts: radius 0.5 under
        // a scale of (1, 2, 1) becomes 1.
        const float r = sphere->radius * std::max({s.x, s.y, s.z});
        // Written as a negated comparison so that a NaN radius is refused along with zero and
        // negative ones.
        if (!(r > 0.0f)) return false;
        e.shape = std::make_unique<btSphereShape>(r);
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
        const float r = capsule->worldRadius();
        // Bullet's capsule height is the distance between the cap centres, without the caps. A
        // height of 1.8 with radius 0.3 leaves 1.2; a height below twice the radius leaves 0,
        // which is a sphere.
        const float cylinder = std::max(capsule->worldHeight() - 2.0f * r, 0.0f);
        if (!(r > 0.0f)) return false;
        switch (capsule->direction) {
            case CapsuleDirection::X:
                e.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
                break;
            case CapsuleDirection::Y:
                e.shape = std::make_unique<btCapsuleShape>(r, cylinder);
                break;
            case CapsuleDirection::Z:
                e.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
                break;
        }
    } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        if (!mesh->valid()) {
            Log::Warning("MeshCollider on '" + c.name() +
                         "' has no triangles or an index out of range; it is left out");
            return false;
        }
        auto tris = std::make_unique<btTriangleMesh>();
        for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            // The scale is worked into the vertices because a Bullet pose has only position and
            // rotation. A change of scale therefore changes the key and builds the mesh again.
            tris->addTriangle(ToBt(mesh->vertices[mesh->indices[i]] * s),
                              ToBt(mesh->vertices[mesh->indices[i + 1]] * s),
                              ToBt(mesh->vertices[mesh->indices[i + 2]] * s));
        }
        e.shape = std::make_unique<btBvhTriangleMeshShape>(tris.get(), true);
        // The Bullet shape uses the triangle data in place and does not own it, so the entry keeps
        // it for as long as the shape lives.
        e.mesh = std::move(tris);
    } else {
        return false;
    }
    e.shapeValid = true;
    return true;
}

btTransform PhysicsWorld::Impl::WorldPoseOf(const ColliderEntry& e) const {
    const Transform& t = e.collider->transform();
    // The centre is taken through the Transform, scale included, while the pose itself carries no
    // scale, as BuildShape has already worked it into the shape.
    return ToBt(t.TransformPoint(e.key.center), t.rotation());
}

btTransform PhysicsWorld::Impl::LocalPoseInBody(const ColliderEntry& e, const BodyEntry& b) const {
    const Transform& bodyT = b.rb->transform();
    // On the body's own object the offset is the scaled centre alone: (0, 0.5, 0) at scale 2 gives
    // (0, 1, 0). Skipping the inverse avoids rounding errors, so a centred part sits exactly at
    // the origin and RebuildCompound can use it directly.
    if (&e.collider->transform() == &bodyT) {
        return btTransform(btQuaternion::getIdentity(),
                           ToBt(e.key.center * glm::abs(bodyT.lossyScale())));
    }
    const btTransform bodyPose = ToBt(bodyT.position(), bodyT.rotation());
    return bodyPose.inverse() * WorldPoseOf(e);
}

// Impl: the step -----------------------------------------------------------------------------

void physics_detail::ColliderEntry::TransformMoved(Transform&) {
    world->NoteMoved(*this);
}

void physics_detail::BodyEntry::TransformMoved(Transform&) {
    world->NoteMoved(*this);
}

void PhysicsWorld::Impl::NoteMoved(ColliderEntry& e) {
    // The flag keeps an entry on the list once however often its Transform moves between two
    // syncs.
    if (e.moved) return;
    e.moved = true;
    movedColliders.push_back(&e);
}

void PhysicsWorld::Impl::NoteMoved(BodyEntry& b) {
    if (b.moved) return;
    b.moved = true;
    movedBodies.push_back(&b);
}

// Colliders are handled before bodies, because syncing a collider can flag its body for a rebuild,
// and SyncBody carries that out at the end of the same call.
void PhysicsWorld::Impl::SyncMoved() {
    // Bullet filters a pair when it is found and then keeps it. Taking everything out and in again
    // makes it ask PairFilter anew under the changed matrix.
    if (readdAll) {
        readdAll = false;
        for (auto& [c, e] : colliders) {
            if (e->object != nullptr) {
                world->removeCollisionObject(e->object.get());
                world->addCollisionObject(e->object.get(), btBroadphaseProxy::DefaultFilter,
                                          btBroadphaseProxy::AllFilter);
            }
        }
        for (auto& [r, b] : bodies) {
            RemoveBodyFromWorld(*b);
            AddBodyToWorld(*b);
        }
    }
    for (ColliderEntry* e : newColliders) SyncCollider(*e, false);
    for (BodyEntry* b : newBodies) NoteMoved(*b);
    // The usual case for repeated queries between steps: with nothing new or moved, they go
    // straight to Bullet.
    if (movedColliders.empty() && movedBodies.empty()) return;
    // A re-parented collider may belong to another body now.
    for (const ColliderEntry* e : movedColliders) {
        // One changed parent is enough, since ResolveAttachments looks at all colliders.
        if (e->collider->transform().parent() != e->parent) {
            ResolveAttachments();
            break;
        }
    }
    // Works on a separate list, so that an entry noted during the loop goes onto the member list
    // without disturbing the iteration. The flag is cleared before each entry is synced, which
    // lets it be noted again.
    const std::vector<ColliderEntry*> movedNow = std::move(movedColliders);
    movedColliders.clear();
    for (ColliderEntry* e : movedNow) {
        e->moved = false;
        SyncCollider(*e, true);
    }
    const std::vector<BodyEntry*> bodiesNow = std::move(movedBodies);
    movedBodies.clear();
    for (BodyEntry* b : bodiesNow) {
        b->moved = false;
        SyncBody(*b);
    }
}

void PhysicsWorld::Impl::Sync() {
    SyncMoved();
    // The loops below compare every member's settings, so the recent ones need no special look
    // until others join.
    newColliders.clear();
    newBodies.clear();
    // Poses were taken in by SyncMoved just above, so only settings are compared here.
    for (auto& [c, entry] : colliders) SyncCollider(*entry, false);
    for (auto& [r, entry] : bodies) {
        entry->moved = false;
        SyncBody(*entry);
    }
    // Bodies noted by the collider loop were synced just now and their flags cleared. Dropping
    // them keeps the rule that a body is on the list exactly when its flag is set.
    std::erase_if(movedBodies, [](const BodyEntry* b) { return !b->moved; });
}

void PhysicsWorld::Impl::SyncCollider(ColliderEntry& e, bool mayHaveMoved) {
    Collider& col = *e.collider;
    const Transform& t = col.transform();
    bool moved = false;
    if (mayHaveMoved) {
        const unsigned version = t.version();
        // Comparing versions filters out notices for a pose that MakeOwnObject or BuildShape has
        // already read.
        moved = version != e.seenVersion;
        e.seenVersion = version;
    }
    // The scale only changes with the version; reading it walks the hierarchy.
    const ShapeKey key = KeyOf(col, moved ? glm::abs(t.lossyScale()) : e.key.scale);
    const bool triggerNow = col.isTrigger;
    // The layer is compared only for own objects: a part in a compound is filtered by the layer of
    // its body, which SyncBody watches.
    if (!(key == e.key) || triggerNow != e.trigger ||
        (e.object != nullptr && col.sceneObject().layer() != e.layer)) {
        // Any change of settings runs through a full detach, build and attach, since it may alter
        // not only the shape but also the place: a solid part that becomes a trigger moves from
        // the compound to the riders.
        BodyEntry* body = e.body;
        Detach(e);
        DropOwnObject(e);
        e.trigger = triggerNow;
        BuildShape(e);
        Attach(e, body);
        // The body's own Transform may not have moved. Noting it makes sure the flagged compound
        // is rebuilt in the current sync.
        if (body != nullptr) NoteMoved(*body);
        return;
    }
    if (!moved) return;
    if (e.object != nullptr) {
        // Must run before the new pose is set, because it searches around the object's present
        // box.
        if (RoleOf(e) == Role::Static) WakeBodiesTouching(*e.object);  // where it was
        e.object->setWorldTransform(WorldPoseOf(e));
        world->updateSingleAabb(e.object.get());
    } else if (e.body != nullptr && e.childIndex >= 0 && &t != &e.body->rb->transform()) {
        // When body and part move together the local pose stays the same and nothing is touched.
        // Only a part that shifts against its body gets further.
        const btTransform local = LocalPoseInBody(e, *e.body);
        const btTransform& current = e.body->compound->getChildTransform(e.childIndex);
        if (!(local.getOrigin() - current.getOrigin()).fuzzyZero() ||
            !(local.getRotation() == current.getRotation())) {
            if (e.body->direct) {
                // The body uses the bare shape, which cannot hold an offset, so RebuildCompound
                // has to decide again whether the compound is needed.
                e.body->rebuild = true;
                NoteMoved(*e.body);
            } else {
                e.body->compound->updateChildTransform(e.childIndex, local, true);
            }
        }
    }
}

void PhysicsWorld::Impl::SyncBody(BodyEntry& b) {
    const Rigidbody& rb = *b.rb;
    const bool settingsChanged =
        rb.isKinematic != b.kinematic || rb.mass != b.mass || rb.useGravity != b.useGravity ||
        rb.drag != b.drag || rb.angularDrag != b.angularDrag || rb.constraints != b.constraints ||
        rb.sceneObject().layer() != b.layer;
    // A rebuild configures the body as well, so changed settings are covered by either branch.
    if (b.rebuild) {
        RebuildCompound(b);
    } else if (settingsChanged) {
        RemoveBodyFromWorld(b);
        ConfigureBody(b);
        AddBodyToWorld(b);
    }
    const Transform& t = rb.transform();
    const unsigned version = t.version();
    // WriteBack records the version it leaves behind, so a difference means that something else
    // has moved the Transform since.
    if (version != b.writtenVersion) {
        const btTransform pose = ToBt(t.position(), t.rotation());
        b.body->setWorldTransform(pose);
        // For a kinematic body the old interpolation pose is left standing. Bullet derives its
        // velocity from the difference between the two poses, which is what lets it push and carry
        // other bodies.
        if (!b.kinematic) {
            // Moved by hand: a teleport, not a motion.
            b.body->setInterpolationWorldTransform(pose);
            b.body->activate(true);
        }
        world->updateSingleAabb(b.body.get());
        b.writtenVersion = version;
    }
}

void PhysicsWorld::Impl::WakeBodiesTouching(const btCollisionObject& obj) {
    // Bodies asleep on a static collider that moves (a door, a shelf taken away) must notice;
    // Bullet only wakes bodies for moving kinematic objects.
    struct Waker final : btBroadphaseAabbCallback {
        // Returning true continues the search, so all bodies near the box are woken and not just
        // the first.
        bool process(const btBroadphaseProxy* proxy) override {
            auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (KindOf(other) == OwnerKind::Body && !other->isActive()) other->activate(true);
            return true;
        }
    } waker;
    btVector3 lo, hi;
    obj.getCollisionShape()->getAabb(obj.getWorldTransform(), lo, hi);
    // A resting body may hover slightly above its support, so the box is widened by 0.05 on each
    // side to reach it.
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    broadphase->aabbTest(lo - margin, hi + margin, waker);
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& [r, entry] : bodies) {
        BodyEntry& b = *entry;
        // A kinematic body is led by its Transform, so nothing is written for it. A sleeping body
        // has not moved, and leaving its Transform alone keeps its version unchanged.
        if (b.kinematic || !b.body->isActive()) continue;
        const btTransform& pose = b.body->getWorldTransform();
        Transform& t = b.rb->transform();
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        // Without this the next SyncBody would take the simulated motion for a teleport and wake
        // the body at every step.
        b.writtenVersion = t.version();
    }
}

int PhysicsWorld::Impl::ChildIndexFromShapeInfo(const btCollisionObject* obj, int index) {
    // An index names a compound part for a body only. A collider with its own object is already
    // identified by the object.
    return KindOf(obj) == OwnerKind::Body ? index : -1;
}

ColliderEntry* PhysicsWorld::Impl::EntryOf(const btCollisionObject* obj, int childIndex) const {
    switch (KindOf(obj)) {
        case OwnerKind::Collider:
            return static_cast<ColliderEntry*>(obj->getUserPointer());
        case OwnerKind::Body: {
            const auto* b = static_cast<const BodyEntry*>(obj->getUserPointer());
            if (b->children.empty()) return nullptr;
            if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < b->children.size()) {
                return b->children[static_cast<std::size_t>(childIndex)];
            }
            // A body that uses its single part's shape directly gives no usable child index. The
            // list keeps valid parts in front, so the first entry is that part.
            return b->children.front();
        }
        case OwnerKind::None:
            break;
    }
    return nullptr;
}

void PhysicsWorld::Impl::CollectPairs(const std::map<PairKey, PairState>& previous,
                                      std::map<PairKey, PairState>& out) const {
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        // One manifold covers two Bullet objects, but its points can belong to different parts of
        // a compound. The pair is therefore worked out for each point.
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kKeepTouchingDistance) continue;
            ColliderEntry* e0 = EntryOf(o0, pt.m_index0);
            ColliderEntry* e1 = EntryOf(o1, pt.m_index1);
            if (e0 == nullptr || e1 == nullptr || e0 == e1) continue;
            // Ordering by registration gives a pair the same key whichever way Bullet lists it:
            // orders 7 and 3 become {3, 7}. It also makes the order of events independent of
            // memory addresses.
            const bool swap = e1->order < e0->order;
            ColliderEntry* a = swap ? e1 : e0;
            ColliderEntry* b = swap ? e0 : e1;
            const PairKey key{a->order, b->order};
            // At a gap of 0.01 a new pair is left out, while one that touched in the last step
            // continues; at 0.03 the test above has already ended both.
            if (pt.getDistance() > kTouchDistance && previous.find(key) == previous.end()) continue;
            // Creates the pair at its first point and adds to it at later ones, which may come
            // from another manifold.
            PairState& st = out[key];
            st.a = a;
            st.b = b;
            st.trigger = a->trigger || b->trigger;
            ContactPoint cp;
            cp.point = 0.5f * (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB()));
            // Bullet's normal points from body 1 towards body 0.
            const Vector3 n = FromBt(pt.m_normalWorldOnB);
            cp.normal = swap ? -n : n;
            cp.separation = pt.getDistance();
            st.points.push_back(cp);
        }
    }
}

void PhysicsWorld::Impl::Deliver(const std::map<PairKey, PairState>& previous) {
    // Only pairs that someone on either side may hear about become events; behaviours found
    // without a contact call (see Behaviour) cost nothing here.
    std::vector<PairEvent> events;
    // Exits are gathered first, so a behaviour hears of contacts that ended before those that
    // began or go on. The entries in the previous map can still be read, because RemoveCollider
    // takes the pairs of a leaving collider out between steps.
    for (const auto& [key, st] : previous) {
        if (pairs.find(key) == pairs.end() &&
            Heard(*st.a->collider, *st.b->collider, Phase::Exit, st.trigger)) {
            events.push_back({Phase::Exit,
                              st.trigger,
                              Ref<Collider>(st.a->collider),
                              Ref<Collider>(st.b->collider),
                              Vector3(0.0f),
                              {}});
        }
    }
    for (const auto& [key, st] : pairs) {
        const Phase phase = previous.find(key) == previous.end() ? Phase::Enter : Phase::Stay;
        if (!Heard(*st.a->collider, *st.b->collider, phase, st.trigger)) continue;
        events.push_back({phase, st.trigger, Ref<Collider>(st.a->collider),
                          Ref<Collider>(st.b->collider), VelocityOf(*st.a) - VelocityOf(*st.b),
                          st.points});
    }
    // Calls start once both maps have been read, because a handler that disables a collider erases
    // from pairs.
    for (const PairEvent& ev : events) DeliverEvent(ev);
}

void PhysicsWorld::Impl::Step(float dt) {
    Sync();
    // Has to be read after the sync, which may reset the velocity of a released body, and before
    // the simulation changes it.
    for (auto& [r, b] : bodies) b->preStepVelocity = FromBt(b->body->getLinearVelocity());
    // With 0 substeps Bullet advances by exactly dt in one step and does no splitting or
    // interpolation. The caller has to supply even steps.
    world->stepSimulation(dt, 0);
    WriteBack();
    std::map<PairKey, PairState> previous = std::move(pairs);
    pairs.clear();
    CollectPairs(previous, pairs);
    // Last, so that handlers see Transforms and pairs as they are after the step.
    Deliver(previous);
}

// Impl: query filters ------------------------------------------------------------------------

bool PhysicsWorld::Impl::QueryAccepts(const ColliderEntry& e, std::uint32_t mask,
                                      QueryTriggers triggers) const {
    if (e.trigger && triggers == QueryTriggers::Ignore) return false;
    // Reads the object's present layer and not the entry's copy, so a layer change counts for
    // queries at once. An invalid layer is found by no mask, not even kAllLayers.
    const int layer = e.collider->sceneObject().layer();
    if (!ValidLayer(layer)) return false;
    return (mask >> layer & 1u) != 0;
}

bool PhysicsWorld::Impl::SolidForCharacter(const ColliderEntry& e, int layer,
                                           const Collider* ignore) const {
    if (e.collider == ignore || e.trigger) return false;
    // Simulated bodies do not stop a character; static and kinematic colliders do, if the layers
    // collide.
    if (RoleOf(e) == Role::Dynamic) return false;
    return LayersCollide(layer, e.collider->sceneObject().layer());
}

// PhysicsWorld -------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>(*this)) {}

// Defined here, where Impl is a complete type, as its owning pointer needs for deletion.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float fixedDeltaTime) {
    // A zero or negative step does nothing at all: no sync and no contact calls.
    if (fixedDeltaTime > 0.0f) impl_->Step(fixedDeltaTime);
}

Vector3 PhysicsWorld::gravity() const {
    return FromBt(impl_->world->getGravity());
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    impl_->world->setGravity(ToBt(g));
    // Bullet passes new gravity on to active bodies only. Sleeping ones are set here too and
    // woken, or a body at rest would stay put when gravity turns.
    for (auto& [r, b] : impl_->bodies) {
        if (b->useGravity && !b->kinematic) {
            b->body->setGravity(ToBt(g));
            b->body->activate(true);
        }
    }
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        Log::Warning("IgnoreLayerCollision: layers must be 0 to 31, got " + std::to_string(layerA) +
                     " and " + std::to_string(layerB));
        return;
    }
    // Both directions are written to keep the matrix symmetric: ignoring 3 and 5 clears bit 5 of
    // row 3 and bit 3 of row 5.
    auto set = [&](int a, int b) {
        auto& m = impl_->layerMasks[static_cast<std::size_t>(a)];
        if (ignore) {
            m &= ~(1u << b);
        } else {
            m |= 1u << b;
        }
    };
    set(layerA, layerB);
    set(layerB, layerA);
    // Existing pairs were accepted under the old matrix; the next sync has them found again.
    impl_->readdAll = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
    return !impl_->LayersCollide(layerA, layerB);
}

void PhysicsWorld::SyncTransforms() {
    impl_->Sync();
}

std::vector<Collider*> PhysicsWorld::colliders() const {
    std::vector<const ColliderEntry*> entries;
    for (const auto& [c, e] : impl_->colliders) entries.push_back(e.get());
    // The map is ordered by address, which differs from run to run. Sorting by registration gives
    // a repeatable list.
    std::sort(entries.begin(), entries.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->order < b->order; });
    std::vector<Collider*> out;
    for (const ColliderEntry* e : entries) out.push_back(e->collider);
    return out;
}

std::size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}

void PhysicsWorld::Add(Collider& collider) {
    impl_->AddCollider(collider);
}
void PhysicsWorld::Remove(Collider& collider) {
    // The exit calls run inside this call, so behaviour code may have run by the time it returns.
    impl_->RemoveCollider(collider, true);
}
void PhysicsWorld::Add(Rigidbody& body) {
    impl_->AddBody(body);
}
void PhysicsWorld::Remove(Rigidbody& body) {
    impl_->RemoveBody(body);
}

}  // namespace engine
