/*
 * Turns a figure's build, colours, height and pose into something drawable, by two separate paths.
 * Parts assembles a list of capsules and spheres posed by formulas, while ModelClips picks
 * weighted animation clips for a rigged model. Both are computed afresh from their inputs on each
 * call and no animation state is kept between frames, so the time passed in is what makes a figure
 * move. The primitive shapes face +z with their feet near y = 0, in the figure's own space.
 */
#include "platform/render/CharacterFigure.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/ModelAsset.h"
#include "platform/render/ViewSource.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

Matrix4 Translate(const Vector3& v) {
    return glm::translate(Matrix4(1.0f), v);
}
Matrix4 Rotate(float degrees, const Vector3& axis) {
    return glm::rotate(Matrix4(1.0f), degrees * kDeg2Rad, axis);
}

// A limb hanging from `joint`: swung forward (towards +z) by `forward` degrees, out to the
// side (towards +x) by `out` degrees. Built from a capsule `length` long and `radius` thick.
Matrix4 Limb(const Vector3& joint, float length, float radius, float forward, float out) {
    // Read right to left: the capsule is sized, lowered by half its length so its top end sits at
    // the origin, swung forward, tipped outwards, then moved to the joint. Lowering it after the
    // rotations would swing it about its middle instead. Half the length as y scale fits a capsule
    // mesh 2 units tall and 1 wide: a 0.82 leg is scaled to 0.41 and reaches 0.82 below the joint.
    return Translate(joint) * Rotate(out, kForward) * Rotate(-forward, kRight) *
           Translate({0.0f, -length * 0.5f, 0.0f}) *
           glm::scale(Matrix4(1.0f), {radius * 2.0f, length * 0.5f, radius * 2.0f});
}

// For a sphere these are true diameters. For a capsule the y value is half the height, as in Limb,
// so the person's body with y 0.31 is 0.62 tall.
Matrix4 Blob(const Vector3& centre, const Vector3& diameters) {
    return Translate(centre) * glm::scale(Matrix4(1.0f), diameters);
}

// The defaults are a person standing still, so a pose sets only what differs from that.
struct PersonPose {
    float pelvisY = 0.85f;
    float lean = 0.0f;  // upper body, degrees forward about the hips
    float bob = 0.0f;   // metres
    float headYaw = 0.0f;
    float legL = 0.0f, legR = 0.0f;  // forward swing, degrees
    float armL = 0.0f, armR = 0.0f;
    float armOut = 10.0f;
};

PersonPose PosePerson(FigurePose pose, float t) {
    PersonPose p;
    // A slow sway that the other poses keep; only Walk replaces it.
    p.bob = 0.01f * std::sin(t * 2.0f);
    switch (pose) {
        case FigurePose::Idle:
            break;
        case FigurePose::Walk: {
            const float s = std::sin(t * 2.0f * kPi * 1.4f);
            p.legL = 28.0f * s;
            p.legR = -28.0f * s;
            p.armL = -22.0f * s;
            p.armR = 22.0f * s;
            // The absolute value lifts the body twice per stride, once for each leg's swing.
            p.bob = 0.03f * std::abs(s);
            break;
        }
        case FigurePose::Sit:
            p.pelvisY = 0.48f;
            p.legL = p.legR = 82.0f;
            p.armL = p.armR = 40.0f;
            p.lean = -8.0f;
            break;
        case FigurePose::LookAround:
            p.headYaw = 55.0f * std::sin(t * 2.2f);
            p.armOut = 18.0f;
            break;
        case FigurePose::Angry: {
            const float shake = 12.0f * std::sin(t * 18.0f);
            // The shake has opposite signs, so the raised arms move against each other between 153
            // and 177 degrees.
            p.armL = 165.0f + shake;
            p.armR = 165.0f - shake;
            p.armOut = 22.0f;
            p.lean = 8.0f;
            break;
        }
        case FigurePose::Hit:
            p.armR = 110.0f + 60.0f * std::sin(t * 9.0f);
            p.armL = 20.0f;
            p.lean = 15.0f;
            break;
    }
    return p;
}

