/*
 * Looks after an object's components and its cached active state. The constructor puts the
 * transform in place and Attach adds the other components, reporting each to the current engine. A
 * change of activity is pushed down the tree by RefreshActiveInHierarchy, which stops wherever the
 * result stays the same.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Engine.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    transform_ = transform.get();
    // Wired by hand rather than through Attach, so ComponentAttached is not called for the
    // transform.
    transform->owner_ = this;
    components_.push_back(std::move(transform));
}

SceneObject::~SceneObject() {
    // Components go in reverse order of addition, the transform last.
    while (!components_.empty()) components_.pop_back();
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    Engine::Current().ComponentAttached(ref);
}

// Both conditions count: a queued component that is still alive() is still returned by the
// lookups.
bool SceneObject::IsQueued(const Component& c) { return c.destroyQueued_ && !c.alive(); }

void SceneObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy() {
    const SceneObject* up = parent();
    const bool now = activeSelf_ && (up == nullptr || up->activeInHierarchy_);
    // Switching on a child of an inactive parent ends here: true && false is still false, so no
    // calls run.
    if (now == activeInHierarchy_) return;
    // Stored before the engine is told, because the children read this flag.
    activeInHierarchy_ = now;
    Engine::Current().ActivationChanged(*this, now);
    // Children follow, in child order; a child list changed by a call is walked as it was.
    const std::vector<Transform*> children = transform_->children();
    for (Transform* child : children) child->sceneObject().RefreshActiveInHierarchy();
}

std::size_t SceneObject::childCount() const { return transform_->children().size(); }

SceneObject& SceneObject::child(std::size_t index) const {
    return transform_->children()[index]->sceneObject();
}

SceneObject* SceneObject::parent() const {
    return transform_->parent() != nullptr ? &transform_->parent()->sceneObject() : nullptr;
}

}  // namespace engine
