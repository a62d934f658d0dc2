/*
 * Holds the server address and credentials for REST requests and joins them into URLs. UrlFor
 * builds on GetUrl, and both setters go through ReplaceSecret to keep the log redaction in step
 * with the stored values.
 */
#include "framework/RESTSettings.h"

#include "framework/Logger.h"

namespace VelkoCore {

RESTSettings::RESTSettings() : BaseUrl([] { return std::string(DefaultBaseUrl); }) {}

namespace {

void ReplaceSecret(std::string& slot, std::string value)
{
    // An unchanged value returns early and is not registered twice. Empty strings are neither
    // added nor removed below.
    if (slot == value) {
        return;
    }
    if (!slot.empty()) {
        LogRedaction::RemoveSecret(slot);
    }
    slot = std::move(value);
    if (!slot.empty()) {
        LogRedaction::AddSecret(slot);
    }
}

} // namespace

void RESTSettings::SetSession(std::string session) { ReplaceSecret(_session, std::move(session)); }

void RESTSettings::SetToken(std::string token) { ReplaceSecret(_token, std::move(token)); }

std::optional<std::pair<std::string, std::string>> RESTSettings::PostData() const
{
    if (_session.empty()) {
        return std::nullopt;
    }
    return std::make_pair(std::string("ssid"), _session);
}

std::string RESTSettings::GetUrl() const
{
    // A BaseUrl without a target would throw when called, so the default host stands in.
    const std::string host = BaseUrl ? BaseUrl() : std::string(DefaultBaseUrl);
    if (ServerConfigName.empty()) {
        return Protocol + host;
    }
    if (ServerConfigSubdomain) {
        return Protocol + ServerConfigName + "." + host + "/";
    }
    return Protocol + host + "/" + ServerConfigName;
}

std::string RESTSettings::UrlFor(std::string_view path) const
{
    std::string url = GetUrl();
    // The subdomain form already ends in "/"; never send "//path".
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    url += '/';
    // Slashes are trimmed on both sides: "eu.host/" and "//login" give "eu.host/login".
    while (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    url.append(path);
    return url;
}

} // namespace VelkoCore
