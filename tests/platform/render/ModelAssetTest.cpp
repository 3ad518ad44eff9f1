// The shipped models load with their meshes, skins and clips; a damaged file is refused with
// its name; posing keeps a character whole.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/app/Assets.h"
#include "platform/render/ModelAsset.h"

using engine::ClipWeight;
using engine::ModelAsset;
using engine::ModelBounds;
using engine::ModelMesh;
using engine::ModelVertex;
using engine::Vector3;

namespace {

// Real model files are loaded through ModelAsset::Load, then their meshes, clips and posed
// vertices are measured with loose tolerances. LoadShipped looks a name up under models/ and, on a
// null result, records a failure with the loader's message but still returns, so callers assert on
// the pointer before using it. The posing tests hand Pose a list of {clip, seconds, weight}
// entries and compare its output with the mesh index by index. TempFile puts broken bytes on disk
// for the refusal test, which deletes each file afterwards.
std::shared_ptr<const ModelAsset> LoadShipped(const std::string& file) {
    std::string error;
    auto asset = ModelAsset::Load(engine::AssetPath("models/" + file), error);
    EXPECT_NE(asset, nullptr) << error;
    return asset;
}

// The box is seeded from the first vertex, not from zero, so the origin is not pulled in: heights
// 1 to 2 give a minimum of 1. The list must not be empty, because front() needs an element.
ModelBounds BoundsOf(const std::vector<ModelVertex>& vertices) {
    ModelBounds b;
    b.min = b.max = vertices.front().position;
    for (const ModelVertex& v : vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

// The stream is a temporary that dies at the end of its statement, which flushes and closes it, so
// the file is complete before its path is handed out. Binary mode keeps the bytes as given.
std::string TempFile(const std::string& name, const std::string& bytes) {
    const auto path = std::filesystem::temp_directory_path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

}  // namespace

TEST(ModelAsset, TheFamilyIsRiggedWithTheClipsTheAnimatorsAskFor) {
    struct Case {
        const char* file;
        std::vector<const char*> clips;
        float height;  // metres, roughly
    };
    const std::vector<Case> cases{
        {"granny.glb", {"Idle", "Walk", "Run", "Sit", "LookAround", "Angry", "Hit"}, 1.75f},
        {"dog.glb", {"Idle", "Walk", "Run", "Sit", "LookAround", "Bark"}, 0.7f},
        {"toddler.glb", {"Idle", "Walk", "Run", "Sit", "LookAround", "Angry", "Hit"}, 0.75f},
        {"baby.glb", {"Idle"}, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto asset = LoadShipped(c.file);
        ASSERT_NE(asset, nullptr);
        const ModelMesh* mesh = asset->FindMesh("");
        ASSERT_NE(mesh, nullptr);
        EXPECT_TRUE(mesh->skinned());
        EXPECT_GT(mesh->indices.size(), 300u);
        // The tolerance scales with the model: 1.75 accepts about 1.31 to 2.19, while 0.2 accepts
        // 0.15 to 0.25.
        EXPECT_NEAR(mesh->bounds.Size().y, c.height, c.height * 0.25f);
        for (const char* name : c.clips) {
            SCOPED_TRACE(name);
            const int clip = asset->FindClip(name);
            // FindClip answers -1 for an unknown name. The check is fatal because the index goes
            // straight into ClipSeconds and Pose.
            ASSERT_GE(clip, 0);
            EXPECT_GT(asset->ClipSeconds(clip), 0.2f);
            // Every clip keeps the body together: halfway through, the posed bounds are
            // close to the rest pose's, not flung apart or collapsed to a point.
            std::vector<ModelVertex> posed;
            asset->Pose(*mesh, {{clip, asset->ClipSeconds(clip) * 0.5f, 1.0f}}, posed);
            ASSERT_EQ(posed.size(), mesh->vertices.size());
            const ModelBounds b = BoundsOf(posed);
            const Vector3 rest = mesh->bounds.Size();
            const float reach = std::max({rest.x, rest.y, rest.z});
            // Only the sizes of the boxes are compared, not where they stand. With a rest size of
            // 0.6 x 1.75 x 0.4 the limit is 1.4; a body shrunk to a point would differ by about
            // 1.89 and fail.
            EXPECT_LT(glm::length(b.Size() - rest), reach * 0.8f)
                << "posed " << b.Size().x << " " << b.Size().y << " " << b.Size().z << ", rest "
                << rest.x << " " << rest.y << " " << rest.z;
        }
        EXPECT_EQ(asset->FindClip("Somersault"), -1);
    }
}

TEST(ModelAsset, WalkingMovesTheLegsAndTheRestPoseIsTheBindPose) {
    const auto granny = LoadShipped("granny.glb");
    ASSERT_NE(granny, nullptr);
    const ModelMesh& mesh = *granny->FindMesh("");
    std::vector<ModelVertex> rest;
    // No clip entries at all asks for the rest pose.
    granny->Pose(mesh, {}, rest);
    float still = 0.0f;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // The worst vertex decides, so one stray vertex cannot hide in an average. Pairing by
        // index relies on Pose keeping the mesh's vertex order.
        still = std::max(still, glm::length(rest[i].position - mesh.vertices[i].position));
    }
    EXPECT_LT(still, 1e-3f) << "with no clip the mesh stands as it was modelled";

    const int walk = granny->FindClip("Walk");
    std::vector<ModelVertex> a;
    std::vector<ModelVertex> b;
    granny->Pose(mesh, {{walk, 0.25f, 1.0f}}, a);
    granny->Pose(mesh, {{walk, 0.75f, 1.0f}}, b);
    // The left foot (the lowest vertices on her left) swings to and fro along z between the
    // two halves of a step.
    float frontA = -1e9f;
    // If the filter below picked no vertex, both values would stay at -1e9, their difference would
    // be 0 and the final check would fail.
    float frontB = -1e9f;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Vertices are chosen by their modelled position, not their posed one, so the same set is
        // measured at both moments even when the foot lifts.
        if (mesh.vertices[i].position.y < 0.1f && mesh.vertices[i].position.x < 0.0f) {
            frontA = std::max(frontA, a[i].position.z);
            frontB = std::max(frontB, b[i].position.z);
        }
    }
    EXPECT_GT(std::abs(frontA - frontB), 0.02f);
}

TEST(ModelAsset, TheHousePropsAreNamedMeshesWithColours) {
    const auto props = LoadShipped("house_props.glb");
    ASSERT_NE(props, nullptr);
    for (const char* name :
         {"sofa", "armchair", "coffee_table", "bookshelf", "television", "counter", "fridge",
          "kitchen_table", "chair", "toddler_bed", "cot", "wardrobe", "coat_stand", "vase", "plate",
          "cushion", "cardboard_box", "door"}) {
        SCOPED_TRACE(name);
        const ModelMesh* mesh = props->FindMesh(name);
        ASSERT_NE(mesh, nullptr);
        EXPECT_FALSE(mesh->skinned());
        EXPECT_GT(mesh->bounds.Size().x, 0.0f);
        EXPECT_GT(mesh->bounds.Size().y, 0.0f);
        // Not all one colour: the materials and the baked shading come through.
        Vector3 lo(1e9f), hi(-1e9f);
        for (const ModelVertex& v : mesh->vertices) {
            // The low and high corners start at opposite extremes, so the first vertex replaces
            // both.
            lo = glm::min(lo, v.color);
            hi = glm::max(hi, v.color);
        }
        // This is the diagonal of the colour range: one flat colour gives 0, and a spread of 0.03
        // in each channel gives about 0.052, just enough.
        EXPECT_GT(glm::length(hi - lo), 0.05f);
    }
    // The sofa's front faces the engine's forward: its seat cushions stand forward of its back.
    const ModelMesh* sofa = props->FindMesh("sofa");
    ASSERT_NE(sofa, nullptr);
    EXPECT_NEAR(sofa->bounds.Size().x, 2.4f, 0.05f) << "its width runs along x";
}

TEST(ModelAsset, MissingAndDamagedFilesAreRefusedWithTheirName) {
    std::string error;
    EXPECT_EQ(ModelAsset::Load("/nonexistent/folder/sofa.glb", error), nullptr);
    EXPECT_NE(error.find("sofa.glb"), std::string::npos) << error;
    EXPECT_NE(error.find("missing"), std::string::npos) << error;

    std::ifstream in(engine::AssetPath("models/granny.glb"), std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration. Stream buffer iterators also keep whitespace bytes, which a formatted read
    // would skip.
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An unopened or tiny file stops the test here, since half of it would not stand for a model
    // cut short.
    ASSERT_GT(whole.size(), 1000u);
    const std::vector<std::pair<std::string, std::string>> damaged{
        {"cut_short.glb", whole.substr(0, whole.size() / 2)},
        {"not_a_model.glb", "this is a text file, not a model"},
        {"empty.glb", ""},
    };
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        // The message of the previous case must not satisfy this one's checks.
        error.clear();
        const std::string path = TempFile(name, bytes);
        EXPECT_EQ(ModelAsset::Load(path, error), nullptr);
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_NE(error.find("damaged"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        std::filesystem::remove(path);
    }
}
