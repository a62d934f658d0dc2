/*
 * Follows the local settings from stored text to subscribers. SettingsMenu saves and loads the
 * record as JSON in PlayerPrefs, migrates older versions and falls back to defaults when the text
 * cannot be read. LocalSettingsData holds the values, and its per-value settings objects store a
 * change and call the listeners. GameLocalSettings applies the stored record to a live one and
 * passes changes on to its own subscribers. GraphicsSettings and the log target are static state
 * shared by the tests, so the fixture resets or restores them around each one.
 */
#include "framework/EngineLogger.h"
#include "framework/JsonExtensions.h"
#include "framework/Logger.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "platform/services/GraphicsSettings.h"
#include "ui/settings/GameLocalSettings.h"
#include "ui/settings/LocalSettingsData.h"
#include "ui/settings/SettingsMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Valdrenn {
namespace {

using engine::PlayerPrefs;
using engine::services::GraphicsSettings;

class LocalSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Device memory and quality are static, so values set by one test would otherwise decide
        // the default quality in the next.
        GraphicsSettings::Reset();
        // Must be read before the next line replaces it, or TearDown would have nothing to
        // restore.
        previousTarget = VelkoCore::Logger::LogTarget();
        // Framework messages have to reach the engine log, because the test for unreadable text
        // counts them with engine::LogCapture.
        VelkoCore::Logger::SetLogTarget(std::make_shared<VelkoCore::EngineLogger>());
    }
    void TearDown() override
    {
        VelkoCore::Logger::SetLogTarget(previousTarget);
        GraphicsSettings::Reset();
    }
    // Writes raw text past SaveSettings, which lets a test plant old versions and broken JSON.
    static void Store(const std::string& text) { PlayerPrefs::SetString(SettingsMenu::SettingsPlayerPrefsKey, text); }

    // As a member it outlives SetUp, the test body and TearDown, all of which use engine state.
    engine::ScopedEngine engine;
    std::shared_ptr<VelkoCore::LogTarget> previousTarget;
};

TEST_F(LocalSettingsTest, NewInstallQualityFollowsDeviceMemory)
{
    struct Case {
        int memory;
        int expected;
    };
    GraphicsSettings::QualityNames = {"Low", "Medium", "High", "Ultra"};
    GraphicsSettings::QualityLevel = 1;
    // The values sit on both sides of each boundary: 1024 still gives 0 and 1025 gives 1, 3199
    // gives 1 and 3200 goes straight to 3.
    for (const Case c : {Case{512, 0}, Case{1024, 0}, Case{1025, 1}, Case{2048, 1}, Case{3199, 1}, Case{3200, 3},
             Case{8192, 3}}) {
        GraphicsSettings::SystemMemorySize = c.memory;
        EXPECT_EQ(LocalSettingsData::LoadDefault().Quality, c.expected) << c.memory << " MB";
    }
}

// Leaving zero members out loses nothing, because a member absent from the text reads back as zero
// or false.
TEST_F(LocalSettingsTest, SavedDefaultsOmitZeroMembersAndReadBackTheSame)
{
    GraphicsSettings::SystemMemorySize = 512; // quality 0: left out as well
    SettingsMenu::SaveSettings(LocalSettingsData::LoadDefault());
    // The exact text also pins the member order and the 1.0 form of the float. ShowStats,
    // AutoFire, HideHelmet, MoveMode and Quality are missing because they are zero or false here.
    EXPECT_EQ(PlayerPrefs::GetString(SettingsMenu::SettingsPlayerPrefsKey),
        R"({"Volume":1.0,"NotificationFreeChest":true,"NotificationAfkReward":true,"NotificationVendorTalent":true,)"
        R"("EnableHudEffect":true,"AutoAim":true,"SettingsVersion":7})");

    GraphicsSettings::SystemMemorySize = 8192;
    LocalSettingsData changed = LocalSettingsData::LoadDefault();
    changed.Volume = 0.25f;
    changed.AutoFire = true;
    changed.HideHelmet = true;
    changed.MoveMode = ManualMoveMode::ClickToMove;
    SettingsMenu::SaveSettings(changed);
    const std::string text = PlayerPrefs::GetString(SettingsMenu::SettingsPlayerPrefsKey);
    EXPECT_NE(text.find(R"("Quality":3)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("MoveMode":1)"), std::string::npos) << "enumerations as integers: " << text;
    EXPECT_EQ(text.find("ShowStats"), std::string::npos) << text;

    const LocalSettingsData back = SettingsMenu::LoadSettings();
    // Comparing the serialized forms covers every member that is written, without naming each one.
    // The saved version is already 7, so no migration step alters the record on the way back.
    EXPECT_EQ(VelkoCore::JsonExtensions::SerializeToJson(back, false, false), text);
    EXPECT_EQ(PlayerPrefs::GetString(SettingsMenu::SettingsPlayerPrefsKey), text) << "loading does not rewrite";
}

