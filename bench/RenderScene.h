/*
 * Supplies fixed content for drawing: a room of scene objects, a menu of UI objects that can be
 * laid over it, a HUD and a viewpoint. BuildRoom and BuildMenu add objects to the scene once, and
 * the scene keeps them. DrawHud creates no objects; it issues paint calls and has to run again for
 * each frame that shows the HUD. Positions, sizes and colours come from constants and loop
 * indices, with no randomness, so repeated runs build the same picture. SetView is tuned to the
 * coordinates used in BuildRoom, so moving the room means moving the view too.
 */
#pragma once
// A furnished test room for the renderer's benchmark and pictures: floor, walls, about 150
// boxes of furniture and clutter, a person and a dog, a burst of particles, a marker, and a
// few UI panels and buttons.

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Billboard.h"
#include "platform/render/CharacterFigure.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiPainter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace bench_scene {

using namespace engine;

// The position goes on the transform but the size goes on the renderer, leaving the transform's
// scale alone. The object is returned so that a caller can adjust it further, as the sofa cushions
// do to tilt themselves.
inline SceneObject& Shape(Scene& s, MeshShape shape, Vector3 at, Vector3 size, Vector4 color) {
    SceneObject& o = s.CreateObject("shape");
    o.transform().SetPosition(at);
    auto& m = o.AddComponent<MeshRenderer>(shape, color);
    m.size = size;
    return o;
}

inline void BuildRoom(Scene& s) {
    const Vector4 floor{0.74f, 0.55f, 0.40f, 1};
    const Vector4 wall{0.96f, 0.88f, 0.78f, 1};
    const Vector4 wallSide{0.86f, 0.92f, 0.84f, 1};
    // Centred at -0.05 with a thickness of 0.1, the floor has its top at y = 0, the level the
    // furniture heights are worked out from. It spans z from -2 to 10, and no wall closes the near
    // end, where the view stands.
    Shape(s, MeshShape::Box, {0, -0.05f, 4}, {12, 0.1f, 12}, floor);
    Shape(s, MeshShape::Box, {0, 1.5f, 10}, {12, 3, 0.2f}, wall);
    Shape(s, MeshShape::Box, {-6, 1.5f, 4}, {0.2f, 3, 12}, wallSide);
    Shape(s, MeshShape::Box, {6, 1.5f, 4}, {0.2f, 3, 12}, wallSide);
    // A rug, a table with plates, a sofa with cushions, shelves with vases.
    Shape(s, MeshShape::Cylinder, {0, 0.005f, 5}, {3.2f, 0.005f, 2.2f}, {0.72f, 0.42f, 0.48f, 1});
    Shape(s, MeshShape::Box, {0.5f, 0.72f, 5}, {1.8f, 0.08f, 1.0f}, {0.62f, 0.42f, 0.28f, 1});
    // Two x and two z values give the four legs. Each is 0.68 high and centred at 0.34, so it runs
    // from the floor to the underside of the table top (0.72 less half of 0.08).
    for (float x : {-0.3f, 1.3f}) {
        for (float z : {4.6f, 5.4f}) {
            Shape(s, MeshShape::Box, {x, 0.34f, z}, {0.08f, 0.68f, 0.08f}, {0.5f, 0.33f, 0.22f, 1});
        }
    }
    for (int i = 0; i < 3; ++i) {
        Shape(s, MeshShape::Cylinder, {0.0f + 0.5f * static_cast<float>(i), 0.77f, 5.0f},
              {0.32f, 0.01f, 0.32f}, {0.97f, 0.97f, 1.0f, 1});
    }
    Shape(s, MeshShape::Box, {-3.8f, 0.3f, 8.8f}, {2.6f, 0.6f, 1.0f}, {0.40f, 0.55f, 0.80f, 1});
    Shape(s, MeshShape::Box, {-3.8f, 0.8f, 9.25f}, {2.6f, 0.8f, 0.3f}, {0.40f, 0.55f, 0.80f, 1});
    for (int i = 0; i < 3; ++i) {
        auto& c = Shape(s, MeshShape::Sphere, {-4.6f + 0.8f * static_cast<float>(i), 0.8f, 8.9f},
                        {0.55f, 0.45f, 0.25f}, {0.98f, 0.78f, 0.35f, 1});
        c.transform().SetEulerAngles({-15, 0, 0});
    }
    // Shelves along the right wall full of little boxes (books, jars, vases).
    const Vector4 palette[] = {{0.95f, 0.55f, 0.45f, 1},
                               {0.55f, 0.78f, 0.60f, 1},
                               {0.60f, 0.62f, 0.92f, 1},
                               {0.98f, 0.85f, 0.45f, 1},
                               {0.85f, 0.60f, 0.85f, 1}};
    // This loop makes most of the room's shapes: 4 boards and 4 * 30 = 120 little boxes. Changing
    // either count changes the load that the benchmark measures.
    for (int shelf = 0; shelf < 4; ++shelf) {
        const float y = 0.4f + 0.55f * static_cast<float>(shelf);
        Shape(s, MeshShape::Box, {5.6f, y, 5}, {0.6f, 0.05f, 5}, {0.66f, 0.47f, 0.32f, 1});
        for (int i = 0; i < 30; ++i) {
            // The remainder is 0, 1 or 2, giving heights of 0.18, 0.30 or 0.42; for i = 1 on shelf
            // 0, 7 mod 3 is 1 and the height 0.30. Adding the shelf number shifts the pattern from
            // board to board. Even the tallest box fits below the next board, 0.55 further up.
            const float h = 0.18f + 0.12f * std::fmod(static_cast<float>(i * 7 + shelf), 3.0f);
            // Half the board's thickness plus half the box's own height makes the box stand on the
            // board. The 0.155 spacing leaves gaps of 0.045 between boxes 0.11 wide, and the last
            // centre, at z = 7.195, is still within the board's end at 7.5.
            Shape(s, MeshShape::Box,
                  {5.6f, y + 0.025f + h * 0.5f, 2.7f + 0.155f * static_cast<float>(i)},
                  {0.3f, h, 0.11f}, palette[(i + shelf) % 5]);
        }
    }
    for (int i = 0; i < 4; ++i) {
        Shape(s, MeshShape::Capsule, {-5.5f, 1.15f, 2.0f + 1.2f * static_cast<float>(i)},
              {0.25f, 0.2f, 0.25f}, palette[i % 5]);
        Shape(s, MeshShape::Box, {-5.6f, 0.45f, 2.0f + 1.2f * static_cast<float>(i)},
              {0.5f, 0.9f, 0.5f}, {0.9f, 0.86f, 0.8f, 1});
    }
    // Granny, angry, with her marker; the dog sits by the sofa.
    SceneObject& granny = s.CreateObject("Granny");
    granny.transform().SetPosition({-1.2f, 0, 6.0f});
    granny.transform().SetEulerAngles({0, 150, 0});
    granny.AddComponent<CharacterFigure>().pose = FigurePose::Angry;
    granny.AddComponent<Billboard>();
    SceneObject& dog = s.CreateObject("Dog");
    dog.transform().SetPosition({-2.6f, 0, 7.0f});
    dog.transform().SetEulerAngles({0, 200, 0});
    // The dog uses the same component as Granny, so its build, height and colours are set
    // explicitly, while she keeps the component's defaults for them.
    auto& d = dog.AddComponent<CharacterFigure>();
    d.build = FigureBuild::FourLegged;
    d.pose = FigurePose::Sit;
    d.height = 0.7f;
    d.bodyColor = {0.85f, 0.62f, 0.38f, 1};
    d.limbColor = {0.62f, 0.42f, 0.26f, 1};
    d.skinColor = {0.96f, 0.9f, 0.82f, 1};
    SceneObject& burst = s.CreateObject("Break");
    burst.transform().SetPosition({1.8f, 0.1f, 4.2f});
    auto& b = burst.AddComponent<ParticleBurst>();
    // Looping keeps particles in the picture through a long run of frames, rather than only at its
    // beginning.
    b.loop = true;
    b.color = {0.95f, 0.95f, 1.0f, 1};
}

