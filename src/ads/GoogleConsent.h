#pragma once
// Consent gathering: asks the consent service whether this player must be asked for
// advertising consent and shows its form when needed. It starts whenever its object is
// enabled; nothing waits for it and the ad services do not read its outcome.

#include <functional>
#include <optional>
#include <string>

#include "platform/core/Component.h"

class GoogleConsent : public engine::Behaviour {
public:
    // Receives the error's message, or nothing when all went well.
    using Completion = std::function<void(const std::optional<std::string>&)>;

    void OnEnable() override;
    void GatherConsent(Completion onComplete);
    bool CanRequestAds() const;
};
