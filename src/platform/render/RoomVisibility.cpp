#include "platform/render/RoomVisibility.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// How far into a cell a shape has to reach to stand in it: the floor of the next room meets
// this one's only along their common wall, where nothing is seen through but a doorway.
constexpr float kCellTouch = 0.001f;
// Slack that only ever draws more: metres by which a shape may stand out of the cells and still
// count as in them (floors and ceilings lie flush with their cells), and screen units round a
// portal.
constexpr float kInsideSlack = 0.002f;
constexpr float kScreenSlack = 0.004f;
// How many portals deep the walk goes at most.
constexpr int kMaxDepth = 16;

ScreenRect NoRect() {
    return {Vector2(std::numeric_limits<float>::max()),
            Vector2(std::numeric_limits<float>::lowest())};
}

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
    return {glm::max(a.min, b.min), glm::min(a.max, b.max)};
}

bool Holds(const ScreenRect& outer, const ScreenRect& inner) {
    return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.max.x >= inner.max.x &&
           outer.max.y >= inner.max.y;
}

bool Contains(const VisibilityCell& c, const Vector3& p, float slack) {
    return glm::all(glm::greaterThanEqual(p, c.min - slack)) &&
           glm::all(glm::lessThanEqual(p, c.max + slack));
}

// The distance from `p` to the rectangle `r`.
float DistanceTo(const std::array<Vector3, 4>& r, const Vector3& p) {
    const Vector3 u = r[1] - r[0];
    const Vector3 v = r[3] - r[0];
    const float a = Clamp01(glm::dot(p - r[0], u) / std::max(glm::dot(u, u), 1e-12f));
    const float b = Clamp01(glm::dot(p - r[0], v) / std::max(glm::dot(v, v), 1e-12f));
    return glm::length(p - (r[0] + a * u + b * v));
}

// The screen rectangle round the part of a portal beyond the near plane; empty when none of it
// is.
ScreenRect Project(const std::array<Vector3, 4>& corners, const Matrix4& viewProjection) {
    std::array<Vector4, 4> clip{};
    for (std::size_t i = 0; i < 4; ++i) clip[i] = viewProjection * Vector4(corners[i], 1.0f);
    ScreenRect rect = NoRect();
    const auto add = [&rect](const Vector4& h) {
        const Vector2 p = Vector2(h) / h.w;
        rect.min = glm::min(rect.min, p);
        rect.max = glm::max(rect.max, p);
    };
    // Each edge cut at the near plane (z + w = 0 in clip space), the part beyond kept.
    for (std::size_t i = 0; i < 4; ++i) {
        const Vector4& a = clip[i];
        const Vector4& b = clip[(i + 1) % 4];
        const float da = a.z + a.w;
        const float db = b.z + b.w;
        if (da >= 0.0f) add(a);
        if ((da >= 0.0f) != (db >= 0.0f)) add(a + (b - a) * (da / (da - db)));
    }
    if (rect.empty()) return rect;
    rect.min -= kScreenSlack;
    rect.max += kScreenSlack;
    return rect;
}

}  // namespace

float RoomVisibility::NearReach(float fieldOfView, float aspect, float nearClip) {
    const float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    return nearClip * std::sqrt(1.0f + t * t * (1.0f + aspect * aspect)) * 1.05f + 0.001f;
}

void RoomVisibility::Clear() {
    cells_.clear();
    seen_.clear();
    views_.clear();
    culling_ = false;
    outsideSeen_ = false;
    outsideRect_ = ScreenRect{};
}

bool RoomVisibility::cellSeen(int cell) const {
    if (!culling_) return true;
    return cell >= 0 && static_cast<std::size_t>(cell) < seen_.size() &&
           seen_[static_cast<std::size_t>(cell)] != 0;
}

