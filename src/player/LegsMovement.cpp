/*
 * Copies the knob's state into the animator's Run flag every frame.
 */
#include "player/LegsMovement.h"

#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

using namespace engine;

void LegsMovement::Start() {
    animator = GetComponent<Animator>();
}

void LegsMovement::Update() {
    if (!animator || !knob) return;
    // The length is compared squared, so 1e-10 stands for an offset of 0.00001 units.
    animator->SetBool("Run", SqrMagnitude(Vector3(knob->anchoredPosition, 0.0f)) >= 1e-10f);
}
