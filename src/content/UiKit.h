#pragma once
// Small builders for the game's screens: canvases scaled from a 1920 x 1080 phone screen in
// landscape, panels, labels and buttons in one palette. Positions and sizes are in canvas
// units (origin bottom-left, y up); anchors are fractions of the parent.

#include <string>
#include <utility>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

class CutsceneFade;

namespace content::ui {

namespace palette {
inline constexpr engine::Color Night{0.09f, 0.08f, 0.14f, 1.0f};
inline constexpr engine::Color Dim{0.0f, 0.0f, 0.0f, 0.72f};
inline constexpr engine::Color Cream{0.99f, 0.95f, 0.86f, 1.0f};
inline constexpr engine::Color Ink{0.16f, 0.12f, 0.10f, 1.0f};
inline constexpr engine::Color Marmalade{0.96f, 0.55f, 0.16f, 1.0f};  // the cat's fur
inline constexpr engine::Color Mint{0.30f, 0.75f, 0.52f, 1.0f};
inline constexpr engine::Color Plum{0.36f, 0.22f, 0.47f, 1.0f};
inline constexpr engine::Color Slate{0.25f, 0.27f, 0.33f, 1.0f};
inline constexpr engine::Color White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Color Black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr engine::Color Link{0.22f, 0.45f, 0.85f, 1.0f};
}  // namespace palette

// A root canvas that scales with the screen, drawn above canvases of lower `sortOrder`.
engine::SceneObject& MakeCanvas(engine::Scene& scene, const std::string& name, int sortOrder);

// The curtain that fades the picture to black at the cuts into and out of cutscenes (see
// CutsceneFade): over the 3D view and under every canvas. It never takes a press.
CutsceneFade& MakeCutsceneFade(engine::Scene& scene);

// An element of `size` centred at `centre` (a fraction of the parent) moved by `offset`.
engine::RectTransform& Place(engine::SceneObject& object, engine::Vector2 centre,
                             engine::Vector2 size, engine::Vector2 offset = engine::Vector2(0.0f));

// A plain rectangle that fills its parent, drawn on under a banner's strip.
engine::Image& MakeBackdrop(engine::Scene& scene, engine::SceneObject& parent,
                            const std::string& name, engine::Color color);
engine::Image& MakeImage(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                         engine::Color color, engine::Vector2 centre, engine::Vector2 size,
                         engine::Vector2 offset = engine::Vector2(0.0f));
// A picture of the assets' "pictures" folder ("cat_face.png") that does not catch presses,
// its corners rounded like a card's when `rounded`.
engine::Image& MakePicture(engine::Scene& scene, engine::SceneObject& parent,
                           const std::string& name, const std::string& file, engine::Vector2 centre,
                           engine::Vector2 size, engine::Vector2 offset = engine::Vector2(0.0f),
                           bool rounded = false);
// A label that does not catch presses.
engine::Text& MakeText(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                       const std::string& text, int fontSize, engine::Color color,
                       engine::Vector2 centre, engine::Vector2 size,
                       engine::Vector2 offset = engine::Vector2(0.0f));
// A coloured button with a centred caption.
engine::Button& MakeButton(engine::Scene& scene, engine::SceneObject& parent,
                           const std::string& name, const std::string& caption, engine::Color color,
                           engine::Vector2 centre, engine::Vector2 size,
                           engine::Vector2 offset = engine::Vector2(0.0f), int fontSize = 44);
// A labelled on/off toggle with a check mark.
engine::Toggle& MakeToggle(engine::Scene& scene, engine::SceneObject& parent,
                           const std::string& name, const std::string& caption,
                           engine::Vector2 centre, engine::Vector2 offset);
// A labelled horizontal slider with a fill and a handle.
engine::Slider& MakeSlider(engine::Scene& scene, engine::SceneObject& parent,
                           const std::string& name, const std::string& caption,
                           engine::Vector2 centre, engine::Vector2 offset);

// The right thumb's controls stand on one fixed grid counted from the lower-right corner of
// the screen (columns leftwards, rows upwards), every cell the same size, so no two controls
// ever overlap at any window size. Controls that are never shown together (Hide and Come
// out) may share a cell.
struct ThumbSlot {
    int column = 0;
    int row = 0;
};
inline constexpr engine::Vector2 kThumbCell{190.0f, 150.0f};    // a control's size
inline constexpr engine::Vector2 kThumbPitch{220.0f, 180.0f};   // from cell to cell
inline constexpr engine::Vector2 kThumbMargin{130.0f, 120.0f};  // corner to the first centre
namespace thumb {
inline constexpr ThumbSlot Jump{0, 0};
inline constexpr ThumbSlot PickUp{1, 0};
inline constexpr ThumbSlot Tear{0, 1};
inline constexpr ThumbSlot Door{1, 1};
inline constexpr ThumbSlot Hide{0, 2};  // and Come out
inline constexpr ThumbSlot Meow{1, 2};  // mischief mode's
// The story's errand buttons, one at a time, in the story's free cell of the meow (the
// bottom middle of the screen belongs to the banner).
inline constexpr ThumbSlot Errand{1, 2};
}  // namespace thumb

// Puts `object` into `slot` of the thumb grid (its parent fills the screen).
engine::RectTransform& PlaceInThumbSlot(engine::SceneObject& object, ThumbSlot slot);
// A button in a cell of the thumb grid, its caption over a small badge with its key ("E").
engine::Button& MakeThumbButton(engine::Scene& scene, engine::SceneObject& parent,
                                const std::string& name, const std::string& caption,
                                const std::string& key, engine::Color color, ThumbSlot slot,
                                int fontSize = 38);
// The key badge along the bottom of a control, "[E]", below its caption (the first label).
engine::Text& AddKeyBadge(engine::Scene& scene, engine::SceneObject& control,
                          const std::string& key);

// The objective card a mode shows when the cat first gets control: a cream card of
// `cardSize` centred on `parent` with a title, the goal in `goalFontSize` inside `goalSize`,
// and a "Let's go" button. Its parts are named `prefix` + "ObjectivePanel", "ObjectiveTitle",
// "ObjectiveText" and "ObjectiveOk".
struct ObjectiveCard {
    engine::SceneObject* panel;
    engine::Button* ok;
};
ObjectiveCard MakeObjectiveCard(engine::Scene& scene, engine::SceneObject& parent,
                                const std::string& prefix, engine::Vector2 cardSize,
                                const std::string& title, const std::string& goal, int goalFontSize,
                                engine::Vector2 goalSize);

// Calls `action` on `target` when `button` is pressed, while `target` lives; `name` names the
// listener.
template <class T>
void Bind(engine::Button& button, T& target, void (T::*action)(), std::string name) {
    engine::Ref<T> ref(&target);
    button.onClick.AddListener(
        [ref, action] {
            if (ref) (ref.get()->*action)();
        },
        std::move(name));
}

}  // namespace content::ui
