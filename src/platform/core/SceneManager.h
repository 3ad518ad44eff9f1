#pragma once
// The build list and scene loading. Loads replace every loaded scene but the one that holds
// the objects kept across loads ("single" mode). A synchronous load takes effect at the end of
// the frame it was asked in; an asynchronous one is loaded at the end of that frame (progress
// 0.9 while its activation is held) and swapped in at the end of the frame in which its
// activation is allowed. Swaps happen in phase 12, after the removals.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Scene;

struct SceneEntry {
    std::string path;                         // "scenes/MischiefMode.scene"
    std::function<void(Scene&)> build;        // fills the scene with its objects
};

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    // Called once when the operation has completed (at once if it already has).
    void OnCompleted(std::function<void(AsyncOperation&)> callback);

private:
    friend class SceneManager;
    enum class Kind { Load, Unload };
    void Complete();

    Kind kind_ = Kind::Load;
    int buildIndex_ = -1;
    float progress_ = 0.0f;
    bool done_ = false;
    bool allowActivation_ = true;
    std::unique_ptr<Scene> built_;
    std::vector<std::function<void(AsyncOperation&)>> callbacks_;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void SetBuildList(std::vector<SceneEntry> entries);
    int sceneCountInBuildSettings() const { return static_cast<int>(build_.size()); }
    // The path of the scene at `index`, or an empty text if there is none.
    std::string GetScenePathByBuildIndex(int index) const;
    // The build index whose path's file name without extension is `name` (exact), or -1.
    int GetBuildIndexByName(const std::string& name) const;
    static std::string NameFromPath(const std::string& path);

    Scene& GetActiveScene() const;
    void SetActiveScene(Scene& scene);
    // A loaded scene, or nullptr.
    Scene* GetSceneByBuildIndex(int index) const;
    Scene* GetSceneByName(const std::string& name) const;
    int sceneCount() const { return static_cast<int>(loaded_.size()); }
    const std::vector<std::unique_ptr<Scene>>& loadedScenes() const { return loaded_; }
    // The scene of the objects kept across loads (always loaded, never active).
    Scene& persistentScene() const { return *persistent_; }

    void LoadScene(int buildIndex);
    void LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);

    // An empty scene, loaded and live at once; active if no other scene is. For tests and tools.
    Scene& CreateScene(const std::string& name);

    // Phase 12: loads, swaps and unloads that are due. Returns true if anything changed.
    bool ProcessPending();
    bool hasPending() const { return !pending_.empty(); }

private:
    std::shared_ptr<AsyncOperation> QueueLoad(int buildIndex, bool allow);
    std::unique_ptr<Scene> Build(int buildIndex);
    void Swap(std::unique_ptr<Scene> scene);
    void Unload(Scene& scene);

    Engine& engine_;
    std::vector<SceneEntry> build_;
    std::vector<std::unique_ptr<Scene>> loaded_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    std::vector<std::shared_ptr<AsyncOperation>> pending_;
};

}  // namespace engine
