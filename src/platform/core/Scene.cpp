/*
 * Fills and tears down a scene. Its object list is flat: parentage lives in the transforms, so
 * roots are found by scanning the whole list.
 */
#include "platform/core/Scene.h"

#include "platform/core/Engine.h"

namespace engine {

Scene::Scene(std::string name, std::string path, int buildIndex)
    : name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // Objects first (their components may still talk to the systems), then the systems.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) it->reset();
    objects_.clear();
    while (!systems_.empty()) systems_.pop_back();
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& object = *objects_.back();
    if (parent != nullptr) object.transform().SetParent(parent, false);
    return object;
}

std::vector<SceneObject*> Scene::GetRootGameObjects() const {
    std::vector<SceneObject*> roots;
    for (const auto& o : objects_) {
        // While the destructor resets the objects one by one, the later entries are already null,
        // so the pointer is tested before its transform is read.
        if (o && o->transform().parent() == nullptr) roots.push_back(o.get());
    }
    return roots;
}

}  // namespace engine
