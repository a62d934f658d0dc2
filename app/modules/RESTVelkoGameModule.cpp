/*
 * Sets up the REST helper for the game server and answers its requests for a user id, popups and
 * reactions to certain server messages. RESTVelkoGameHost passes the popups and messages on to the
 * active module, which wraps the work in closures for SimpleDispatch. As these run later, they own
 * what they need or look it up again at that time.
 */
#include "app/modules/RESTVelkoGameModule.h"

#include "app/GameManager.h"
#include "framework/RESTHelper.h"
#include "framework/RestResponse.h"
#include "framework/VelkoEngine.h"
#include "framework/VelkoEngineManager.h"
#include "platform/services/PrivacyServices.h"
#include "platform/engine/ui/RichText.h"
#include "app/PopupNotices.h"

namespace Valdrenn {

namespace {
bool StartsWith(const std::optional<std::string>& text, std::string_view prefix)
{
    // A missing message never matches, nor does one shorter than the prefix: "#Logout now" passes,
    // "#Log" does not.
    return text && text->compare(0, prefix.size(), prefix) == 0;
}
} // namespace

void RESTVelkoGameModule::InitializeModule()
{
    VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
    settings.Protocol = Protocol;
    // The hooks read the module through Active(), so none of them outlives it.
    settings.BaseUrl = [] { return Active() != nullptr ? Active()->BaseUrl : std::string(); };
    settings.ServerConfigName = ServerId;
    settings.ServerConfigSubdomain = false;
}

int RESTVelkoGameHost::FetchUserId()
{
    GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->User() ? manager->User()->id : 0;
}

void RESTVelkoGameHost::ShowOkModal(
    const std::string& title, const std::string& description, const std::string& okText, Action okAction)
{
    // The description is the server's message or the transfer's error:
    // outside text, shown as it came (no tags, no "$id$" expansion).
    if (RESTVelkoGameModule* module = RESTVelkoGameModule::Active()) {
        module->DefaultShowOkModal(title, engine::ui::RichText::Escape(description), okText, std::move(okAction));
    }
}

void RESTVelkoGameHost::ShowYesNoModal(const std::string& title, const std::string& description,
    const std::string& yesText, const std::string& noText, Action yesAction, Action noAction)
{
    // Without an active module neither action runs, so a caller cannot count on one of them being
    // called.
    if (RESTVelkoGameModule* module = RESTVelkoGameModule::Active()) {
        module->DefaultShowYesNoModal(title, engine::ui::RichText::Escape(description), yesText, noText,
            std::move(yesAction), std::move(noAction));
    }
}

RESTVelkoGameHost::Action RESTVelkoGameHost::ExecuteGlobalResponse(const VelkoCore::RestResponse& response, bool fromModal)
{
    RESTVelkoGameModule* module = RESTVelkoGameModule::Active();
    return module != nullptr ? module->GetGlobalResponseAction(response, fromModal) : Action();
}

RESTVelkoGameModule::Action RESTVelkoGameModule::GetGlobalResponseAction(
    const VelkoCore::RestResponse& restResponse, bool fromModal) const
{
    const std::optional<std::string>& message = restResponse.Message;
    // Each message counts only for its own value of fromModal; "Invalid login" with fromModal true
    // gives no action.
    if (!fromModal && (StartsWith(message, "Invalid login") || StartsWith(message, "#Logout"))) {
        // Nothing happens until the caller runs the returned action, and even that only queues the
        // logout. The manager is looked up when the queued work runs.
        return [] {
            VelkoCore::VelkoEngine::SimpleDispatch([] {
                if (GameManager* manager = GameManager::Instance()) {
                    manager->Logout();
                }
            });
        };
    }
    if (fromModal && StartsWith(message, "There is a new version available")) {
        // Built now and captured by value, so the action does not need the module to exist when it
        // runs.
        std::string url = StorePageUrl();
        return [url] {
            VelkoCore::VelkoEngine::SimpleDispatch([url] {
                Subsystem<IGameScreens>().ShowTitleScreen();
                engine::services::SystemBrowser::OpenURL(url);
            });
        };
    }
    // An empty function means no rule applies; the caller must test it, since calling it would
    // throw.
    return {};
}

void RESTVelkoGameModule::DefaultShowOkModal(
    const std::string& title, const std::string& description, const std::string& okText, Action okAction) const
{
    // The texts are captured by copy because the caller's references may be gone when the queued
    // work runs.
    VelkoCore::VelkoEngine::SimpleDispatch([title, description, okText, okAction = std::move(okAction)] {
        PopupNotices().ShowOk(title, description, okText, [okAction] {
            // The popup always receives a callable, so an empty okAction is caught here, when the
            // button is pressed.
            if (okAction) {
                okAction();
            }
        });
    });
}

void RESTVelkoGameModule::DefaultShowYesNoModal(const std::string& title, const std::string& description,
    const std::string& yesText, const std::string& noText, Action yesAction, Action noAction) const
{
    VelkoCore::VelkoEngine::SimpleDispatch(
        [title, description, yesText, noText, yesAction = std::move(yesAction), noAction = std::move(noAction)] {
            // The captured actions are const inside this lambda, so the button callbacks take
            // copies of them instead of moving them on.
            PopupNotices().ShowYesNo(title, description, yesText, noText,
                [yesAction] {
                    if (yesAction) {
                        yesAction();
                    }
                },
                [noAction] {
                    if (noAction) {
                        noAction();
                    }
                });
        });
}

std::string RESTVelkoGameModule::StorePageUrl() const
{
    // The scheme is fixed here and does not follow Protocol.
    return "https://" + BaseUrl + "/game/app/" + VelkoCore::VelkoEngineManager::GetPlatform(false);
}

}  // namespace Valdrenn
