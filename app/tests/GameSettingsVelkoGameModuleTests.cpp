// The game settings module: the design-value rule, frame pacing and the
// resolution scaling; and the notification module's rescheduling.
#include "app/tests/GameManagerFixture.h"

#include "app/gamedata/GameManagerData.h"
#include "app/modules/GameSettingsVelkoGameModule.h"
#include "app/modules/NotificationVelkoGameModule.h"
#include "framework/VelkoTime.h"
#include "platform/engine/PlayerPrefs.h"
#include "playerdata/UserDataDB.h"

#include <gmock/gmock.h>

namespace Valdrenn::testing {
namespace {

using engine::services::GraphicsSettings;

class GameSettingsTest : public GameManagerFixture {
protected:
    // Builds a fresh record on each call, lets the caller edit its GameGroup, makes it current and
    // then fires the patch-loaded event by hand. Both steps are part of the path that brings
    // design values to the settings handlers.
    std::shared_ptr<GameManagerData> Install(const std::function<void(GameManagerData::GameGroup&)>& edit)
    {
        auto record = std::make_shared<GameManagerData>();
        edit(*record->GetGroup<GameManagerData::GameGroup>());
        data->InternalUpdate(record);
        data->InvokePatchLoaded();
        return record;
    }
};

TEST_F(GameSettingsTest, InitialisationSetsProcessDefaults)
{
    engine::PlayerPrefs::SetInt("vSyncCount", 1);
    CreateManager();
    EXPECT_EQ(GraphicsSettings::VSyncCount, 0) << "initialisation overrides the stored vertical sync";
    EXPECT_EQ(GraphicsSettings::SleepTimeout, GraphicsSettings::NeverSleep);
}

TEST_F(GameSettingsTest, DesignValuesApplyOnlyWhenTheyChange)
{
    CreateManager();
    Install([](auto& game) { game.AntiAliasing = 2; });
    EXPECT_EQ(engine::PlayerPrefs::GetInt("antiAliasing"), 2);
    EXPECT_EQ(GraphicsSettings::AntiAliasing, 2);
    GraphicsSettings::AntiAliasing = 0;  // a value the handler would overwrite if it applied again
    // This is a new record holding an equal value, so only a comparison of values, not of record
    // objects, can keep the handler quiet.
    Install([](auto& game) { game.AntiAliasing = 2; });
    EXPECT_EQ(GraphicsSettings::AntiAliasing, 0);
}

TEST_F(GameSettingsTest, FramePacingWithSwappy)
{
    CreateManager();
    engine::PlayerPrefs::SetInt("UseSwappy", 1);
    engine::PlayerPrefs::SetInt("vSyncCount", 1);
    GameSettingsVelkoGameModule::UpdateVerticalSyncCount();
    Install([](auto& game) {
        game.UseSwappy = true;
        game.VSyncCount = 1;
        game.QualityFrameRatesList = std::vector<std::int32_t>{30, 30, 60, 60};
        game.SwappyQualityFrameRatesList = std::vector<std::int32_t>{30, 30, 30, 30};
    });
    // Set after Install, so the explicit call below is the one sure to work with 60. The Swappy
    // list holds 30 at every level, so 60 / 30 gives the expected interval of 2 whichever entry is
    // read.
    GraphicsSettings::RefreshRate = 60;
    GameSettingsVelkoGameModule::UpdateTargetFramerate(2, true);
    EXPECT_EQ(GraphicsSettings::TargetFrameRate, 60);
    EXPECT_EQ(GraphicsSettings::RenderFrameInterval, 2);
}

TEST_F(GameSettingsTest, LowMemoryLimitsTheQualityLevel)
{
    CreateManager();
    GraphicsSettings::SystemMemorySize = 1024;
    // Level 3 is requested and level 1 results, so the memory limit is applied inside the call and
    // callers need not clamp.
    GameSettingsVelkoGameModule::ChangeQualityLevel(3);
    EXPECT_EQ(GraphicsSettings::QualityLevel, 1);
}

TEST_F(GameSettingsTest, ResolutionScaling)
{
    struct Case {
        int nativeWidth, nativeHeight, toResolution;
        float factor, valueCheck;
        int width, height;
    };
    // Row one halves 2000 to reach 1000. Row two would need a third, yet stops at half: 1500 by
    // 750. Row three already has the target width and stays as it is. Row four has no target
    // width; its 1920 * 1080 = 2,073,600 pixels exceed the check value of 2,000,000, and the
    // factor 0.75 gives 1440 by 810.
    const Case cases[] = {
        {2000, 1000, 1000, 0.0f, 0.0f, 1000, 500},
        {3000, 1500, 1000, 0.0f, 0.0f, 1500, 750},
        {1920, 1080, 1920, 0.0f, 0.0f, 1920, 1080},
        {1920, 1080, 0, 0.75f, 2000000.0f, 1440, 810},
    };
    for (const Case& c : cases) {
        // UpdateResolution writes its result to the screen size, so each case has to put its own
        // native size back first.
        GraphicsSettings::SetResolution(c.nativeWidth, c.nativeHeight, true);
        GameManagerData record;
        auto game = record.GetGroup<GameManagerData::GameGroup>();
        game->ScaleGameToResolution = c.toResolution;
        game->ScaleGameResolutionByFactor = c.factor;
        game->ScaleGameResolutionValueCheck = c.valueCheck;
        std::optional<std::pair<int, int>> native;
        GameSettingsVelkoGameModule::UpdateResolution(record, native);
        EXPECT_EQ(GraphicsSettings::ScreenWidth, c.width) << c.nativeWidth << " to " << c.toResolution;
        EXPECT_EQ(GraphicsSettings::ScreenHeight, c.height) << c.nativeWidth << " to " << c.toResolution;
    }
}

TEST_F(GameSettingsTest, NotificationsFollowTheDueTimes)
{
    engine::LogCapture capture;
    CreateManager();
    const engine::DateTime now = ::VelkoTime::CurrentServerTime();
    // Due times are stored as tick counts in decimal text. The three keys cover a time two hours
    // ahead, one a minute past and a text that does not parse; only the first may end up pending.
    engine::PlayerPrefs::SetString(NotificationVelkoGameModule::FreeChestKey, std::to_string(now.AddSeconds(7200).Ticks()));
    engine::PlayerPrefs::SetString(NotificationVelkoGameModule::AfkRewardKey, std::to_string(now.AddSeconds(-60).Ticks()));
    engine::PlayerPrefs::SetString(NotificationVelkoGameModule::VendorTalentKey, "not a number");

    auto* module = NotificationVelkoGameModule::Active();
    module->UpdateLocalNotifications();
    EXPECT_TRUE(engine::services::LocalNotifications::Pending().empty()) << "no user yet: only registered";
    // UpdateLocalNotifications is not called again after this, so setting the user and loading the
    // data must bring about the rescheduling.
    manager->SetUser(UserIdentity{1, "Member"});
    LoadData();
    const auto& pending = engine::services::LocalNotifications::Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].Content.CategoryId, "notification.category.free_chest");
    // The tolerance of one second covers the time that passes between reading the clock above and
    // scheduling.
    EXPECT_NEAR(pending[0].DelaySeconds, 7200.0, 1.0);
    EXPECT_TRUE(capture.Contains(engine::LogType::Log,
        "[notification.category.afk_reward] Notification time already passed the cooldown time."));
}

}  // namespace
}  // namespace Valdrenn::testing
