/*
 * Keeps a tree of poses in which only local position, rotation and scale are stored; world values
 * are worked out on request by walking up the parents. World setters convert into the parent's
 * space and end in the local setters. Those and SetParent go through MarkMoved, which bumps a
 * counter and tells the watchers of the whole subtree. A parent's child list and the child's
 * parent pointer must change together.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"

namespace engine {

Transform::~Transform() {
    if (parent_ != nullptr) std::erase(parent_->children_, this);
    // Children are not destroyed here: they become roots. Their local pose now counts as their
    // world pose, so their watchers are told.
    for (Transform* child : children_) {
        child->parent_ = nullptr;
        child->TellWatchers();
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A transform cannot become a child of its own subtree.
    for (Transform* t = newParent; t != nullptr; t = t->parent_) {
        if (t == this) return;
    }
    // The world pose is read before relinking, because it is computed through the old parent_.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    if (parent_ != nullptr) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_ != nullptr) parent_->children_.push_back(this);
    if (worldPositionStays) {
        const Vector3 parentScale = parent_ != nullptr ? parent_->lossyScale() : Vector3(1.0f);
        localPosition_ =
            parent_ != nullptr ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
        localRotation_ = parent_ != nullptr
                             ? glm::normalize(glm::inverse(parent_->rotation()) * worldRotation)
                             : worldRotation;
        // World scale 2 under a parent of scale 4 becomes local 0.5. The lower bound keeps a
        // parent scale of zero from dividing by zero.
        localScale_ = worldScale / glm::max(parentScale, Vector3(1e-6f));
    }
    MarkMoved();
    sceneObject().RefreshActiveInHierarchy();
}

// Matches one path segment per level, starting at the direct children. Siblings may share a name:
// if the first "Panel" has no "Button", the search goes on to the next "Panel".
Transform* Transform::Find(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->sceneObject().name() != head) continue;
        if (slash == std::string::npos) return child;
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_ != nullptr) t = t->parent_;
    return *t;
}

// A transform counts as a child of itself, since the walk starts at this.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    if (parent_ == nullptr) return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetAsLastSibling() {
    if (parent_ == nullptr) return;
    std::erase(parent_->children_, this);
    parent_->children_.push_back(this);
}

void Transform::SetAsFirstSibling() {
    if (parent_ == nullptr) return;
    auto& siblings = parent_->children_;
    const auto at = std::find(siblings.begin(), siblings.end(), this);
    // Moves this one to the front and keeps the order of the rest: A, B, C with C chosen becomes
    // C, A, B.
    std::rotate(siblings.begin(), at, at + 1);
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkMoved();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    // Normalizing here keeps rounding from building up over repeated Rotate calls.
    localRotation_ = glm::normalize(q);
    MarkMoved();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkMoved();
}

Vector3 Transform::position() const {
    return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    return parent_ != nullptr ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(parent_ != nullptr ? glm::inverse(parent_->rotation()) * q : q);
}

// Both setters depend only on the parent's pose, so neither disturbs the other's result; watchers
// are told twice.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::lossyScale() const {
    return parent_ != nullptr ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 direction = target - position();
    // Below a distance of about 1e-6 there is no usable direction, so the rotation stays as it is.
    if (SqrMagnitude(direction) < 1e-12f) return;
    SetRotation(LookRotation(direction, worldUp));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    const Quaternion delta = Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the transform's own axes; on the left, as below,
        // about the world axes.
        SetLocalRotation(localRotation_ * delta);
    } else {
        SetRotation(delta * rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    const Quaternion delta = AngleAxis(degrees, axis);
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * delta);
    } else {
        SetRotation(delta * rotation());
    }
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
    // TransformDirection applies rotation only, so a Self move is not stretched by scale.
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

// Builds translation * rotation * scale, so a point is scaled first, then turned, then moved.
Matrix4 Transform::LocalMatrix() const {
    Matrix4 m = glm::translate(Matrix4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Matrix4 Transform::localToWorldMatrix() const {
    return parent_ != nullptr ? parent_->localToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

Matrix4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return glm::inverse(rotation()) * d;
}

// Adds up the counters along the parent chain: own 3 and parent 5 give 8, and a move of either
// gives 9.
unsigned Transform::version() const {
    unsigned v = moves_;
    for (const Transform* t = parent_; t != nullptr; t = t->parent_) v += t->moves_;
    return v;
}

void Transform::MarkMoved() {
    ++moves_;
    TellWatchers();
}

void Transform::TellWatchers() {
    // The whole subtree moves with this transform.
    for (TransformWatcher* w : watchers_) w->TransformMoved(*this);
    for (Transform* child : children_) child->TellWatchers();
}

void Transform::AddWatcher(TransformWatcher& watcher) {
    // A watcher is held once however often it is added, so a single RemoveWatcher is enough.
    if (std::find(watchers_.begin(), watchers_.end(), &watcher) == watchers_.end())
        watchers_.push_back(&watcher);
}

void Transform::RemoveWatcher(TransformWatcher& watcher) {
    std::erase(watchers_, &watcher);
}

}  // namespace engine
