// After a boot of the first scene against the dev server, every seam
// interface is installed by the client or names the subsystem its defaults
// wait for (or the game rules its defaults are); a waiting slot says once
// that its subsystem is not built.
#include "abilities/AbilitySeams.h"
#include "abilities/skills/ThrowSkills.h"
#include "abilities/weapons/WeaponItemRules.h"
#include "app/SubsystemSeams.h"
#include "battle/BattleHud.h"
#include "battle/BattleScreens.h"
#include "battle/DialogScreen.h"
#include "battle/GameOverScreens.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "client/ClientRun.h"
#include "devserver/routes/PatchRoutes.h"
#include "dimensions/DimensionScreens.h"
#include "dimensions/TrialScreens.h"
#include "devserver/testing/DevServerFixture.h"
#include "framework/RESTGameHost.h"
#include "framework/Seam.h"
#include "framework/tests/LoggerTestSupport.h"
#include "online/OnlineScreens.h"
#include "social/SquadScreens.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "platform/media/Audio.h"
#include "playerdata/PlayerDataHooks.h"
#include "playerdata/PlayerRuleServices.h"
#include "playerdata/PlayerRulesHooks.h"
#include "rewards/RewardServices.h"
#include "screens/inventory/InventoryServices.h"
#include "screens/shop/ShopScreensPresenter.h"
#include "screens/shop/ui/ShopScreens.h"
#include "tutorials/StartOfPlayTutorials.h"
#include "tutorials/TutorialScreens.h"
#include "social/SocialPresenter.h"
#include "social/ui/ArenaGameOverScreens.h"
#include "ui/settings/GameLocalSettings.h"
#include "ui/widgets/WidgetSeams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Valdrenn::testing {
namespace {

struct SeamRow {
    const char* name;
    bool installed;
    const char* waitsFor;    // the subsystem(s) the defaults wait for
    const char* answeredBy;  // the game rules the defaults are
};

template <class I>
SeamRow Row(const char* name)
{
    SeamRow row{name, VelkoCore::Seam<I>::Installed() != nullptr, nullptr, nullptr};
    if constexpr (requires { I::WaitsFor; }) {
        row.waitsFor = I::WaitsFor;
    }
    if constexpr (requires { I::AnsweredBy; }) {
        row.answeredBy = I::AnsweredBy;
    }
    return row;
}

class SeamTable : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        patch = std::make_unique<devserver::PatchRoutes>(Server());
    }
    void TearDown() override
    {
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        patch.reset();
        DevServerFixture::TearDown();
    }

    engine::TemporaryFolder userDir;
    std::unique_ptr<devserver::PatchRoutes> patch;
};

