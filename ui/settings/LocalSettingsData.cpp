/*
 * Holds the local settings as plain values, each switch or level paired with a field object that
 * reads and writes it and carries listeners. The fields are bound to the members of their own
 * record, so construction and copying must bind them anew while assignment moves values only.
 * Defaults are written straight to the members, whereas applying another record or upgrading an
 * old one goes through the fields.
 */
#include "ui/settings/LocalSettingsData.h"

#include "platform/services/GraphicsSettings.h"

VALDRENN_RECORD_TABLES(Valdrenn::LocalSettingsData)

namespace Valdrenn {

namespace {
// The two functions capture the member by reference, so they are valid only as long as the record
// that owns it stays alive at the same address.
template <class T>
GetSetT<T> Bind(T& member)
{
    return {[&member] { return member; }, [&member](T value) { member = value; }};
}
} // namespace

LocalSettingsData::LocalSettingsData() { BindFields(); }

// The field objects are left out of the list on purpose: they start without listeners and are
// bound to this copy. Copied bindings would read and write the other record's members.
LocalSettingsData::LocalSettingsData(const LocalSettingsData& other)
    : Quality(other.Quality), Volume(other.Volume), NotificationFreeChest(other.NotificationFreeChest),
      NotificationAfkReward(other.NotificationAfkReward), NotificationVendorTalent(other.NotificationVendorTalent),
      ShowStats(other.ShowStats), EnableHudEffect(other.EnableHudEffect), AutoAim(other.AutoAim),
      AutoFire(other.AutoFire), HideHelmet(other.HideHelmet), MoveMode(other.MoveMode),
      SettingsVersion(other.SettingsVersion)
{
    BindFields();
}

// A member missing from this list would keep its old value after assignment; the copy constructor
// needs the same entry.
LocalSettingsData& LocalSettingsData::operator=(const LocalSettingsData& other)
{
    // Values only: this record's fields stay bound to it with their listeners.
    Quality = other.Quality;
    Volume = other.Volume;
    NotificationFreeChest = other.NotificationFreeChest;
    NotificationAfkReward = other.NotificationAfkReward;
    NotificationVendorTalent = other.NotificationVendorTalent;
    ShowStats = other.ShowStats;
    EnableHudEffect = other.EnableHudEffect;
    AutoAim = other.AutoAim;
    AutoFire = other.AutoFire;
    HideHelmet = other.HideHelmet;
    MoveMode = other.MoveMode;
    SettingsVersion = other.SettingsVersion;
    return *this;
}

// Each pairing must name its own member, since a field reaches its value only through these
// functions.
void LocalSettingsData::BindFields()
{
    QualitySettings.GetSetValue = Bind(Quality);
    VolumeSettings.GetSetValue = Bind(Volume);
    NotificationFreeChestSettings.GetSetValue = Bind(NotificationFreeChest);
    NotificationAfkRewardSettings.GetSetValue = Bind(NotificationAfkReward);
    NotificationVendorTalentSettings.GetSetValue = Bind(NotificationVendorTalent);
    ShowStatsSettings.GetSetValue = Bind(ShowStats);
    EnableHudEffectSettings.GetSetValue = Bind(EnableHudEffect);
    HideHelmetSettings.GetSetValue = Bind(HideHelmet);
    MoveModeSettings.GetSetValue = Bind(MoveMode);
    AutoAimSettings.GetSetValue = Bind(AutoAim);
    AutoFireSettings.GetSetValue = Bind(AutoFire);
}

LocalSettingsData LocalSettingsData::LoadDefault()
{
    using engine::services::GraphicsSettings;
    LocalSettingsData settings;
    // With 1024 or less the lowest level is taken, with 2048 the level already set on the
    // platform, and from 3200 the last named one: six names give level 5.
    const int memory = GraphicsSettings::SystemMemorySize;
    if (memory <= 1024) {
        settings.Quality = 0;
    } else if (memory < 3200) {
        settings.Quality = GraphicsSettings::QualityLevel;
    } else {
        settings.Quality = static_cast<std::int32_t>(GraphicsSettings::QualityNames.size()) - 1;
    }
    settings.Volume = 1.0f;
    settings.NotificationFreeChest = true;
    settings.NotificationAfkReward = true;
    settings.NotificationVendorTalent = true;
    settings.ShowStats = false;
    settings.EnableHudEffect = true;
    settings.AutoAim = true;
    settings.AutoFire = false;
    settings.HideHelmet = false;
    settings.MoveMode = ManualMoveMode::Joystick;
    // Marks the defaults as current, so UpdateSettings returns at once for them.
    settings.SettingsVersion = Version;
    return settings;
}

// The version is not carried over, as it has no field; this record keeps its own. Listeners are
// reached in the order of these lines, so one that reads another setting may still see that
// setting's earlier value.
void LocalSettingsData::ApplyFromOtherSettings(const LocalSettingsData& other, bool forced)
{
    QualitySettings.SetValue(other.Quality, forced);
    VolumeSettings.SetValue(other.Volume, forced);
    ShowStatsSettings.SetValue(other.ShowStats, forced);
    NotificationAfkRewardSettings.SetValue(other.NotificationAfkReward, forced);
    NotificationFreeChestSettings.SetValue(other.NotificationFreeChest, forced);
    NotificationVendorTalentSettings.SetValue(other.NotificationVendorTalent, forced);
    EnableHudEffectSettings.SetValue(other.EnableHudEffect, forced);
    HideHelmetSettings.SetValue(other.HideHelmet, forced);
    MoveModeSettings.SetValue(other.MoveMode, forced);
    AutoAimSettings.SetValue(other.AutoAim, forced);
    AutoFireSettings.SetValue(other.AutoFire, forced);
}

// Upgrades a record by the single step that belongs to its version and then marks it current;
// steps are not chained. A record at version 3 gets the joystick mode, skips the auto-aim steps of
// 5 and 6, and is left alone on the next call.
void LocalSettingsData::UpdateSettings()
{
    switch (SettingsVersion) {
    case 0:
        NotificationAfkRewardSettings.SetValue(true, true);
        NotificationFreeChestSettings.SetValue(true, true);
        NotificationVendorTalentSettings.SetValue(true, true);
        EnableHudEffectSettings.SetValue(true, true);
        break;
    case 1:
    // Versions 1 and 2 share a step: only the HUD effect is switched on, and the notification
    // choices stay as stored.
    case 2:
        EnableHudEffectSettings.SetValue(true, true);
        break;
    case 3:
        MoveModeSettings.SetValue(ManualMoveMode::Joystick, true);
        break;
    case 5:
        AutoAimSettings.SetValue(true, true);
        break;
    case 6:
        // Version 6 turns auto-aim off, the opposite of the step for 5, so the two cases cannot be
        // merged.
        AutoAimSettings.SetValue(false, true);
        break;
    case Version:
        // Returns without touching a value, so a current record keeps the player's choices.
        return;
    default:
        // 4 has no step; any unknown version is taken as current data.
        break;
    }
    SettingsVersion = Version;
}

} // namespace Valdrenn
