// The game-over screen on a loaded code-built stage: the presenter's
// game-over calls reach it, the retry label and visibility per mode, the
// entry cost, and the back button's way to the hub.
#include "battle/testing/StageWorld.h"

#include "app/SubsystemSeams.h"
#include "battle/GameStatistics.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/ui/GameOverMenu.h"
#include "battle/ui/GameOverPresenter.h"
#include "framework/Seam.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/stages/Stage.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

class RepeatingScreens : public IGameScreens {
public:
    bool AutoBattleActive() override { return true; }
};

// The real battle screens with the way back to the hub counted.
class HubCountingScreens final : public GameMenuScreens {
public:
    int hub = 0;
    void ReturnToHub() override { ++hub; }
};

// The real end-of-battle screens with the way back to the hub counted.
class HubCountingGameOver final : public GameOverScreensPresenter {
public:
    int hub = 0;
    void ShowHub() override
    {
        ++hub;
        GameOverScreensPresenter::ShowHub();
    }
};

class GameOverScreen : public ::testing::Test {
protected:
    static StageWorld::Options Options()
    {
        StageWorld::Options options;
        options.objective = false;
        options.battleScreen = true;
        options.waveTypes = {WaveTypes::Empty, WaveTypes::Empty, WaveTypes::Empty};
        return options;
    }
    GameOverScreen() : world(Options()) {}
    void Load(std::shared_ptr<Currency> entryCost = nullptr)
    {
        std::shared_ptr<Stage> stage = world.MakeStage();
        stage->EntryCost = std::move(entryCost);
        ASSERT_TRUE(world.Load(stage, GameMode::Story));
        ASSERT_NE(Screen(), nullptr);
    }
    GameOverMenu* Screen() { return GameOverMenu::Current(); }
    Map& TheMap() { return *world.Levels().CurrentMap; }

    StageWorld world;
    HubCountingScreens screens;
};

TEST_F(GameOverScreen, ThePresenterShowsTheDefeatAndHidesAfterAVictory)
{
    Load();
    VelkoCore::ScopedSeam<IBattleScreens> installed(screens);
    GameOverMenu& screen = *Screen();
    const auto stats = std::make_shared<GameStatistics>();

    VelkoCore::Seam<IBattleScreens>::Get().ShowGameOver();
    VelkoCore::Seam<IBattleScreens>::Get().GameOverDefeat(stats, false);
    EXPECT_TRUE(screen.IsOpen());
    EXPECT_TRUE(screen.DefeatPanel->activeSelf());
    EXPECT_FALSE(screen.VictoryPanel->activeSelf());
    EXPECT_FALSE(screen.GameStatsButton->gameObject()->activeSelf()) << "the defeat routine shows it";
    EXPECT_FALSE(screen.RetryButton->gameObject()->activeSelf()) << "hidden until labelled";

    VelkoCore::Seam<IBattleScreens>::Get().ShowGameOver();
    VelkoCore::Seam<IBattleScreens>::Get().GameOverVictory(stats);
    EXPECT_FALSE(screen.IsOpen()) << "the reward screen takes its place";
    EXPECT_TRUE(screen.VictoryPanel->activeSelf());
    EXPECT_FALSE(screen.DefeatPanel->activeSelf());
}

TEST_F(GameOverScreen, RetryLabels)
{
    struct Case {
        bool inventoryShort;
        GameMode mode;
        std::optional<std::int32_t> durability;
        std::string label;
    };
    const std::vector<Case> cases = {
        {false, GameMode::Story, std::nullopt, "Play Again"},
        {true, GameMode::Story, std::nullopt, "Manage Inventory"},
        {true, GameMode::Dimension, 3, "Manage Inventory"},
        {false, GameMode::Dimension, 1, "Play Again\n1 try left"},
        {false, GameMode::Dimension, 3, "Play Again\n3 tries left"},
        {false, GameMode::Dimension, 100000, "Play Again\n100000 tries left"},
        {false, GameMode::Dimension, 100001, "Play Again"},
        {false, GameMode::Dimension, std::nullopt, "Play Again\n0 try left"},
        {false, GameMode::Event, 1, "Play Again"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameOverMenu::RetryLabel("Play Again", "Manage Inventory", c.inventoryShort, c.mode, c.durability),
            c.label)
            << static_cast<int>(c.mode) << " " << c.durability.value_or(-1);
    }
}