TEST_F(LocalSettingsTest, MissingKeyGivesTheNewInstallRecord)
{
    const LocalSettingsData loaded = SettingsMenu::LoadSettings();
    EXPECT_FLOAT_EQ(loaded.Volume, 1.0f);
    EXPECT_TRUE(loaded.AutoAim);
    EXPECT_EQ(loaded.SettingsVersion, 7);
    // Loading only returns the defaults; the key does not appear until something is saved.
    EXPECT_FALSE(PlayerPrefs::HasKey(SettingsMenu::SettingsPlayerPrefsKey));
}

// The stored version selects a single step, and the record is then marked as version 7. Version 1
// turns the HUD effect on but leaves AutoAim off, although the step for version 5 would turn it
// on. Version 6 clears a stored AutoAim, and an unknown version such as 42 keeps its values.
TEST_F(LocalSettingsTest, StoredVersionsMigrateByOneStep)
{
    struct Case {
        std::string stored;
        // One expected value serves all three notification members, since the steps change them
        // together.
        bool notifications, hud, autoAim;
        ManualMoveMode move;
        float volume;
    };
    const std::vector<Case> cases = {
        // An empty object reads as version 0: notifications and HUD on, volume stays 0.
        {"{}", true, true, false, ManualMoveMode::Joystick, 0.0f},
        {"", true, true, false, ManualMoveMode::Joystick, 0.0f},
        {R"({"SettingsVersion":1})", false, true, false, ManualMoveMode::Joystick, 0.0f},
        {R"({"SettingsVersion":2,"AutoAim":true})", false, true, true, ManualMoveMode::Joystick, 0.0f},
        // Version 3 only resets the movement mode; the steps do not accumulate.
        {R"({"SettingsVersion":3,"MoveMode":1})", false, false, false, ManualMoveMode::Joystick, 0.0f},
        {R"({"SettingsVersion":4,"MoveMode":1})", false, false, false, ManualMoveMode::ClickToMove, 0.0f},
        {R"({"SettingsVersion":5})", false, false, true, ManualMoveMode::Joystick, 0.0f},
        {R"({"SettingsVersion":6,"AutoAim":true})", false, false, false, ManualMoveMode::Joystick, 0.0f},
        {R"({"Volume":0.5,"SettingsVersion":7})", false, false, false, ManualMoveMode::Joystick, 0.5f},
        {R"({"SettingsVersion":42,"MoveMode":1})", false, false, false, ManualMoveMode::ClickToMove, 0.0f},
    };
    for (const Case& c : cases) {
        Store(c.stored);
        const LocalSettingsData loaded = SettingsMenu::LoadSettings();
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(loaded.NotificationFreeChest, c.notifications);
        EXPECT_EQ(loaded.NotificationAfkReward, c.notifications);
        EXPECT_EQ(loaded.NotificationVendorTalent, c.notifications);
        EXPECT_EQ(loaded.EnableHudEffect, c.hud);
        EXPECT_EQ(loaded.AutoAim, c.autoAim);
        EXPECT_EQ(loaded.MoveMode, c.move);
        EXPECT_FLOAT_EQ(loaded.Volume, c.volume);
        // Holds for each row, 42 included. A record saved after loading therefore carries 7, and
        // its step is not run a second time.
        EXPECT_EQ(loaded.SettingsVersion, 7);
    }
}

