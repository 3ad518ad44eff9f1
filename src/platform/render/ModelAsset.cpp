/*
 * Turns binary glTF files into engine meshes and poses them on the CPU. Load parses a file and has
 * ModelLoader convert it in a fixed order: nodes for the rest-pose matrices, then the skin, then
 * the meshes, which need both, then the clips. Vertices are stored mirrored in x while nodes,
 * joints and clips stay in the file's frame, so Pose mirrors a vertex back, skins it and mirrors
 * the result again. Find and Preload go through one cache that keeps failures as well as models,
 * so a file is tried once.
 */
#include "platform/render/ModelAsset.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include <tiny_gltf.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/app/Assets.h"
#include "platform/core/Log.h"

namespace engine {

// A node's rest transform in the file's frame, kept as separate parts because Pose blends
// translation, rotation and scale on their own. A parent of -1 marks a root. The quaternion is
// written w first, so its default is no rotation.
struct ModelAsset::Node {
    int parent = -1;
    Vector3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 scale{1.0f};
    bool fixedMatrix = false;  // given as a matrix: not animated
    Matrix4 matrix{1.0f};
};

// One animation, with a channel for each node and property it moves. A channel has one value per
// time and at least one key, which the loader enforces and Sample relies on when it reads the
// front and back.
struct ModelAsset::Clip {
    enum class Path { Translation, Rotation, Scale };
    struct Channel {
        int node = 0;
        Path path = Path::Translation;
        bool step = false;
        std::vector<float> times;
        std::vector<Vector4> values;  // xyz, or a quaternion as x, y, z, w
    };
    std::vector<Channel> channels;
    // The latest key time over the clip's channels. Pose wraps at this length, so a channel that
    // ends sooner holds its last value until the wrap.
    float seconds = 0.0f;
};

// Constructor and destructor are defined here because Node and Clip are complete types only from
// this point on.
ModelAsset::ModelAsset() = default;
ModelAsset::~ModelAsset() = default;

namespace {

// The file's frame and the engine's differ by the mirror of x.
Vector3 Mirror(const Vector3& v) {
    // This is its own inverse: the same call leads into the engine's frame and back out of it.
    return {-v.x, v.y, v.z};
}

// Carries the reason for refusing a file out of the nested loading steps. Load puts "The model ...
// is damaged: " in front, so the text should read as the end of that sentence.
struct LoadError {
    std::string what;
};

// Reads accessor `index` as `components` floats an element (integers scaled when normalised).
std::vector<float> ReadFloats(const tinygltf::Model& model, int index, int components) {
    if (index < 0 || index >= static_cast<int>(model.accessors.size())) {
        throw LoadError{"an accessor is missing"};
    }
    const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
    const int have = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    // Extra components are allowed and skipped. The one narrower case let through is three read as
    // four, where the fourth keeps the 1 it is filled with below, so an RGB colour gets an alpha
    // of 1.
    if (have < components && !(components == 4 && have == 3)) {
        throw LoadError{"an accessor has too few components"};
    }
    std::vector<float> out(a.count * static_cast<std::size_t>(components), 1.0f);
    if (a.bufferView < 0) return out;  // all zeros in the format, ones are as good for colours
    const tinygltf::BufferView& view = model.bufferViews.at(static_cast<std::size_t>(a.bufferView));
    const tinygltf::Buffer& buffer = model.buffers.at(static_cast<std::size_t>(view.buffer));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    if (size <= 0) throw LoadError{"an accessor has an unknown component type"};
    // A stride of zero means the elements are tightly packed: three floats then lie 12 bytes
    // apart.
    const std::size_t stride =
        view.byteStride != 0 ? view.byteStride : static_cast<std::size_t>(size * have);
    const std::size_t begin = view.byteOffset + a.byteOffset;
    // The last element counts with its own size, not a full stride, because interleaved data may
    // end right after it. Ten elements of 12 bytes at a stride of 32 need 32 * 9 + 12 = 300 bytes
    // from `begin`. The copying loop has no bounds check of its own.
    if (a.count > 0 && begin + stride * (a.count - 1) + static_cast<std::size_t>(size * have) >
                           buffer.data.size()) {
        throw LoadError{"an accessor reaches past its buffer"};
    }
    for (std::size_t i = 0; i < a.count; ++i) {
        const unsigned char* element = buffer.data.data() + begin + stride * i;
        for (int c = 0; c < std::min(have, components); ++c) {
            const unsigned char* p = element + c * size;
            float v = 0.0f;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    // Copied byte by byte because the position in the buffer need not be aligned
                    // for a float.
                    std::memcpy(&v, p, sizeof v);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    // A normalised byte maps 0..255 to 0..1, so 51 becomes 0.2. Without the flag
                    // the number is kept as it is, which is how joint numbers and vertex indices
                    // pass through this function.
                    v = a.normalized ? static_cast<float>(*p) / 255.0f : static_cast<float>(*p);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t u = 0;
                    std::memcpy(&u, p, sizeof u);
                    v = a.normalized ? static_cast<float>(u) / 65535.0f : static_cast<float>(u);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    std::uint32_t u = 0;
                    std::memcpy(&u, p, sizeof u);
                    v = static_cast<float>(u);
                    break;
                }
                default:
                    throw LoadError{"an accessor has a component type this game does not read"};
            }
            out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = v;
        }
    }
    return out;
}