void BuildPerson(const CharacterFigure& f, FigurePose pose, float t, float k,
                 std::vector<FigurePart>& out) {
    const PersonPose p = PosePerson(pose, t);
    const Matrix4 root = glm::scale(Matrix4(1.0f), Vector3(k));
    const float hip = p.pelvisY + p.bob;
    // Upper body parts are placed as if the hips were at 0.85. This moves that point to the
    // origin, leans about it, then lifts it to the current hip height. When sitting, hips at 0.48
    // bring the head's centre from 1.57 to about 1.2. The legs use root alone, so leaning never
    // tilts them.
    const Matrix4 upper = root * Translate({0.0f, hip, 0.0f}) * Rotate(p.lean, kRight) *
                          Translate({0.0f, -0.85f, 0.0f});
    out.push_back({"legLeft", MeshShape::Capsule,
                   root * Limb({-0.1f, hip, 0}, 0.82f, 0.075f, p.legL, -2.0f), f.limbColor});
    out.push_back({"legRight", MeshShape::Capsule,
                   root * Limb({0.1f, hip, 0}, 0.82f, 0.075f, p.legR, 2.0f), f.limbColor});
    out.push_back({"body", MeshShape::Capsule,
                   upper * Blob({0.0f, 1.11f, 0.0f}, {0.44f, 0.31f, 0.36f}), f.bodyColor});
    // The left side negates armOut, so a positive value spreads both arms away from the body.
    out.push_back({"armLeft", MeshShape::Capsule,
                   upper * Limb({-0.27f, 1.36f, 0}, 0.62f, 0.06f, p.armL, -p.armOut), f.bodyColor});
    out.push_back({"armRight", MeshShape::Capsule,
                   upper * Limb({0.27f, 1.36f, 0}, 0.62f, 0.06f, p.armR, p.armOut), f.bodyColor});
    // Hair, bun and eyes are placed relative to this matrix, so they turn with the head.
    const Matrix4 head = upper * Translate({0.0f, 1.57f, 0.0f}) * Rotate(p.headYaw, kUp);
    out.push_back({"head", MeshShape::Sphere, head * Blob({0, 0, 0}, Vector3(0.3f)), f.skinColor});
    out.push_back({"hair", MeshShape::Sphere,
                   head * Blob({0, 0.07f, -0.05f}, {0.31f, 0.22f, 0.27f}), f.hairColor});
    out.push_back(
        {"bun", MeshShape::Sphere, head * Blob({0, 0.13f, -0.11f}, Vector3(0.14f)), f.hairColor});
    const Vector4 eye{0.15f, 0.12f, 0.15f, 1.0f};
    out.push_back(
        {"eye", MeshShape::Sphere, head * Blob({-0.06f, 0.02f, 0.135f}, Vector3(0.04f)), eye});
    out.push_back(
        {"eye", MeshShape::Sphere, head * Blob({0.06f, 0.02f, 0.135f}, Vector3(0.04f)), eye});
}

void BuildFourLegged(const CharacterFigure& f, FigurePose pose, float t, float k,
                     std::vector<FigurePart>& out) {
    float legFront = 0.0f, legBack = 0.0f, rearDrop = 0.0f, headYaw = 0.0f, hop = 0.0f;
    switch (pose) {
        case FigurePose::Idle:
            break;
        case FigurePose::Walk:
            legFront = 25.0f * std::sin(t * 2.0f * kPi * 1.8f);
            legBack = -legFront;
            break;
        case FigurePose::Sit:
            rearDrop = 0.18f;
            legBack = 70.0f;
            break;
        case FigurePose::LookAround:
            headYaw = 50.0f * std::sin(t * 2.2f);
            break;
        case FigurePose::Angry:
        case FigurePose::Hit:
            hop = 0.06f * std::abs(std::sin(t * 10.0f));
            legFront = -20.0f;
            break;
    }
    // The hop is applied under the scale, so it lifts the legs too and grows with the figure.
    const Matrix4 root = glm::scale(Matrix4(1.0f), Vector3(k)) * Translate({0.0f, hop, 0.0f});
    // Body along z, its back end lowered when sitting.
    const float tilt = std::atan2(rearDrop, 0.5f) * kRad2Deg;
    // The middle drops by half of what the rear drops, and the tilt raises the front. Sitting with
    // a drop of 0.18 gives a centre at 0.36 and a tilt of about 20 degrees.
    const Matrix4 body =
        root * Translate({0.0f, 0.45f - rearDrop * 0.5f, 0.0f}) * Rotate(-tilt, kRight);
    // The quarter turn lays the upright capsule along z.
    out.push_back({"body", MeshShape::Capsule,
                   body * Rotate(90.0f, kRight) * Blob({0, 0, 0}, {0.3f, 0.3f, 0.28f}),
                   f.bodyColor});
    for (float side : {-1.0f, 1.0f}) {
        out.push_back({"legFront", MeshShape::Capsule,
                       root * Limb({0.09f * side, 0.42f, 0.22f}, 0.42f, 0.05f, legFront, 0.0f),
                       f.limbColor});
        // The legs hang from root, not from the tilted body, so the rear joints must be lowered by
        // rearDrop themselves. Part names repeat for left and right, so a name does not identify a
        // single part.
        out.push_back(
            {"legBack", MeshShape::Capsule,
             root * Limb({0.09f * side, 0.42f - rearDrop, -0.22f}, 0.42f, 0.05f, legBack, 0.0f),
             f.limbColor});
    }
    const Matrix4 head = body * Translate({0.0f, 0.17f, 0.36f}) * Rotate(headYaw, kUp);
    out.push_back({"head", MeshShape::Sphere, head * Blob({0, 0, 0}, Vector3(0.26f)), f.bodyColor});
    out.push_back({"snout", MeshShape::Sphere,
                   head * Blob({0, -0.04f, 0.13f}, {0.13f, 0.1f, 0.14f}), f.skinColor});
    for (float side : {-1.0f, 1.0f}) {
        // The tilt turns about the head's centre, so it also moves the ears inwards: x goes from
        // 0.08 to about 0.03.
        out.push_back({"ear", MeshShape::Sphere,
                       head * Rotate(side * 20.0f, kForward) *
                           Blob({0.08f * side, 0.13f, -0.02f}, {0.07f, 0.12f, 0.05f}),
                       f.limbColor});
        out.push_back({"eye", MeshShape::Sphere,
                       head * Blob({0.055f * side, 0.04f, 0.115f}, Vector3(0.035f)),
                       Vector4{0.12f, 0.1f, 0.1f, 1.0f}});
    }
    const float wag = 25.0f * std::sin(t * 6.0f);
    // The tail is pitched first, to point back and about 40 degrees down, and then wagged about
    // the body's up axis, which swings it sideways. The 0.12 offset keeps its base near the pivot.
    // It wags in every pose.
    out.push_back({"tail", MeshShape::Capsule,
                   body * Translate({0.0f, 0.05f, -0.3f}) * Rotate(wag, kUp) *
                       Rotate(-130.0f, kRight) * Blob({0, 0.12f, 0}, {0.06f, 0.13f, 0.06f}),
                   f.limbColor});
}

}  // namespace