TEST_F(LocalSettingsTest, UnreadableStoredTextFallsBackToDefaultsAndIsKept)
{
    // Covers broken syntax, a root that is an array or a number, and a member of the wrong type.
    // In the last case the whole record falls back, not just Volume.
    for (const std::string bad : {"{not json", "[1,2]", "5", R"({"Volume":"loud"})"}) {
        SCOPED_TRACE(bad);
        // Cleared so that a backup found below must come from this round's load.
        PlayerPrefs::DeleteKey(SettingsMenu::SettingsBackupPlayerPrefsKey);
        Store(bad);
        // Created inside the loop, so the expected count of 1 is for this text alone.
        engine::LogCapture logs;
        LocalSettingsData loaded;
        ASSERT_NO_THROW(loaded = SettingsMenu::LoadSettings());
        EXPECT_FLOAT_EQ(loaded.Volume, 1.0f) << "new-install values";
        EXPECT_TRUE(loaded.NotificationFreeChest);
        EXPECT_EQ(loaded.SettingsVersion, 7);
        EXPECT_EQ(logs.Count(engine::LogType::Error, "[SettingsMenu] The stored settings could not be read"), 1);
        // The backup keeps the unreadable text available after a later save overwrites the main
        // key.
        EXPECT_EQ(PlayerPrefs::GetString(SettingsMenu::SettingsBackupPlayerPrefsKey), bad);
        EXPECT_EQ(PlayerPrefs::GetString(SettingsMenu::SettingsPlayerPrefsKey), bad) << "left for the next save";
    }
}

