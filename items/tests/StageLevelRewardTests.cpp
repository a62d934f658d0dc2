// Stage-level currencies and conditional drops against the player's loaded
// user record (dev server) with a running game manager.

#include "playerdata/tests/PlayerDataFixture.h"

#include "app/GameManager.h"
#include "items/ConditionalDropable.h"
#include "items/CurrencyKinds.h"
#include "items/IDropableExtensions.h"
#include "platform/engine/GameObject.h"
#include "playerdata/UserDataSaveData.h"

namespace Valdrenn::testing {
namespace {

// Puts a loaded user record and a running game manager in place, so that drops can read the
// player's levels; the tests then change the record directly.
class StageLevelRewards : public PlayerDataFixture {
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        // The record has to be there before a test writes to it, so a failed load ends the setup
        // here.
        ASSERT_TRUE(Load());
        gameManager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        ASSERT_EQ(GameManager::Instance(), gameManager);
    }

    GameManager* gameManager = nullptr;
};

TEST_F(StageLevelRewards, AmountsFollowThePlayersCurrentStageLevel)
{
    // The fixed type multiplies the amount by the stage level at the time of the call: 2 times 35
    // is 70, and after the change 2 times 40 is 80.
    Record()->CurrentStageLevel = 35;
    Gold fixed(2);
    fixed.Type = Currency::DropType::FixedCurrentStageLevel;
    EXPECT_EQ(fixed.GetValue(), 70);
    Record()->CurrentStageLevel = 40;
    EXPECT_EQ(fixed.GetValue(), 80) << "nothing is stored";

    Record()->CurrentStageLevel = 30;
    auto merged = IDropableExtensions::MergeObjectsTogether({std::make_shared<Gold>(fixed)}, true);
    ASSERT_EQ(merged.size(), 1u);
    // Merging turns the level-bound amount into plain numbers: 2 times 30 becomes a range from 60
    // to 60.
    EXPECT_EQ(static_cast<Currency&>(*merged[0]).MinMaxValue, glm::ivec2(60, 60));

    Record()->CurrentStageLevel = 10;
    Gold ranged;
    ranged.Type = Currency::DropType::MinMaxCurrentStageLevel;
    ranged.MinMaxValue = {1, 3};
    const std::int32_t v = ranged.GetValue();
    // A whole factor from 1 to 3 is drawn first and then multiplied by level 10, so values in
    // between such as 15 cannot occur.
    EXPECT_TRUE(v == 10 || v == 20 || v == 30) << v;
    // The ranged type keeps its draw, so asking again returns the same amount.
    EXPECT_EQ(ranged.GetValue(), v);
}

TEST_F(StageLevelRewards, ConditionsReadThePlayersLevels)
{
    Record()->Level = 20;
    Record()->CurrentStageLevel = 5;
    ConditionalDropable byLevel;
    byLevel.ConditionType = ConditionalDropable::ConditionalCheckType::PlayerLevel;
    // The operator is left at its default, which accepts the equal value 20 and rejects 19.
    byLevel.ConditionValue = 20;
    EXPECT_TRUE(byLevel.CheckCondition());
    Record()->Level = 19;
    EXPECT_FALSE(byLevel.CheckCondition());
    // Here the condition type is left at its default, which reads the stage level: 5 is below 6,
    // whereas the player level of 19 would fail.
    ConditionalDropable byStage;
    byStage.OperatorType = ConditionalDropable::ConditionalOperatorType::LessThan;
    byStage.ConditionValue = 6;
    EXPECT_TRUE(byStage.CheckCondition());
}

}  // namespace
}  // namespace Valdrenn::testing