Matrix4 LocalMatrix(const ModelAsset::Node& n, const Vector3& t, const glm::quat& r,
                    const Vector3& s) {
    // A node given as a matrix ignores the three parts, so a clip channel aimed at it has no
    // effect on the pose.
    if (n.fixedMatrix) return n.matrix;
    // Read from right to left: scale first, then rotation, then translation, the order glTF
    // prescribes.
    return glm::translate(Matrix4(1.0f), t) * glm::mat4_cast(r) * glm::scale(Matrix4(1.0f), s);
}

}  // namespace

// Converts one parsed file into one asset. It holds references to both, so they must outlive it. A
// step that throws leaves the asset half filled, and Load then drops it.
struct ModelLoader {
    const tinygltf::Model& file;
    ModelAsset& asset;
    std::vector<Matrix4> world;  // rest pose of every node

    void Nodes() {
        asset.nodes_.resize(file.nodes.size());
        for (std::size_t i = 0; i < file.nodes.size(); ++i) {
            const tinygltf::Node& src = file.nodes[i];
            ModelAsset::Node& n = asset.nodes_[i];
            if (src.matrix.size() == 16) {
                n.fixedMatrix = true;
                for (int k = 0; k < 16; ++k) {
                    // glTF lists a matrix column by column, which is also how glm stores it, so
                    // the numbers are copied in order.
                    glm::value_ptr(n.matrix)[k] =
                        static_cast<float>(src.matrix[static_cast<std::size_t>(k)]);
                }
            }
            if (src.translation.size() == 3) {
                n.translation = {src.translation[0], src.translation[1], src.translation[2]};
            }
            if (src.rotation.size() == 4) {
                // The file has x, y, z, w while this constructor takes w first.
                n.rotation = glm::quat(
                    static_cast<float>(src.rotation[3]), static_cast<float>(src.rotation[0]),
                    static_cast<float>(src.rotation[1]), static_cast<float>(src.rotation[2]));
            }
            if (src.scale.size() == 3) n.scale = {src.scale[0], src.scale[1], src.scale[2]};
            for (int child : src.children) {
                if (child < 0 || child >= static_cast<int>(file.nodes.size())) {
                    throw LoadError{"a node has a child that does not exist"};
                }
                // The file links parents to children and the engine needs the reverse. The nodes
                // were all sized beforehand because a child may come later in the list than its
                // parent. If two nodes name the same child, the later one becomes its parent.
                asset.nodes_[static_cast<std::size_t>(child)].parent = static_cast<int>(i);
            }
        }
        // Parents before children (a cycle would never finish: refuse it).
        std::vector<int> depth(asset.nodes_.size(), -1);
        for (std::size_t i = 0; i < asset.nodes_.size(); ++i) {
            int d = 0;
            for (int p = asset.nodes_[i].parent; p >= 0;
                 p = asset.nodes_[static_cast<std::size_t>(p)].parent) {
                // Without a loop, the walk up to the root takes fewer steps than there are nodes,
                // so a count above the number of nodes can only come from a cycle.
                if (++d > static_cast<int>(asset.nodes_.size()))
                    throw LoadError{"its nodes form a loop"};
            }
            depth[i] = d;
            asset.order_.push_back(static_cast<int>(i));
        }
        // Sorting by depth puts a parent ahead of its children however the file lists them: nodes
        // 0, 1, 2 with depths 1, 0, 2 give the order 1, 0, 2. The loop below and Pose both rely on
        // it, since they multiply by the parent's world matrix and need it finished.
        std::stable_sort(asset.order_.begin(), asset.order_.end(), [&](int a, int b) {
            return depth[static_cast<std::size_t>(a)] < depth[static_cast<std::size_t>(b)];
        });
        world.assign(asset.nodes_.size(), Matrix4(1.0f));
        for (int i : asset.order_) {
            const ModelAsset::Node& n = asset.nodes_[static_cast<std::size_t>(i)];
            const Matrix4 local = LocalMatrix(n, n.translation, n.rotation, n.scale);
            world[static_cast<std::size_t>(i)] =
                n.parent < 0 ? local : world[static_cast<std::size_t>(n.parent)] * local;
        }
    }

