// The menu fixture with the localization and settings screens, the built-in
// language packs and font assets, a localization manager, and the REST layer
// pointed at a fresh dev server with a signed-in player. Frames run on the
// manual clock; WaitFor polls frames without game time until the loopback
// server's answers have arrived.
#pragma once

#include "app/GameData.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "devserver/DevServer.h"
#include "framework/RESTBase.h"
#include "framework/RESTHelper.h"
#include "framework/tests/RESTGameHostFake.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/assets/Resources.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/localization/LocalizationTemplates.h"
#include "ui/localization/VelkoLanguagePack.h"
#include "ui/menus/UIGameScreens.h"
#include "ui/tests/MenuFixture.h"

#include <chrono>
#include <memory>
#include <thread>

namespace Valdrenn::testing {

inline constexpr std::int32_t kPlayerId = 11;

class LocalizationFixture : public MenuFixture {
protected:
    LocalizationFixture() { deferLoad = true; }

    void SetUp() override
    {
        server = std::make_unique<devserver::DevServer>(devserver::DevServerOptions{});
        VelkoCore::RESTBase::CustomUseThreadsForRequestsHook = {};
        VelkoCore::RESTBase::CustomStartCoroutineHook = {};
        VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
        settings.Protocol = "http://";
        const std::string host = server->Host();
        settings.BaseUrl = [host] { return host; };
        settings.ServerConfigName.clear();
        const devserver::SessionTicket ticket = server->IssueSession(kPlayerId);
        settings.SetSession(ticket.Session);
        settings.SetToken(ticket.Token);
        restHost.fetchUserId = [] { return kPlayerId; };
        MenuFixture::SetUp();
        if (storedLanguage) engine::PlayerPrefs::SetInt(LocalizationManager::CurrentLanguageKey, *storedLanguage);
        if (helpTranslate) engine::PlayerPrefs::SetInt(LocalizationManager::OptInHelpTranslateKey, 1);
        RegisterBuiltInLanguagePacks();
        game->SetUser(UserIdentity{kPlayerId, "Member"});
        game->SetUserName("Ada");
        StartMenus(RegisterLocalizationMenuTemplates());
        // The built-in record stands for a patched one: the packs wait for it.
        ASSERT_NE(GameDataManager::LiveConfigRecord(), nullptr);
        GameDataManager::LiveConfigRecord()->SetIsLoaded(true);
        localization = engine::GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
        if (waitForPacks) {
            ASSERT_TRUE(StepUntil([this] { return localization->IsLoaded(); })) << "the packs load";
        }
    }

    void TearDown() override
    {
        MenuFixture::TearDown();
        VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
        settings.SetSession("");
        settings.SetToken("");
        settings.Protocol = "https://";
        settings.BaseUrl = [] { return std::string(VelkoCore::RESTSettings::DefaultBaseUrl); };
    }

    ~LocalizationFixture() override
    {
        enginePtr.reset();
        server.reset();
    }

    // Frames without game time until `done` or 20 s of wall time.
    bool WaitFor(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine.Step(0.0);
            std::this_thread::yield();
        }
        return true;
    }
    std::unique_ptr<devserver::DevServer> server;
    VelkoCore::testing::FakeRESTGameHost restHost;
    // The game's logout reaches the screens, as the client installs it.
    UIGameScreens screens;
    VelkoCore::ScopedSeam<IGameScreens> screensInstalled{screens};
    LocalizationManager* localization = nullptr;
    // Set in a derived constructor.
    std::optional<int> storedLanguage;
    bool helpTranslate = false;
    bool waitForPacks = true;
};

}  // namespace Valdrenn::testing
