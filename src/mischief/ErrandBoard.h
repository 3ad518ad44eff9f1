#pragma once
// The story task board as the rule holder's story hooks reach it. The story code builds on
// the mischief code, so the story board derives from this and publishes itself in
// `instance` when it is created; the hooks test the slot first.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class ErrandBoard : public engine::Behaviour {
public:
    static inline engine::Ref<ErrandBoard> instance;

    // `row` is a line of the shown batch (0..2).
    virtual void CompleteTask(std::int32_t row) = 0;
    virtual bool IsTaskAlreadyCompleted(std::int32_t row) const = 0;
    // Index of the first errand on the board (moves in steps of 3).
    virtual std::int32_t currentBatchStart() const = 0;
};
