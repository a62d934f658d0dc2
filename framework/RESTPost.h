// RESTPost<T>: a URL-encoded form POST to a path below the configured
// server, as a wait object.
//
// Construction (main thread): the form holds the caller's pairs in order (a
// pair with a missing key or value is skipped and logged; the request still
// goes out), then "ssid"; the start hook runs; the URL is the settings base
// + path with no query; "Authorization: Bearer <token>" when a token is set.
// Delivery as RESTGet.
#pragma once

#include "framework/RESTResult.h"

namespace VelkoCore {

// The POST of RESTPost<T> over a result type's table (see RESTGetAny).
class RESTPostAny : public RESTBase {
public:
    RESTPostAny(std::string_view uri, const RESTParams& param, const rest_detail::ResultType& type,
        rest_detail::AnswerCallback onCallback, std::shared_ptr<RequestFailHandler> failHandler = {});
};

template <class T>
class RESTPost final : public RESTPostAny {
public:
    using Callback = std::function<void(std::optional<T>)>;

    explicit RESTPost(std::string_view uri, const RESTParams& param = {}, Callback onCallback = {},
        std::shared_ptr<RequestFailHandler> failHandler = {})
        : RESTPostAny(uri, param, rest_detail::ResultTypeFor<T>, rest_detail::Deliverer<T>(std::move(onCallback)),
              std::move(failHandler))
    {
    }
};

} // namespace VelkoCore