    void Skin() {
        if (file.skins.empty()) return;
        // The first skin serves the skinned meshes, whatever skin number their node gives. With no
        // skin in the file, joints_ stays empty and the meshes are placed by their nodes.
        const tinygltf::Skin& skin = file.skins[0];
        for (int j : skin.joints) {
            if (j < 0 || j >= static_cast<int>(file.nodes.size()))
                throw LoadError{"a joint does not exist"};
            asset.joints_.push_back(j);
        }
        // Identity is the glTF default for a skin without matrices. An inverse bind matrix takes a
        // vertex from the bind pose into its joint's own space, from where the joint's current
        // world matrix can carry it.
        asset.inverseBind_.assign(asset.joints_.size(), Matrix4(1.0f));
        if (skin.inverseBindMatrices >= 0) {
            const std::vector<float> m = ReadFloats(file, skin.inverseBindMatrices, 16);
            if (m.size() < asset.joints_.size() * 16)
                throw LoadError{"its skin lacks bind matrices"};
            for (std::size_t j = 0; j < asset.joints_.size(); ++j) {
                std::memcpy(glm::value_ptr(asset.inverseBind_[j]), m.data() + j * 16,
                            16 * sizeof(float));
            }
        }
    }

    // Merges the triangle primitives of a node's mesh into one ModelMesh, with material and vertex
    // colours multiplied into the vertices. A mesh shared by two nodes is converted twice, so each
    // copy has its own name and placement.
    void Mesh(const tinygltf::Node& node, std::size_t nodeIndex) {
        const tinygltf::Mesh& src = file.meshes.at(static_cast<std::size_t>(node.mesh));
        ModelMesh mesh;
        mesh.name = node.name.empty() ? src.name : node.name;
        const bool skinned = node.skin >= 0 && !asset.joints_.empty();
        // A skinned mesh is placed by its joints; any other by its node.
        const Matrix4 place = skinned ? Matrix4(1.0f) : world[nodeIndex];
        // Normals need the inverse transpose to stay square to the surface under uneven scale:
        // where x is stretched by 2, a normal's x is halved before it is normalised.
        const glm::mat3 turn = glm::inverseTranspose(glm::mat3(place));
        for (const tinygltf::Primitive& prim : src.primitives) {
            // A mode of -1 means none was set, and triangles are the glTF default. Points, lines,
            // strips and fans are skipped.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
            const auto position = prim.attributes.find("POSITION");
            const auto normal = prim.attributes.find("NORMAL");
            if (position == prim.attributes.end() || normal == prim.attributes.end()) {
                throw LoadError{"mesh \"" + mesh.name + "\" lacks positions or normals"};
            }
            const std::vector<float> p = ReadFloats(file, position->second, 3);
            const std::vector<float> n = ReadFloats(file, normal->second, 3);
            const std::size_t count = p.size() / 3;
            if (n.size() / 3 != count)
                throw LoadError{"mesh \"" + mesh.name + "\" has unequal attributes"};
            // White, so that a primitive without vertex colours shows its material's base colour
            // unchanged.
            std::vector<float> c(count * 4, 1.0f);
            if (const auto it = prim.attributes.find("COLOR_0"); it != prim.attributes.end()) {
                c = ReadFloats(file, it->second, 4);
                if (c.size() / 4 != count)
                    throw LoadError{"mesh \"" + mesh.name + "\" has unequal colours"};
            }
            Vector3 base{1.0f};
            if (prim.material >= 0 && prim.material < static_cast<int>(file.materials.size())) {
                const auto& f = file.materials[static_cast<std::size_t>(prim.material)]
                                    .pbrMetallicRoughness.baseColorFactor;
                if (f.size() >= 3) base = {f[0], f[1], f[2]};
            }
            // Indices in the file count from the primitive's own first vertex and must be shifted
            // by the vertices already merged. After a primitive of 24 vertices, index 5 becomes
            // 29.
            const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
            for (std::size_t i = 0; i < count; ++i) {
                const Vector3 at =
                    Vector3(place * Vector4(p[i * 3], p[i * 3 + 1], p[i * 3 + 2], 1.0f));
                const Vector3 facing =
                    glm::normalize(turn * Vector3(n[i * 3], n[i * 3 + 1], n[i * 3 + 2]));
                // The mirror comes last because `place` and `turn` belong to the file's frame.
                mesh.vertices.push_back({Mirror(at), Mirror(facing),
                                         base * Vector3(c[i * 4], c[i * 4 + 1], c[i * 4 + 2])});
            }
            if (skinned) {
                const auto j = prim.attributes.find("JOINTS_0");
                const auto w = prim.attributes.find("WEIGHTS_0");
                if (j == prim.attributes.end() || w == prim.attributes.end()) {
                    throw LoadError{"skinned mesh \"" + mesh.name + "\" lacks joints or weights"};
                }
                const std::vector<float> jf = ReadFloats(file, j->second, 4);
                const std::vector<float> wf = ReadFloats(file, w->second, 4);
                if (jf.size() / 4 != count || wf.size() / 4 != count) {
                    throw LoadError{"skinned mesh \"" + mesh.name + "\" has unequal weights"};
                }
                for (std::size_t i = 0; i < count; ++i) {
                    glm::u16vec4 joint;
                    for (int k = 0; k < 4; ++k) {
                        const float v = jf[i * 4 + static_cast<std::size_t>(k)];
                        // Joint numbers count into the skin's joint list, not into the file's
                        // nodes. Pose uses them as indices without a further check, so a bad one
                        // has to stop the load here.
                        if (v < 0.0f || v >= static_cast<float>(asset.joints_.size())) {
                            throw LoadError{"skinned mesh \"" + mesh.name +
                                            "\" names a joint that does not exist"};
                        }
                        joint[k] = static_cast<std::uint16_t>(v);
                    }
                    // Joints and weights are added one per vertex in vertex order, since Pose
                    // looks them up by vertex number.
                    mesh.joints.push_back(joint);
                    mesh.weights.emplace_back(wf[i * 4], wf[i * 4 + 1], wf[i * 4 + 2],
                                              wf[i * 4 + 3]);
                }
            }
            if (prim.indices >= 0) {
                const std::vector<float> idx = ReadFloats(file, prim.indices, 1);
                // One or two leftover indices at the end are dropped: 8 indices give two
                // triangles.
                for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
                    // The mirror turns the winding round: swap the last two corners.
                    for (const std::size_t k : {t, t + 2, t + 1}) {
                        const auto v = static_cast<std::uint32_t>(idx[k]);
                        if (v >= count)
                            throw LoadError{"mesh \"" + mesh.name +
                                            "\" has an index past its vertices"};
                        mesh.indices.push_back(first + v);
                    }
                }
            } else {
                // Without indices, each three vertices in a row form a triangle, with the same
                // swap for the mirror: 0, 1, 2 is stored as 0, 2, 1.
                for (std::uint32_t t = 0; t + 2 < count; t += 3) {
                    mesh.indices.insert(mesh.indices.end(),
                                        {first + t, first + t + 2, first + t + 1});
                }
            }
        }
        // A node whose mesh has no triangle primitives adds nothing. Load refuses the file if no
        // mesh is left at the end.
        if (mesh.vertices.empty()) return;
        // Starting from a real vertex keeps the box from stretching to the origin. The bounds
        // cover the stored vertices in the engine's frame; Pose does not update them.
        mesh.bounds.min = mesh.bounds.max = mesh.vertices[0].position;
        for (const ModelVertex& v : mesh.vertices) {
            mesh.bounds.min = glm::min(mesh.bounds.min, v.position);
            mesh.bounds.max = glm::max(mesh.bounds.max, v.position);
        }
        asset.meshes_.push_back(std::move(mesh));
    }

    void Animations() {
        for (const tinygltf::Animation& src : file.animations) {
            ModelAsset::Clip clip;
            for (const tinygltf::AnimationChannel& ch : src.channels) {
                if (ch.sampler < 0 || ch.sampler >= static_cast<int>(src.samplers.size()) ||
                    ch.target_node < 0 || ch.target_node >= static_cast<int>(file.nodes.size())) {
                    throw LoadError{"animation \"" + src.name + "\" targets nothing"};
                }
                ModelAsset::Clip::Channel out;
                out.node = ch.target_node;
                int components = 3;
                if (ch.target_path == "translation") {
                    out.path = ModelAsset::Clip::Path::Translation;
                } else if (ch.target_path == "rotation") {
                    out.path = ModelAsset::Clip::Path::Rotation;
                    components = 4;
                } else if (ch.target_path == "scale") {
                    out.path = ModelAsset::Clip::Path::Scale;
                } else {
                    continue;  // morph weights: not used by this game
                }
                const tinygltf::AnimationSampler& s =
                    src.samplers[static_cast<std::size_t>(ch.sampler)];
                out.step = s.interpolation == "STEP";
                const bool cubic = s.interpolation == "CUBICSPLINE";
                out.times = ReadFloats(file, s.input, 1);
                const std::vector<float> v = ReadFloats(file, s.output, components);
                const std::size_t per = cubic ? 3 : 1;  // in-tangent, value, out-tangent
                // The number of values must match the keys exactly. Five rotation keys need 5 * 4
                // = 20 floats, or 60 when cubic, where a key carries two tangents as well.
                if (out.times.empty() ||
                    v.size() != out.times.size() * per * static_cast<std::size_t>(components)) {
                    throw LoadError{"animation \"" + src.name + "\" has unequal keys"};
                }
                for (std::size_t i = 0; i < out.times.size(); ++i) {
                    // Of a cubic key only the middle element is kept, so Sample blends straight
                    // from key to key. For a cubic rotation, the value of key 2 starts at float (2
                    // * 3 + 1) * 4 = 28.
                    const float* e = v.data() + (i * per + (cubic ? 1 : 0)) *
                                                    static_cast<std::size_t>(components);
                    out.values.emplace_back(e[0], e[1], e[2], components == 4 ? e[3] : 0.0f);
                }
                clip.seconds = std::max(clip.seconds, out.times.back());
                clip.channels.push_back(std::move(out));
            }
            // Clips and their names are added in pairs, so the index FindClip returns also fits
            // ClipSeconds and Pose.
            asset.clips_.push_back(std::move(clip));
            asset.clipNames_.push_back(src.name);
        }
    }
};

