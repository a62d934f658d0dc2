// A booted engine with the engine manager, the design-data manager from the
// built-in holders and a GameManager, plus a scripted stand-in of the player
// data and the other subsystems that records every hook call in order.
#pragma once

#include "app/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/MultivariateTesting.h"
#include "framework/Logger.h"
#include "framework/RESTBase.h"
#include "framework/RESTHelper.h"
#include "framework/VelkoEngine.h"
#include "framework/VelkoEngineManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"
#include "platform/services/GraphicsSettings.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/MobileServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {

// The player data and the subsystems above the core, as hooks see them.
struct FakeSubsystems {
    std::vector<std::string> calls;
    bool dataLoaded = false;
    bool userDataExists = false;
    bool inventoryOpen = false;
    bool mapLoaded = false;
    float timePlayed = 0.0f;
    int saveRequests = 0;
    int storedUserRecords = 0;
    std::vector<std::function<void()>> onDataLoaded;
    std::map<std::string, std::function<void()>> uniqueOnDataLoaded;
    std::vector<VelkoCore::VelkoMTUserTestData> mtTests;
    engine::Event<> userSaved;
    int level = 1;

    void Install()
    {
        GameManager::Hooks() = GameManagerHooks{};
        MultivariateTesting::UserHooks() = MultivariateTestingUserHooks{};
        GameManagerHooks& h = GameManager::Hooks();
        h.SaveData.DataLoaded = [this] { return dataLoaded; };
        h.SaveData.UserDataExists = [this] { return userDataExists; };
        h.SaveData.Reset = [this] {
            calls.push_back("SaveData.Reset");
            dataLoaded = false;
        };
        h.SaveData.AddTimePlayed = [this](float s) {
            calls.push_back("AddTimePlayed");
            timePlayed += s;
        };
        h.SaveData.SaveDirtyData = [this] { ++saveRequests; };
        h.SaveData.InvokeOnDataLoaded = [this](std::function<void()> a) { onDataLoaded.push_back(std::move(a)); };
        h.SaveData.UniqueInvokeOnDataLoaded = [this](const std::string& key, std::function<void()> a) {
            uniqueOnDataLoaded.emplace(key, std::move(a));
        };
        h.Screens.InventoryOpen = [this] { return inventoryOpen; };
        h.Screens.CloseAll = [this] { calls.push_back("UIManager.CloseAll"); };
        h.Screens.Logout = [this] { calls.push_back("UIManager.Logout"); };
        h.Screens.ShowTitleScreen = [this] { calls.push_back("UIManager.ShowOnly(MainMenu)"); };
        h.Battle.MapLoaded = [this] { return mapLoaded; };
        h.Battle.SetCanSaveGame = [this](bool v) { calls.push_back(v ? "CanSaveGame=true" : "CanSaveGame=false"); };
        h.Battle.UnloadCurrentMap = [this] {
            calls.push_back("LevelManager.UnloadCurrentMap");
            mapLoaded = false;
        };
        h.Battle.CleanupWave = [this] { calls.push_back("LevelManager.CleanupWave"); };
        h.Battle.ClearCollectedItems = [this] { calls.push_back("LevelManager.CollectedItems.Clear"); };
        h.Tutorials.StopActiveTutorial = [this] { calls.push_back("TutorialManager.StopActiveTutorial"); };

        MultivariateTestingUserHooks& u = MultivariateTesting::UserHooks();
        u.MTTests = [this]() -> std::vector<VelkoCore::VelkoMTUserTestData>* { return userDataExists ? &mtTests : nullptr; };
        u.StoreUserRecord = [this] { ++storedUserRecords; };
        u.TimePlayed = [this] { return timePlayed; };
        u.Level = [this] { return level; };
        u.AddSaveListener = [this](std::function<void()> a) { return userSaved.AddListener(std::move(a)); };
        u.RemoveSaveListener = [this](engine::EventToken t) { userSaved.RemoveListener(t); };
    }

    // A sign-in: data loaded, the data-loaded actions run.
    void LoadData()
    {
        dataLoaded = true;
        userDataExists = true;
        for (auto& action : onDataLoaded) action();
        for (auto& [key, action] : uniqueOnDataLoaded) action();
    }
};

class GameManagerFixture : public ::testing::Test {
protected:
    GameManagerFixture() = default;

    void SetUp() override
    {
        previousTarget = VelkoCore::Logger::LogTarget();
        engine::services::GraphicsSettings::Reset();
        engine::services::LocalNotifications::Reset();
        engine::services::MobileServices::Reset();
        fake.Install();
        VelkoCore::VelkoEngineManager::CustomDesignValuesHook = nullptr;
        VelkoCore::VelkoEngineManager::RegisterBeforeFirstSceneLoad();
        engine.Boot();
        templates = CreateBuiltInHolderTemplates();
        data = GameDataManager::Create(templates);
    }

    void TearDown() override
    {
        manager = nullptr;
        GameManager::CustomModuleList = nullptr;
        VelkoCore::RESTBase::CustomExecuteGlobalResponse = {};
        VelkoCore::RESTBase::CustomShowOkModal = {};
        VelkoCore::RESTBase::CustomShowYesNoModal = {};
        VelkoCore::RESTBase::CustomFetchUserId = {};
        VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
        settings.SetSession("");
        settings.SetToken("");
        settings.Protocol = "https://";
        settings.BaseUrl = [] { return std::string(VelkoCore::RESTSettings::DefaultBaseUrl); };
        settings.ServerConfigName.clear();
    }

    ~GameManagerFixture() override
    {
        enginePtr.reset();
        if (VelkoCore::VelkoEngine::IsInitialized()) VelkoCore::VelkoEngine::Exit();
        GameManager::Hooks() = GameManagerHooks{};
        MultivariateTesting::UserHooks() = MultivariateTestingUserHooks{};
        VelkoCore::Logger::SetLogTarget(previousTarget);
    }

    // Creates the manager (Initialize runs at once; Start on the next frame).
    GameManager* CreateManager()
    {
        engine::GameObject* object = engine::GameObject::Create("GameManager");
        manager = object->AddComponent<GameManager>();
        return manager;
    }

    // Steps frames until `done` holds; false after 20 s of wall time (a hang
    // guard for answers from the loopback server).
    bool StepUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine.Step();
            std::this_thread::yield();
        }
        return true;
    }

    std::unique_ptr<engine::ScopedEngine> enginePtr = std::make_unique<engine::ScopedEngine>(false);
    engine::ScopedEngine& engine = *enginePtr;
    FakeSubsystems fake;
    std::shared_ptr<VelkoCore::LogTarget> previousTarget;
    std::vector<engine::Ref<GameDataHolderBase>> templates;
    GameDataManager* data = nullptr;
    GameManager* manager = nullptr;
};

}  // namespace Valdrenn::testing
