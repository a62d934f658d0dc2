// The experience panel and the level-up reward queue of the reward screen:
// gains across levels with their sound and remainder, queued gains, the
// zero requirement before data loads, and level-up rewards granted once
// through one runner after the screen closed.

#include "rewards/tests/RewardScreenFixture.h"

#include "items/DropKinds.h"
#include "playerdata/UserDataDB.h"

namespace Valdrenn::testing {
namespace {

class LevelUpRewards : public RewardScreenFixture {
protected:
    void OpenScreen() { screen->Present(RewardClaimSettings::Global(), {GoldOf(1)}, [this] { ++closed; }); }
    float Fill() const { return screen->XPProgressBar->fillAmount(); }
    int closed = 0;
};

TEST_F(LevelUpRewards, AGainAcrossTwoLevelsPlaysTheSoundTwiceAndEndsWithTheRemainder)
{
    OpenScreen();
    screen->QueueExperienceGain(1, 0, 30, 250);
    EXPECT_TRUE(Shown(screen->XpRectTransform));
    EXPECT_EQ(screen->XPText->text(), "30 / 100 (<color=yellow>+250</color>)");
    EXPECT_EQ(screen->XPLevelText->text(), "1");
    std::vector<float> fills;
    ASSERT_TRUE(StepUntil([&] {
        fills.push_back(Fill());
        return !screen->ExperienceAnimating();
    }));
    EXPECT_EQ(SoundsPlayed("reward-level-up"), 2);
    EXPECT_EQ(std::count(fills.begin(), fills.end(), 0.0f) > 0, true) << "the bar restarts from empty";
    EXPECT_EQ(screen->XPLevelText->text(), "3");
    EXPECT_EQ(screen->XPText->text(), "80 / 100 (<color=yellow>+250</color>)");
    EXPECT_FLOAT_EQ(Fill(), 0.8f);
    EXPECT_EQ(screen->XPPercentageText->text(), "80 %");
}

TEST_F(LevelUpRewards, AtTheLevelCapTheAnimationCountsParagonLevels)
{
    Game().MaxLevel = 3;
    OpenScreen();
    screen->QueueExperienceGain(3, 1, 0, 150);
    ASSERT_TRUE(StepUntil([&] { return !screen->ExperienceAnimating(); }));
    EXPECT_EQ(screen->XPLevelText->text(), "3");
    EXPECT_EQ(screen->XPParagonLevelText->text(), "(<color=#09bbe3>+2</color>)");
}

TEST_F(LevelUpRewards, ASecondGainStartsHalfASecondAfterTheFirstEnds)
{
    OpenScreen();
    const double start = engine::Time::time();
    screen->QueueExperienceGain(1, 0, 0, 10);
    screen->QueueExperienceGain(1, 0, 10, 20);
    EXPECT_EQ(screen->QueuedExperienceGains(), 1u);
    // First run: 1 s wait and 1.5 s fill.
    ASSERT_TRUE(StepUntil([&] { return screen->QueuedExperienceGains() == 0; }));
    EXPECT_GE(engine::Time::time() - start, 3.0 - 0.02) << "1 s, 1.5 s of fill, then 0.5 s";
    EXPECT_EQ(screen->XPText->text(), "10 / 100 (<color=yellow>+20</color>)");
    ASSERT_TRUE(StepUntil([&] { return !screen->ExperienceAnimating(); }));
    EXPECT_EQ(screen->XPText->text(), "30 / 100 (<color=yellow>+20</color>)");
}

TEST_F(LevelUpRewards, AZeroRequirementEndsAtOnceWithAFullBar)
{
    // Before the player's data loads the requirement reads 0: no division
    // by it and no endless level-up loop.
    Game().XPCurveLevel = nullptr;
    OpenScreen();
    screen->QueueExperienceGain(1, 0, 30, 250);
    engine.StepFrames(2);
    EXPECT_FALSE(screen->ExperienceAnimating());
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    EXPECT_EQ(screen->XPPercentageText->text(), "100 %");
    EXPECT_EQ(SoundsPlayed("reward-level-up"), 0);
}

TEST_F(LevelUpRewards, TitlesOfLevelUpGrants)
{
    struct Case {
        std::vector<std::int32_t> levels, paragon;
        const char* title;
    };
    const Case cases[] = {
        {{5, 6, 7}, {}, "Level 5-7"}, {{4}, {}, "Level 4"}, {{}, {3}, "Slayer Level 3"},
        {{}, {3, 4}, "Slayer Level 3-4"}, {{}, {}, "Level Up"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RewardMenuScreen::LevelUpTitle(c.levels, c.paragon), c.title);
    }
}

// A claim whose experience crosses levels 2 and 3: the screen shows Next
// instead of the continue group and closes on it; the design data's rewards
// of both levels (1000 and 1500 gold) are granted once, silently, and the
// level-up screen opens once for levels 2-3.
TEST_F(LevelUpRewards, TwoLevelsInOneClaimAreRewardedOnceAfterTheScreenCloses)
{
    auto xp = std::make_shared<XpDrop>();
    xp->Amount = 250;
    RewardMenu::TryClaimReward(RewardClaimSettings::Game(), {xp, GoldOf(10)}, [this] { ++closed; });
    ASSERT_TRUE(StepUntil([&] { return screen->IsOpen(); }));
    EXPECT_EQ(user->Level, 3);
    EXPECT_EQ(RewardMenuScreen::QueuedLevelUpRewards(), (std::vector<std::int32_t>{2, 3}));
    EXPECT_TRUE(RewardMenuScreen::HandlingLevelUp());
    ASSERT_TRUE(StepUntil([&] { return Shown(screen->NextButton); }));
    EXPECT_FALSE(Shown(screen->ContinueRoot));
    Run(3.0);
    EXPECT_EQ(user->Gold, 10) << "nothing granted while the screen is open";
    EXPECT_TRUE(levelUps.levelUpScreens.empty());
    ASSERT_TRUE(screen->NextButton->Press());
    ASSERT_TRUE(StepUntil([&] { return !screen->IsOpen(); }));
    EXPECT_EQ(closed, 1);
    ASSERT_TRUE(StepUntil([&] { return !RewardMenuScreen::HandlingLevelUp(); }));
    EXPECT_EQ(user->Gold, 10 + 1000 + 1500);
    ASSERT_EQ(levelUps.levelUpScreens.size(), 1u);
    EXPECT_FALSE(levelUps.levelUpScreens[0].isParagon);
    EXPECT_EQ(levelUps.levelUpScreens[0].from, 1);
    EXPECT_EQ(levelUps.levelUpScreens[0].to, 3);
    EXPECT_GE(levelUps.levelUpScreens[0].rewards, 1u) << "the gold of both levels merged, and what they unlock";
    Run(5.0);
    EXPECT_EQ(user->Gold, 2510) << "granted once";
    EXPECT_EQ(levelUps.levelUpScreens.size(), 1u);
    EXPECT_FALSE(screen->IsOpen());
}

// Two level-up calls while the screen is open: one runner serves both, the
// second call only adds to the queue.
TEST_F(LevelUpRewards, OneRunnerServesLevelUpsQueuedWhileItWaits)
{
    OpenScreen();
    RewardMenuScreen::StartShowLevelUpReward({2}, {});
    EXPECT_TRUE(RewardMenuScreen::LevelUpQueueActive());
    RewardMenuScreen::StartShowLevelUpReward({3}, {});
    Run(1.0);
    EXPECT_EQ(RewardMenuScreen::QueuedLevelUpRewards(), (std::vector<std::int32_t>{2, 3}));
    screen->Back();
    ASSERT_TRUE(StepUntil([&] { return !RewardMenuScreen::HandlingLevelUp(); }));
    EXPECT_EQ(user->Gold, 1000 + 1500);
    ASSERT_EQ(levelUps.levelUpScreens.size(), 1u);
    EXPECT_EQ(levelUps.levelUpScreens[0].to, 3);
    EXPECT_FALSE(RewardMenuScreen::LevelUpQueueActive());
}

// The level-up screen's entry to the claim: it copies the lists it is
// given, and a missing list counts as empty.
TEST_F(LevelUpRewards, VisualizeLevelUpMenuStartsTheClaimWithCopiesOfBothLists)
{
    OpenScreen();
    LevelUpMenu::VisualizeLevelUpMenu(std::nullopt, std::nullopt);
    EXPECT_FALSE(RewardMenuScreen::LevelUpQueueActive()) << "no levels gained: nothing to claim";
    std::vector<std::int32_t> levels{2};
    LevelUpMenu::VisualizeLevelUpMenu(levels, std::nullopt);
    levels.push_back(3);  // changes after the call do not reach the claim
    EXPECT_TRUE(RewardMenuScreen::LevelUpQueueActive());
    Run(1.0);
    EXPECT_EQ(RewardMenuScreen::QueuedLevelUpRewards(), (std::vector<std::int32_t>{2}));
    screen->Back();
    ASSERT_TRUE(StepUntil([&] { return !RewardMenuScreen::HandlingLevelUp(); }));
    ASSERT_EQ(levelUps.levelUpScreens.size(), 1u);
    EXPECT_FALSE(levelUps.levelUpScreens[0].isParagon);
    EXPECT_EQ(levelUps.levelUpScreens[0].to, 2);
}

TEST_F(LevelUpRewards, TheLevelUpScreenWaitsForARunningSummon)
{
    bool summonEnds = false;
    auto summon = [](bool* ends) -> engine::Routine { co_yield engine::WaitUntil([ends] { return *ends; }); };
    ASSERT_TRUE(SummonFlow::StartSummon(summon(&summonEnds)));
    RewardMenuScreen::StartShowLevelUpReward({}, {3});
    Run(1.0);
    EXPECT_TRUE(levelUps.levelUpScreens.empty());
    EXPECT_TRUE(RewardMenuScreen::HandlingLevelUp());
    summonEnds = true;
    ASSERT_TRUE(StepUntil([&] { return !RewardMenuScreen::HandlingLevelUp(); }));
    ASSERT_EQ(levelUps.levelUpScreens.size(), 1u);
    EXPECT_TRUE(levelUps.levelUpScreens[0].isParagon);
    EXPECT_EQ(levelUps.levelUpScreens[0].from, -1);
    EXPECT_EQ(levelUps.levelUpScreens[0].to, 0);
}

}  // namespace
}  // namespace Valdrenn::testing
