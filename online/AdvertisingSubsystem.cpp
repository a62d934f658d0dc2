/*
 * Builds a new advertising module on request and answers the tracking question from whether such a
 * module is active at that moment.
 */
#include "online/AdvertisingSubsystem.h"

#include "online/AdvertisingVelkoGameModule.h"

namespace Valdrenn {

std::unique_ptr<VelkoGameModuleBase> AdvertisingSubsystem::CreateModule()
{
    return std::make_unique<AdvertisingVelkoGameModule>();
}

std::optional<bool> AdvertisingSubsystem::TrackingAnswer()
{
    if (AdvertisingVelkoGameModule::Active() == nullptr) return std::nullopt;
    return true;
}

}  // namespace Valdrenn
