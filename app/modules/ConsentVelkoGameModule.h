// ConsentVelkoGameModule: applies the player's privacy consent to the
// advertising and analytics services and remembers it. Main thread.
#pragma once

#include "app/VelkoGameModule.h"

#include <functional>
#include <optional>

namespace Valdrenn {

class ConsentVelkoGameModule final : public VelkoGameModule<ConsentVelkoGameModule> {
public:
    std::optional<ValdrennAppConsent> ConsentData;
    bool ATTConsentData = false;

    // Whether the game runs on the Apple phone platform (then the consent
    // waits for the ad mediation's tracking answer,
    // IAdvertising::TrackingAnswer). Tests switch it.
    static inline bool IsApplePhonePlatform = false;

    bool HasAdvertisingConsent() const;

    void InitializeModule() override {}
    void OnConsentReceived(const ValdrennAppConsent& consent) override;

private:
    void ApplyConsent(const ValdrennAppConsent& consent, bool tracking);
};

}  // namespace Valdrenn
