// Two manual battles in one session against the real dev server: the first
// is won and its rewards claimed through the real reward screen, which fades
// the battle controls out while it shows (the supply chest's freeze does the
// same); the player closes it and the claim takes the battle down. The
// second battle's start wait must bring the controls back by itself.
#include "battle/WaveTypes.h"
#include "battle/testing/StageWorld.h"

#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "battle/GameOverHelper.h"
#include "battle/GameStatistics.h"
#include "battle/LevelManager.h"
#include "battle/ui/GameMenu.h"
#include "battle/ui/GameOverPresenter.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "devserver/testing/DevServerFixture.h"
#include "framework/Seam.h"
#include "framework/tests/RESTGameHostFake.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/stages/Stage.h"
#include "rewards/RewardServices.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "rewards/ui/RewardScreenPresenter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace Valdrenn::testing {
namespace {

// The battle controls around the reward screen, as the client binds them.
class HudFadingRewardServices final : public IRewardServices {
public:
    bool BattleHudOpen() override
    {
        GameMenu* screen = GameMenu::Current();
        return screen != nullptr && screen->IsOpen();
    }
    void FadeBattleHud(bool fadeIn) override
    {
        GameMenu* screen = GameMenu::Current();
        if (screen == nullptr) return;
        if (fadeIn) screen->FadeIn();
        else screen->FadeOut();
    }
};

// The real end-of-battle screens with the hub's answers counted (the hub
// screens are not loaded).
class HubCountingEndScreens final : public GameOverScreensPresenter {
public:
    int hub = 0;
    void ShowHub() override { ++hub; }
    void PressQuestButton() override {}
};

StageWorld::Options RestartOptions()
{
    StageWorld::Options options;
    options.objective = false;
    options.battleScreen = true;
    options.waveTypes = {WaveTypes::Empty, WaveTypes::Empty, WaveTypes::Empty};
    options.moreScreens = {&RegisterRewardMenuTemplates};
    return options;
}

class BattleRestart : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        PointClientAt(7);
        restHost.fetchUserId = [] { return 7; };
        RequestChangelog::CachedChangelogs().clear();
        world = std::make_unique<StageWorld>(RestartOptions());
        rewardScreenInstalled = std::make_unique<VelkoCore::ScopedSeam<IRewardScreen>>(rewardScreen);
        servicesInstalled = std::make_unique<VelkoCore::ScopedSeam<IRewardServices>>(services);
        endScreensInstalled = std::make_unique<VelkoCore::ScopedSeam<IGameOverScreens>>(endScreens);
    }
    void TearDown() override
    {
        endScreensInstalled.reset();
        servicesInstalled.reset();
        rewardScreenInstalled.reset();
        world.reset();
        ResetClientSettings();
        DevServerFixture::TearDown();
    }

    bool StepUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            world->Step();
            std::this_thread::yield();
        }
        return true;
    }
    // Loads the stage and steps until the screen's start wait has started
    // the battle.
    void StartBattle()
    {
        std::shared_ptr<Stage> stage = world->MakeStage();
        stage->CompleteRewardList = {std::make_shared<Gold>(5)};
        ASSERT_TRUE(world->Load(stage, GameMode::Story));
        ASSERT_TRUE(StepUntil([&] { return world->Levels().CombatStarted; }));
    }
    GameMenu& Screen() { return *GameMenu::Current(); }
    engine::ui::CanvasGroup& Buttons() { return *Screen().GameButtonsCanvasGroup; }
    UserDataSaveData& User() { return *PlayerSaveData::Instance().UserData_()->GetData(true); }

    VelkoCore::testing::FakeRESTGameHost restHost;
    std::unique_ptr<StageWorld> world;
    RewardScreenPresenter rewardScreen;
    HudFadingRewardServices services;
    HubCountingEndScreens endScreens;
    std::unique_ptr<VelkoCore::ScopedSeam<IRewardScreen>> rewardScreenInstalled;
    std::unique_ptr<VelkoCore::ScopedSeam<IRewardServices>> servicesInstalled;
    std::unique_ptr<VelkoCore::ScopedSeam<IGameOverScreens>> endScreensInstalled;
};

TEST_F(BattleRestart, TheSecondBattleOfASessionFadesItsControlsBackIn)
{
    ASSERT_NE(GameMenu::Current(), nullptr);
    ASSERT_NE(RewardMenuScreen::Current(), nullptr);
    StartBattle();
    // The start wait ends with one layout rebuild; the buttons fade in.
    const float fadeFrames = Screen().FadeInDuration * 30.0f;
    world->Step(static_cast<int>(fadeFrames) + 2);
    EXPECT_FLOAT_EQ(Buttons().alpha(), 1.0f);
    EXPECT_TRUE(Screen().SurrenderButton->IsInteractable());

    // Battle 1 is won; the claim shows the real reward screen over the
    // battle, which fades the controls out.
    world->Levels().Victory();
    const engine::Coroutine victory =
        GameManager::Instance()->StartCoroutine(GameOverHelper::Victory(std::make_shared<GameStatistics>()));
    RewardMenuScreen* rewards = RewardMenuScreen::Current();
    ASSERT_TRUE(StepUntil([&] { return rewards->IsOpen(); }));
    EXPECT_FLOAT_EQ(Buttons().alpha(), 0.0f) << "faded out under the reward screen";
    EXPECT_FALSE(Screen().SurrenderButton->IsInteractable());

    // The player closes it; the claim unloads the battle, so nothing fades
    // the controls back in here.
    ASSERT_TRUE(StepUntil([&] { return rewards->BackButton && rewards->BackButton->IsInteractable(); }));
    ASSERT_TRUE(rewards->BackButton->Press());
    ASSERT_TRUE(StepUntil([&] { return !victory.running(); }));
    EXPECT_FALSE(world->Levels().CurrentMap);
    EXPECT_EQ(endScreens.hub, 1);
    EXPECT_EQ(User().Gold, 5);
    EXPECT_FLOAT_EQ(Buttons().alpha(), 0.0f);

    // Battle 2: the start wait fades the controls in over FadeInDuration.
    const int rebuilds = engine::ui::LayoutRebuilder::RequestCount();
    StartBattle();
    EXPECT_EQ(engine::ui::LayoutRebuilder::RequestCount(), rebuilds + 1) << "the layout is rebuilt when the wait ends";
    ASSERT_TRUE(Screen().IsOpen());
    world->Step(static_cast<int>(fadeFrames) + 2);
    EXPECT_FLOAT_EQ(Buttons().alpha(), 1.0f);
    EXPECT_TRUE(Buttons().interactable);
    EXPECT_TRUE(Screen().SurrenderButton->IsInteractable());
    EXPECT_TRUE(Screen().SettingsButton->IsInteractable());
    EXPECT_TRUE(Screen().AutoButton->IsInteractable());
}

}  // namespace
}  // namespace Valdrenn::testing
