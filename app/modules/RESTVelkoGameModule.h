// RESTVelkoGameModule: points the REST client at the game server and
// installs the global response rule and the error popups of failed requests.
//
// The popups go to ModalPopupMenu, the title screen to IGameScreens and the
// store page to the system browser. GetGlobalResponseAction,
// DefaultShowOkModal and DefaultShowYesNoModal may be called on any thread;
// everything they do to game state or screens is queued to the main thread
// (VelkoEngine::SimpleDispatch).
#pragma once

#include "app/VelkoGameModule.h"
#include "framework/RESTBase.h"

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

}  // namespace Valdrenn
