#include "story/DoorOpener.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "mischief/DoorHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshGate.h"
#include "player/SoundSetting.h"

namespace {

// Where along the floor segment a to b (0..1) it first enters the gate's box, seen from
// above; nothing when it misses the box.
std::optional<float> EntersDoorway(const engine::NavMeshGate& gate, const engine::Vector3& a,
                                   const engine::Vector3& b) {
    const engine::Transform& frame = gate.transform();
    const engine::Vector3 from = frame.InverseTransformPoint(a) - gate.center;
    const engine::Vector3 to = frame.InverseTransformPoint(b) - gate.center;
    const engine::Vector3 half = gate.size * 0.5f;
    // The slabs of the box across x and z, clipped in turn.
    float enter = 0.0f;
    float leave = 1.0f;
    for (const int axis : {0, 2}) {
        const float start = from[axis];
        const float step = to[axis] - start;
        if (std::fabs(step) < 1e-6f) {
            if (std::fabs(start) > half[axis]) return std::nullopt;
            continue;
        }
        float t0 = (-half[axis] - start) / step;
        float t1 = (half[axis] - start) / step;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return std::nullopt;
    }
    return enter;
}

bool FullyOpen(const DoorHandler& door) {
    return door.isOpen && !door.swinging();
}

}  // namespace

void DoorOpener::Update() {
    if (!agent) return;
    DoorHandler* ahead = DoorAhead();
    if (ahead == nullptr) {
        // Through it, or on a new path (a noise elsewhere, the chase turned) that avoids it.
        if (door_) Release();
        return;
    }
    door_ = ahead;
    // A shut door is opened; one the cat shut again in front of her is opened once more.
    if (ahead->OpenIfShut() && doorSound && SoundSettingOn()) doorSound->Play();
    agent->SetIsStopped(true);
}

void DoorOpener::Release() {
    door_.Reset();
    if (agent) agent->SetIsStopped(false);
}

DoorHandler* DoorOpener::DoorAhead() const {
    if (!agent->hasPath()) return nullptr;
    const engine::Vector3 here = agent->transform().position();
    // Only a door near her can be within reach along her path; most frames ask nothing more.
    bool anyNear = false;
    for (const auto& door : doors) {
        if (door && door->navGate && !FullyOpen(*door) &&
            engine::Distance(door->navGate->transform().position(), here) <= reach + 1.0f) {
            anyNear = true;
        }
    }
    if (!anyNear) return nullptr;
    engine::NavMesh* mesh = sceneObject().scene().GetSystem<engine::NavMesh>();
    if (mesh == nullptr) return nullptr;
    engine::NavMeshPath path;
    mesh->FindPath(here, agent->destination(), path);
    // Along the path, leg by leg, as far as her reach: the first doorway entered is the one.
    float walked = 0.0f;
    for (std::size_t i = 1; i < path.corners.size() && walked < reach; ++i) {
        const engine::Vector3 a = path.corners[i - 1];
        engine::Vector3 b = path.corners[i];
        const float leg = engine::Distance(a, b);
        if (leg < 1e-4f) continue;
        if (walked + leg > reach) b = a + (b - a) * ((reach - walked) / leg);
        DoorHandler* first = nullptr;
        float firstAt = std::numeric_limits<float>::max();
        for (const auto& door : doors) {
            if (!door || !door->navGate || FullyOpen(*door)) continue;
            const auto at = EntersDoorway(*door->navGate, a, b);
            if (at && *at < firstAt) {
                firstAt = *at;
                first = door.get();
            }
        }
        if (first != nullptr) return first;
        walked += leg;
    }
    return nullptr;
}
