#pragma once
// Reveals a label's text one character at a time, in scaled game time, from its first run.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class Text;
}  // namespace engine

class TypewriterEffect : public engine::Behaviour {
public:
    engine::Ref<engine::Text> textComponent;  // empty: the label on this object
    float typingSpeed = 0.05f;                // seconds between two characters

    void Start() override;
    // Starts the reveal again from an empty label, with the text captured at the first run.
    void StartTyping();

private:
    engine::Routine TypeText();

    std::string fullText;
    engine::RoutineHandle typingRoutineHandle;
};