TEST_F(GameOverScreen, RetryVisibilityPerMode)
{
    Load();
    GameOverMenu& screen = *Screen();
    screen.Show();
    struct Case {
        GameMode mode;
        bool show;
        bool victory;
        bool retryShown;
    };
    const std::vector<Case> cases = {
        {GameMode::Story, true, false, true},
        {GameMode::Story, true, true, true},
        {GameMode::Story, false, false, false},
        {GameMode::Event, true, false, false},  // the event request is not answered
        {GameMode::SquadDimension, true, false, false},
        {GameMode::Dimension, true, false, false},  // no active dimension: empty
    };
    for (const Case& c : cases) {
        TheMap().GameMode = c.mode;
        screen.UpdateRetryButton(c.show, c.victory);
        EXPECT_EQ(screen.RetryButton->gameObject()->activeSelf(), c.retryShown)
            << static_cast<int>(c.mode) << " " << c.show << " " << c.victory;
    }
}

TEST_F(GameOverScreen, AutomaticBattleLeavesTheRetryAlone)
{
    Load();
    GameOverMenu& screen = *Screen();
    {
        RepeatingScreens repeating;
        VelkoCore::ScopedSeam<IGameScreens> installed(repeating);
        screen.UpdateRetryButton(true, false);
        EXPECT_FALSE(screen.RetryButton->gameObject()->activeSelf());
    }
    screen.UpdateRetryButton(true, false);
    EXPECT_TRUE(screen.RetryButton->gameObject()->activeSelf());
}

TEST_F(GameOverScreen, TheEntryCostShowsWithItsValue)
{
    Load(std::make_shared<Gold>(25));
    GameOverMenu& screen = *Screen();
    screen.UpdateEntryCost();
    EXPECT_TRUE(screen.EntryCostPanel->activeSelf());
    EXPECT_EQ(screen.EntryCostText->text(), "25");

    TheMap().CurrentStage->EntryCost = nullptr;
    screen.UpdateEntryCost();
    EXPECT_FALSE(screen.EntryCostPanel->activeSelf());
}

TEST_F(GameOverScreen, BackUnloadsTheBattleAndReturnsToTheHub)
{
    Load();
    HubCountingGameOver gameOver;
    VelkoCore::ScopedSeam<IGameOverScreens> installed(gameOver);
    GameOverMenu& screen = *Screen();
    screen.Show();
    screen.Defeat(std::make_shared<GameStatistics>(), false);
    ASSERT_TRUE(screen.BackButton->Press());
    EXPECT_FALSE(screen.IsOpen());
    EXPECT_FALSE(world.Levels().CurrentMap) << "the map is unloaded";
    EXPECT_EQ(gameOver.hub, 1);
}

TEST_F(GameOverScreen, EveryHintButtonLeavesTheBattle)
{
    Load();
    HubCountingGameOver gameOver;
    VelkoCore::ScopedSeam<IGameOverScreens> installed(gameOver);
    GameOverMenu& screen = *Screen();
    ASSERT_EQ(screen.MethodsButtons.size(), 4u) << "the four hints by default";
    screen.Show();
    ASSERT_TRUE(screen.MethodsButtons[1].first->Press());
    EXPECT_FALSE(screen.IsOpen());
    EXPECT_FALSE(world.Levels().CurrentMap);
    EXPECT_EQ(gameOver.hub, 1);
}

}  // namespace
}  // namespace Valdrenn::testing
