/*
 * Turns load and unload requests into queued operations and carries them out in ProcessPending. A
 * load passes through QueueLoad, then Build, which fills a scene kept outside loaded_, then Swap,
 * which unloads what is loaded and makes the new scene active and live. An unload looks its scene
 * up by build index again when its turn comes. Completion callbacks run last, once the operation
 * has left the queue and the scene list is up to date.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

// Scene loads are rare, so they are always timed; the line shows with --verbose.
class LoadTimer {
public:
    explicit LoadTimer(const char* what) : what_(what) {}
    void Report(const std::string& sceneName) const {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began_)
                .count();
        char text[160];
        // snprintf stops at 159 characters plus the terminator, so a very long scene name costs
        // the end of the line, the time included, but does not overrun the buffer.
        std::snprintf(text, sizeof text, "scene %s %s in %.1f ms", sceneName.c_str(), what_, ms);
        Log::Debug(text);
    }

private:
    const char* what_;
    std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
};

}  // namespace

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    if (done_) {
        callback(*this);
    } else {
        callbacks_.push_back(std::move(callback));
    }
}

void AsyncOperation::Complete() {
    progress_ = 1.0f;
    // Set before the calls below, so a callback registered from inside one runs at once instead of
    // joining a list that nobody walks again.
    done_ = true;
    // Moving the list into a local frees the callbacks on return, and with them anything they
    // captured, even a pointer back to this operation.
    auto callbacks = std::move(callbacks_);
    callbacks_.clear();
    for (auto& cb : callbacks) cb(*this);
}

SceneManager::SceneManager(Engine& engine)
    : engine_(engine), persistent_(std::make_unique<Scene>("DontDestroyOnLoad", "", -1)) {
    // The persistent scene stays out of loaded_, so Swap does not unload it and the lookups by
    // name or index do not find it.
    persistent_->live_ = true;
}

SceneManager::~SceneManager() {
    // A scene that was built but not swapped in belongs to its operation. Callers may still hold
    // that operation, so the scene is freed here rather than outliving the manager.
    for (auto& op : pending_) op->built_.reset();
    while (!loaded_.empty()) {
        engine_.DestroyAllOf(*loaded_.back());
        loaded_.pop_back();
    }
    engine_.DestroyAllOf(*persistent_);
    persistent_.reset();
}

void SceneManager::SetBuildList(std::vector<SceneEntry> entries) {
    build_ = std::move(entries);
}

std::string SceneManager::GetScenePathByBuildIndex(int index) const {
    if (index < 0 || index >= sceneCountInBuildSettings()) return {};
    return build_[static_cast<std::size_t>(index)].path;
}

// For "scenes/MischiefMode.scene" the last slash is at 6, leaving "MischiefMode.scene", and the
// last dot at 12 cuts that to "MischiefMode". Only the last extension goes: "a.b.scene" gives
// "a.b".
std::string SceneManager::NameFromPath(const std::string& path) {
    const auto slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = file.find_last_of('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

int SceneManager::GetBuildIndexByName(const std::string& name) const {
    for (std::size_t i = 0; i < build_.size(); ++i) {
        // If two paths share a file name, the one earlier in the build list wins.
        if (NameFromPath(build_[i].path) == name) return static_cast<int>(i);
    }
    return -1;
}

Scene& SceneManager::GetActiveScene() const {
    // The persistent scene stands in when none is active, as while Swap has emptied loaded_.
    return active_ != nullptr ? *active_ : *persistent_;
}

void SceneManager::SetActiveScene(Scene& scene) {
    active_ = &scene;
}

Scene* SceneManager::GetSceneByBuildIndex(int index) const {
    for (const auto& s : loaded_) {
        if (s->buildIndex() == index) return s.get();
    }
    return nullptr;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
    for (const auto& s : loaded_) {
        if (s->name() == name) return s.get();
    }
    return nullptr;
}

void SceneManager::LoadScene(int buildIndex) {
    // The operation is dropped, so the caller has no means to hold back its activation. The load
    // is still only queued here, and the present scene runs on until ProcessPending.
    QueueLoad(buildIndex, true);
}

void SceneManager::LoadScene(const std::string& name) {
    const int index = GetBuildIndexByName(name);
    if (index < 0) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not in the build list");
        return;
    }
    QueueLoad(index, true);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return QueueLoad(buildIndex, true);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    const int index = GetBuildIndexByName(name);
    if (index < 0) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not in the build list");
        return nullptr;
    }
    return QueueLoad(index, true);
}

std::shared_ptr<AsyncOperation> SceneManager::QueueLoad(int buildIndex, bool allow) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build list");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->kind_ = AsyncOperation::Kind::Load;
    op->buildIndex_ = buildIndex;
    op->allowActivation_ = allow;
    pending_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
    if (GetSceneByBuildIndex(buildIndex) == nullptr) {
        Log::Warning("Scene with build index " + std::to_string(buildIndex) + " is not loaded");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->kind_ = AsyncOperation::Kind::Unload;
    op->buildIndex_ = buildIndex;
    pending_.push_back(op);
    return op;
}

Scene& SceneManager::CreateScene(const std::string& name) {
    loaded_.push_back(std::make_unique<Scene>(name, "", -1));
    Scene& scene = *loaded_.back();
    // Done before GoLive, so code run while the scene goes live already sees it as active.
    if (active_ == nullptr) active_ = &scene;
    engine_.GoLive(scene);
    return scene;
}

std::unique_ptr<Scene> SceneManager::Build(int buildIndex) {
    const SceneEntry& entry = build_[static_cast<std::size_t>(buildIndex)];
    const LoadTimer timer("built");
    auto scene = std::make_unique<Scene>(NameFromPath(entry.path), entry.path, buildIndex);
    {
        Engine::BuildScope scope(engine_);
        // An entry without a build function gives an empty scene. The inner braces end the build
        // scope before the time is reported.
        if (entry.build) entry.build(*scene);
    }
    timer.Report(scene->name());
    return scene;
}

void SceneManager::Unload(Scene& scene) {
    // Runs while the scene is still listed and perhaps active, so lookups made during the teardown
    // still find it. After the erase below, `scene` refers to a deleted object and must not be
    // used.
    engine_.DestroyAllOf(scene);
    auto it = std::find_if(loaded_.begin(), loaded_.end(),
                           [&](const auto& s) { return s.get() == &scene; });
    if (active_ == &scene) active_ = nullptr;
    if (it != loaded_.end()) loaded_.erase(it);
    // The longest-loaded scene that remains takes over as active.
    if (active_ == nullptr && !loaded_.empty()) active_ = loaded_.front().get();
}

void SceneManager::Swap(std::unique_ptr<Scene> scene) {
    // The swap's time takes in unloading the scenes it replaces and the new scene's Awake and
    // OnEnable calls.
    const LoadTimer timer("swapped in");
    while (!loaded_.empty()) Unload(*loaded_.back());
    loaded_.push_back(std::move(scene));
    active_ = loaded_.back().get();
    engine_.GoLive(*active_);
    timer.Report(active_->name());
}

bool SceneManager::ProcessPending() {
    bool changed = false;
    // Operations are served in the order asked; one held back holds those behind it.
    // Operations asked by a completion callback wait for the next frame.
    std::size_t budget = pending_.size();
    while (!pending_.empty() && budget-- > 0) {
        // A shared copy, so the operation survives its removal from the queue until Complete has
        // returned.
        auto op = pending_.front();
        if (op->kind_ == AsyncOperation::Kind::Unload) {
            pending_.erase(pending_.begin());
            // An earlier operation may have unloaded the scene since the request. The operation
            // then completes without unloading anything.
            if (Scene* s = GetSceneByBuildIndex(op->buildIndex_)) Unload(*s);
            changed = true;
            op->Complete();
            continue;
        }
        // A held load comes back here on each call with built_ already set, so it is built once
        // and its progress stays at 0.9 until Complete sets it to 1.
        if (!op->built_) {
            op->built_ = Build(op->buildIndex_);
            op->progress_ = 0.9f;
        }
        if (!op->allowActivation_) break;
        pending_.erase(pending_.begin());
        Swap(std::move(op->built_));
        changed = true;
        op->Complete();
    }
    return changed;
}

}  // namespace engine
