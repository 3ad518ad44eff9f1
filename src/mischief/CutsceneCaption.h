#pragma once
// Shows the caption of its cutscene's director on a label, every frame the cutscene plays.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class PlayableDirector;
class Text;
}  // namespace engine

class CutsceneCaption : public engine::Behaviour {
public:
    engine::Ref<engine::PlayableDirector> director;
    engine::Ref<engine::Text> label;

    // Late tick: the director has advanced in this frame's tick.
    void LateUpdate() override;
};