std::vector<FigurePart> CharacterFigure::Parts(FigurePose shown, float seconds) const {
    std::vector<FigurePart> out;
    if (build == FigureBuild::Person) {
        // The shapes are modelled for a height of 1.7 for a person and 0.75 for a four-legged
        // figure, so a person of height 0.85 is drawn at half scale.
        BuildPerson(*this, shown, seconds, height / 1.7f, out);
    } else {
        BuildFourLegged(*this, shown, seconds, height / 0.75f, out);
    }
    return out;
}

std::vector<ClipWeight> CharacterFigure::ModelClips(const ModelAsset& rigged, float seconds) const {
    const bool fourLegged = build == FigureBuild::FourLegged;
    const auto clip = [&](const char* name) { return rigged.FindClip(name); };
    std::vector<ClipWeight> blend;
    switch (PoseOf(*this)) {
        case FigurePose::Idle:
            blend.push_back({clip("Idle"), seconds, 1.0f});
            break;
        case FigurePose::Walk: {
            // Walking blends into running with speed; the stride keeps pace with the feet.
            const float speed = SpeedOf(*this).value_or(fourLegged ? 1.4f : 1.2f);
            // Pure walk up to 1.7, pure run from 3.0, and an even mix at 2.35.
            const float run = Clamp01((speed - 1.7f) / 1.3f);
            // One cycle covers 1.2 units of distance, or 1.0 on four legs, so 2.5 seconds at speed
            // 1.2 is 2.5 cycles and phase 0.5. The floor of 0.6 keeps the legs moving at very low
            // speeds.
            const float cycles = seconds * std::max(speed, 0.6f) / (fourLegged ? 1.0f : 1.2f);
            const float phase = cycles - std::floor(cycles);
            const int walk = clip("Walk");
            const int runClip = clip("Run");
            // Both clips are sampled at the same fraction of their own lengths, so their strides
            // stay in step while mixed. The two weights add up to 1.
            blend.push_back({walk, phase * rigged.ClipSeconds(walk), 1.0f - run});
            blend.push_back({runClip, phase * rigged.ClipSeconds(runClip), run});
            break;
        }
        case FigurePose::Sit:
            blend.push_back({clip("Sit"), seconds, 1.0f});
            break;
        case FigurePose::LookAround:
            blend.push_back({clip("LookAround"), seconds, 1.0f});
            break;
        case FigurePose::Angry:
            // A four-legged figure uses the same clip for Angry and Hit, just as BuildFourLegged
            // gives both the same hop.
            blend.push_back({clip(fourLegged ? "Bark" : "Angry"), seconds, 1.0f});
            break;
        case FigurePose::Hit:
            blend.push_back({clip(fourLegged ? "Bark" : "Hit"), seconds, 1.0f});
            break;
    }
    return blend;
}

}  // namespace engine
