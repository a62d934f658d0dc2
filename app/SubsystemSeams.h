// The interfaces through which the application core reaches subsystems that
// are not built yet (screens, the real-time hub, the local settings, squads,
// adverts, units). Each is reached through VelkoCore::Seam<I>::Get(); its own
// virtual functions are the null default that answers while the subsystem is
// absent: steps are skipped, reads answer the documented default. A subsystem,
// once built, installs its implementation from client/ (tests install fakes
// with VelkoCore::ScopedSeam). Main thread only.
#pragma once

#include "framework/Seam.h"
#include "webapi/Websocket/WSRecords.h"
#include "platform/engine/Coroutine.h"
#include "app/Fwd.h"
#include "dimensions/Fwd.h"
#include "platform/engine/Event.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {

class VelkoGameModuleBase;

// Screens (UIManager and the screens it holds).
class IGameScreens {
public:
    virtual ~IGameScreens() = default;
    // InventoryUI is open; default false.
    virtual bool InventoryOpen() { return false; }
    virtual void CloseAll() {}
    // UIManager.Logout.
    virtual void Logout() {}
    // UIManager.ShowOnly(MainMenu).
    virtual void ShowTitleScreen() {}
    // GPSMenu's automatic battle runs; default false.
    virtual bool AutoBattleActive() { return false; }
    virtual bool AutoBattleScreenOpen() { return false; }
    // The automatic battle's repeat camera; default none.
    virtual GameCamera* AutoBattleRepeatCamera() { return nullptr; }
    // A toast (GameNotificationMenu.ShowNotification).
    virtual void ShowNotification(const std::string& text, float seconds) { (void)text, (void)seconds; }
    // Shows or hides the on-screen performance monitor; the default has none.
    virtual void ShowPerformanceMonitor(bool show) { (void)show; }
};

// The real-time hub (SignalRVelkoGameModule). Each send drops the message when
// not connected; the default drops every message.
class IGameHub {
public:
    // What the slots wait for while the subsystem is not built.
    static constexpr const char* WaitsFor = "online services (the real-time hub)";
    using GameSyncCallback = std::function<void(const HalvaneWebAPIShared::Websocket::WSGameSync&)>;
    virtual ~IGameHub() = default;
    // The hub's module for the default module list; default none (left out).
    virtual std::unique_ptr<VelkoGameModuleBase> CreateModule();
    virtual void SendChatMessage(const std::string& eventName, const HalvaneWebAPIShared::Websocket::WSChatData& data)
    {
        (void)eventName, (void)data;
    }
    // The callback (may be empty) runs once when the server's game sync of
    // the same kind arrives.
    virtual void SendGameSync(const HalvaneWebAPIShared::Websocket::WSGameSync& gameSync, GameSyncCallback callback)
    {
        (void)gameSync, (void)callback;
    }
    virtual void SendBlueprintPull(int internalBlueprintId) { (void)internalBlueprintId; }
    virtual void SendItemDataPull(const std::string& itemJsonBase64, int pullType) { (void)itemJsonBase64, (void)pullType; }
    virtual void SendDimensionLeaderboardUpdate(const HalvaneWebAPIShared::Websocket::WSDimensionLeaderboardSubmitEntry& entry)
    {
        (void)entry;
    }
    // A hub connection is up; default false.
    virtual bool WebsocketConnected() { return false; }
    // Asks for a chat channel's history.
    virtual void SendGetChatHistory(const std::string& channel) { (void)channel; }
};

// The local settings (GameManager.Settings, LocalSettingsData, SettingsMenu).
// The subscriptions hold for the life of the process; the default never
// raises them.
class ILocalSettings {
public:
    virtual ~ILocalSettings() = default;
    // The stored quality level; none (default): the engine's current level.
    virtual std::optional<int> Quality() { return std::nullopt; }
    virtual void OnQualityChanged(std::function<void(int)> listener) { (void)listener; }
    virtual void OnShowStatsChanged(std::function<void(bool)> listener) { (void)listener; }
    virtual void OnVolumeChanged(std::function<void(float)> listener) { (void)listener; }
    // The change events of the three notification flags.
    virtual void OnNotificationSettingsChanged(std::function<void(bool)> listener) { (void)listener; }
    // NotificationAfkReward, NotificationFreeChest, NotificationVendorTalent
    // by their names; default true.
    virtual bool NotificationEnabled(const std::string& flag) { return (void)flag, true; }
    // SettingsMenu.LoadSettings, then ApplyFromOtherSettings(loaded, forced).
    virtual void LoadAndApplyStored() {}
    // The setting EnableHudEffect (default true), and its changes until the
    // handle goes (the default never raises them: an empty handle).
    virtual bool HudEffectEnabled() { return true; }
    virtual engine::EventSubscription OnHudEffectChanged(std::function<void(bool)> listener)
    {
        (void)listener;
        return {};
    }
};

// The player's squad (PlayerSaveData.GetSquad and the squad screens).
class ISquadService {
public:
    // What the slots wait for while the subsystem is not built.
    static constexpr const char* WaitsFor = "the social screens (squads)";
    struct SquadInfo {
        bool HasSquadInfo = false;       // the record has squad_info
        std::optional<int> Progression;  // squad_info.squad_data.Progression, none without squad_data
    };
    using SquadCallback = std::function<void(std::optional<SquadInfo>)>;
    virtual ~ISquadService() = default;
    // A routine that fetches the squad (from the cache when allowed) and
    // calls back with none when there is no squad record; the default calls
    // back with none at once.
    virtual engine::Routine GetSquad(bool useCache, SquadCallback callback);
    // The squad's experience bonus in percent; default 0.
    virtual float TotalSquadBonus() { return 0.0f; }
};

// Adverts (AdvertisingVelkoGameModule and its mediation).
class IAdvertising {
public:
    // What the slots wait for while the subsystem is not built.
    static constexpr const char* WaitsFor = "online services (adverts)";
    virtual ~IAdvertising() = default;
    // The advertising module for the default module list; default none.
    virtual std::unique_ptr<VelkoGameModuleBase> CreateModule();
    // The mediation's tracking answer; none (default) while it has not
    // answered.
    virtual std::optional<bool> TrackingAnswer() { return std::nullopt; }
};

// Units (the combat subsystem's pooled units).
class ICombatUnits {
public:
    virtual ~ICombatUnits() = default;
    // A pool made a new object (the pools' custom create action): a unit
    // gets Unit.CustomCreateAction, then Unit.UpdateUnitStats with current
    // values. The default leaves new pooled instances alone.
    virtual void OnPoolObjectCreated(IVelkoPool* instance) { (void)instance; }
};

// The player's dimension table (PlayerSaveData's dimension helper).
class IDimensionSaveTable {
public:
    // What the slots wait for while the subsystem is not built.
    static constexpr const char* WaitsFor = "dimensions";
    virtual ~IDimensionSaveTable() = default;
    // The player's current dimension save record (the table's record read
    // from its cache); default none.
    virtual std::shared_ptr<UserDimensionSaveData> CurrentDimensionSaveData() { return nullptr; }
};

// The installed implementation of a subsystem's interface, or its default.
template <class I>
I& Subsystem()
{
    return VelkoCore::Seam<I>::Get();
}

}  // namespace Valdrenn
