/*
 * Turns a consent answer into switches for adverts and analytics. Off the Apple phone platform it
 * applies the answer at once, with tracking taken as allowed. Otherwise a coroutine first polls
 * for the tracking answer. Both paths end in ApplyConsent, which stores what HasAdvertisingConsent
 * reads.
 */
#include "app/modules/ConsentVelkoGameModule.h"

#include "app/SubsystemSeams.h"
#include "framework/VelkoEngineManager.h"
#include "platform/engine/Debug.h"
#include "platform/services/PrivacyServices.h"

#include <fmt/format.h>

namespace Valdrenn {

bool ConsentVelkoGameModule::HasAdvertisingConsent() const
{
    return ATTConsentData && ConsentData && ConsentData->advertisingConsent == ConsentStatus::Granted;
}

void ConsentVelkoGameModule::OnConsentReceived(const ValdrennAppConsent& consent)
{
    if (!IsApplePhonePlatform) {
        ApplyConsent(consent, true);
        return;
    }
    VelkoCore::VelkoEngineManager* host = VelkoCore::VelkoEngineManager::Instance();
    // The lambda captures nothing and takes the consent by value, so the coroutine keeps its own
    // copy after the caller's reference and the lambda object are gone.
    auto routine = [](ValdrennAppConsent given) -> engine::Routine {
        engine::Debug::Log("[OnConsentReceived] Waiting for consent");
        std::optional<bool> tracking;
        // Tests whether an answer exists, not what it is, so a refusal ends the wait too.
        while (!(tracking = Subsystem<IAdvertising>().TrackingAnswer())) {
            co_yield nullptr;
        }
        const bool answer = *tracking;
        engine::Debug::Log(fmt::format("[OnConsentReceived] Consent received: {0}", answer ? "True" : "False"));
        // The module may have changed during the wait, so it is looked up now instead of captured.
        if (ConsentVelkoGameModule* module = Active()) {
            module->ApplyConsent(given, answer);
        }
    };
    if (host != nullptr) {
        host->StartCoroutine(routine(consent));
    } else {
        engine::Routines::StartFree(routine(consent));
    }
}

void ConsentVelkoGameModule::ApplyConsent(const ValdrennAppConsent& consent, bool tracking)
{
    // A tracking refusal outweighs a granted consent.
    const bool a = tracking && consent.advertisingConsent == ConsentStatus::Granted;
    engine::services::AdPrivacy::SetConsent(a);
    const bool b = tracking && consent.analyticsConsent == ConsentStatus::Granted;
    engine::services::Analytics::PerformanceReporting = b;
    engine::services::Analytics::DeviceStatistics = b;
    engine::services::Analytics::AnalyticsEnabled = b;
    if (b) {
        engine::Debug::Log("Analytics initialization result: " + engine::services::Analytics::ResumeInitialization());
    }
    ConsentData = consent;
    ATTConsentData = tracking;
    engine::Debug::Log(fmt::format("[ConsentVelkoGameModule] Consent set to: {0}", a ? "True" : "False"));
}

}  // namespace Valdrenn
