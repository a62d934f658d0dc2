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
#include "ui/widgets/GameNotification.h"
#include "ui/widgets/WidgetSeams.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    EXPECT_TRUE(hub.ShowChallenges) << "the daily quests screen";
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

// The address an object runs for a virtual method (GCC's bound member
// pointers): the default's address when the object does not override it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
template <class I, class M>
const void* Runs(I& object, M method)
{
    return reinterpret_cast<const void*>((void (*)())(object.*method));
}
#pragma GCC diagnostic pop

struct HookRow {
    const char* name;
    bool bound;
    const char* waitsFor;  // why the slot stays empty; null: it must be bound
};

TEST_F(SeamTable, EveryHookSlotIsBoundOrNamesWhatItWaitsFor)
{
    ClientOptions options;
    options.frames = 100000;
    options.userDir = userDir.path().string();
    options.server = &Server();
    ASSERT_TRUE(RunClient(options).ok);

    const HubScreenHooks& hub = HubScreenHooks::Current();
    const SquadScreenHooks& squad = SquadScreenHooks::Current();
#define VALDRENN_HOOK(owner, slot) HookRow{#owner "::" #slot, static_cast<bool>(owner.slot), nullptr}
    std::vector<HookRow> rows = {
        VALDRENN_HOOK(hub, ShowShopMainTab), VALDRENN_HOOK(hub, ShowCrafting), VALDRENN_HOOK(hub, ShowSummon),
        VALDRENN_HOOK(hub, ShowInventory), VALDRENN_HOOK(hub, ShowGameEvents), VALDRENN_HOOK(hub, ShowLeaderboards),
        VALDRENN_HOOK(hub, ShowSquad), VALDRENN_HOOK(hub, ShowSettings), VALDRENN_HOOK(hub, ShowMailbox),
        VALDRENN_HOOK(hub, ShowStageSelect), VALDRENN_HOOK(hub, ShowWorldMap), VALDRENN_HOOK(hub, ShowArena),
        VALDRENN_HOOK(hub, ShowContractBoard), VALDRENN_HOOK(hub, ShowFriends), VALDRENN_HOOK(hub, ShowAutoBattle),
        VALDRENN_HOOK(hub, ShowLevelUpRewards), VALDRENN_HOOK(hub, ShowChallenges), VALDRENN_HOOK(hub, ShowChat), VALDRENN_HOOK(hub, HideChat),
        VALDRENN_HOOK(hub, ContractBoardOpen), VALDRENN_HOOK(hub, ArenaFightPopupOpen),
        VALDRENN_HOOK(hub, ContractBoardShownByForce), VALDRENN_HOOK(hub, ClearContractBoardShownByForce),
        VALDRENN_HOOK(hub, AutoBattleWantsArrival), VALDRENN_HOOK(hub, ScheduleUnstableEnergyClaim),
        VALDRENN_HOOK(hub, ShowDailyRewards), VALDRENN_HOOK(hub, DailyRewardsOpen), VALDRENN_HOOK(hub, ShowPetPicker),
        VALDRENN_HOOK(hub, PetPickerOpen), VALDRENN_HOOK(hub, ShowClassPicker), VALDRENN_HOOK(hub, ClassPickerOpen),
        VALDRENN_HOOK(hub, ShowCharacterPicker), VALDRENN_HOOK(hub, CharacterPickerOpen),
        VALDRENN_HOOK(hub, AssignAppearanceHero), VALDRENN_HOOK(hub, SetupArena), VALDRENN_HOOK(hub, AssignSelectedPet),
        VALDRENN_HOOK(hub, InventoryUpdateSkins), VALDRENN_HOOK(hub, RequestSquadMateInfo),
        VALDRENN_HOOK(squad, ShowFriendsForSquadInvite), VALDRENN_HOOK(squad, ShowProfile),
    };
#undef VALDRENN_HOOK

    // The installed game-over presenter overrides every step of the defaults.
    IGameOverScreens defaults;
    struct OneStep final : IGameOverScreens {
        void ShowHub() override {}
    } oneStep;
    ASSERT_NE(Runs(oneStep, &IGameOverScreens::ShowHub), Runs(defaults, &IGameOverScreens::ShowHub));
    ASSERT_EQ(Runs(oneStep, &IGameOverScreens::ShowSquadMission), Runs(defaults, &IGameOverScreens::ShowSquadMission))
        << "a step the object leaves to the defaults reads as the defaults'";
    IGameOverScreens& installed = GameOverScreens();
#define VALDRENN_STEP(method) \
    HookRow{"IGameOverScreens::" #method, \
        Runs(installed, &IGameOverScreens::method) != Runs(defaults, &IGameOverScreens::method), nullptr}
    const HookRow steps[] = {VALDRENN_STEP(SetGameStats), VALDRENN_STEP(ShowGameOverStatsButton),
        VALDRENN_STEP(ShowRewardStatsButton), VALDRENN_STEP(UpdateRetryButton), VALDRENN_STEP(HintButtons),
        VALDRENN_STEP(ShowHints), VALDRENN_STEP(FadeOutBattleScreen), VALDRENN_STEP(FreezeBattleScreen),
        VALDRENN_STEP(RestoreBattleInput), VALDRENN_STEP(HideBattleEndScreens), VALDRENN_STEP(ShowHub),
        VALDRENN_STEP(GoToManageInventory), VALDRENN_STEP(PressQuestButton), VALDRENN_STEP(ShowDungeonScreen),
        VALDRENN_STEP(ShowSquadMission), VALDRENN_STEP(ShowManageInventory), VALDRENN_STEP(StopAutoBattle),
        VALDRENN_STEP(ShowArena), VALDRENN_STEP(ShowArenaResult), VALDRENN_STEP(ShowGameStats),
        VALDRENN_STEP(EventQuestNode)};
#undef VALDRENN_STEP
    rows.insert(rows.end(), std::begin(steps), std::end(steps));

    // The badge kinds whose answers live with the screens.
    using K = GameNotificationType;
    for (const auto& [kind, name] : {std::pair{K::BlueprintSummon, "BlueprintSummon"}, std::pair{K::Base, "Base"},
             std::pair{K::GameEvent, "GameEvent"}, std::pair{K::Bounty, "Bounty"}, std::pair{K::Chat, "Chat"}}) {
        rows.push_back(HookRow{name, GameNotification::HasKindRule(kind), nullptr});
    }

    for (const HookRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(row.bound || (row.waitsFor != nullptr && *row.waitsFor != '\0'))
            << "an empty slot that names nothing it waits for";
    }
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
