// The level-up screen against the dev server, driven like a player: an
// experience grant claimed silently raises the level, the reward claim's
// level-up routine opens the screen with the hero's stats on the real hero
// template, the rows fade in on the controlled clock, and manage-skill
// closes it and starts the skill-slot tutorial; the raised level is what
// the server holds after a fresh load.
#include "playerdata/tests/PlayerDataFixture.h"

#include "abilities/TalentAction.h"
#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/records/AnimationCurve.h"
#include "combat/hero/HeroTemplate.h"
#include "framework/Seam.h"
#include "items/DropKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/LevelUnlock.h"
#include "playerdata/PlayerRulesHooks.h"
#include "playerdata/UserDataSaveData.h"
#include "rewards/RewardMenu.h"
#include "rewards/RewardServices.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "screens/hero/ui/HeroTemplates.h"
#include "screens/hero/ui/LevelUpMenu.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/ui/ClickSkillSlotTutorial.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// The client's answer to the claim's level-up call: the level-up screen.
struct LevelUpScreenServices final : IRewardServices {
    // Set at the end of SetUp, when the screen exists. As an engine::Ref it goes empty when the
    // menu object is destroyed, so a late call from the claim's routine finds nothing to open
    // instead of a dangling pointer.
    engine::Ref<LevelUpMenu> menu;
    // Counts the calls even when no menu is alive, so the test can tell a call that never came
    // from a screen that did not open.
    int calls = 0;
    void ShowLevelUpMenu(bool isParagon, std::int32_t fromLevel, std::int32_t toLevel,
        const std::vector<std::shared_ptr<IDropable>>& rewards) override
    {
        ++calls;
        if (LevelUpMenu* live = menu.get()) live->ShowLevelUpMenu(isParagon, fromLevel, toLevel, rewards);
    }
};

// Sets up the whole chain from claim to screen: design data with one skill unlock, the hook that
// hands reached levels to RewardMenuScreen, and the services object that turns the routine's
// answer into a call on the real LevelUpMenu.
class LevelUpAgainstServer : public PlayerDataFixture {
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        // The manager gets an empty module list. It is put in place before the GameManager
        // component is added and cleared again in TearDown, because it is static and would
        // otherwise reach the next test.
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        game->HeroAssetAddressable = RegisterHeroTemplate();
        engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();

        data = GameDataManager::Create(CreateBuiltInHolderTemplates());
        auto design = std::make_shared<GameManagerData>();
        design->Game->XPCurveLevel = std::make_shared<AnimationCurve>();
        // One key gives a flat curve, so each level costs 100 experience. The test's grant of 150
        // therefore pays for one level but not for two.
        design->Game->XPCurveLevel->keys.push_back(Keyframe{0.0f, 100.0f, 0.0f, 0.0f});
        // With no entries in the reward table, the rewards section that the test expects can only
        // come from the skill unlocked below.
        design->Game->LevelUpRewards.clear();
        data->InternalUpdate(design);
        // Level 2 unlocks a skill: the screen offers to manage skills.
        auto tree = std::make_shared<TalentTreeData>();
        LevelUnlock atTwo;
        atTwo.UnlockType = LevelUnlockType::LevelUnlock;
        // The unlock is met by the claim only because a fresh user rises from level 1 to 2;
        // another starting level or a larger grant would change what the screen offers.
        atTwo.Level = 2;
        auto skill = std::make_shared<BaseAbilityTalentAction>();
        skill->AbilityId = 12;
        tree->ActiveAbilities.emplace_back();
        tree->ActiveAbilities.back().Key = atTwo;
        tree->ActiveAbilities.back().Value = {skill};
        data->InternalUpdate(tree);
        auto tutorials = std::make_shared<TutorialManagerData>();
        // The pointer is kept as a member so the test can check that exactly this tutorial object
        // is the one started.
        skillTutorial = std::make_shared<ClickSkillSlotTutorial>();
        tutorials->HubTutorials = {skillTutorial};
        data->InternalUpdate(tutorials);
        tutorialManager = engine::GameObject::Create("TutorialManager")->AddComponent<TutorialManager>();

