#pragma once
// Billboard: a round coloured marker that floats above its object and always faces the
// camera, such as the indicator over Granny while she chases. It bobs gently so it catches
// the eye. Drawn by the renderer; no GL here.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Billboard final : public Component {
public:
    Vector4 color{1.0f, 0.35f, 0.3f, 1.0f};
    Vector3 offset{0.0f, 2.1f, 0.0f};  // from the object's position, world metres
    float size = 0.4f;                 // metres across
    float bob = 0.06f;                 // metres up and down, about once a second
    bool visible = true;
};

}  // namespace engine
