#include "content/TornRemains.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"

using namespace engine;

namespace {

constexpr float kFound = 0.01f;  // metres: the torn object stands exactly where we were spawned
constexpr float kHung = 0.05f;   // metres of air under an object that hung rather than lay
constexpr float kSquash = 0.4f;  // of its height, what lies flat where it lay
constexpr float kHeapHeight = 0.1f;
constexpr float kHeapSide = 0.35f;  // metres: the narrowest side of a heap
constexpr float kShade = 0.88f;     // the torn cloth shows its darker inside
constexpr float kTurn = 14.0f;      // degrees the remains lie turned from the object
constexpr float kRecheck = 1.0f;    // seconds between looks for a whole one put back

// The height of the surface under `from`, other than `torn` itself and what moves or only
// triggers; the floor's height when there is none.
float SurfaceBelow(const Vector3& from, const SceneObject& torn) {
    for (const RaycastHit& hit :
         Physics::RaycastAll(from, -kUp, 50.0f, kDefaultRaycastLayers, QueryTriggers::Ignore)) {
        if (hit.collider == nullptr || &hit.collider->sceneObject() == &torn) continue;
        if (hit.rigidbody != nullptr) continue;
        return hit.point.y;
    }
    return 0.0f;
}

}  // namespace

bool TornRemains::PutBack() const {
    for (SceneObject* candidate : FindGameObjectsWithTag(tearTag)) {
        if (Distance(candidate->transform().position(), spot_) < kFound) return true;
    }
    return false;
}

void TornRemains::Awake() {
    const Vector3 at = transform().position();
    spot_ = at;
    SceneObject* torn = nullptr;
    for (SceneObject* candidate : FindGameObjectsWithTag(tearTag)) {
        if (Distance(candidate->transform().position(), at) < kFound) torn = candidate;
    }
    if (torn == nullptr) return;
    const auto* model = torn->GetComponent<ModelRenderer>();
    const auto* shape = torn->GetComponent<MeshRenderer>();
    if (model == nullptr && shape == nullptr) return;
    Look look;
    look.name = "Torn " + torn->name();
    Vector3 size = shape != nullptr ? shape->size : Vector3(0.3f);
    if (model != nullptr) {
        look.model = model->model;
        look.mesh = model->mesh;
        look.modelYaw = model->yaw;
        look.colour = model->tint;
        if (model->fitBox) size = *model->fitBox;
    } else {
        look.shape = shape->shape;
        look.colour = shape->color;
    }
    if (const auto* box = torn->GetComponent<BoxCollider>()) size = box->size;

    // Where it lay, it is squashed flat on its own spot; where it hung, it fell in a heap.
    const float bottom = at.y - size.y / 2;
    const float surface = SurfaceBelow(at, *torn);
    const bool hung = bottom - surface > kHung;
    look.size = hung
                    ? Vector3(std::max(size.x, kHeapSide), kHeapHeight, std::max(size.z, kHeapSide))
                    : Vector3(size.x * 1.08f, size.y * kSquash, size.z * 1.08f);
    const float base = hung ? surface : std::max(surface, bottom);
    look.centre = {at.x, base + look.size.y / 2, at.z};
    look.rotation = torn->transform().rotation() * Euler(0.0f, kTurn, 0.0f);
    look_ = look;
    torn_ = Ref<SceneObject>(torn);
}

void TornRemains::Start() {
    if (look_) StartRoutine(LayDown());
}

Routine TornRemains::LayDown() {
    // The tear removes its object at the end of the frame it happened in.
    co_await NextFrame();
    if (torn_ || !look_) co_return;
    Build(*look_);
    while (!PutBack()) co_await WaitSeconds(kRecheck);
    Destroy(sceneObject());
}

void TornRemains::Build(const Look& look) {
    Scene& scene = sceneObject().scene();
    SceneObject& rag = scene.CreateObject(look.name, &transform());
    rag.transform().SetPositionAndRotation(look.centre, look.rotation);
    const Vector4 shade{kShade, kShade, kShade, 1.0f};
    if (!look.model.empty()) {
        auto& picture = rag.AddComponent<ModelRenderer>();
        picture.model = look.model;
        picture.mesh = look.mesh;
        picture.yaw = look.modelYaw;
        picture.fitBox = look.size;
        picture.tint = look.colour * shade;
    } else {
        rag.AddComponent<MeshRenderer>(look.shape, look.colour * shade).size = look.size;
    }
    // Tufts of stuffing poking out of the rip, over the top of the remains.
    const float top = look.centre.y + look.size.y / 2;
    for (int i = 0; i < tufts; ++i) {
        const float turn = static_cast<float>(i) * 2.39996f;  // the golden angle, radians
        const float reach = 0.35f * std::sqrt((static_cast<float>(i) + 0.5f) / tufts);
        const float across = 0.07f + 0.025f * static_cast<float>(i % 3);
        SceneObject& tuft = scene.CreateObject("Stuffing", &rag.transform());
        tuft.transform().SetPosition({look.centre.x + reach * look.size.x * std::cos(turn),
                                      top + across * 0.2f,
                                      look.centre.z + reach * look.size.z * std::sin(turn)});
        auto& picture = tuft.AddComponent<MeshRenderer>(MeshShape::Sphere, stuffing);
        picture.size = {across, across * 0.7f, across};
        picture.castsShadow = false;
    }
    remains_ = Ref<SceneObject>(&rag);
}
