/*
 * Gives the application core access to one settings record and forwards its change notices.
 * Subscriptions go straight to the record's fields, except for the HUD effect, which passes
 * through an event owned by the service so that callers get a subscription object. Listeners
 * should be added before the stored settings are applied if they are to hear of that first change.
 */
#include "ui/settings/GameLocalSettings.h"

#include "ui/settings/SettingsMenu.h"

namespace Valdrenn {

LocalSettingsData& GameLocalSettings::Settings()
{
    // Built on first use and kept until the process ends.
    static LocalSettingsData live;
    return live;
}

GameLocalSettings& GameLocalSettings::Live()
{
    // The default argument builds the record before this service is complete, so the record is
    // also destroyed after it.
    static GameLocalSettings live;
    return live;
}

GameLocalSettings::GameLocalSettings(LocalSettingsData& record)
    : _record(record), _hudEffectChanged(std::make_shared<engine::Event<bool>>())
{
    // The listener stays in the record, so it holds the event weakly: once the service is gone,
    // lock gives null and the change is dropped instead of reaching a dead object.
    _record.EnableHudEffectSettings.AddListener(
        [changed = std::weak_ptr<engine::Event<bool>>(_hudEffectChanged)](bool enabled) {
            if (const auto event = changed.lock()) {
                event->Invoke(enabled);
            }
        });
}

bool GameLocalSettings::HudEffectEnabled() { return _record.EnableHudEffect; }

engine::EventSubscription GameLocalSettings::OnHudEffectChanged(std::function<void(bool)> listener)
{
    return _hudEffectChanged->Subscribe(std::move(listener));
}

std::optional<int> GameLocalSettings::Quality() { return _record.Quality; }

void GameLocalSettings::OnQualityChanged(std::function<void(int)> listener)
{
    _record.QualitySettings.AddListener(std::move(listener));
}

void GameLocalSettings::OnShowStatsChanged(std::function<void(bool)> listener)
{
    _record.ShowStatsSettings.AddListener(std::move(listener));
}

void GameLocalSettings::OnVolumeChanged(std::function<void(float)> listener)
{
    _record.VolumeSettings.AddListener(std::move(listener));
}

void GameLocalSettings::OnNotificationSettingsChanged(std::function<void(bool)> listener)
{
    // One listener serves all three flags and receives only the new value, not which flag changed;
    // NotificationEnabled tells them apart.
    LocalSettingsData& live = _record;
    live.NotificationAfkRewardSettings.AddListener(listener);
    live.NotificationFreeChestSettings.AddListener(listener);
    live.NotificationVendorTalentSettings.AddListener(std::move(listener));
}

bool GameLocalSettings::NotificationEnabled(const std::string& flag)
{
    const LocalSettingsData& live = _record;
    if (flag == "NotificationAfkReward") return live.NotificationAfkReward;
    if (flag == "NotificationFreeChest") return live.NotificationFreeChest;
    if (flag == "NotificationVendorTalent") return live.NotificationVendorTalent;
    // A name that is not one of the three counts as enabled.
    return true;
}

void GameLocalSettings::LoadAndApplyStored() { _record.ApplyFromOtherSettings(SettingsMenu::LoadSettings(), true); }

} // namespace Valdrenn
