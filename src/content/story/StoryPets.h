#pragma once
// Story Granny and the family dog in the house: their bodies on the navigation mesh, their
// loops, Granny's detection zone, her look-around, and the cutscenes of a capture: a camera
// on Granny and the caught pet, her scolding and the pet's punishment in captions.

#include <string>
#include <vector>

#include "content/HouseLayout.h"
#include "platform/core/Engine.h"

class DogMovement;
class StoryGranny;
class HidingBox;

namespace content::story {

// A line of a cutscene's captions, in seconds from its start.
struct PetSceneLine {
    float start;
    float end;
    const char* text;
};

// A cutscene of `seconds` filming Granny and a pet, with captions. Its own stand-ins for Granny
// (scolding, turned to the pet) and for the dog take their places as it starts, while the live
// ones, not drawn meanwhile, go on as they were. `shownDuring` (optional) is shown only while it
// plays: the cat's own body, which its first-person eye never draws. It starts inactive;
// activating it plays it.
engine::SceneObject& BuildPetScene(engine::Scene& scene, const std::string& name, float seconds,
                                   StoryGranny& granny, engine::Transform& pet,
                                   const std::vector<PetSceneLine>& lines,
                                   engine::SceneObject* shownDuring = nullptr);

// The cat's body as the cutscenes film it, on `cat`; hidden at first.
engine::SceneObject& BuildCatFigure(engine::Scene& scene, engine::SceneObject& cat);

// Builds the dog at the "dog" start walking the "dog" patrol.
DogMovement& BuildDog(engine::Scene& scene, const HouseLayout& layout);

// Builds Granny at the "granny" start walking the "granny" patrol, with the capture cutscenes
// of the cat (with `catBody` shown while they play) and of `dog`. The scene's navigation mesh
// must be baked first.
StoryGranny& BuildStoryGranny(engine::Scene& scene, const HouseLayout& layout,
                              const std::vector<engine::Ref<HidingBox>>& hidingBoxes,
                              engine::Transform& cat, engine::Transform& dog,
                              engine::SceneObject* catBody);

}  // namespace content::story
