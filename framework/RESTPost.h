// RESTPost<T>: a URL-encoded form POST to a path below the configured
// server, as a wait object.
//
// Construction (main thread): the form holds the caller's pairs in order (a
// pair with a missing key or value is skipped and logged; the request still
// goes out), then "ssid"; the start hook runs; the URL is the settings base
// + path with no query; "Authorization: Bearer <token>" when a token is set.
// Delivery as RESTGet.
#pragma once

#include "framework/RESTHelper.h"
#include "framework/RESTResult.h"

namespace VelkoCore {

template <class T>
class RESTPost final : public RESTBase {
public:
    using Callback = std::function<void(std::optional<T>)>;

    explicit RESTPost(std::string_view uri, const RESTParams& param = {}, Callback onCallback = {},
        std::shared_ptr<RequestFailHandler> failHandler = {})
    {
        engine::net::QueryParams form = PostForm(uri, param);
        RunStartHook();
        engine::net::HttpRequestInfo info = engine::net::HttpRequestInfo::PostForm(RESTHelper::Settings().UrlFor(uri), form);
        info.Headers = AuthorizationHeaders();
        Send(std::move(info), std::make_shared<RESTRequestCompletion<T>>(_state, std::move(onCallback), std::move(failHandler)));
    }
};

} // namespace VelkoCore
