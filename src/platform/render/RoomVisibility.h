#pragma once
// Which rooms of a building the camera can see into, so the view leaves out the rest.
//
// A building is a set of cells, boxes in the world (its rooms, from under their floors to over
// their ceilings), and portals, rectangles in their walls through which one cell sees another (a
// doorway) or the outside (a window). Each frame the walk starts in the cell the camera stands
// in and goes on through every portal the view can see, narrowing the view to each portal's
// rectangle on the screen. A shape is drawn when its box overlaps a cell the walk reached, or
// when it reaches out of every cell (the garden, an outer wall's outside face) and the walk
// reached the outside, and its box on the screen meets the rectangles the walk reached that
// cell (or the outside) through. With the camera outside every cell nothing is left out.
//
// Everything here errs on the side of drawing: a portal the near plane could cross counts as
// filling the view, and the cells the near plane reaches count as the camera's own.

#include <array>
#include <cstddef>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

// The outside, as a portal's far side.
inline constexpr int kOutsideCell = -1;

struct VisibilityCell {
    Vector3 min{0.0f};  // world space
    Vector3 max{0.0f};
};

struct VisibilityPortal {
    std::array<Vector3, 4> corners{};  // a rectangle, in order round it (world space)
    int front = 0;                     // the cells it joins, by index; kOutsideCell
    int back = kOutsideCell;
};

struct CellLayout {
    std::vector<VisibilityCell> cells;
    std::vector<VisibilityPortal> portals;
    // How thick the walls between the cells are: a camera in a wall may see into the cells on
    // both sides of it.
    float wallThickness = 0.0f;
};

// A building's cells and portals for the renderer, on any object of a loaded scene. The
// renderer uses the first it finds.
class RoomCells final : public Component {
public:
    CellLayout layout;
};

// A rectangle of the screen in normalised device coordinates (-1..1 across and up).
struct ScreenRect {
    Vector2 min{-1.0f};
    Vector2 max{1.0f};
    bool empty() const { return min.x >= max.x || min.y >= max.y; }
};

class RoomVisibility {
public:
    // Walks `layout` for a camera at `eye` with `viewProjection`, whose near plane lies wholly
    // within `nearReach` metres of the eye.
    void Update(const CellLayout& layout, const Matrix4& viewProjection, const Vector3& eye,
                float nearReach);
    // Leaves nothing out (no building in the scene, or the culling switched off).
    void Clear();

    // False when nothing is left out: no building, or the camera outside every cell.
    bool culling() const { return culling_; }
    bool cellSeen(int cell) const;
    bool outsideSeen() const { return !culling_ || outsideSeen_; }
    // Where on the screen the outside may show (the whole screen without culling).
    ScreenRect outsideRect() const { return culling_ ? outsideRect_ : ScreenRect{}; }

    // Whether a world-space box with this centre and these half extents may be seen.
    bool Shows(const Vector3& centre, const Vector3& half) const;

    // How far the near plane's corners lie from the eye, for a view of `fieldOfView` degrees
    // up and down, `aspect` wide to high, with its near plane `nearClip` metres ahead.
    static float NearReach(float fieldOfView, float aspect, float nearClip);

private:
    // Whether some part of the box lies out of every cell.
    bool ReachesOutside(Vector3 lo, Vector3 hi, std::size_t fromCell) const;
    // Whether the box, seen on the screen, may meet `rect`.
    bool MeetsOnScreen(const Vector3& lo, const Vector3& hi, const ScreenRect& rect) const;

    std::vector<VisibilityCell> cells_;  // of the last walk
    bool culling_ = false;
    std::vector<char> seen_;         // per cell
    std::vector<ScreenRect> views_;  // per cell: round every view the walk reached it through
    Matrix4 viewProjection_{1.0f};
    bool outsideSeen_ = false;
    ScreenRect outsideRect_;
};

}  // namespace engine