// Returns null with `error` set when the file can't be used; on success `error` is left as it was.
// The asset can be changed only while it is being loaded, as callers get it as const.
std::shared_ptr<const ModelAsset> ModelAsset::Load(const std::string& path, std::string& error) {
    const std::string name = std::filesystem::path(path).filename().string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "The model " + name + " is missing (" + path + ")";
        return nullptr;
    }
    tinygltf::TinyGLTF reader;
    tinygltf::Model file;
    std::string err;
    std::string warn;
    if (!reader.LoadBinaryFromFile(&file, &err, &warn, path)) {
        // Line breaks become spaces so that the message stays on one line.
        std::replace(err.begin(), err.end(), '\n', ' ');
        error = "The model " + name + " is damaged: " + (err.empty() ? "unreadable" : err);
        return nullptr;
    }
    auto asset = std::make_shared<ModelAsset>();
    try {
        ModelLoader loader{file, *asset, {}};
        loader.Nodes();
        loader.Skin();
        // Meshes are added in the order of the file's nodes, which decides the one FindMesh
        // returns for an empty name.
        for (std::size_t i = 0; i < file.nodes.size(); ++i) {
            if (file.nodes[i].mesh >= 0) loader.Mesh(file.nodes[i], i);
        }
        loader.Animations();
    } catch (const LoadError& e) {
        error = "The model " + name + " is damaged: " + e.what;
        return nullptr;
    } catch (const std::out_of_range&) {
        // Raised by the at() calls when a mesh, buffer view or buffer number is out of range.
        error = "The model " + name + " is damaged: it refers to data it does not hold";
        return nullptr;
    }
    if (asset->meshes_.empty()) {
        error = "The model " + name + " is damaged: it holds no mesh";
        return nullptr;
    }
    return asset;
}

