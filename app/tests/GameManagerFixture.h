// A booted engine with the engine manager, the design-data manager from the
// built-in holders and a GameManager, a fresh player data instance (its
// user-data table made locally, never loaded from a server) and recording
// stand-ins of the subsystems not built yet.
#pragma once

#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/MultivariateTesting.h"
#include "app/SubsystemSeams.h"
#include "app/modules/RESTVelkoGameModule.h"
#include "framework/Logger.h"
#include "framework/RESTBase.h"
#include "framework/RESTHelper.h"
#include "framework/VelkoEngine.h"
#include "framework/VelkoEngineManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"
#include "platform/services/GraphicsSettings.h"
#include "platform/services/LocalNotifications.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"
#include "ui/menus/ModalPopupMenu.h"
#include "platform/services/MobileServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {

// The subsystems not built yet, as the core sees them: screens that record
// every call in order, and a hub and squads that tests script. Installed for
// the fixture's life.
struct FakeSubsystems final : IGameScreens, IGameHub, ISquadService {
    std::vector<std::string> calls;
    bool inventoryOpen = false;
    bool autoBattleActive = false;
    bool autoBattleScreenOpen = false;
    std::vector<std::string> notifications;
    std::function<void()> onCloseAll;

    std::function<void(const std::string&, const HalvaneWebAPIShared::Websocket::WSChatData&)> sendChatMessage;
    std::function<void(const HalvaneWebAPIShared::Websocket::WSGameSync&, GameSyncCallback)> sendGameSync;
    std::function<void(int)> sendBlueprintPull;
    std::function<void(const std::string&, int)> sendItemDataPull;
    std::function<void(const HalvaneWebAPIShared::Websocket::WSDimensionLeaderboardSubmitEntry&)> sendDimensionLeaderboardUpdate;
    // Unset: the default (no squad).
    std::function<engine::Routine(bool, SquadCallback)> getSquad;

    bool InventoryOpen() override { return inventoryOpen; }
    void CloseAll() override
    {
        calls.push_back("UIManager.CloseAll");
        if (onCloseAll) onCloseAll();
    }
    void Logout() override { calls.push_back("UIManager.Logout"); }
    void ShowTitleScreen() override { calls.push_back("UIManager.ShowOnly(MainMenu)"); }
    bool AutoBattleActive() override { return autoBattleActive; }
    bool AutoBattleScreenOpen() override { return autoBattleScreenOpen; }
    void ShowNotification(const std::string& text, float) override { notifications.push_back(text); }

    void SendChatMessage(const std::string& eventName, const HalvaneWebAPIShared::Websocket::WSChatData& data) override
    {
        if (sendChatMessage) sendChatMessage(eventName, data);
    }
    void SendGameSync(const HalvaneWebAPIShared::Websocket::WSGameSync& gameSync, GameSyncCallback callback) override
    {
        if (sendGameSync) sendGameSync(gameSync, std::move(callback));
    }
    void SendBlueprintPull(int id) override
    {
        if (sendBlueprintPull) sendBlueprintPull(id);
    }
    void SendItemDataPull(const std::string& item, int pullType) override
    {
        if (sendItemDataPull) sendItemDataPull(item, pullType);
    }
    void SendDimensionLeaderboardUpdate(const HalvaneWebAPIShared::Websocket::WSDimensionLeaderboardSubmitEntry& entry) override
    {
        if (sendDimensionLeaderboardUpdate) sendDimensionLeaderboardUpdate(entry);
    }
    engine::Routine GetSquad(bool useCache, SquadCallback callback) override
    {
        return getSquad ? getSquad(useCache, std::move(callback)) : ISquadService::GetSquad(useCache, std::move(callback));
    }

private:
    VelkoCore::ScopedSeam<IGameScreens> _screens{*this};
    VelkoCore::ScopedSeam<IGameHub> _hub{*this};
    VelkoCore::ScopedSeam<ISquadService> _squads{*this};
};

class GameManagerFixture : public ::testing::Test {
protected:
    GameManagerFixture() = default;

    void SetUp() override
    {
        previousTarget = VelkoCore::Logger::LogTarget();
        engine::services::GraphicsSettings::Reset();
        engine::services::LocalNotifications::Reset();
        PlayerSaveData::DestroyInstance();
        ModalPopupMenu::ClearQueue();
        engine::services::MobileServices::Reset();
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
        PlayerSaveData::DestroyInstance();
        ModalPopupMenu::ClearQueue();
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

    PlayerSaveData& Save() { return PlayerSaveData::Instance(); }

    // The user-data table with a new user record, made locally when none is
    // held (also after a logout); clean.
    UserDataDB& UserTable()
    {
        if (Save().UserData_() == nullptr) {
            auto table = std::make_shared<UserDataDB>();
            table->SaveData(std::make_shared<UserDataSaveData>());
            table->SetDirty(false);
            Save().UserData().SetCurrentData(table);
        }
        return *Save().UserData_();
    }
    UserDataSaveData& UserRecord() { return *UserTable().GetData(true); }

    // A sign-in: the user-data table exists, the data-loaded actions run.
    void LoadData()
    {
        UserTable();
        Save().InvokeDataLoaded();
    }

    std::unique_ptr<engine::ScopedEngine> enginePtr = std::make_unique<engine::ScopedEngine>(false);
    engine::ScopedEngine& engine = *enginePtr;
    FakeSubsystems fake;
    // The REST layer's game side, as the client installs it.
    RESTVelkoGameHost restHost;
    VelkoCore::ScopedSeam<VelkoCore::IRESTGameHost> restHostInstalled{restHost};
    std::shared_ptr<VelkoCore::LogTarget> previousTarget;
    std::vector<engine::Ref<GameDataHolderBase>> templates;
    GameDataManager* data = nullptr;
    GameManager* manager = nullptr;
};

}  // namespace Valdrenn::testing
