#pragma once
// ModelAsset: a model file (glTF 2.0 binary, .glb) read into the engine's own types: its named
// meshes with colours per vertex (the material's base colour times the baked shading of the
// vertex colours), and, for a rigged model, its skeleton, skin and named animation clips.
//
// Everything is turned into the engine's frame on load (y up, forward +z, x to the right):
// the file's x axis is mirrored and the triangles rewound, so a model whose front faces the
// file's +z faces the engine's forward. No GL here; the renderer uploads what it draws.
//
// Models are found by file name under the assets' "models" folder and loaded once (Find); a
// file that is missing or damaged is refused with one line naming it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

struct ModelVertex {
    Vector3 position;
    Vector3 normal;
    Vector3 color;  // linear RGB
};

struct ModelBounds {
    Vector3 min{0.0f};
    Vector3 max{0.0f};
    Vector3 Size() const { return max - min; }
    Vector3 Centre() const { return (min + max) * 0.5f; }
};

struct ModelMesh {
    std::string name;  // the name of the node that holds it
    std::vector<ModelVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
    ModelBounds bounds;                  // of the vertices as they stand (the rest pose)
    // For a skinned mesh: four joints (indices into the skin's joints) and weights a vertex.
    std::vector<glm::u16vec4> joints;
    std::vector<Vector4> weights;
    bool skinned() const { return !joints.empty(); }
};

// One clip and how much of it a pose takes (weights of a blend need not add up to one).
struct ClipWeight {
    int clip = -1;
    float seconds = 0.0f;  // time in the clip; it loops
    float weight = 1.0f;
};

class ModelAsset {
public:
    // Reads the file at `path`. On failure returns nothing and `error` is one line naming it.
    static std::shared_ptr<const ModelAsset> Load(const std::string& path, std::string& error);

    // The model `file` (a name under the assets' models folder, "granny.glb"), loaded on first
    // use and kept. A failed load writes its line once and returns nothing from then on.
    static std::shared_ptr<const ModelAsset> Find(std::string_view file);
    // Loads every one of `files` now; returns the first failure's line, or an empty text.
    static std::string Preload(const std::vector<std::string>& files);
    // The models the game ships with (the house's props and the family).
    static const std::vector<std::string>& ShippedModels();

    const std::vector<ModelMesh>& meshes() const { return meshes_; }
    const ModelMesh* FindMesh(std::string_view name) const;  // empty name: the first mesh
    const std::vector<std::string>& clipNames() const { return clipNames_; }
    int FindClip(std::string_view name) const;  // -1 when there is none of that name
    float ClipSeconds(int clip) const;

    // The vertices of the skinned `mesh` in the blend of `clips` (the rest pose when none has
    // weight), in the model's frame. `out` is resized to the mesh's vertex count.
    void Pose(const ModelMesh& mesh, const std::vector<ClipWeight>& clips,
              std::vector<ModelVertex>& out) const;

    struct Node;
    struct Clip;
    ~ModelAsset();
    ModelAsset();

private:
    std::vector<ModelMesh> meshes_;
    std::vector<std::string> clipNames_;
    std::vector<Node> nodes_;
    std::vector<Clip> clips_;
    std::vector<int> joints_;  // node of each joint of the (one) skin
    std::vector<Matrix4> inverseBind_;
    std::vector<int> order_;  // nodes, parents before children
    friend struct ModelLoader;
};

}  // namespace engine
