#pragma once
// Story Granny and the family dog in the house: their bodies on the navigation mesh, their
// loops, Granny's detection zone, her look-around and the two capture cutscenes.

#include <vector>

#include "content/HouseLayout.h"
#include "platform/core/Engine.h"

class DogMovement;
class StoryGranny;
class HidingBox;

namespace content::story {

// Builds Granny at the "granny" start walking the "granny" patrol, with her capture
// cutscenes. The scene's navigation mesh must be baked first.
StoryGranny& BuildStoryGranny(engine::Scene& scene, const HouseLayout& layout,
                              const std::vector<engine::Ref<HidingBox>>& hidingBoxes);

// Builds the dog at the "dog" start walking the "dog" patrol.
DogMovement& BuildDog(engine::Scene& scene, const HouseLayout& layout);

}  // namespace content::story