namespace {

// Holds either a model or, with a null asset, the reason it failed to load.
struct CacheEntry {
    std::shared_ptr<const ModelAsset> asset;
    std::string error;
};

// The transparent comparison lets a string_view be looked up without building a string. Entries
// are not erased, and a map does not move them when it grows, so the references Entry hands out
// stay valid.
std::map<std::string, CacheEntry, std::less<>>& Cache() {
    static std::map<std::string, CacheEntry, std::less<>> cache;
    return cache;
}

// The cache's entry of `file`, loading it on first use; a failure is logged when `report`.
const CacheEntry& Entry(std::string_view file, bool report) {
    auto& cache = Cache();
    if (const auto it = cache.find(file); it != cache.end()) return it->second;
    CacheEntry entry;
    entry.asset = ModelAsset::Load(AssetPath("models/" + std::string(file)), entry.error);
    // The failed entry is cached below like a good one, so the error is logged at most once. A
    // file that already failed in Preload is not logged by a later Find; its message went to
    // Preload's caller instead.
    if (!entry.asset && report) Log::Error(entry.error);
    return cache.emplace(std::string(file), std::move(entry)).first->second;
}

}  // namespace

std::shared_ptr<const ModelAsset> ModelAsset::Find(std::string_view file) {
    return Entry(file, true).asset;
}

