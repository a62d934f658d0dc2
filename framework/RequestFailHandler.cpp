/*
 * Turns a failed answer or a connection error into one popup whose buttons run the handler's
 * actions. For a failed answer the global response can run before the popup opens and again from a
 * button, told apart by fromModal. RESTGameHost supplies both that rule and the popups, and
 * ButtonAction joins the two steps of a button into one callable.
 */
#include "framework/RequestFailHandler.h"

#include "framework/RESTBase.h"
#include "framework/RESTGameHost.h"
#include "framework/RestResponse.h"

namespace VelkoCore {

RequestFailHandler::RequestFailHandler(Action okAction, bool executeGlobalResponse)
    : OkAction(std::move(okAction)), ExecGlobalResponse(executeGlobalResponse)
{
}

namespace {

constexpr const char* kErrorTitle = "Error";

void RunGlobalResponse(const RestResponse& envelope, bool fromModal)
{
    // The host is asked afresh on each call, so a button may get another action than the first
    // pass did; an empty one means there is nothing to run.
    if (const std::function<void()> action = RESTGameHost().ExecuteGlobalResponse(envelope, fromModal)) {
        action();
    }
}

// A button action: the handler's own action, then (when asked) the global
// response from the popup. The envelope is kept alive for the button.
std::function<void()> ButtonAction(std::function<void()> own, std::shared_ptr<const RestResponse> envelope, bool global)
{
    // The action and the flag are captured by value, so a button pressed after the report has
    // returned does not depend on the handler still existing.
    return [own = std::move(own), envelope = std::move(envelope), global] {
        if (own) {
            own();
        }
        if (global) {
            RunGlobalResponse(*envelope, true);
        }
    };
}

} // namespace

void RunFailureReport(const RestResponse& envelope, const std::shared_ptr<RequestFailHandler>& handler)
{
    // One copy serves all buttons of the popup, since the caller's envelope need not outlive this
    // call.
    auto shared = std::make_shared<const RestResponse>(envelope);
    const std::string description = envelope.GetDisplayMessage();
    if (!handler) {
        RunGlobalResponse(envelope, false);
        RESTGameHost().ShowOkModal(kErrorTitle, description, "Ok", ButtonAction({}, shared, true));
        return;
    }
    // Read once, so the immediate response and the buttons follow the same choice.
    const bool global = handler->ExecGlobalResponse;
    if (global) {
        RunGlobalResponse(envelope, false);
    }
    if (handler->Type == RequestFailHandler::FailType::YesNo) {
        RESTGameHost().ShowYesNoModal(kErrorTitle, description, handler->YesText, handler->NoText,
            ButtonAction(handler->YesAction, shared, global), ButtonAction(handler->NoAction, shared, global));
        return;
    }
    RESTGameHost().ShowOkModal(kErrorTitle, description, handler->OkText, ButtonAction(handler->OkAction, shared, global));
}

void ShowConnectionErrorPopup(const std::string& error, const std::shared_ptr<RequestFailHandler>& handler)
{
    if (!handler) {
        return;
    }
    if (handler->Type == RequestFailHandler::FailType::YesNo) {
        RESTGameHost().ShowYesNoModal(kErrorTitle, error, handler->YesText, handler->NoText, handler->YesAction, handler->NoAction);
        return;
    }
    RESTGameHost().ShowOkModal(kErrorTitle, error, handler->OkText, handler->OkAction);
}

} // namespace VelkoCore
