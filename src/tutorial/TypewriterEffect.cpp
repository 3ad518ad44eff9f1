#include "tutorial/TypewriterEffect.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"

namespace {

// The length of the UTF-8 sequence that starts with `lead` (a stray byte counts as one).
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

void TypewriterEffect::Start() {
    if (!textComponent) textComponent = GetComponent<engine::Text>();
    if (!textComponent) return;
    fullText = textComponent->text;
    textComponent->text.clear();
    StartTyping();
}

void TypewriterEffect::StartTyping() {
    StopRoutine(typingRoutineHandle);
    typingRoutineHandle = StartRoutine(TypeText());
}

engine::Routine TypewriterEffect::TypeText() {
    if (!textComponent) co_return;
    textComponent->text.clear();
    // One character at a time: a multi-byte character is never shown half written.
    std::size_t at = 0;
    while (at < fullText.size()) {
        const std::size_t length = std::min(
            SequenceLength(static_cast<unsigned char>(fullText[at])), fullText.size() - at);
        if (!textComponent) co_return;
        textComponent->text.append(fullText, at, length);
        at += length;
        co_await engine::WaitSeconds(typingSpeed);
    }
}