void RoomVisibility::Update(const CellLayout& layout, const Matrix4& viewProjection,
                            const Vector3& eye, float nearReach) {
    Clear();
    cells_ = layout.cells;
    const std::size_t count = cells_.size();
    seen_.assign(count, 0);
    views_.assign(count, NoRect());
    viewProjection_ = viewProjection;
    outsideRect_ = NoRect();
    // The views that reached each cell (the outside last), to stop a walk that brings no more.
    std::vector<std::vector<ScreenRect>> reached(count + 1);
    const auto slot = [count](int cell) {
        return cell == kOutsideCell ? count : static_cast<std::size_t>(cell);
    };
    struct Step {
        int cell;
        ScreenRect view;
        std::size_t through;  // the portal it came through (none: the portals' count)
        int depth;
    };
    std::vector<Step> walk;
    const ScreenRect whole;
    // The camera's cells: every one the near plane may reach into, through a wall too.
    for (std::size_t i = 0; i < count; ++i) {
        if (!Contains(cells_[i], eye, nearReach + layout.wallThickness)) continue;
        culling_ = true;
        seen_[i] = 1;
        views_[i] = whole;
        reached[i].push_back(whole);
        walk.push_back({static_cast<int>(i), whole, layout.portals.size(), 0});
    }
    if (!culling_) return;
    const auto inCells = [count](int cell) {
        return cell >= 0 && static_cast<std::size_t>(cell) < count;
    };
    while (!walk.empty()) {
        const Step step = walk.back();
        walk.pop_back();
        if (step.depth >= kMaxDepth) continue;
        for (std::size_t k = 0; k < layout.portals.size(); ++k) {
            const VisibilityPortal& portal = layout.portals[k];
            if (k == step.through) continue;
            int to = 0;
            if (portal.front == step.cell) {
                to = portal.back;
            } else if (portal.back == step.cell) {
                to = portal.front;
            } else {
                continue;
            }
            if (to == step.cell || (to != kOutsideCell && !inCells(to))) continue;
            // A line of sight crosses a portal once, from the eye's side: the eye has to be on
            // this cell's side of it (or so near that the near plane may be).
            const int room = inCells(portal.front) ? portal.front : portal.back;
            if (!inCells(room)) continue;
            const std::array<Vector3, 4>& c = portal.corners;
            const Vector3 normal = glm::cross(c[1] - c[0], c[3] - c[0]);
            const float length = glm::length(normal);
            if (length < 1e-9f) continue;
            const Vector3 n = normal / length;
            const VisibilityCell& roomCell = cells_[static_cast<std::size_t>(room)];
            const float roomSide =
                glm::dot((roomCell.min + roomCell.max) * 0.5f - c[0], n) >= 0.0f ? 1.0f : -1.0f;
            const float eyeSide = glm::dot(eye - c[0], n) * roomSide * (step.cell == room ? 1 : -1);
            if (eyeSide < -nearReach) continue;
            ScreenRect view = step.view;
            if (DistanceTo(c, eye) > nearReach) {
                view = Intersect(view, Project(c, viewProjection));
                if (view.empty()) continue;
            }
            ScreenRect& round = to == kOutsideCell ? outsideRect_ : views_[slot(to)];
            round = {glm::min(round.min, view.min), glm::max(round.max, view.max)};
            if (to == kOutsideCell) {
                outsideSeen_ = true;
            } else {
                seen_[slot(to)] = 1;
            }
            std::vector<ScreenRect>& before = reached[slot(to)];
            if (std::any_of(before.begin(), before.end(),
                            [&](const ScreenRect& r) { return Holds(r, view); })) {
                continue;
            }
            before.push_back(view);
            walk.push_back({to, view, k, step.depth + 1});
        }
    }
    if (!outsideSeen_) outsideRect_ = ScreenRect{};
}

bool RoomVisibility::Shows(const Vector3& centre, const Vector3& half) const {
    if (!culling_) return true;
    const Vector3 lo = centre - half;
    const Vector3 hi = centre + half;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        if (seen_[i] == 0) continue;
        const VisibilityCell& c = cells_[i];
        if (glm::all(glm::lessThan(lo, c.max - kCellTouch)) &&
            glm::all(glm::greaterThan(hi, c.min + kCellTouch)) &&
            MeetsOnScreen(lo, hi, views_[i])) {
            return true;
        }
    }
    return outsideSeen_ && ReachesOutside(lo, hi, 0) && MeetsOnScreen(lo, hi, outsideRect_);
}

bool RoomVisibility::MeetsOnScreen(const Vector3& lo, const Vector3& hi,
                                   const ScreenRect& rect) const {
    if (rect.min.x <= -1.0f && rect.min.y <= -1.0f && rect.max.x >= 1.0f && rect.max.y >= 1.0f) {
        return true;
    }
    ScreenRect box = NoRect();
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                        (corner & 4) ? hi.z : lo.z);
        const Vector4 h = viewProjection_ * Vector4(p, 1.0f);
        // A corner before the near plane: the box may cover any part of the screen.
        if (h.z + h.w < 0.0f) return true;
        const Vector2 at = Vector2(h) / h.w;
        box.min = glm::min(box.min, at);
        box.max = glm::max(box.max, at);
    }
    return box.min.x <= rect.max.x && box.max.x >= rect.min.x && box.min.y <= rect.max.y &&
           box.max.y >= rect.min.y;
}

bool RoomVisibility::ReachesOutside(Vector3 lo, Vector3 hi, std::size_t fromCell) const {
    for (std::size_t i = fromCell; i < cells_.size(); ++i) {
        const Vector3 cellLo = cells_[i].min - kInsideSlack;
        const Vector3 cellHi = cells_[i].max + kInsideSlack;
        if (!glm::all(glm::lessThan(lo, cellHi)) || !glm::all(glm::greaterThan(hi, cellLo))) {
            continue;
        }
        // The slabs of the box beyond each face of the cell go on to the other cells; what is
        // left lies in this one.
        for (int axis = 0; axis < 3; ++axis) {
            if (lo[axis] < cellLo[axis]) {
                Vector3 pieceHi = hi;
                pieceHi[axis] = cellLo[axis];
                if (ReachesOutside(lo, pieceHi, i + 1)) return true;
                lo[axis] = cellLo[axis];
            }
            if (hi[axis] > cellHi[axis]) {
                Vector3 pieceLo = lo;
                pieceLo[axis] = cellHi[axis];
                if (ReachesOutside(pieceLo, hi, i + 1)) return true;
                hi[axis] = cellHi[axis];
            }
        }
        return false;
    }
    return true;
}

}  // namespace engine
