#pragma once
// Breaks a thrown breakable when it lands on the ground in the mischief scene: Granny is sent
// towards the spot, the break effect, the sound and the broken pieces appear, and the object
// is reported through its listener. The hand adds it to a thrown object tagged "Destroy".

#include "platform/core/Component.h"

class MischiefBreakable : public engine::Behaviour {
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
    void DestroyObj();
};
