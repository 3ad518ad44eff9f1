#pragma once
// Fades the picture out and back in where it cuts into or out of a cutscene, instead of
// jumping from one view to the other. It only watches: nothing waits for it. When the view
// changes camera (a cutscene starts, ends or is skipped, or one shot follows another) the
// curtain covers the picture and lifts over `seconds`; over the last `seconds` of a playing
// cutscene that will end by itself, it falls, so the cut at the end happens in the dark.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Camera;
class Image;
}  // namespace engine

class CutsceneFade : public engine::Behaviour {
public:
    engine::Ref<engine::Image> curtain;  // a full-screen image over the view; shown while fading
    float seconds = 0.35f;               // of each half of a fade (game time)

    // 0: the picture is clear, 1: covered. Worked out in the late tick, after this frame's
    // cutscenes have started, advanced or stopped.
    float amount() const { return amount_; }

    void LateUpdate() override;

private:
    engine::Ref<engine::Camera> shown_;  // the camera the last frame was drawn from
    bool watching_ = false;              // false until the first frame's camera is known
    float sinceCut_ = 1e6f;              // seconds since the view last changed camera
    float amount_ = 0.0f;
};
