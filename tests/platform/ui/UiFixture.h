#pragma once
// A screen of 1280 x 720 pixels with input and the UI event system, and small builders for
// elements and for pressing them with a finger.

#include <string>

#include "Harness.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace ui_test {

using namespace engine;

class UiFixture {
public:
    testing_support::Harness h;
    Input& input = h.engine().AddService<Input>();
    EventSystem& events = h.engine().AddService<EventSystem>(input);

    SceneObject& MakeCanvas(const std::string& name, int sortOrder = 0, Canvas** made = nullptr) {
        SceneObject& o = h.scene().CreateObject(name);
        o.AddComponent<RectTransform>();
        Canvas& canvas = o.AddComponent<Canvas>();
        canvas.sortOrder = sortOrder;
        if (made != nullptr) *made = &canvas;
        return o;
    }
    // An element anchored at the parent's lower-left corner, pivot at its own lower-left,
    // so `position` is its lower-left corner in the parent's units.
    SceneObject& Element(const std::string& name, SceneObject& parent, Vector2 position,
                         Vector2 size) {
        SceneObject& o = h.scene().CreateObject(name, &parent.transform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.AnchorAt({0, 0});
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        return o;
    }
    SceneObject& FullScreen(const std::string& name, SceneObject& parent) {
        SceneObject& o = h.scene().CreateObject(name, &parent.transform());
        o.AddComponent<RectTransform>().StretchToParent();
        return o;
    }

    void Down(int finger, Vector2 p) {
        input.InjectTouch(finger, TouchPhase::Began, p);
        h.Step();
    }
    void Move(int finger, Vector2 p) {
        input.InjectTouch(finger, TouchPhase::Moved, p);
        h.Step();
    }
    void Up(int finger, Vector2 p) {
        input.InjectTouch(finger, TouchPhase::Ended, p);
        h.Step();
    }
};

}  // namespace ui_test
