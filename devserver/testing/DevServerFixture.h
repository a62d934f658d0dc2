// GoogleTest fixture: a fresh dev server per test, in-process on a free
// loopback port with its data in a temporary folder.
#pragma once
#include "devserver/DevServer.h"
#include "framework/RESTHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace devserver::testing {

class DevServerFixture : public ::testing::Test {
protected:
    void SetUp() override { _server = std::make_unique<DevServer>(Options()); }
    void TearDown() override { _server.reset(); }

    // Override to start the server with other options.
    virtual DevServerOptions Options() const { return {}; }

    DevServer& Server() { return *_server; }
    // Stops the server and starts a new one on the same port over the same
    // data, as a restarted server process: Options() must name a DataDir.
    void RestartServer()
    {
        DevServerOptions options = Options();
        ASSERT_FALSE(options.DataDir.empty()) << "a restart keeps only a named data folder";
        options.Port = _server->Port();
        _server.reset();
        _server = std::make_unique<DevServer>(options);
    }
    // "http://127.0.0.1:<port>"
    std::string BaseUrl() const { return _server->BaseUrl(); }
    // "127.0.0.1:<port>". For a subdomain form use "localhost:<port>":
    // "<name>.localhost" also reaches the loopback server.
    std::string Host() const { return _server->Host(); }
    // A live session and token for the user, as sign-in would give them.
    SessionTicket SignIn(std::int64_t userId = 1) { return _server->IssueSession(userId); }
    // Points the client's REST settings at this server with a live session
    // and token for the user (for tests that run client code against it).
    void PointClientAt(std::int64_t userId)
    {
        VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
        settings.Protocol = "http://";
        const std::string host = Host();
        settings.BaseUrl = [host] { return host; };
        settings.ServerConfigName.clear();
        const SessionTicket ticket = SignIn(userId);
        settings.SetSession(ticket.Session);
        settings.SetToken(ticket.Token);
    }
    // Puts the client's REST settings back to their defaults, without a
    // session.
    static void ResetClientSettings()
    {
        VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
        settings.SetSession("");
        settings.SetToken("");
        settings.Protocol = "https://";
        settings.BaseUrl = [] { return std::string(VelkoCore::RESTSettings::DefaultBaseUrl); };
    }
    // "http://127.0.0.1:<port>/" + path (leading "/" optional).
    std::string UrlOf(std::string_view path) const
    {
        while (!path.empty() && path.front() == '/')
            path.remove_prefix(1);
        return _server->BaseUrl() + "/" + std::string(path);
    }

private:
    std::unique_ptr<DevServer> _server;
};

} // namespace devserver::testing
