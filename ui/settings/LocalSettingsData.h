// LocalSettingsData: the player's device-local choices (graphics quality,
// master volume, notification switches, statistics overlay, HUD flash, aim
// and fire assists, hidden helmet, movement mode). Stored as compact JSON in
// the device store (SettingsMenu); every setting also has a SettingsField
// through which changes are announced. Copying a record copies the values
// only: the copy's fields are bound to the copy and start without listeners.
// Main thread only.
#pragma once

#include "platform/serializer/Describe.h"
#include "ui/settings/SettingsField.h"

#include <boost/describe/enum.hpp>

#include <cstdint>

namespace Valdrenn {

enum class ManualMoveMode : std::int32_t { Joystick = 0, ClickToMove = 1 };
BOOST_DESCRIBE_ENUM(ManualMoveMode, Joystick, ClickToMove)

class LocalSettingsData {
public:
    // The current version of the stored record.
    static constexpr int Version = 7;

    // Every member at zero (false, Joystick, version 0): what the JSON reader
    // starts from, so a missing member reads as zero.
    LocalSettingsData();
    LocalSettingsData(const LocalSettingsData& other);
    LocalSettingsData& operator=(const LocalSettingsData& other);

    std::int32_t Quality = 0;
    float Volume = 0.0f;
    bool NotificationFreeChest = false;
    bool NotificationAfkReward = false;
    bool NotificationVendorTalent = false;
    bool ShowStats = false;
    bool EnableHudEffect = false;
    bool AutoAim = false;
    bool AutoFire = false;
    bool HideHelmet = false;
    ManualMoveMode MoveMode = ManualMoveMode::Joystick;
    std::int32_t SettingsVersion = 0;

    SettingsField<std::int32_t> QualitySettings;
    SettingsField<float> VolumeSettings;
    SettingsField<bool> NotificationFreeChestSettings;
    SettingsField<bool> NotificationAfkRewardSettings;
    SettingsField<bool> NotificationVendorTalentSettings;
    SettingsField<bool> ShowStatsSettings;
    SettingsField<bool> EnableHudEffectSettings;
    SettingsField<bool> HideHelmetSettings;
    SettingsField<ManualMoveMode> MoveModeSettings;
    SettingsField<bool> AutoAimSettings;
    SettingsField<bool> AutoFireSettings;

    // The new-install record. Quality by system memory (MB): up to 1024 the
    // lowest level, from 3200 the highest, between them the engine's current
    // level.
    static LocalSettingsData LoadDefault();
    // Copies every setting of `other` through the setting fields (Quality,
    // Volume, ShowStats, the notifications AfkReward, FreeChest,
    // VendorTalent, EnableHudEffect, HideHelmet, MoveMode, AutoAim,
    // AutoFire), so listeners hear each change in that order. The version is
    // not copied.
    void ApplyFromOtherSettings(const LocalSettingsData& other, bool forced);
    // Migrates a stored record to Version by the one step its stored version
    // calls for (forced writes); versions outside 0..7 are taken as current.
    void UpdateSettings();

private:
    void BindFields();
};
BOOST_DESCRIBE_STRUCT(LocalSettingsData, (), (Quality, Volume, NotificationFreeChest, NotificationAfkReward,
    NotificationVendorTalent, ShowStats, EnableHudEffect, AutoAim, AutoFire, HideHelmet, MoveMode, SettingsVersion))

}  // namespace Valdrenn

// Type tables built once, in LocalSettingsData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::LocalSettingsData)
