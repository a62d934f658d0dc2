// RESTVelkoGameModule: points the REST client at the game server and holds
// the global response rule and the error popups of failed requests, which
// RESTVelkoGameHost hands to the REST layer.
//
// The popups go to ModalPopupMenu, the title screen to IGameScreens and the
// store page to the system browser. GetGlobalResponseAction,
// DefaultShowOkModal and DefaultShowYesNoModal may be called on any thread;
// everything they do to game state or screens is queued to the main thread
// (VelkoEngine::SimpleDispatch).
#pragma once

#include "app/VelkoGameModule.h"
#include "framework/RESTBase.h"
#include "framework/RESTGameHost.h"

#include <functional>
#include <optional>
#include <string>

namespace VelkoCore {
struct RestResponse;
}

namespace Valdrenn {

class RESTVelkoGameModule final : public VelkoGameModule<RESTVelkoGameModule> {
public:
    using Action = std::function<void()>;

    std::string Protocol = "https://";
    // The game server's host (also the host of the hub and the store page).
    std::string BaseUrl = "valdrenn.example.com";
    std::string ServerId;
    std::string DiscordURL = "https://discord.gg/valdrenn";
    std::string WikiURL = "https://valdrenn.example.com/wiki";

    void InitializeModule() override;

    // The rule: fromModal false and a message beginning with "Invalid login"
    // or "#Logout" -> an action queueing GameManager::Logout; fromModal true
    // and a message beginning with "There is a new version available" -> an
    // action queueing the title screen and the store page; else none.
    Action GetGlobalResponseAction(const VelkoCore::RestResponse& restResponse, bool fromModal) const;

    void DefaultShowOkModal(const std::string& title, const std::string& description, const std::string& okText,
        Action okAction) const;
    void DefaultShowYesNoModal(const std::string& title, const std::string& description, const std::string& yesText,
        const std::string& noText, Action yesAction, Action noAction) const;

    // "https://" + BaseUrl + "/game/app/" + platform.
    std::string StorePageUrl() const;
};

// The game's side of the REST layer: the rule and popups of the active REST
// module and the game manager's signed-in user. The composition root
// installs one (VelkoCore::Seam<IRESTGameHost>); while no REST module is
// active it shows no popup and has no rule, and without a signed-in user
// the id is 0.
class RESTVelkoGameHost final : public VelkoCore::IRESTGameHost {
public:
    int FetchUserId() override;
    void ShowOkModal(const std::string& title, const std::string& description, const std::string& okText,
        Action okAction) override;
    void ShowYesNoModal(const std::string& title, const std::string& description, const std::string& yesText,
        const std::string& noText, Action yesAction, Action noAction) override;
    Action ExecuteGlobalResponse(const VelkoCore::RestResponse& response, bool fromModal) override;
};

}  // namespace Valdrenn