TEST_F(LocalSettingsTest, SetValueRaisesOnChangeOrWhenForced)
{
    // A fresh record is all zero, which is why setting 0.0 first counts as no change.
    LocalSettingsData settings;
    std::vector<float> heard;
    const int token = settings.VolumeSettings.AddListener([&](float v) { heard.push_back(v); });
    settings.VolumeSettings.SetValue(0.0f, false);
    EXPECT_TRUE(heard.empty()) << "same value, not forced";
    settings.VolumeSettings.SetValue(0.0f, true);
    settings.VolumeSettings.SetValue(0.5f, false);
    EXPECT_EQ(heard, (std::vector<float>{0.0f, 0.5f}));
    EXPECT_FLOAT_EQ(settings.Volume, 0.5f);
    settings.VolumeSettings.RemoveListener(token);
    // Both changed and forced, so a listener still attached would certainly have been called; the
    // count stays at 2.
    settings.VolumeSettings.SetValue(0.7f, true);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(LocalSettingsTest, ApplyFromOtherAnnouncesInOrderAndKeepsVersion)
{
    LocalSettingsData live;
    std::vector<std::string> order;
    live.QualitySettings.AddListener([&](int) { order.push_back("Quality"); });
    live.VolumeSettings.AddListener([&](float) { order.push_back("Volume"); });
    live.ShowStatsSettings.AddListener([&](bool) { order.push_back("ShowStats"); });
    live.NotificationAfkRewardSettings.AddListener([&](bool) { order.push_back("AfkReward"); });
    live.NotificationFreeChestSettings.AddListener([&](bool) { order.push_back("FreeChest"); });
    live.NotificationVendorTalentSettings.AddListener([&](bool) { order.push_back("VendorTalent"); });
    live.EnableHudEffectSettings.AddListener([&](bool) { order.push_back("HudEffect"); });
    live.HideHelmetSettings.AddListener([&](bool) { order.push_back("HideHelmet"); });
    live.MoveModeSettings.AddListener([&](ManualMoveMode) { order.push_back("MoveMode"); });
    live.AutoAimSettings.AddListener([&](bool) { order.push_back("AutoAim"); });
    live.AutoFireSettings.AddListener([&](bool) { order.push_back("AutoFire"); });

    LocalSettingsData same;
    live.ApplyFromOtherSettings(same, false);
    EXPECT_TRUE(order.empty()) << "nothing differs from a zero record";
    live.ApplyFromOtherSettings(same, true);
    // Each setting has its own listeners, so this order comes from the order in which
    // ApplyFromOtherSettings visits the settings, not from the order of registration above.
    EXPECT_EQ(order, (std::vector<std::string>{"Quality", "Volume", "ShowStats", "AfkReward", "FreeChest",
                         "VendorTalent", "HudEffect", "HideHelmet", "MoveMode", "AutoAim", "AutoFire"}));

    order.clear();
    GraphicsSettings::SystemMemorySize = 1024; // quality 0, as the live record has
    LocalSettingsData other = LocalSettingsData::LoadDefault();
    live.ApplyFromOtherSettings(other, false);
    // Only the members where the new-install record differs from the zero one are announced.
    // Quality is 0 in both, so it stays silent.
    EXPECT_EQ(order, (std::vector<std::string>{"Volume", "AfkReward", "FreeChest", "VendorTalent", "HudEffect",
                         "AutoAim"}));
    EXPECT_EQ(live.SettingsVersion, 0) << "the version is not copied";

    // A copy carries the values, bound to itself, without the listeners.
    LocalSettingsData copy = live;
    order.clear();
    // If the copied settings object still pointed at the original, this would write 0.2 into
    // live.Volume and call its listener.
    copy.VolumeSettings.SetValue(0.2f, false);
    EXPECT_FLOAT_EQ(copy.Volume, 0.2f);
    EXPECT_FLOAT_EQ(live.Volume, 1.0f);
    EXPECT_TRUE(order.empty());
}

TEST_F(LocalSettingsTest, StartUpAppliesTheStoredRecordForced)
{
    // Version 7 avoids migration, so the members left out here stay zero or false, as the
    // notification check at the end expects.
    Store(R"({"Volume":0.5,"ShowStats":true,"SettingsVersion":7})");
    LocalSettingsData live;
    GameLocalSettings service(live);
    std::vector<float> volumes;
    std::vector<bool> stats;
    std::vector<int> qualities;
    service.OnVolumeChanged([&](float v) { volumes.push_back(v); });
    service.OnShowStatsChanged([&](bool v) { stats.push_back(v); });
    service.OnQualityChanged([&](int v) { qualities.push_back(v); });
    // The listeners are attached first because the stored values are announced during this call.
    // Quality is 0 both before and after, so only a forced apply lets its subscriber hear the
    // starting value.
    service.LoadAndApplyStored();
    EXPECT_EQ(volumes, std::vector<float>{0.5f});
    EXPECT_EQ(stats, std::vector<bool>{true});
    EXPECT_EQ(qualities, std::vector<int>{0}) << "forced: announced although unchanged";
    EXPECT_EQ(service.Quality(), 0);
    EXPECT_FALSE(service.NotificationEnabled("NotificationFreeChest"));
}

TEST_F(LocalSettingsTest, TheHudEffectSettingIsReadAndItsChangesReachSubscribersUntilTheHandleGoes)
{
    LocalSettingsData live;
    GameLocalSettings service(live);
    EXPECT_FALSE(service.HudEffectEnabled());
    std::vector<bool> heard;
    {
        engine::EventSubscription subscription = service.OnHudEffectChanged([&](bool v) { heard.push_back(v); });
        // The change is made on the live record, not through the service, which shows that the
        // service reads and listens to that same object.
        live.EnableHudEffectSettings.SetValue(true, false);
        EXPECT_TRUE(service.HudEffectEnabled());
    }
    // A real change from true to false, which a remaining listener would have recorded as a second
    // entry.
    live.EnableHudEffectSettings.SetValue(false, false);
    EXPECT_EQ(heard, std::vector<bool>{true}) << "the handle's end removes the listener";
}

} // namespace
} // namespace Valdrenn
