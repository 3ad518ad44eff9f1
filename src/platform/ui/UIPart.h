#pragma once
// UIPart: the common face of the UI's components, so that a walk over a UI tree can sort an
// object's components with one type test each.

namespace engine {

enum class UIPartKind { Rect, Canvas, Group, Graphic, Selectable, Handler };

class UIPart {
public:
    virtual ~UIPart() = default;
    virtual UIPartKind uiPartKind() const = 0;
};

}  // namespace engine
