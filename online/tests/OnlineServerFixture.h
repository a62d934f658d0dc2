// The online screens against the dev server on loopback: the engine on its
// manual clock, the REST layer pointed at a fresh server with a signed-in
// account (kAccountId, a row of the account table), and the REST client's
// failure popups recorded (pressed by the test). WaitFor steps frames
// without game time until the loopback answers have arrived.
#pragma once

#include "devserver/Database.h"
#include "devserver/testing/DevServerFixture.h"
#include "framework/RESTBase.h"
#include "framework/RESTHelper.h"
#include "framework/tests/RESTGameHostFake.h"
#include "platform/engine/TestKit.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Valdrenn::testing {

class OnlineServerFixture : public devserver::testing::DevServerFixture {
protected:
    static constexpr std::int64_t kAccountId = 21;

    struct FailurePopup {
        std::string description;
        VelkoCore::RESTBase::Action ok;
    };

    void SetUp() override
    {
        DevServerFixture::SetUp();
        engine = std::make_unique<engine::ScopedEngine>();
        VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
        settings.Protocol = "http://";
        const std::string host = Server().Host();
        settings.BaseUrl = [host] { return host; };
        settings.ServerConfigName.clear();
        settings.ServerConfigSubdomain = false;
        VelkoCore::RESTBase::CustomUseThreadsForRequestsHook = {};
        VelkoCore::RESTBase::CustomThreadTimeoutHook = {};
        VelkoCore::RESTBase::CustomStartCoroutineHook = {};
        Server().Db().Execute("INSERT INTO \"user\" (id, role, created_at, updated_at) VALUES (?1, 'Member', ?2, ?2)",
                              {kAccountId, std::string("2026-01-01T00:00:00Z")});
        const devserver::SessionTicket ticket = Server().IssueSession(kAccountId);
        settings.SetSession(ticket.Session);
        settings.SetToken(ticket.Token);
        host_.fetchUserId = [] { return static_cast<int>(kAccountId); };
        host_.showOkModal = [this](const std::string&, const std::string& description, const std::string&,
                                   VelkoCore::RESTBase::Action ok) {
            std::lock_guard lock(mutex_);
            failures.push_back({description, std::move(ok)});
        };
        host_.executeGlobalResponse = [](const VelkoCore::RestResponse&, bool) { return VelkoCore::RESTBase::Action{}; };
    }

    void TearDown() override
    {
        VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
        settings.SetSession("");
        settings.SetToken("");
        settings.Protocol = "https://";
        settings.BaseUrl = [] { return std::string(VelkoCore::RESTSettings::DefaultBaseUrl); };
        engine.reset();
        DevServerFixture::TearDown();
    }

    // Frames without game time until `done` or 20 s of wall time.
    bool WaitFor(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine->Step(0.0);
            std::this_thread::yield();
        }
        return true;
    }
    std::size_t FailureCount()
    {
        std::lock_guard lock(mutex_);
        return failures.size();
    }
    // The requests the server received on `path`.
    std::vector<devserver::Request> RequestsTo(const std::string& path)
    {
        std::vector<devserver::Request> found;
        for (const devserver::Request& request : Server().Requests()) {
            if (request.Path == path) found.push_back(request);
        }
        return found;
    }

    std::unique_ptr<engine::ScopedEngine> engine;
    std::vector<FailurePopup> failures;

private:
    VelkoCore::testing::FakeRESTGameHost host_;
    VelkoCore::ScopedSeam<VelkoCore::IRESTGameHost> hostInstalled_{host_};
    std::mutex mutex_;
};

}  // namespace Valdrenn::testing