TEST_F(SeamTable, EverySeamIsInstalledOrWaitsForANamedSubsystem)
{
    ClientOptions options;
    options.frames = 100000;
    options.userDir = userDir.path().string();
    options.server = &Server();
    VelkoCore::testing::ScopedRecording log;
    ASSERT_TRUE(RunClient(options).ok);
    // The chapter count and the arena entry's unlock rule are answered from
    // the level design, never waiting for another subsystem.
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Default, "IPlayerRuleServices::StoryChapterCount"), 0);
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Default, "IPlayerRuleServices::ArenaStageUnlock"), 0);

    struct Expected {
        SeamRow row;
        bool installed;
    };
    const Expected table[] = {
        {Row<VelkoCore::IRESTGameHost>("IRESTGameHost"), true},
        {Row<IGameScreens>("IGameScreens"), true},
        {Row<ILocalSettings>("ILocalSettings"), true},
        {Row<ICombatUnits>("ICombatUnits"), true},
        {Row<ITalentSources>("ITalentSources"), true},
        {Row<IWeaponItemRules>("IWeaponItemRules"), true},
        {Row<IRewardScreen>("IRewardScreen"), true},
        {Row<IBattleScreens>("IBattleScreens"), true},
        {Row<IGameOverScreens>("IGameOverScreens"), true},
        {Row<IPlayerRuleServices>("IPlayerRuleServices"), false},
        {Row<IWidgetServices>("IWidgetServices"), false},
        {Row<IRewardServices>("IRewardServices"), true},
        {Row<IGameHub>("IGameHub"), true},
        {Row<ISquadScreens>("ISquadScreens"), true},
        {Row<ISocialPresenter>("ISocialPresenter"), true},
        {Row<IOnlineScreens>("IOnlineScreens"), true},
        {Row<ISquadService>("ISquadService"), true},
        {Row<IAdvertising>("IAdvertising"), true},
        {Row<IDimensionSaveTable>("IDimensionSaveTable"), true},
        {Row<IDimensionScreens>("IDimensionScreens"), true},
        {Row<ITrialScreens>("ITrialScreens"), true},
        {Row<IBattleHud>("IBattleHud"), true},
        {Row<IDialogScreen>("IDialogScreen"), true},
        {Row<IThrownUnitWaves>("IThrownUnitWaves"), true},
        {Row<IInventoryServices>("IInventoryServices"), false},
        {Row<IShopScreens>("IShopScreens"), true},
        {Row<ITutorialScreens>("ITutorialScreens"), true},
        {Row<IStartOfPlayTutorial>("IStartOfPlayTutorial"), true},
        {Row<IHubTutorialArrival>("IHubTutorialArrival"), true},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.row.name);
        EXPECT_EQ(e.row.installed, e.installed);
        const bool named = (e.row.waitsFor != nullptr && *e.row.waitsFor != '\0')
            || (e.row.answeredBy != nullptr && *e.row.answeredBy != '\0');
        EXPECT_TRUE(e.row.installed || named) << "neither installed nor waiting for a named subsystem";
        // Every subsystem is built: a slot left to its defaults is answered
        // by game rules, never waiting.
        EXPECT_TRUE(e.row.installed || e.row.waitsFor == nullptr || *e.row.waitsFor == '\0') << "still waiting";
    }
    // The player-data hooks whose answers the game library has start out bound.
    const PlayerDataHooks& data = PlayerDataHooks::Current();
    EXPECT_TRUE(data.ConvertSkin && data.ConvertPet && data.CalculateAverageItemLevel
        && data.ClaimReward);
    const PlayerRulesHooks& rules = PlayerRulesHooks::Current();
    EXPECT_TRUE(rules.UtilityCostReduction && rules.ShowLevelUpReward);
    // The automatic-repeat screen shows the rewards of its runs.
    EXPECT_TRUE(rules.VisualizeReward);
    // The hub's daily login, stage-select, shop, world map, automatic-repeat and first-run pet
    // and hero pickers are bound; its other call points wait for their screens.
    const HubScreenHooks& hub = HubScreenHooks::Current();
    EXPECT_TRUE(hub.ShowDailyRewards && hub.DailyRewardsOpen && hub.ShowStageSelect && hub.ShowShopMainTab
        && hub.ShowWorldMap);
    EXPECT_TRUE(hub.ShowAutoBattle && hub.AutoBattleWantsArrival) << "the automatic-repeat screen";
    EXPECT_TRUE(hub.ShowChat && hub.HideChat) << "the chat screen";
    EXPECT_TRUE(hub.InventoryUpdateSkins) << "the inventory screen";
    EXPECT_TRUE(hub.AssignAppearanceHero) << "the appearance screen";
    EXPECT_TRUE(hub.ShowPetPicker && hub.PetPickerOpen && hub.ShowCharacterPicker && hub.CharacterPickerOpen);
    EXPECT_TRUE(hub.AssignSelectedPet) << "the pet screen";
    EXPECT_TRUE(hub.ScheduleUnstableEnergyClaim) << "the compass screen's claim timer";
    EXPECT_TRUE(hub.ShowLevelUpRewards) << "the level rewards overview";
    EXPECT_TRUE(hub.ShowClassPicker && hub.ClassPickerOpen) << "the class picker screen";
    EXPECT_TRUE(hub.RequestSquadMateInfo) << "the squad-mate builds";
    EXPECT_TRUE(hub.ShowArena && hub.ArenaFightPopupOpen && hub.SetupArena) << "the arena screen and its popup";
    // The end of a ranked arena battle shows the arena's result popup.
    EXPECT_NE(dynamic_cast<ArenaGameOverScreens*>(VelkoCore::Seam<IGameOverScreens>::Installed()), nullptr);
    // The squad rows' profile option opens the profile screen.
    EXPECT_TRUE(SquadScreenHooks::Current().ShowProfile);
    // Units read the HUD-effect setting from the same live settings the
    // application core is given.
    EXPECT_EQ(VelkoCore::Seam<ILocalSettings>::Installed(), &GameLocalSettings::Live());
    // The shop screen answers the tiles' marks, its open state, the focus on
    // a currency's page and the entry cost's notice.
    EXPECT_NE(dynamic_cast<ShopScreenPresenter*>(VelkoCore::Seam<IShopScreens>::Installed()), nullptr);
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Default, "IShopScreens::"), 0);
}

TEST(SeamDefaults, AWaitingSlotSaysOnceThatItsSubsystemIsNotBuilt)
{
    VelkoCore::testing::ScopedRecording log;
    // The battle HUD's defaults, as they answer before the battle screen installs itself.
    IBattleHud defaults;
    defaults.StopMoveInputUpdater(false);
    defaults.StopMoveInputUpdater(true);
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Default,
                  "IBattleHud::StopMoveInputUpdater: the battle flow (the battle HUD) is not built"),
        1);

    // Sound pausing reaches the engine's audio listener.
    Subsystem<IPlayerRuleServices>().SetSoundPaused(true);
    EXPECT_TRUE(engine::AudioListener::pause());
    Subsystem<IPlayerRuleServices>().SetSoundPaused(false);
    EXPECT_FALSE(engine::AudioListener::pause());
}

}  // namespace
}  // namespace Valdrenn::testing
