// RESTSettings: where every REST request goes and the credentials it carries.
// One instance lives for the process (RESTHelper::Settings()).
//
// Threads: written during start-up (the REST module) and sign-in, read when
// a request is built; all on the main thread. Not locked.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace VelkoCore {

class RESTSettings {
public:
    RESTSettings();

    // Scheme and separator put in front of the host, e.g. "https://".
    std::string Protocol = "https://";
    // Asked anew for every request. The default names a host that cannot
    // exist (".invalid"), so nothing leaves the device before start-up has
    // configured the server.
    std::function<std::string()> BaseUrl;
    // Optional server configuration: a path segment after the host, or with
    // ServerConfigSubdomain a subdomain in front of it.
    std::string ServerConfigName;
    bool ServerConfigSubdomain = false;

    // The session id and the bearer token; empty until sign-in sets them.
    // Setting one registers it with the log redaction (and drops the old
    // value), so neither can reach a log line.
    const std::string& Session() const { return _session; }
    void SetSession(std::string session);
    const std::string& Token() const { return _token; }
    void SetToken(std::string token);

    // ("ssid", Session) once a session exists; none while it is empty.
    std::optional<std::pair<std::string, std::string>> PostData() const;

    // The base every request path is put behind:
    //   no configuration name:   Protocol + BaseUrl()
    //   with subdomain switch:   Protocol + name + "." + BaseUrl() + "/"
    //   otherwise:               Protocol + BaseUrl() + "/" + name
    std::string GetUrl() const;

    // GetUrl() and `path` joined by exactly one "/" (a path with or without a
    // leading "/" gives the same URL). `path` may hold a query already.
    std::string UrlFor(std::string_view path) const;

    static constexpr const char* DefaultBaseUrl = "game-server.invalid";

private:
    std::string _session;
    std::string _token;
};

} // namespace VelkoCore
