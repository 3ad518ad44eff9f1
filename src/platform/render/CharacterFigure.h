#pragma once
// CharacterFigure: a character drawn as a small articulated figure of built-in shapes, in a
// pose that reads from across the room: walking legs, a crouch for sitting, a turning head
// for looking around, raised arms for anger and a swinging arm for a hit. The figure stands
// on its object's origin and faces the object's forward (+z). No GL here: the renderer asks
// for the parts each frame.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Primitives.h"

namespace engine {

class ModelAsset;
struct ClipWeight;

enum class FigurePose { Idle, Walk, Sit, LookAround, Angry, Hit };
enum class FigureBuild { Person, FourLegged };

struct FigurePart {
    const char* name;  // "head", "armLeft", "legRight", "body"...
    MeshShape shape;
    Matrix4 local;  // unit shape to the figure's object space
    Vector4 color;
};

class CharacterFigure final : public Component {
public:
    FigureBuild build = FigureBuild::Person;
    FigurePose pose = FigurePose::Idle;  // shown when no Animator drives the figure
    // Take the pose from an Animator on this object or above it, when there is one.
    bool followAnimator = true;
    float height = 1.7f;  // metres from the feet to the top of the head (a person standing)
    Vector4 bodyColor{0.55f, 0.45f, 0.75f, 1.0f};
    Vector4 skinColor{0.98f, 0.82f, 0.70f, 1.0f};
    Vector4 limbColor{0.35f, 0.30f, 0.45f, 1.0f};
    Vector4 hairColor{0.92f, 0.92f, 0.95f, 1.0f};
    bool visible = true;
    // A rigged model (a file under the assets' models folder) drawn instead of the built-in
    // shapes, scaled to `height`, playing the clip of the pose; empty: the shapes.
    std::string model;

    // The parts of the figure in `shown` at `seconds` of animation time (walk cycles, head
    // turns).
    std::vector<FigurePart> Parts(FigurePose shown, float seconds) const;
    std::vector<FigurePart> Parts(float seconds) const { return Parts(pose, seconds); }
    // The clips of `rigged` (the loaded `model`) the figure plays at `seconds` of animation
    // time, with their weights: the clip of the pose it shows, walking blended into running
    // with speed. A four-legged figure barks where a person would be angry or hit.
    std::vector<ClipWeight> ModelClips(const ModelAsset& rigged, float seconds) const;
};

}  // namespace engine
