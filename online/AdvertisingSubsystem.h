// Adverts as the application core reaches them (IAdvertising): the
// advertising module for the default module list and the mediation's
// tracking answer. Installed by client/.
#pragma once

#include "app/SubsystemSeams.h"

namespace Valdrenn {

class AdvertisingSubsystem final : public IAdvertising {
public:
    std::unique_ptr<VelkoGameModuleBase> CreateModule() override;
    // The advert SDK of this platform asks no tracking question: the answer
    // is yes once the advertising module is registered, none before.
    std::optional<bool> TrackingAnswer() override;
};

}  // namespace Valdrenn
