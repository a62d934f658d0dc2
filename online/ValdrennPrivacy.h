// ValdrennPrivacy: decides at start-up whether the player is asked for
// data-privacy consent and hands a consent to the game modules
// (GameManager::InitializePlugins). On Android and in the editor the region
// service is asked; a player inside the European Economic Area (or whose
// region is unknown: asked rather than assumed to agree) gets the consent
// dialog until they complete it once, and the stored consent afterwards.
// Everyone else gets a consent that grants everything. The settings screen
// reopens the dialogs (TryShowConsentDialog, ShowConsent).
//
// The dialogs are the consent package's (platform PrivacyServices). Shared
// state is per process. Main thread only.
#pragma once

#include "app/ValdrennAppConsent.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine::services {
class ConsentDialog;
class SimpleConsentDialog;
}  // namespace engine::services

namespace Valdrenn {

class ValdrennPrivacy {
public:
    static constexpr const char* AdvertisingToggleId = "advertising";
    static constexpr const char* AnalyticsToggleId = "analytics";
    static constexpr const char* NotificationsToggleId = "notifications";
    static constexpr const char* AcceptButtonId = "accept";

    // Settings.
    bool shouldRequestConsent = true;
    bool forceShowInEditor = true;
    bool ShowOnAndroid = true;
    bool ShowOnIOS = true;

    // Where the player is: Android by default; tests play the others.
    enum class Platform { Android, Editor, IOS };
    static inline Platform RunningOn = Platform::Android;

    // "https://" + the REST base host + "/privacy-policy".
    static std::string ValdrennPolicyURL();
    static std::string EnFirstParagraph();

    // The component's start: PrivacyCheck once the asset system is ready.
    void Start();
    engine::Routine PrivacyCheck();
    engine::Routine DoPrivacyCheck();
    engine::Routine SimplePrivacyCheck();

    void TryShowConsentDialog(bool dismissible);
    void ShowConsent(bool urlKnown, std::function<void()> onClosed);
    static void FetchAnalyticsOptOutURL(std::function<void(const std::string&)> success,
                                        std::function<void(const std::string&)> failure);

    // Shared state.
    static std::optional<bool>& IsInEEA();
    static std::optional<std::string>& AnalyticsOptOutURL();
    static engine::services::ConsentDialog* Dialog();
    static engine::services::SimpleConsentDialog* Simple();
    // Forgets the shared state (tests).
    static void Reset();

private:
    engine::Routine RegionCheck();
    void ConstructConsentDialog(const std::optional<ValdrennAppConsent>& stored);
    void SubscribeConsentDialogEvents();
};

// The first scene's privacy check: starts it when the component starts.
// The check outlives no scene: the host stays for the whole run.
class ValdrennPrivacyHost final : public engine::CopyableComponent<ValdrennPrivacyHost> {
public:
    ValdrennPrivacy Privacy;
    void Start() override { Privacy.Start(); }
};

}  // namespace Valdrenn
