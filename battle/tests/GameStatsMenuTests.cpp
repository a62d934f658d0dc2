// The statistics screen from its template: ten lines in order, rebuilt (not
// added to) on every call, zeros before the first battle, and figures that
// are not finite written as text instead of failing.
#include "battle/testing/StageWorld.h"

#include "battle/GameStatistics.h"
#include "battle/ui/GameOverMenu.h"
#include "battle/ui/GameOverPresenter.h"
#include "battle/ui/GameStatsMenu.h"
#include "framework/Seam.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"

#include <gtest/gtest.h>

#include <limits>

namespace Valdrenn::testing {
namespace {

// Each test gets a fresh world with the battle screens loaded, so a record stored by one test must
// be set through the presenter and read back from the screen in the same test.
class GameStatsScreen : public ::testing::Test {
protected:
    static StageWorld::Options Options()
    {
        StageWorld::Options options;
        options.battleScreen = true;
        return options;
    }
    GameStatsScreen() : world(Options()) {}

    // Reads the texts from the content panel's direct children in child order, which is the order
    // on screen. Children without a text component are passed over, so the size of the result is
    // the number of lines.
    std::vector<std::string> ShownLines()
    {
        std::vector<std::string> lines;
        engine::Transform* content = Screen().GameStatsPanelContentTransform->transform();
        for (int i = 0; i < content->childCount(); ++i) {
            if (auto* text = content->GetChild(i)->gameObject()->GetComponent<engine::ui::MeshText>()) {
                lines.push_back(text->text());
            }
        }
        return lines;
    }
    // Dereferences the current screen without a check; the world has to be alive and its battle
    // screen loaded.
    GameStatsMenu& Screen() { return *GameStatsMenu::Current(); }

    StageWorld world;
};

TEST_F(GameStatsScreen, BeforeAnyBattleItShowsTenLinesOfZeros)
{
    ASSERT_NE(GameStatsMenu::Current(), nullptr);
    ShowGameStatsScreen();
    EXPECT_TRUE(Screen().IsOpen());
    EXPECT_EQ(ShownLines(), (std::vector<std::string>{"Enemies Killed: 0", "Shots Fired: 0", "Damage Dealt: 0",
        "Damage Taken: 0", "Damage Taken (Shield): 0", "Highest Damage Dealt: 0", "Highest Damage Taken: 0",
        "Health Regenerated: 0", "Energy Regenerated: 0", "Combat Time: 0.00 seconds"}));
    ASSERT_TRUE(Screen().CloseButton->Press());
    EXPECT_FALSE(Screen().IsOpen());
}

// The screen takes no record as an argument: the presenter stores it and ShowGameStats picks it
// up. Showing twice in a row must replace the lines of the first call.
TEST_F(GameStatsScreen, TheLinesAreRebuiltFromTheStoredRecord)
{
    GameOverScreensPresenter presenter;
    auto stats = std::make_shared<GameStatistics>();
    stats->EnemyKilled = 7;
    stats->DamageDealt = 1234.6f;
    stats->CombatTime = 61.257f;
    presenter.SetGameStats(stats);
    Screen().ShowGameStats();
    Screen().ShowGameStats();
    const std::vector<std::string> lines = ShownLines();
    ASSERT_EQ(lines.size(), 10u) << "ten lines, not twenty";
    EXPECT_EQ(lines[0], "Enemies Killed: 7");
    // Damage is rounded to a whole number, 1234.6 to 1235, while the combat time keeps two
    // decimals, 61.257 to 61.26.
    EXPECT_EQ(lines[2], "Damage Dealt: 1235");
    EXPECT_EQ(lines[9], "Combat Time: 61.26 seconds");
}

// Calls the static line builder directly, so no stored record or open screen is involved. The unit
// word stays behind the text form of the time.
TEST_F(GameStatsScreen, FiguresThatAreNotFiniteAreWrittenAsText)
{
    GameStatistics stats;
    stats.DamageDealt = std::numeric_limits<float>::quiet_NaN();
    stats.DamageTaken = std::numeric_limits<float>::infinity();
    stats.CombatTime = -std::numeric_limits<float>::infinity();
    const std::vector<std::string> lines = GameStatsMenu::Lines(stats);
    EXPECT_EQ(lines[2], "Damage Dealt: NaN");
    EXPECT_EQ(lines[3], "Damage Taken: Infinity");
    EXPECT_EQ(lines[9], "Combat Time: -Infinity seconds");
}

TEST_F(GameStatsScreen, TheGameOverStatisticsButtonOpensIt)
{
    GameOverMenu& gameOver = *GameOverMenu::Current();
    gameOver.Show();
    // The button's object is switched on here, so the press does not depend on the state in which
    // Show leaves it.
    gameOver.GameStatsButton->gameObject()->SetActive(true);
    ASSERT_TRUE(gameOver.GameStatsButton->Press());
    EXPECT_TRUE(Screen().IsOpen());
    EXPECT_EQ(ShownLines().size(), 10u);
}

}  // namespace
}  // namespace Valdrenn::testing
