// IRESTGameHost: what the REST layer asks of the game above it: the popups
// of failed requests, the global response rule and the signed-in user's id.
// The composition root installs the game's implementation
// (VelkoCore::Seam<IRESTGameHost>); while none is installed the default
// answers: no popup, no rule, user id 0. The popups and the rule may be
// asked for on any thread; an implementation queues screen work to the main
// thread.
#pragma once

#include "framework/Seam.h"

#include <functional>
#include <string>

namespace VelkoCore {

struct RestResponse;

class IRESTGameHost {
public:
    using Action = std::function<void()>;

    virtual ~IRESTGameHost() = default;

    // The signed-in user's id (read by the save journal); 0 when none.
    virtual int FetchUserId() { return 0; }
    virtual void ShowOkModal(const std::string& title, const std::string& description, const std::string& okText,
        Action okAction)
    {
        (void)title, (void)description, (void)okText, (void)okAction;
    }
    virtual void ShowYesNoModal(const std::string& title, const std::string& description, const std::string& yesText,
        const std::string& noText, Action yesAction, Action noAction)
    {
        (void)title, (void)description, (void)yesText, (void)noText, (void)yesAction, (void)noAction;
    }
    // The action to run for a failed answer, or an empty function.
    virtual Action ExecuteGlobalResponse(const RestResponse& response, bool fromModal)
    {
        (void)response, (void)fromModal;
        return {};
    }
};

// The installed host, or the default.
inline IRESTGameHost& RESTGameHost()
{
    return Seam<IRESTGameHost>::Get();
}

} // namespace VelkoCore
