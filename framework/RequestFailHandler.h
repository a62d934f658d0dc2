// RequestFailHandler: how a failed REST answer is shown to the player and
// what the popup's buttons do; and the failure report that runs it.
//
// Threads: the report runs on the thread that parses the answer (a worker
// with worker parsing). The popup hooks and the actions the global response
// rule returns must therefore be callable from any thread; the REST module's
// hand their work to the main thread. A handler shared by several requests
// shares its actions.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace VelkoCore {

struct RestResponse;

class RequestFailHandler {
public:
    enum class FailType { Ok = 0, YesNo = 1 };
    using Action = std::function<void()>;

    explicit RequestFailHandler(Action okAction = {}, bool executeGlobalResponse = true);

    FailType Type = FailType::Ok;
    Action OkAction;
    Action YesAction;
    Action NoAction;
    std::string OkText = "Ok";
    std::string YesText = "Yes";
    std::string NoText = "No";
    // Whether the global response rule takes part in the report.
    bool ExecGlobalResponse = true;
};

// The failure report of one failed answer `envelope`:
//  - with a handler: the global response (fromModal false) when
//    ExecGlobalResponse, then the "Error" popup of the handler's type whose
//    buttons run the handler's action and then, when ExecGlobalResponse, the
//    global response with fromModal true;
//  - without: the global response at once, then an "Error" Ok popup whose
//    button asks the global response again (fromModal true).
// Hooks that are not installed are skipped.
void RunFailureReport(const RestResponse& envelope, const std::shared_ptr<RequestFailHandler>& handler);

// The popup of a connection error that reached the parser: only with a
// handler, `error` as description, the handler's actions on the buttons, no
// global response.
void ShowConnectionErrorPopup(const std::string& error, const std::shared_ptr<RequestFailHandler>& handler);

} // namespace VelkoCore