// A few panels and buttons, as the game's HUD would show, in framebuffer pixels.
inline void DrawHud(UiPainter& p, int width, int height) {
    // Lengths are laid out for a height of 720 and scaled by u, which is 1 at 720 and 2 at 1440.
    // The task panel is measured from the top left corner; the items below it are measured back
    // from the right or bottom edge, so they follow those edges when the frame changes shape.
    const float u = static_cast<float>(height) / 720.0f;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    p.Rect({24 * u, 24 * u}, {420 * u, 190 * u}, {1, 1, 1, 0.82f}, 22 * u);
    p.Text({44 * u, 34 * u}, {400 * u, 70 * u}, "Tasks", 30 * u, {0.3f, 0.22f, 0.35f, 1}, {0, 0.5f},
           true);
    const char* tasks[] = {"Break 3 vases", "Tear 3 cushions", "Break 3 plates"};
    for (int i = 0; i < 3; ++i) {
        const float y = (78 + 36 * static_cast<float>(i)) * u;
        p.Rect({44 * u, y + 6 * u}, {66 * u, y + 28 * u}, {0.55f, 0.78f, 0.6f, 1}, 6 * u);
        p.Text({80 * u, y}, {400 * u, y + 34 * u}, tasks[i], 24 * u, {0.25f, 0.2f, 0.3f, 1},
               {0, 0.5f});
    }
    p.FilledRect({44 * u, 176 * u}, {400 * u, 182 * u}, {0.95f, 0.55f, 0.45f, 1},
                 FillMethod::Horizontal, 0.33f, 3 * u);
    const char* labels[] = {"E  Pick up", "R  Tear", "H  Hide"};
    for (int i = 0; i < 3; ++i) {
        const float x1 = w - 230 * u;
        // Subtracting 78 per row moves each button down: at a height of 720 the tops are 470, 548
        // and 626. Buttons are 62 high, leaving 16 between them, and the corner radius of 31 is
        // half that height, which rounds the ends fully.
        const float y0 = h - (250 - 78 * static_cast<float>(i)) * u;
        p.Rect({x1, y0}, {w - 30 * u, y0 + 62 * u}, {0.98f, 0.62f, 0.35f, 0.92f}, 31 * u);
        p.Text({x1, y0}, {w - 30 * u, y0 + 62 * u}, labels[i], 26 * u, {1, 1, 1, 1}, {0.5f, 0.5f},
               true);
    }
    p.Circle({170 * u, h - 170 * u}, 110 * u, {1, 1, 1, 0.25f});
    // Shares its centre with the larger, fainter circle and is painted after it, so the knob shows
    // on top of its ring.
    p.Circle({170 * u, h - 170 * u}, 48 * u, {1, 1, 1, 0.7f});
}