// Stops at the first file that fails and returns its message, leaving the rest of the list
// untried. An empty result means the whole list is loaded and a later Find reads no file.
std::string ModelAsset::Preload(const std::vector<std::string>& files) {
    for (const std::string& f : files) {
        const CacheEntry& e = Entry(f, false);
        if (!e.asset) return e.error;
    }
    return {};
}

// The names are relative to the models folder, the form that Find and Preload take.
const std::vector<std::string>& ModelAsset::ShippedModels() {
    static const std::vector<std::string> files{
        "house_props.glb", "house_windows.glb", "granny.glb",  "dog.glb",
        "toddler.glb",     "baby.glb",          "cat_paws.glb"};
    return files;
}

// An empty name asks for the first mesh, and of several meshes with one name the first wins. The
// pointer leads into the asset, so it is good only while the asset lives.
const ModelMesh* ModelAsset::FindMesh(std::string_view name) const {
    if (name.empty()) return meshes_.empty() ? nullptr : &meshes_.front();
    for (const ModelMesh& m : meshes_) {
        if (m.name == name) return &m;
    }
    return nullptr;
}

// A missing name gives -1, which may be passed on: ClipSeconds answers 0 for it and Pose skips it.
int ModelAsset::FindClip(std::string_view name) const {
    for (std::size_t i = 0; i < clipNames_.size(); ++i) {
        if (clipNames_[i] == name) return static_cast<int>(i);
    }
    return -1;
}

