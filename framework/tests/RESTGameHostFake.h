// A scripted IRESTGameHost for tests: each answer runs its function when one
// is set and the default otherwise. Installed for its own lifetime.
#pragma once

#include "framework/RESTGameHost.h"

#include <functional>
#include <string>
#include <utility>

namespace VelkoCore::testing {

class FakeRESTGameHost final : public IRESTGameHost {
public:
    std::function<int()> fetchUserId;
    std::function<void(const std::string& title, const std::string& description, const std::string& okText, Action)>
        showOkModal;
    std::function<void(const std::string& title, const std::string& description, const std::string& yesText,
        const std::string& noText, Action yesAction, Action noAction)>
        showYesNoModal;
    std::function<Action(const RestResponse& response, bool fromModal)> executeGlobalResponse;

    int FetchUserId() override { return fetchUserId ? fetchUserId() : IRESTGameHost::FetchUserId(); }
    void ShowOkModal(const std::string& title, const std::string& description, const std::string& okText,
        Action okAction) override
    {
        if (showOkModal) showOkModal(title, description, okText, std::move(okAction));
    }
    void ShowYesNoModal(const std::string& title, const std::string& description, const std::string& yesText,
        const std::string& noText, Action yesAction, Action noAction) override
    {
        if (showYesNoModal) showYesNoModal(title, description, yesText, noText, std::move(yesAction), std::move(noAction));
    }
    Action ExecuteGlobalResponse(const RestResponse& response, bool fromModal) override
    {
        return executeGlobalResponse ? executeGlobalResponse(response, fromModal) : Action();
    }

private:
    ScopedSeam<IRESTGameHost> _installed{*this};
};

} // namespace VelkoCore::testing
