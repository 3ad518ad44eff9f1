#pragma once
// Where the renderer's view and sky come from: the camera that should be seen through, and
// the sky material and environment lighting of the application settings. Private to the
// renderer.

#include <cstdint>
#include <optional>

#include "platform/render/CharacterFigure.h"
#include "platform/render/Renderer.h"

namespace engine {

// Fills `view` from the active camera; false (and `view` untouched) when there is none.
bool FindActiveView(RenderView& view);

// The sky to draw and the sky the ambient light was last worked out from. The ambient only
// follows the sky when the environment is refreshed (`environmentVersion` changes), as a
// changed sky material alone does not relight the scene. False without application settings.
struct SkySource {
    SkyLook drawn;
    SkyLook lighting;
    std::uint64_t environmentVersion = 0;
    bool lightingKnown = false;
};
bool ReadSky(SkySource& source);

// The pose `figure` shows: its Animator's state when it follows one, else its own pose.
FigurePose PoseOf(const CharacterFigure& figure);

// How fast `figure` moves, in metres a second, from its Animator's "Walk" float (what the
// walkers set from their navigation agents); none when there is no such parameter.
std::optional<float> SpeedOf(const CharacterFigure& figure);

}  // namespace engine