float ModelAsset::ClipSeconds(int clip) const {
    if (clip < 0 || clip >= static_cast<int>(clips_.size())) return 0.0f;
    return clips_[static_cast<std::size_t>(clip)].seconds;
}

namespace {

// The value of a channel at `t` seconds.
Vector4 Sample(const ModelAsset::Clip::Channel& ch, float t, bool rotation) {
    // The key times must ascend for the binary search. Times outside the keys hold the first or
    // last value, so `next` below has a key on both sides. With keys at 0, 1 and 3 and t = 2,
    // `next` is 2, `prev` is 1 and f is (2 - 1) / (3 - 1) = 0.5.
    const auto& times = ch.times;
    if (t <= times.front()) return ch.values.front();
    if (t >= times.back()) return ch.values.back();
    const auto next =
        static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    const std::size_t prev = next - 1;
    if (ch.step) return ch.values[prev];
    const float span = times[next] - times[prev];
    const float f = span > 0.0f ? (t - times[prev]) / span : 0.0f;
    const Vector4& a = ch.values[prev];
    const Vector4& b = ch.values[next];
    if (!rotation) return glm::mix(a, b, f);
    const glm::quat qa(a.w, a.x, a.y, a.z);
    const glm::quat qb(b.w, b.x, b.y, b.z);
    // Slerp turns at an even rate and takes the shorter way round, even if the two keys have
    // opposite signs.
    const glm::quat q = glm::slerp(qa, qb, f);
    return {q.x, q.y, q.z, q.w};
}

}  // namespace

