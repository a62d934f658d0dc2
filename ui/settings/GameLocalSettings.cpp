#include "ui/settings/GameLocalSettings.h"

#include "ui/settings/SettingsMenu.h"

namespace Valdrenn {

LocalSettingsData& GameLocalSettings::Settings()
{
    static LocalSettingsData live;
    return live;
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
    return true;
}

void GameLocalSettings::LoadAndApplyStored() { _record.ApplyFromOtherSettings(SettingsMenu::LoadSettings(), true); }

} // namespace Valdrenn