// A menu on a canvas over the room, as the game's mode menu shows it: a backdrop over the
// whole screen (opaque, or a translucent dim over the view), a title, a card with a line of
// text and a button, and a row of three buttons. The screen size comes from the Input service.
// `backdrop`: the menu's backdrop over the whole frame (opaque, or a translucent dim).
inline void BuildMenu(Scene& s, Color backdrop) {
    SceneObject& canvas = s.CreateObject("Menu");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    // Every element gets its RectTransform here, which is why later code can fetch that component
    // without a null check. The offset is relative to the given parent, so the card's contents
    // move with the card.
    const auto element = [&](const char* name, Transform& parent, Vector2 at,
                             Vector2 size) -> SceneObject& {
        SceneObject& o = s.CreateObject(name, &parent);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchoredPosition = at;
        rt.sizeDelta = size;
        return o;
    };
    const auto label = [&](SceneObject& parent, const char* text, int size, Color color) {
        SceneObject& o = s.CreateObject("Label", &parent.transform());
        o.AddComponent<RectTransform>().StretchToParent();
        auto& t = o.AddComponent<Text>();
        t.text = text;
        t.fontSize = size;
        t.color = color;
        t.alignment = TextAlignment::MiddleCenter;
        // The text stretches over its whole parent, so it is taken out of pointer hits; otherwise
        // it could catch a click meant for the button beneath it.
        t.raycastTarget = false;
    };
    const auto button = [&](Transform& parent, const char* text, Vector2 at, Vector2 size,
                            Color color) {
        SceneObject& o = element("Button", parent, at, size);
        o.AddComponent<Image>().color = color;
        o.AddComponent<Button>();
        label(o, text, 26, {1, 1, 1, 1});
    };
    // The zero offset and size are only placeholders, since StretchToParent then fits the backdrop
    // to the canvas. It is created ahead of the title, card and buttons that are to appear over
    // it.
    SceneObject& backdropObject = element("Backdrop", canvas.transform(), {0, 0}, {0, 0});
    backdropObject.GetComponent<RectTransform>()->StretchToParent();
    backdropObject.AddComponent<Image>().color = backdrop;
    label(element("Title", canvas.transform(), {0, 230}, {800, 120}), "Mischief Cat", 72,
          {0.95f, 0.55f, 0.2f, 1});
    SceneObject& card = element("Card", canvas.transform(), {0, -20}, {600, 290});
    card.AddComponent<Image>().color = {0.99f, 0.95f, 0.86f, 1};
    label(element("Line", card.transform(), {0, 60}, {560, 100}), "Story Mode\nHelp the family", 30,
          {0.15f, 0.1f, 0.08f, 1});
    button(card.transform(), "PLAY", {0, -80}, {280, 86}, {0.3f, 0.75f, 0.52f, 1});
    const char* row[] = {"SETTINGS", "PRIVACY", "MORE GAMES"};
    for (int i = 0; i < 3; ++i) {
        // Using i - 1 centres the row: the offsets are -280, 0 and 280, and with a width of 240
        // the buttons stand 40 apart.
        button(canvas.transform(), row[i], {280.0f * static_cast<float>(i - 1), -215}, {240, 74},
               {0.25f, 0.27f, 0.33f, 1});
    }
}

inline void SetView(Renderer& r) {
    r.fallbackView.position = {1.5f, 2.3f, -1.8f};
    // The vector is the offset from the eye to the point looked at and need not be of unit length:
    // added to the position it gives (0.2, 0.8, 5.7), just beyond the table.
    r.fallbackView.rotation = LookRotation(Vector3{-1.3f, -1.5f, 7.5f});
}

}  // namespace bench_scene
