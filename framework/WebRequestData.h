// WebRequestData: a snapshot of one finished HTTP exchange, copied by value
// to whichever thread parses it.
#pragma once

#include "platform/net/HttpClient.h"

#include <string>

namespace VelkoCore {

struct WebRequestData {
    // The exchange ended with a connection error (no response).
    bool IsNetworkError = false;
    bool IsEditor = false;
    bool IsDebugBuild = false;
    // The HTTP client's error text; empty when there was none.
    std::string Error;
    // The response body as text.
    std::string DownloadHandlerText;
    // Response header names compare without regard to case.
    engine::net::HttpHeaders ResponseHeaders;
    // HTTP status of the response; 0 when none arrived. For diagnostics only:
    // error statuses are read from the body like any other answer.
    long ResponseCode = 0;

    // The snapshot of a finished request (IsDone() must be true); without
    // `withHeaders` the response headers are left out.
    static WebRequestData From(const engine::net::HttpRequest& request, bool withHeaders = true);
};

} // namespace VelkoCore
