/*
 * Works out which data-privacy consent applies to the player and passes it to GameManager. Start
 * waits for the assets, PrivacyCheck picks a routine by platform, and that routine waits for
 * RegionCheck before it goes on. DoPrivacyCheck then uses the stored consent, opens the dialog or
 * grants everything; a completed dialog saves the new choice and goes through HandToModules as
 * well. The region answer, the opt-out address and the dialogs live in one process-wide State, so
 * separate ValdrennPrivacy objects share them.
 */
#include "online/ValdrennPrivacy.h"

#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "app/modules/RESTVelkoGameModule.h"
#include "online/OnlineScreens.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Event.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/services/PrivacyServices.h"

#include <vector>

namespace Valdrenn {

namespace {

using engine::services::AdRuntime;
using engine::services::ConsentDialog;
using engine::services::RegionAnswer;
using engine::services::SimpleConsentDialog;

// Members are destroyed in reverse order, so dialogEvents goes before the dialog its subscriptions
// belong to; keep it declared after dialog.
struct Shared {
    // Empty means not answered yet, which is what RegionCheck waits on; false is a real answer.
    std::optional<bool> inEea;
    std::optional<RegionAnswer> answer;
    std::optional<std::string> optOutUrl;
    std::unique_ptr<ConsentDialog> dialog;
    std::unique_ptr<SimpleConsentDialog> simple;
    std::vector<engine::EventSubscription> dialogEvents;
};

Shared& State()
{
    static Shared shared;
    return shared;
}

// Can run more than once in a process, for instance when a reopened dialog is completed, so the ad
// runtime is started only if it is not up yet.
void HandToModules(const ValdrennAppConsent& consent)
{
    if (!AdRuntime::Initialized) {
        AdRuntime::Initialize();
    }
    if (GameManager* manager = GameManager::Instance()) {
        manager->InitializePlugins(consent);
    }
}

// Goes into both the on and the off text of the advertising toggle. ShowConsent lists the same
// policies as separate links, so a changed address has to be changed in both places.
const char* const kAdNetworkPolicies =
    "<a href=\"https://unity.com/legal/privacy-policy\">Unity Ads</a>, "
    "<a href=\"https://policies.google.com/privacy\">AdMob</a> and "
    "<a href=\"https://www.adcolony.com/privacy-policy/\">AdColony</a>";

std::string OptOutUnavailable()
{
    return "The analytics opt-out address cannot be fetched right now. You can opt out later under "
           "\"Settings->Privacy\".";
}

}  // namespace

std::optional<bool>& ValdrennPrivacy::IsInEEA() { return State().inEea; }
std::optional<std::string>& ValdrennPrivacy::AnalyticsOptOutURL() { return State().optOutUrl; }
// Null until the first TryShowConsentDialog; a pointer taken earlier is invalid after Reset.
ConsentDialog* ValdrennPrivacy::Dialog() { return State().dialog.get(); }
// Null until the first ShowConsent; a further ShowConsent destroys the dialog this pointed to.
SimpleConsentDialog* ValdrennPrivacy::Simple() { return State().simple.get(); }

void ValdrennPrivacy::Reset()
{
    // Assigning a fresh Shared replaces the members in declaration order, which would destroy the
    // dialog while its subscriptions still exist, so those are dropped first.
    State().dialogEvents.clear();
    State() = Shared{};
}

std::string ValdrennPrivacy::ValdrennPolicyURL()
{
    const RESTVelkoGameModule* rest = RESTVelkoGameModule::Active();
    return "https://" + (rest != nullptr ? rest->BaseUrl : std::string("valdrenn.example.com")) + "/privacy-policy";
}

std::string ValdrennPrivacy::EnFirstParagraph()
{
    return std::string("This app collects certain information about your use of our app that we would like your "
                       "permission to use for advertising, analytics, notification purposes and to identify user "
                       "accounts. We strictly follow our <a href=")
        + "\"" + ValdrennPolicyURL() + "\""
        + ">Privacy Policy</a> to access and process your information.\nConsent is optional, and you may use the app "
          "without granting consent. Please understand that some features may not function properly if you deny our "
          "access.";
}

void ValdrennPrivacy::Start()
{
    AddressablesManager* assets = AddressablesManager::Instance();
    if (assets == nullptr) {
        StartOnGameManager(PrivacyCheck());
        return;
    }
    // The callback keeps this, so the object has to live until the assets are ready. The bool is
    // ignored: the check starts whatever it says.
    assets->OnInitialized([this](bool) { StartOnGameManager(PrivacyCheck()); });
}

engine::Routine ValdrennPrivacy::PrivacyCheck()
{
    if (RunningOn != Platform::IOS) {
        engine::WaitUntil loaded([] { return OnlineScreens().MenusLoaded(); });
        co_yield loaded;
    }
    if (RunningOn == Platform::IOS && ShowOnIOS) {
        StartOnGameManager(SimplePrivacyCheck());
    }
    // The editor runs the full check whatever ShowOnAndroid says; Android runs it only with the
    // flag set.
    if (RunningOn == Platform::Editor || (RunningOn == Platform::Android && ShowOnAndroid)) {
        StartOnGameManager(DoPrivacyCheck());
    }
}

engine::Routine ValdrennPrivacy::RegionCheck()
{
    // Cleared first because the wait below tests inEea: a value left by an earlier check would let
    // it pass before the new answer arrives.
    State().inEea.reset();
    State().answer.reset();
    engine::services::RegionCheck::IsInEeaRegion([](RegionAnswer answer) {
        State().answer = answer;
        // Only a player known to be outside the region goes unasked.
        State().inEea = answer != RegionAnswer::Outside;
    });
    engine::WaitUntil answered([] { return State().inEea.has_value(); });
    co_yield answered;
    // Narrower than inEea: Inside gives inEea true and EEA 1, Outside gives false and 0, but an
    // unknown region gives true and 0. The stored number therefore does not tell whether the
    // player is to be asked.
    engine::PlayerPrefs::SetInt("EEA", State().answer == RegionAnswer::Inside ? 1 : 0);
    engine::PlayerPrefs::Save();
}

engine::Routine ValdrennPrivacy::SimplePrivacyCheck()
{
    co_yield RegionCheck();
    HandToModules(ValdrennAppConsent::AllGranted());
}

engine::Routine ValdrennPrivacy::DoPrivacyCheck()
{
    co_yield RegionCheck();
    // RegionCheck ends only once inEea is set, which the dereferences here rely on. Forcing
    // changes the shared answer alone: in an editor outside the region inEea turns from false to
    // true while the stored EEA stays 0.
    if (RunningOn == Platform::Editor && forceShowInEditor && !*State().inEea) {
        State().inEea = true;
    }
    if (!State().optOutUrl) {
        FetchAnalyticsOptOutURL({}, {});
    }
    if (shouldRequestConsent && *State().inEea) {
        if (const std::optional<ValdrennAppConsent> stored = ValdrennAppConsent::LoadAppConsent()) {
            HandToModules(*stored);
        } else {
            // Passed for both outcomes, so the dialog appears even if the address cannot be
            // fetched; its analytics text then says so. The lambda keeps this, so the object must
            // outlive the fetch.
            auto show = [this](const std::string&) { TryShowConsentDialog(false); };
            FetchAnalyticsOptOutURL(show, show);
        }
        co_return;
    }
    // Reached when the region answer is Outside or shouldRequestConsent is off. This consent is
    // not saved here, unlike one from the dialog.
    HandToModules(ValdrennAppConsent::AllGranted());
}

void ValdrennPrivacy::FetchAnalyticsOptOutURL(std::function<void(const std::string&)> success,
                                              std::function<void(const std::string&)> failure)
{
    // A known address answers at once, yet the fetch below still goes out to refresh it, so
    // success can run twice for one call.
    if (State().optOutUrl && success) {
        success(*State().optOutUrl);
    }
    engine::services::AnalyticsOptOut::FetchOptOutUrl(
        [success](const std::string& url) {
            // Stored before success runs, because a dialog built inside that callback reads the
            // address from the shared state.
            State().optOutUrl = url;
            if (success) success(url);
            engine::Debug::Log("The analytics opt-out address was fetched.");
        },
        [failure](const std::string& error) {
            // A failed refresh also drops an address fetched earlier, so a dialog built from now
            // on uses the OptOutUnavailable text.
            State().optOutUrl.reset();
            if (failure) failure(error);
            engine::Debug::LogWarning("The analytics opt-out address could not be fetched: " + error);
        });
}

void ValdrennPrivacy::TryShowConsentDialog(bool dismissible)
{
    // Built once and then reused: reopening shows the same object with the texts of its first
    // build. Subscribing only here keeps one completion from being handled twice.
    if (!State().dialog) {
        ConstructConsentDialog(ValdrennAppConsent::LoadAppConsent());
        SubscribeConsentDialogEvents();
    }
    State().dialog->Show(dismissible);
}

void ValdrennPrivacy::ConstructConsentDialog(const std::optional<ValdrennAppConsent>& stored)
{
    auto dialog = std::make_unique<ConsentDialog>();
    dialog->Title = "Data Privacy Consent";
    dialog->Texts.push_back(EnFirstParagraph());

    engine::services::ConsentToggle advertising;
    advertising.Id = AdvertisingToggleId;
    advertising.Title = "Advertising";
    advertising.OnDescription = std::string("You will receive relevant ads! Our ad providers collect data and use a "
                                            "unique identifier on your device. Their privacy policies: ")
        + kAdNetworkPolicies + ".";
    advertising.OffDescription = std::string("Ads will not be personalised. Our ad providers may still collect data "
                                             "and use a unique identifier on your device. Their privacy policies: ")
        + kAdNetworkPolicies + ".";
    // On while no choice is stored. With a stored one only Granted turns it on; Revoked, like any
    // other status, shows it off. The analytics toggle follows the same rule.
    advertising.IsOn = !stored || stored->advertisingConsent == ConsentStatus::Granted;
    dialog->Toggles.push_back(advertising);

    // Only logged: the analytics toggle below follows the stored consent, not this flag.
    engine::Debug::Log(std::string("User opted out: ")
                       + (engine::services::AnalyticsOptOut::UserOptedOut ? "True" : "False"));
    engine::services::ConsentToggle analytics;
    analytics.Id = AnalyticsToggleId;
    analytics.Title = "Analytics*";
    analytics.OnDescription = State().optOutUrl
        ? "Our analytics service collects data about how you use the app. You can opt out of it on its "
          "<a href=\"" + *State().optOutUrl + "\">opt-out page</a>."
        : "Our analytics service collects data about how you use the app. " + OptOutUnavailable();
    analytics.IsOn = !stored || stored->analyticsConsent == ConsentStatus::Granted;
    dialog->Toggles.push_back(analytics);

    dialog->Texts.push_back("Click the below button to confirm your consent. You can change this consent at any "
                            "time in the \"Settings->Privacy\" of this app.");
    engine::services::ConsentButton accept;
    accept.Id = AcceptButtonId;
    accept.Title = "Accept";
    accept.TitleColor = {255, 255, 255, 255};
    accept.BackgroundColor = {66, 179, 255, 255};
    dialog->Buttons.push_back(accept);
    // SubscribeConsentDialogEvents dereferences State().dialog, so it may run only after this
    // hand-over.
    State().dialog = std::move(dialog);
}

void ValdrennPrivacy::SubscribeConsentDialogEvents()
{
    ConsentDialog& dialog = *State().dialog;
    // Kept in the shared state because the subscriptions must outlast this call. The handlers
    // capture nothing and so do not depend on this object staying alive.
    auto& events = State().dialogEvents;
    events.push_back(dialog.Dismissed.Subscribe([] { engine::Debug::Log("Consent dialog was dismissed."); }));
    events.push_back(dialog.ToggleStateUpdated.Subscribe([](const std::string& id, bool on) {
        engine::Debug::Log("ToggleStateUpdated. ID: " + id + "; new value: " + (on ? "True" : "False"));
    }));
    events.push_back(dialog.Completed.Subscribe(
        [](const std::string& buttonId, const std::optional<ConsentDialog::ToggleStates>& states) {
            engine::Debug::Log("Consent dialog completed with button ID: " + buttonId);
            // Starts from the default statuses, and a toggle missing from states leaves its own
            // unchanged. ConstructConsentDialog adds no notifications toggle, so with that dialog
            // notificationConsent stays at its default.
            ValdrennAppConsent consent;
            if (states) {
                engine::Debug::Log("Consent toggles:");
                for (const auto& [id, on] : *states) {
                    engine::Debug::Log("Toggle ID: " + id + "; Value: " + (on ? "True" : "False"));
                    const ConsentStatus status = on ? ConsentStatus::Granted : ConsentStatus::Revoked;
                    if (id == AdvertisingToggleId) consent.advertisingConsent = status;
                    if (id == NotificationsToggleId) consent.notificationConsent = status;
                    if (id == AnalyticsToggleId) consent.analyticsConsent = status;
                }
            }
            engine::Debug::Log("Now forwarding new consent to relevant modules and then store it...");
            // Saved before the hand-over, so the new choice is already stored when
            // InitializePlugins runs.
            ValdrennAppConsent::SaveAppConsent(consent);
            HandToModules(consent);
        }));
}

// Saves no consent itself; the caller hears of the closing through onClosed.
void ValdrennPrivacy::ShowConsent(bool urlKnown, std::function<void()> onClosed)
{
    auto simple = std::make_unique<SimpleConsentDialog>();
    simple->Sections.push_back({AdvertisingToggleId, "Advertising",
                                "You will receive relevant ads! Our ad providers will collect data and use a unique "
                                "identifier on your device. "});
    simple->Links.push_back({"[Advertising] Unity Ads Policy", "https://unity.com/legal/privacy-policy"});
    simple->Links.push_back({"[Advertising] AdMob Policy", "https://policies.google.com/privacy"});
    simple->Links.push_back({"[Advertising] AdColony Policy", "https://www.adcolony.com/privacy-policy/"});
    // The address is tested besides urlKnown because it is dereferenced here, and a failed fetch
    // may have cleared it since the caller looked.
    if (urlKnown && State().optOutUrl) {
        simple->Links.push_back({"[Analytics] Opt-out", *State().optOutUrl});
        simple->Sections.push_back({AnalyticsToggleId, "Analytics",
                                    "Our analytics service collects data about how you use the app. Use the opt-out "
                                    "link above to opt out of it."});
    } else {
        simple->Sections.push_back({AnalyticsToggleId, "Analytics", OptOutUnavailable()});
    }
    simple->Links.push_back({"Valdrenn Policy Privacy", ValdrennPolicyURL()});
    simple->OnClosed = std::move(onClosed);
    simple->Show();
    // The shared state takes ownership so that the dialog outlives this call; one left from an
    // earlier ShowConsent is destroyed here.
    State().simple = std::move(simple);
}

}  // namespace Valdrenn
