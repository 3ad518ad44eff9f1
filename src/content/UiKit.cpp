/*
 * Builds the game's UI out of scene objects: canvases, images, text, buttons, toggles, sliders and
 * the cards and thumb controls made from them. The small builders feed the larger ones: Place sets
 * a rect, MakeImage and MakeText create an object and place it, and MakeButton, MakeToggle and
 * MakeSlider put a control on top of such images. Nothing is kept between calls; each builder
 * hands back a reference or pointer into the scene it was given. The controls come without
 * listeners, so a caller connects them afterwards.
 */
#include "content/UiKit.h"

#include "mischief/CutsceneFade.h"

namespace content::ui {

using engine::Vector2;

// Sizes and offsets passed to the builders are in units of the 1920 x 1080 reference set here, not
// in screen pixels. A canvas with a higher sortOrder is drawn over one with a lower.
engine::SceneObject& MakeCanvas(engine::Scene& scene, const std::string& name, int sortOrder) {
    engine::SceneObject& object = scene.CreateObject(name);
    object.AddComponent<engine::RectTransform>().StretchToParent();
    auto& canvas = object.AddComponent<engine::Canvas>();
    canvas.sortOrder = sortOrder;
    canvas.scaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
    canvas.referenceResolution = Vector2(1920.0f, 1080.0f);
    canvas.matchWidthOrHeight = 0.5f;
    return object;
}

namespace {
// Under every other canvas: the fade darkens the picture of the house, while the controls and
// captions drawn over it stay as they are, so nobody has to wait for it to pass.
constexpr int kCutsceneFadeOrder = -100;
}  // namespace

CutsceneFade& MakeCutsceneFade(engine::Scene& scene) {
    engine::SceneObject& canvas = MakeCanvas(scene, "CutsceneFadeCanvas", kCutsceneFadeOrder);
    auto& group = canvas.AddComponent<engine::CanvasGroup>();
    // The curtain covers the whole screen, so without these it could take presses meant for the
    // controls while the house is dark.
    group.interactable = false;
    group.blocksRaycasts = false;
    engine::Image& curtain = MakeBackdrop(scene, canvas, "CutsceneFadeCurtain", palette::Black);
    curtain.raycastTarget = false;
    // Past the canvas's edges too: the canvas leaves out a banner's strip, the picture does not.
    curtain.GetComponent<engine::RectTransform>()->sizeDelta = Vector2(4000.0f);
    // MakeBackdrop gives an opaque black image. It starts clear and disabled, so the house is
    // visible until a fade is wanted.
    curtain.color.a = 0.0f;
    curtain.SetEnabled(false);
    auto& fade = canvas.AddComponent<CutsceneFade>();
    fade.curtain = &curtain;
    return fade;
}

// Both anchors sit on one point of the parent and the pivot is the middle, so `size` is the exact
// size and `offset` runs from that point to the object's centre, with y pointing up. Centre (1,
// 1), size 200 x 90 and offset (-120, -60) leave 120 - 100 = 20 units free at the right edge and
// 60 - 45 = 15 at the top.
engine::RectTransform& Place(engine::SceneObject& object, Vector2 centre, Vector2 size,
                             Vector2 offset) {
    auto* rect = object.GetComponent<engine::RectTransform>();
    // An existing rect is reused, so an object can be placed again: Span, PlaceInThumbSlot and
    // MakeSlider all move objects that already have one.
    if (rect == nullptr) rect = &object.AddComponent<engine::RectTransform>();
    rect->anchorMin = centre;
    rect->anchorMax = centre;
    rect->pivot = Vector2(0.5f);
    rect->anchoredPosition = offset;
    rect->sizeDelta = size;
    return *rect;
}

// The image keeps its default raycastTarget, which is how a full-screen panel built on it holds
// back presses from what lies beneath. A backdrop that is only for show has to switch that off, as
// the cutscene curtain does.
engine::Image& MakeBackdrop(engine::Scene& scene, engine::SceneObject& parent,
                            const std::string& name, engine::Color color) {
    engine::SceneObject& object = scene.CreateObject(name, &parent.transform());
    object.AddComponent<engine::RectTransform>().StretchToParent();
    auto& image = object.AddComponent<engine::Image>();
    image.color = color;
    image.fillsBannerStrips = true;
    return image;
}

engine::Image& MakeImage(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                         engine::Color color, Vector2 centre, Vector2 size, Vector2 offset) {
    engine::SceneObject& object = scene.CreateObject(name, &parent.transform());
    Place(object, centre, size, offset);
    auto& image = object.AddComponent<engine::Image>();
    image.color = color;
    return image;
}

engine::Image& MakePicture(engine::Scene& scene, engine::SceneObject& parent,
                           const std::string& name, const std::string& file, Vector2 centre,
                           Vector2 size, Vector2 offset, bool rounded) {
    engine::Image& image = MakeImage(scene, parent, name, palette::White, centre, size, offset);
    image.picture = file;
    if (rounded) image.sprite = "Rounded";
    image.raycastTarget = false;
    return image;
}

engine::Text& MakeText(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                       const std::string& text, int fontSize, engine::Color color, Vector2 centre,
                       Vector2 size, Vector2 offset) {
    engine::SceneObject& object = scene.CreateObject(name, &parent.transform());
    Place(object, centre, size, offset);
    auto& label = object.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = engine::TextAlignment::MiddleCenter;
    // A caption lies over its button's face; as a raycast target it would catch the press in place
    // of the button.
    label.raycastTarget = false;
    return label;
}

engine::Button& MakeButton(engine::Scene& scene, engine::SceneObject& parent,
                           const std::string& name, const std::string& caption, engine::Color color,
                           Vector2 centre, Vector2 size, Vector2 offset, int fontSize) {
    engine::Image& face = MakeImage(scene, parent, name, color, centre, size, offset);
    auto& button = face.sceneObject().AddComponent<engine::Button>();
    button.targetGraphic = engine::Ref<engine::Graphic>(&face);
    engine::Text& label = MakeText(scene, face.sceneObject(), name + "Label", caption, fontSize,
                                   palette::White, Vector2(0.5f), size);
    // Stretched rather than left at `size`, the label follows the face when the button is later
    // placed with another size.
    label.sceneObject().GetComponent<engine::RectTransform>()->StretchToParent();
    return button;
}

ObjectiveCard MakeObjectiveCard(engine::Scene& scene, engine::SceneObject& parent,
                                const std::string& prefix, Vector2 cardSize,
                                const std::string& title, const std::string& goal, int goalFontSize,
                                Vector2 goalSize) {
    engine::Image& card = MakeImage(scene, parent, prefix + "ObjectivePanel", palette::Cream,
                                    Vector2(0.5f), cardSize);
    engine::SceneObject& panel = card.sceneObject();
    // The title is 80 units narrower than the card and centred on it, which leaves a margin of 40
    // on each side.
    MakeText(scene, panel, prefix + "ObjectiveTitle", title, 64, palette::Marmalade,
             Vector2(0.5f, 0.82f), Vector2(cardSize.x - 80.0f, 90.0f));
    MakeText(scene, panel, prefix + "ObjectiveText", goal, goalFontSize, palette::Ink,
             Vector2(0.5f, 0.5f), goalSize);
    engine::Button& ok = MakeButton(scene, panel, prefix + "ObjectiveOk", "Let's go", palette::Mint,
                                    Vector2(0.5f, 0.15f), Vector2(320.0f, 100.0f));
    return {&panel, &ok};
}

// Slots are counted from the lower right corner, columns to the left and rows upwards. The offset
// reaches the centre of the cell, so kThumbMargin has to include half a cell for slot (0, 0) to
// stay on the screen.
engine::RectTransform& PlaceInThumbSlot(engine::SceneObject& object, ThumbSlot slot) {
    const Vector2 offset{-(kThumbMargin.x + static_cast<float>(slot.column) * kThumbPitch.x),
                         kThumbMargin.y + static_cast<float>(slot.row) * kThumbPitch.y};
    return Place(object, Vector2(1.0f, 0.0f), kThumbCell, offset);
}

namespace {

// Stretches `object` over the part of its parent between the anchors `from` and `to`.
void Span(engine::SceneObject& object, Vector2 from, Vector2 to) {
    // With a size of zero the rect is exactly the area between its anchors, so it scales with the
    // parent.
    engine::RectTransform& rect = Place(object, from, Vector2(0.0f));
    rect.anchorMin = from;
    rect.anchorMax = to;
}

}  // namespace

// The caption is looked up before the badge is made, because the badge is a Text child too and
// could be found instead. On a control 100 high the caption takes 30 to 100 and the badge 0 to 36,
// a slight overlap. Call it once per control, since each call adds another badge.
engine::Text& AddKeyBadge(engine::Scene& scene, engine::SceneObject& control,
                          const std::string& key) {
    // The caption keeps the upper part of the control, the badge the lower third.
    if (auto* caption = control.GetComponentInChildren<engine::Text>()) {
        Span(caption->sceneObject(), Vector2(0.0f, 0.3f), Vector2(1.0f));
    }
    engine::Text& badge =
        MakeText(scene, control, control.name() + "Key", "[" + key + "]", 28,
                 engine::Color{1.0f, 1.0f, 1.0f, 0.8f}, Vector2(0.5f), Vector2(0.0f));
    Span(badge.sceneObject(), Vector2(0.0f), Vector2(1.0f, 0.36f));
    return badge;
}

// `key` is only the text shown, "H" becoming "[H]"; the caller has to bind the real key to the
// button separately.
engine::Button& MakeThumbButton(engine::Scene& scene, engine::SceneObject& parent,
                                const std::string& name, const std::string& caption,
                                const std::string& key, engine::Color color, ThumbSlot slot,
                                int fontSize) {
    engine::Button& button = MakeButton(scene, parent, name, caption, color, Vector2(1.0f, 0.0f),
                                        kThumbCell, Vector2(0.0f), fontSize);
    PlaceInThumbSlot(button.sceneObject(), slot);
    AddKeyBadge(scene, button.sceneObject(), key);
    return button;
}

namespace {

// A 640 x 110 row of the settings panel with its caption on the left, `labelWidth` wide.
engine::SceneObject& MakeSettingRow(engine::Scene& scene, engine::SceneObject& parent,
                                    const std::string& name, const std::string& caption,
                                    Vector2 centre, Vector2 offset, float labelWidth) {
    engine::SceneObject& row = scene.CreateObject(name, &parent.transform());
    Place(row, centre, Vector2(640.0f, 110.0f), offset);
    // The label hangs from the row's left edge by its centre, so half its width is added to bring
    // its left side flush: 260 wide, it is moved 130 and covers 0 to 260.
    MakeText(scene, row, name + "Label", caption, 46, palette::Ink, Vector2(0.0f, 0.5f),
             Vector2(labelWidth, 100.0f), Vector2(labelWidth / 2.0f, 0.0f))
        .alignment = engine::TextAlignment::MiddleLeft;
    return row;
}

}  // namespace

// Only the box reacts to a press, as the caption is no raycast target. In the 640 wide row the
// box's centre is at 580, so it covers 532 to 628, well clear of the caption's 360.
engine::Toggle& MakeToggle(engine::Scene& scene, engine::SceneObject& parent,
                           const std::string& name, const std::string& caption, Vector2 centre,
                           Vector2 offset) {
    engine::SceneObject& row = MakeSettingRow(scene, parent, name, caption, centre, offset, 360.0f);
    engine::Image& box = MakeImage(scene, row, name + "Box", palette::Slate, Vector2(1.0f, 0.5f),
                                   Vector2(96.0f), Vector2(-60.0f, 0.0f));
    engine::Image& check = MakeImage(scene, box.sceneObject(), name + "Check", palette::Mint,
                                     Vector2(0.5f), Vector2(64.0f));
    check.raycastTarget = false;
    auto& toggle = box.sceneObject().AddComponent<engine::Toggle>();
    toggle.targetGraphic = engine::Ref<engine::Graphic>(&box);
    toggle.graphic = engine::Ref<engine::Graphic>(&check);
    return toggle;
}

// The caption gets 260 here instead of the toggle's 360 to make room for the track, which is
// centred at 640 - 190 = 450 and covers 280 to 620.
engine::Slider& MakeSlider(engine::Scene& scene, engine::SceneObject& parent,
                           const std::string& name, const std::string& caption, Vector2 centre,
                           Vector2 offset) {
    engine::SceneObject& row = MakeSettingRow(scene, parent, name, caption, centre, offset, 260.0f);
    engine::Image& track =
        MakeImage(scene, row, name + "Track", palette::Slate, Vector2(1.0f, 0.5f),
                  Vector2(340.0f, 28.0f), Vector2(-190.0f, 0.0f));
    engine::Image& fill = MakeImage(scene, track.sceneObject(), name + "Fill", palette::Marmalade,
                                    Vector2(0.5f), Vector2(0.0f));
    fill.raycastTarget = false;
    // The fill is placed again from the track's lower left corner, and its upper anchor then goes
    // to the opposite corner, so at zero size it covers the whole track.
    engine::RectTransform* fillRect = &Place(fill.sceneObject(), Vector2(0.0f), Vector2(0.0f));
    fillRect->anchorMax = Vector2(1.0f);
    engine::Image& handle = MakeImage(scene, track.sceneObject(), name + "Handle", palette::White,
                                      Vector2(0.0f, 0.5f), Vector2(56.0f));
    handle.raycastTarget = false;
    auto& slider = track.sceneObject().AddComponent<engine::Slider>();
    // Fill and handle let presses through, so the track beneath them, which carries the Slider,
    // receives them.
    slider.targetGraphic = engine::Ref<engine::Graphic>(&track);
    slider.fillRect = engine::Ref<engine::RectTransform>(fillRect);
    slider.handleRect = engine::Ref<engine::RectTransform>(
        handle.sceneObject().GetComponent<engine::RectTransform>());
    return slider;
}

}  // namespace content::ui
