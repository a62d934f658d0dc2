// The fixture of the REST request tests: the dev server on loopback, the
// engine on its manual clock, and the recorded events, popups and global
// responses of the handlers.
#pragma once

#include "framework/ByteArrayExtensions.h"
#include "framework/RESTDelete.h"
#include "framework/RESTGet.h"
#include "framework/RESTHelper.h"
#include "framework/RESTPost.h"
#include "framework/RestResponse.h"
#include "framework/ServerTimeData.h"
#include "framework/tests/LoggerTestSupport.h"
#include "framework/tests/RESTGameHostFake.h"

#include "devserver/testing/DevServerFixture.h"
#include "platform/engine/Debug.h"
#include "platform/engine/TestKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

namespace VelkoCore::resttest {

struct Item {
    int Id = 0;
    std::string Name;
};
BOOST_DESCRIBE_STRUCT(Item, (), (Id, Name))

// An answer record that extends the envelope.
struct VersionAnswer : RestResponse {
    int Version = 0;
};
BOOST_DESCRIBE_STRUCT(VersionAnswer, (RestResponse), (Version))

} // namespace VelkoCore::resttest

namespace VelkoCore::resttest {

using devserver::Access;
using devserver::Compression;
using devserver::Fault;
using devserver::Request;
using devserver::Response;
using devserver::RouteOptions;

struct Popup {
    std::string title;
    std::string description;
    std::string button;
    RESTBase::Action action;
    std::thread::id thread;
};

struct GlobalAsk {
    int code = 0;
    bool fromModal = false;
};

class RESTRequestTest : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        _engine = std::make_unique<engine::ScopedEngine>();
        RESTSettings& settings = RESTHelper::Settings();
        settings.Protocol = "http://";
        const std::string host = Server().Host();
        settings.BaseUrl = [host] { return host; };
        settings.ServerConfigName.clear();
        settings.ServerConfigSubdomain = false;
        settings.SetSession("");
        settings.SetToken("");
        ByteArrayExtensions::ZLibDecodeFunc = &ByteArrayExtensions::DefaultZLibDecode;
        // Hooks other tests may have installed (the engine manager's) start
        // from their defaults here.
        RESTBase::CustomUseThreadsForRequestsHook = {};
        RESTBase::CustomThreadTimeoutHook = {};
        RESTBase::CustomStartCoroutineHook = {};
        RESTBase::CustomStartRequestHook = [this] { _events.push_back("start"); };
        RESTBase::CustomEndRequestHook = [this] { _events.push_back("end"); };
        _host.showOkModal = [this](const std::string& title, const std::string& description, const std::string& ok,
                                RESTBase::Action action) {
            std::lock_guard lock(_mutex);
            _popups.push_back({title, description, ok, std::move(action), std::this_thread::get_id()});
        };
        _host.executeGlobalResponse = [this](const RestResponse& response, bool fromModal) {
            std::lock_guard lock(_mutex);
            _globals.push_back({response.Code, fromModal});
            return RESTBase::Action{};
        };
        Server().Route("GET", "test/echo", [](const Request&) { return Response::Json({{"Id", 1}}); }, {Access::Public});
        Server().Route("POST", "test/echo", [](const Request&) { return Response::Json({{"Id", 2}}); }, {Access::Public});
        Server().Route("DELETE", "test/echo", [](const Request&) { return Response::Json({{"Id", 3}}); }, {Access::Public});
    }

    void TearDown() override
    {
        RESTBase::CustomStartRequestHook = {};
        RESTBase::CustomEndRequestHook = {};
        RESTBase::CustomUseThreadsForRequestsHook = {};
        RESTBase::CustomThreadTimeoutHook = {};
        RESTBase::CustomStartCoroutineHook = {};
        RESTSettings& settings = RESTHelper::Settings();
        settings.SetSession("");
        settings.SetToken("");
        settings.Protocol = "https://";
        settings.BaseUrl = [] { return std::string(RESTSettings::DefaultBaseUrl); };
        settings.ServerConfigName.clear();
        settings.ServerConfigSubdomain = false;
        RESTHelper::SetIsEditor(false);
        _engine.reset();
        DevServerFixture::TearDown();
    }

    // Steps frames until `done` holds; false after 20 s of wall time (a hang
    // guard: answers arrive in milliseconds, a retried refusal in ~2 s).
    bool StepUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            _engine->Step();
            std::this_thread::yield();
        }
        return true;
    }

    // Sends one request of kind R and steps until it is done; checks that the
    // callback ran exactly once.
    template <template <class> class R, class T>
    std::optional<T> Call(std::string_view path, const RESTParams& params = {},
        std::shared_ptr<RequestFailHandler> handler = {})
    {
        int calls = 0;
        std::optional<T> got;
        R<T> request(path, params, [&](std::optional<T> value) {
            ++calls;
            got = std::move(value);
            _events.push_back("callback");
        }, std::move(handler));
        EXPECT_TRUE(StepUntil([&] { return !request.Wait(); })) << path;
        EXPECT_EQ(calls, 1) << path;
        return got;
    }

    template <class T>
    std::optional<T> Get(std::string_view path, const RESTParams& params = {}, std::shared_ptr<RequestFailHandler> handler = {})
    {
        return Call<RESTGet, T>(path, params, std::move(handler));
    }

    // The last request the server received.
    Request Last()
    {
        const auto requests = Server().Requests();
        EXPECT_FALSE(requests.empty());
        return requests.empty() ? Request{} : requests.back();
    }

    std::vector<Popup> Popups()
    {
        std::lock_guard lock(_mutex);
        return _popups;
    }
    std::vector<GlobalAsk> Globals()
    {
        std::lock_guard lock(_mutex);
        return _globals;
    }

    void Body(std::string path, Response response)
    {
        Server().Route("GET", std::move(path), [response](const Request&) { return response; }, {Access::Public});
    }

    std::unique_ptr<engine::ScopedEngine> _engine;
    std::vector<std::string> _events;
    std::mutex _mutex;
    std::vector<Popup> _popups;
    std::vector<GlobalAsk> _globals;
    VelkoCore::testing::FakeRESTGameHost _host;
};

} // namespace VelkoCore::resttest
