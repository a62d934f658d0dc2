// A booted engine on a manual clock, the REST layer pointed at a fresh dev
// server with a signed-in session, and a new PlayerSaveData. Frames run on
// the manual clock; StepUntil only polls frames (without game time) until
// the loopback server's answers have arrived.
#pragma once

#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "framework/ByteArrayExtensions.h"
#include "framework/RESTBase.h"
#include "framework/RESTHelper.h"
#include "framework/tests/LoggerTestSupport.h"
#include "framework/tests/RESTGameHostFake.h"
#include "playerdata/PlayerSaveData.h"
#include "platform/engine/TestKit.h"
#include "playerdata/UserDataDB.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Valdrenn::testing {

inline constexpr const char* kUserDataPath = "v2/user/dataV2";
inline constexpr std::int64_t kUserId = 7;

class PlayerDataFixture : public devserver::testing::DevServerFixture {
protected:
    // The REST hooks an engine manager installs; none outlives a test.
    static void ClearEngineManagerHooks()
    {
        VelkoCore::RESTBase::CustomUseThreadsForRequestsHook = {};
        VelkoCore::RESTBase::CustomThreadTimeoutHook = {};
        VelkoCore::RESTBase::CustomStartCoroutineHook = {};
        VelkoCore::RESTBase::CustomStartRequestHook = {};
        VelkoCore::RESTBase::CustomEndRequestHook = {};
    }

    void SetUp() override
    {
        DevServerFixture::SetUp();
        ClearEngineManagerHooks();
        engine = std::make_unique<engine::ScopedEngine>();
        VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
        settings.Protocol = "http://";
        const std::string host = Server().Host();
        settings.BaseUrl = [host] { return host; };
        settings.ServerConfigName.clear();
        const devserver::SessionTicket ticket = SignIn(kUserId);
        settings.SetSession(ticket.Session);
        settings.SetToken(ticket.Token);
        VelkoCore::ByteArrayExtensions::ZLibEncodeFunc = &VelkoCore::ByteArrayExtensions::DefaultZLibEncode;
        VelkoCore::ByteArrayExtensions::ZLibDecodeFunc = &VelkoCore::ByteArrayExtensions::DefaultZLibDecode;
        // Failure reports of refused requests are counted, never shown.
        restHost.showOkModal
            = [this](const std::string&, const std::string&, const std::string&, VelkoCore::RESTBase::Action) { ++popups; };
        restHost.fetchUserId = [] { return static_cast<int>(kUserId); };
        RequestChangelog::CachedChangelogs().clear();
        RequestChangelog::LastSavedTime().reset();
        PlayerSaveData::DestroyInstance();
    }

    void TearDown() override
    {
        engine.reset();
        ClearEngineManagerHooks();
        PlayerSaveData::DestroyInstance();
        RequestChangelog::CachedChangelogs().clear();
        VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
        settings.SetSession("");
        settings.SetToken("");
        settings.Protocol = "https://";
        settings.BaseUrl = [] { return std::string(VelkoCore::RESTSettings::DefaultBaseUrl); };
        DevServerFixture::TearDown();
    }

    PlayerSaveData& Save() { return PlayerSaveData::Instance(); }

    bool StepUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            // Frames without game time: waiting on the loopback server
            // never moves the game's timers (retries, waits), which the
            // tests advance on purpose.
            (stepped != nullptr ? *stepped : *engine).Step(0.0);
            std::this_thread::yield();
        }
        return true;
    }

    // Runs the sign-in load step to its end; its result.
    bool Load()
    {
        std::optional<bool> result;
        engine::Routines::StartFree(Save().LoadAllData([&result](bool ok) { result = ok; }));
        EXPECT_TRUE(StepUntil([&] { return result.has_value(); })) << "the load never ended";
        return result.value_or(false);
    }

    // Allows saving, asks for a save and steps until no save runs.
    void SaveAndWait()
    {
        Save().SetAllowSaveData(true);
        Save().SaveDirtyData();
        WaitForSaves();
    }
    void WaitForSaves()
    {
        EXPECT_TRUE(StepUntil([&] {
            return !Save().SaveRoutineActive() && !Save().IsRequestingSaving() && !Save().RequestCoroutineStart();
        })) << "the save never ended";
    }

    std::shared_ptr<UserDataSaveData> Record() { return Save().UserData_()->GetData(true); }

    // The form fields of the POSTs the server received on the user-data path.
    std::vector<engine::net::QueryParams> Posts()
    {
        std::vector<engine::net::QueryParams> posts;
        for (const devserver::Request& request : Server().Requests()) {
            if (request.Method == "POST" && request.Path == kUserDataPath) {
                posts.push_back(request.Form);
            }
        }
        return posts;
    }
    static std::string Field(const engine::net::QueryParams& form, const std::string& name)
    {
        for (const auto& [key, value] : form) {
            if (key == name) {
                return value;
            }
        }
        return "<absent>";
    }

    std::unique_ptr<engine::ScopedEngine> engine;
    // The engine StepUntil steps, where a test runs one of its own.
    engine::ScopedEngine* stepped = nullptr;
    int popups = 0;
    VelkoCore::testing::FakeRESTGameHost restHost;
};

}  // namespace Valdrenn::testing
