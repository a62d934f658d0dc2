// GameManagerHooks: the seams through which GameManager reaches subsystems
// that live above the application core (player data, screens, battle,
// tutorials, hub, adverts). Each subsystem installs its hooks at start-up; an
// empty hook means the subsystem is absent and its step is skipped (reads
// answer the documented default). Main thread only; written during start-up.
#pragma once

#include "app/GameCamera.h"
#include "webapi/Websocket/WSRecords.h"
#include "platform/engine/Coroutine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class VelkoGameModuleBase;

struct GameManagerHooks {
    using Action = std::function<void()>;

    // The player's save data (PlayerSaveData).
    struct SaveDataHooks {
        std::function<bool()> DataLoaded;                  // unset: false
        std::function<bool()> UserDataExists;              // the user-data table object exists; unset: false
        Action Reset;                                      // data no longer loaded, saving off
        std::function<void(float seconds)> AddTimePlayed;  // adds to TimePlayed and stores the user record
        Action SaveDirtyData;                              // requests a save of the dirty tables
        // Runs the action after every load of the player's data (at once when
        // loaded now).
        std::function<void(Action)> InvokeOnDataLoaded;
        // As InvokeOnDataLoaded, registered at most once per key.
        std::function<void(const std::string& key, Action)> UniqueInvokeOnDataLoaded;
        std::function<bool(int skinId)> HasSkin;                             // unset: false
        std::function<std::vector<std::string>()> LimitedShopPurchases;      // unset: empty
        std::function<float()> TotalSquadBonus;                              // percent; unset: 0
        // The player's experience boosts as (boost id, end ticks UTC).
        std::function<std::vector<std::pair<std::int32_t, std::int64_t>>()> PlayerExperienceBoosts;
    } SaveData;

    // Screens (UIManager and the screens it holds).
    struct ScreensHooks {
        std::function<bool()> InventoryOpen;  // InventoryUI is open; unset: false
        Action CloseAll;
        Action Logout;                        // UIManager.Logout
        Action ShowTitleScreen;               // UIManager.ShowOnly(MainMenu)
        std::function<bool()> AutoBattleActive;   // GPSMenu's automatic battle runs; unset: false
        std::function<bool()> AutoBattleScreenOpen;
        std::function<GameCamera*()> AutoBattleRepeatCamera;
        // A toast (GameNotificationMenu.ShowNotification).
        std::function<void(const std::string& text, float seconds)> ShowNotification;
    } Screens;

    // The stage driver (LevelManager).
    struct BattleHooks {
        std::function<bool()> MapLoaded;  // CurrentMap is not none; unset: false
        std::function<void(bool)> SetCanSaveGame;
        Action UnloadCurrentMap;
        Action CleanupWave;
        Action ClearCollectedItems;
    } Battle;

    // Tutorials (TutorialManager).
    struct TutorialsHooks {
        Action StopActiveTutorial;
    } Tutorials;

    // The real-time hub's sends (SignalRVelkoGameModule); each drops the
    // message when not connected.
    struct HubHooks {
        std::function<void(const std::string& eventName, const HalvaneWebAPIShared::Websocket::WSChatData& data)>
            SendChatMessage;
        // The callback (may be empty) runs once when the server's game sync
        // of the same kind arrives.
        std::function<void(const HalvaneWebAPIShared::Websocket::WSGameSync& gameSync,
            std::function<void(const HalvaneWebAPIShared::Websocket::WSGameSync&)> callback)> SendGameSync;
        std::function<void(int internalBlueprintId)> SendBlueprintPull;
        std::function<void(const std::string& itemJsonBase64, int pullType)> SendItemDataPull;
        std::function<void(const HalvaneWebAPIShared::Websocket::WSDimensionLeaderboardSubmitEntry& entry)>
            SendDimensionLeaderboardUpdate;
    } Hub;

    // The local settings (GameManager.Settings, LocalSettingsData).
    struct SettingsHooks {
        std::function<int()> Quality;  // unset: the engine's current quality level
        std::function<void(std::function<void(int)>)> OnQualityChanged;
        std::function<void(std::function<void(bool)>)> OnShowStatsChanged;
        std::function<void(std::function<void(float)>)> OnVolumeChanged;
        // Subscribes to the change events of the three notification flags.
        std::function<void(std::function<void(bool)>)> OnNotificationSettingsChanged;
        // The flags NotificationAfkReward, NotificationFreeChest,
        // NotificationVendorTalent by their names; unset: true.
        std::function<bool(const std::string& flag)> NotificationEnabled;
        // SettingsMenu.LoadSettings, then ApplyFromOtherSettings(loaded, forced).
        Action LoadAndApplyStored;
    } Settings;

    // The player's squad (PlayerSaveData.GetSquad).
    struct SquadInfo {
        bool HasSquadInfo = false;            // the record has squad_info
        std::optional<int> Progression;       // squad_info.squad_data.Progression, none without squad_data
    };
    struct SquadHooks {
        // A routine that fetches the squad (from the cache when allowed) and
        // calls back with none when there is no squad record.
        std::function<engine::Routine(bool useCache, std::function<void(std::optional<SquadInfo>)>)> GetSquad;
    } Squad;

    // Modules of the default list built by other subsystems; unset slots are
    // left out of the list.
    std::function<std::unique_ptr<VelkoGameModuleBase>()> CreateAdvertisingModule;
    std::function<std::unique_ptr<VelkoGameModuleBase>()> CreateHubModule;
};

}  // namespace Valdrenn