        // The hooks are shared by the whole process, so the previous one is kept here and put back
        // in TearDown.
        savedHook = PlayerRulesHooks::Current().ShowLevelUpReward;
        PlayerRulesHooks::Current().ShowLevelUpReward = [](std::vector<std::int32_t> levels, std::vector<std::int32_t> paragons) {
            RewardMenuScreen::StartShowLevelUpReward(std::move(levels), std::move(paragons));
        };
        // Design data and hook are in place before the user is loaded. A failed load leaves SetUp
        // at this line with menuObject still null, which is why TearDown checks it.
        ASSERT_TRUE(Load());
        Save().SetAllowSaveData(true);
        menuObject = engine::Object::Instantiate(LevelUpMenuTemplate());
        // The screen starts hidden, so when IsOpen turns true in the test, the claim's routine
        // must have opened it.
        menuObject->SetActive(false);
        menu = menuObject->GetComponent<LevelUpMenu>();
        menu->InternalInit();
        services.menu = engine::Ref<LevelUpMenu>(menu);
    }
    void TearDown() override
    {
        // The level-up queue is static. It is emptied before the menu is destroyed, so no waiting
        // level-up is carried into the next test.
        RewardMenuScreen::ResetLevelUpQueue();
        PlayerRulesHooks::Current().ShowLevelUpReward = savedHook;
        if (menuObject) engine::Object::DestroyImmediate(menuObject);
        GameManager::CustomModuleList = nullptr;
        PlayerDataFixture::TearDown();
    }
    // The name must exist in the template, since the result of Find is used without a check. It
    // reads the object's own active flag, not that of its parents.
    bool Shown(const char* name) const { return menuObject->transform()->Find(name)->gameObject()->activeSelf(); }
    // Fetches the record anew on each call. That matters after PlayerSaveData::DestroyInstance,
    // when a pointer kept from before would still show the old data.
    std::shared_ptr<UserDataSaveData> User() { return Save().UserData().CurrentData()->GetData(true); }

    GameManager* game = nullptr;
    GameDataManager* data = nullptr;
    TutorialManager* tutorialManager = nullptr;
    std::shared_ptr<ClickSkillSlotTutorial> skillTutorial;
    std::function<void(std::vector<std::int32_t>, std::vector<std::int32_t>)> savedHook;
    engine::GameObject* menuObject = nullptr;
    LevelUpMenu* menu = nullptr;
    LevelUpScreenServices services;
    // Must stay declared after services: members are built in order and destroyed in reverse, so
    // the seam is taken down before the object it refers to goes away.
    VelkoCore::ScopedSeam<IRewardServices> servicesInstalled{services};
};

TEST_F(LevelUpAgainstServer, AClaimedGrantRaisesTheLevelOpensTheScreenAndManageSkillStartsTheTutorial)
{
    // Later checks are relative to this value, so they do not depend on the level a new user
    // starts with.
    const std::int32_t before = User()->Level;
    auto xp = std::make_shared<XpDrop>();
    xp->Amount = 150;
    RewardClaimSettings settings;
    // A silent claim needs no window to be pressed away: the callback has run and the level is
    // raised by the time TryClaimReward returns, and the checks below step no frame.
    settings.ClaimType = RewardClaimSettings::RewardClaimType::Silent;
    bool claimed = false;
    RewardMenu::TryClaimReward(settings, {xp}, [&claimed] { claimed = true; });
    EXPECT_TRUE(claimed);
    EXPECT_EQ(User()->Level, before + 1);

    // The claim's routine opens the screen; the hero template loads first.
    ASSERT_TRUE(StepUntil([&] { return menu->IsOpen() && !menu->AnimateEntries().empty(); }));
    EXPECT_EQ(services.calls, 1);
    // For a user starting at level 1 the text reads "Level 1 > 2".
    EXPECT_EQ(menu->LevelText->text(), "Level " + std::to_string(before) + " > " + std::to_string(before + 1));
    EXPECT_TRUE(Shown("StatsRoot")) << "the hero's stats at both levels";
    EXPECT_TRUE(Shown("RewardsRoot")) << "the unlocked skill";
    // The player cannot leave while the rows are still fading in; the same button is checked again
    // after the animation.
    EXPECT_FALSE(Shown("BackButton"));
    // A reference to the menu's own list, not a copy, so it is used only while the screen is open
    // and its rows exist.
    const auto& rows = menu->AnimateEntries();
    for (const auto& row : rows) EXPECT_FLOAT_EQ(row->FadeGroup->alpha(), 0.0f) << row->Key << " starts transparent";

    // One second of delay, then one second per row.
    engine->StepFrames(60 * (2 + static_cast<int>(rows.size())));
    // The frames stepped leave a spare second: with 3 rows, 60 * 5 = 300 frames are 5 seconds,
    // while the delay and fades need 4.
    for (const auto& row : rows) EXPECT_FLOAT_EQ(row->FadeGroup->alpha(), 1.0f) << row->Key;
    EXPECT_TRUE(Shown("BackButton"));
    ASSERT_TRUE(Shown("ManageSkillButton")) << "a new skill is among the rewards";
    ASSERT_TRUE(menu->ManageSkillButton->Press());
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(tutorialManager->CurrentTutorial(), skillTutorial) << "the skill-slot tutorial runs";
    // The tutorial is stopped before the player data is destroyed and loaded again, so it does not
    // run across the reload.
    tutorialManager->StopActiveTutorial();

    // The order matters: the save must have reached the server before the local instance is
    // dropped, and the instance must be dropped before loading, or the last check would only read
    // the level still in memory.
    SaveAndWait();
    PlayerSaveData::DestroyInstance();
    ASSERT_TRUE(Load());
    EXPECT_EQ(User()->Level, before + 1) << "read back from the server";
}

}  // namespace
}  // namespace Valdrenn::testing