// Works in three passes: it sums the weighted clip values per node, builds world matrices from
// parent to child, then moves the vertices by their joints. With no usable clip the nodes keep
// their rest pose. The mesh must belong to this asset, since its joint numbers count into joints_.
// Earlier contents of `out` are overwritten.
void ModelAsset::Pose(const ModelMesh& mesh, const std::vector<ClipWeight>& clips,
                      std::vector<ModelVertex>& out) const {
    out.resize(mesh.vertices.size());
    const std::size_t n = nodes_.size();
    // Weighted sums of each node's translation, rotation and scale over the clips.
    std::vector<Vector3> t(n, Vector3(0.0f)), s(n, Vector3(0.0f));
    std::vector<glm::vec4> r(n, glm::vec4(0.0f));
    // x, y and z hold the weight for translation, rotation and scale, counted apart because a clip
    // may animate just one of them on a node.
    std::vector<Vector3> got(n, Vector3(0.0f));  // weight taken per path
    float total = 0.0f;
    for (const ClipWeight& cw : clips) {
        if (cw.clip < 0 || cw.clip >= static_cast<int>(clips_.size()) || cw.weight <= 0.0f)
            continue;
        const Clip& clip = clips_[static_cast<std::size_t>(cw.clip)];
        // Time loops at the clip's length: 2.5 seconds into a clip of 1 second samples at 0.5.
        // Negative times start at 0, and a clip of length zero shows its first keys.
        const float at =
            clip.seconds > 0.0f ? std::fmod(std::max(cw.seconds, 0.0f), clip.seconds) : 0.0f;
        total += cw.weight;
        for (const Clip::Channel& ch : clip.channels) {
            const auto i = static_cast<std::size_t>(ch.node);
            switch (ch.path) {
                case Clip::Path::Translation:
                    t[i] += Vector3(Sample(ch, at, false)) * cw.weight;
                    got[i].x += cw.weight;
                    break;
                case Clip::Path::Rotation: {
                    // A quaternion and its negative are the same rotation, but would cancel out in
                    // the sum. The first clip meets a sum of zero, where the dot product is 0, and
                    // keeps its sign.
                    glm::vec4 q = Sample(ch, at, true);
                    // Keep the quaternions of a blend in one hemisphere.
                    if (glm::dot(q, r[i]) < 0.0f) q = -q;
                    r[i] += q * cw.weight;
                    got[i].y += cw.weight;
                    break;
                }
                case Clip::Path::Scale:
                    s[i] += Vector3(Sample(ch, at, false)) * cw.weight;
                    got[i].z += cw.weight;
                    break;
            }
        }
    }
    std::vector<Matrix4> world(n);
    for (int index : order_) {
        const auto i = static_cast<std::size_t>(index);
        const Node& node = nodes_[i];
        Vector3 tt = node.translation;
        glm::quat rr = node.rotation;
        Vector3 ss = node.scale;
        if (total > 0.0f) {
            const glm::vec4 rest(rr.x, rr.y, rr.z, rr.w);
            // Clips that leave this part alone count as its rest value, and dividing by the total
            // lets weights sum to something other than 1. With weights 1 and 3, where just the
            // first clip moves x from 0 to 4, x becomes (4 * 1 + 0 * 3) / 4 = 1.
            tt = (t[i] + node.translation * (total - got[i].x)) / total;
            ss = (s[i] + node.scale * (total - got[i].z)) / total;
            glm::vec4 q = r[i] + (glm::dot(rest, r[i]) < 0.0f ? -rest : rest) * (total - got[i].y);
            // Normalising stands in for the division by the total. A sum close to zero has no
            // direction to normalise, so the node then keeps its rest rotation.
            if (glm::length(q) > 1e-6f) {
                q = glm::normalize(q);
                rr = glm::quat(q.w, q.x, q.y, q.z);
            }
        }
        const Matrix4 local = LocalMatrix(node, tt, rr, ss);
        world[i] = node.parent < 0 ? local : world[static_cast<std::size_t>(node.parent)] * local;
    }
    std::vector<Matrix4> joint(joints_.size());
    for (std::size_t j = 0; j < joints_.size(); ++j) {
        // Worked out once per joint so that the vertex loop only has to blend finished matrices.
        joint[j] = world[static_cast<std::size_t>(joints_[j])] * inverseBind_[j];
    }
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
        const ModelVertex& rest = mesh.vertices[v];
        // A mesh without a skin was already placed by its node's rest pose at load time, so it is
        // copied as it is and clips do not move it.
        if (!mesh.skinned() || joint.empty()) {
            out[v] = rest;
            continue;
        }
        Matrix4 m(0.0f);
        const Vector4& w = mesh.weights[v];
        const glm::u16vec4& jn = mesh.joints[v];
        for (int k = 0; k < 4; ++k) {
            // Slots with zero weight are skipped, so a vertex tied to one joint costs one matrix
            // rather than four.
            if (w[k] > 0.0f) m += joint[jn[k]] * w[k];
        }
        const Vector3 p = Vector3(m * Vector4(Mirror(rest.position), 1.0f));
        const Vector3 nn = glm::normalize(glm::mat3(m) * Mirror(rest.normal));
        out[v] = {Mirror(p), Mirror(nn), rest.color};
    }
}

}  // namespace engine
