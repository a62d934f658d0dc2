// The pure steps of a battle's end: gold find in single precision, the
// currency merge, the story level cap, the hint draw and the active-ability
// check behind the skills hint.
#include "battle/GameOverHelper.h"

#include "abilities/TalentAction.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/SeedRandom.h"
#include "items/CurrencyKinds.h"
#include "items/RandomItemDrop.h"
#include "platform/engine/Debug.h"
#include "playerdata/LevelUnlock.h"
#include "playerdata/UserDataSaveData.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <typeinfo>

namespace Valdrenn::testing {
namespace {

using Hint = IGameOverScreens::Hint;
using DropList = GameOverHelper::DropList;

class TestActive : public BaseAbilityTalentAction {
public:
    float GetRange(std::int32_t, std::int32_t) override { return 0; }
    float GetCooldown(std::int32_t, std::int32_t) override { return 1; }
    float GetCastTime(std::int32_t, std::int32_t) override { return 0; }
    float GetPowerCost(std::int32_t, std::int32_t) override { return 0; }
};

TEST(GameOverRewards, GoldFindIsTheCeilingOfTheSinglePrecisionProduct)
{
    struct Case {
        float goldFind;
        std::int32_t value;
        std::int32_t extra;
    };
    const Case cases[] = {
        {0.1f, 5, 1},   // 0.5 rounds up to 1
        {0.0f, 5, 0},
        {1.0f, 7, 7},
        // 0.1f * 10 is exactly 1 in float; in double it is 1.0000000149 and would give 2.
        {0.1f, 10, 1},
        {-0.5f, 10, -5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameOverHelper::GoldFindExtra(c.goldFind, c.value), c.extra) << c.goldFind << " x " << c.value;
    }
    EXPECT_EQ(GameOverHelper::GoldFindExtra(std::numeric_limits<float>::infinity(), 5), 0) << "never converted";
}

TEST(GameOverRewards, GoldFindClonesOnlyExactGoldAndLogsTheExtra)
{
    engine::LogCapture log;
    auto gold = std::make_shared<Gold>(5);
    auto scrap = std::make_shared<Scrap>(5);
    const DropList stage = {gold, scrap};

    DropList found = GameOverHelper::CompletionRewards(stage, true, 0.1f);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NE(found[0], gold) << "a clone: the design data keeps its value";
    EXPECT_EQ(gold->Value, 5);
    EXPECT_EQ(std::dynamic_pointer_cast<Currency>(found[0])->GetValue(), 6);
    EXPECT_EQ(found[1], scrap) << "other drops go unchanged";
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Gold drop: 5 (extra=1)"));

    engine::LogCapture quiet;
    found = GameOverHelper::CompletionRewards(stage, true, 0.0f);
    EXPECT_EQ(std::dynamic_pointer_cast<Currency>(found[0])->GetValue(), 5);
    EXPECT_FALSE(quiet.Contains(engine::LogType::Log, "Gold drop")) << "no extra, nothing logged";

    found = GameOverHelper::CompletionRewards(stage, false, 5.0f);
    EXPECT_EQ(found[0], gold) << "without gold find (arena, outside a battle) the drop is handed on";
}

TEST(GameOverRewards, CurrenciesMergePerKindAfterTheOtherDrops)
{
    auto item = std::make_shared<RandomItemDrop>();
    auto ranged = std::make_shared<Gold>();
    ranged->Type = Currency::DropType::MinMax;
    ranged->MinMaxValue = {4, 4};
    const DropList rewards = {
        std::make_shared<Gold>(5), item, std::make_shared<EventTicket>(2), ranged,
        std::make_shared<Scrap>(0),                                          // sums to 0: dropped
        std::make_shared<PowerCore>(3), std::make_shared<PowerCore>(-5),     // sums below 1: dropped
    };
    const DropList merged = GameOverHelper::MergeCurrencies(rewards);
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0], item) << "non-currencies first, in their order";
    const auto* gold = dynamic_cast<Gold*>(merged[1].get());
    ASSERT_NE(gold, nullptr) << "kinds in order of first appearance";
    EXPECT_EQ(gold->Value, 9);
    EXPECT_EQ(gold->Type, Currency::DropType::Fixed);
    EXPECT_EQ(ranged->Type, Currency::DropType::MinMax) << "members are read through clones";
    const auto* tickets = dynamic_cast<EventTicket*>(merged[2].get());
    ASSERT_NE(tickets, nullptr);
    EXPECT_EQ(tickets->Value, 2);
}

TEST(GameOverRewards, TheStoryLevelIsCappedAtTheMaximum)
{
    EXPECT_EQ(GameOverHelper::StoryLevel(12, 100), 12);
    EXPECT_EQ(GameOverHelper::StoryLevel(140, 100), 100);
    EXPECT_EQ(GameOverHelper::StoryLevel(-3, 100), 0);
}

TEST(GameOverHints, TheDrawLeavesOutWhatTheModeAndThePlayerCannotUse)
{
    const std::vector<IGameOverScreens::HintButton> buttons = {
        {Hint::TryDifferentStage, 1}, {Hint::EquipAndUpgrade, 1}, {Hint::PurchaseItem, 1}, {Hint::AdjustSkills, 1}};
    VelkoCore::SeedRandom random;
    random.SetSeed(11);
    for (int round = 0; round < 20; ++round) {
        const std::vector<Hint> two = GameOverHelper::DrawHints(buttons, GameMode::Story, true, 2, random);
        ASSERT_EQ(two.size(), 2u);
        EXPECT_NE(two[0], two[1]) << "no button twice";

        const std::vector<Hint> arena = GameOverHelper::DrawHints(buttons, GameMode::Arena, false, 4, random);
        EXPECT_EQ(std::set<Hint>(arena.begin(), arena.end()), (std::set<Hint>{Hint::EquipAndUpgrade, Hint::PurchaseItem}))
            << "the stage hint never in the arena, the skills hint never without an ability; "
               "the draws beyond the table find nothing";
    }
    EXPECT_TRUE(GameOverHelper::DrawHints({}, GameMode::Story, true, 4, random).empty());
}

TEST(GameOverHints, AnActiveAbilityCountsOnlyOnceItsUnlockIsReached)
{
    const auto ability = [](std::int32_t id) {
        auto action = std::make_shared<TestActive>();
        action->AbilityId = id;
        return action;
    };
    const auto unlock = [](LevelUnlockType type, std::int32_t level, std::int32_t paragon) {
        LevelUnlock u;
        u.UnlockType = type;
        u.Level = level;
        u.ParagonLevel = paragon;
        return u;
    };
    struct Case {
        const char* what;
        LevelUnlock key;
        std::int32_t abilityId;
        bool expected;
    };
    const Case cases[] = {
        {"level reached", unlock(LevelUnlockType::LevelUnlock, 10, 0), 1, true},
        {"level above the player's", unlock(LevelUnlockType::LevelUnlock, 11, 0), 1, false},
        {"a negative level never opens", unlock(LevelUnlockType::LevelUnlock, -1, 0), 1, false},
        {"paragon reached", unlock(LevelUnlockType::ParagonLevelUnlock, 0, 2), 1, true},
        {"paragon above", unlock(LevelUnlockType::ParagonLevelUnlock, 0, 3), 1, false},
        {"account unlock of a selected skill", unlock(LevelUnlockType::AccountUnlock, 0, 0), 42, true},
        {"account unlock of another skill", unlock(LevelUnlockType::AccountUnlock, 0, 0), 43, false},
        {"a chapter unlock never counts", unlock(LevelUnlockType::ChapterUnlock, 0, 0), 1, false},
    };
    UserDataSaveData user;
    user.Level = 10;
    user.ParagonLevel = 2;
    user.SelectedActiveSkills = std::vector<std::int32_t>{42};
    for (const Case& c : cases) {
        TalentTreeData talents;
        talents.ActiveAbilities.push_back({c.key, {nullptr, ability(c.abilityId)}});
        EXPECT_EQ(GameOverHelper::HasActiveAbilityChoice(talents, user), c.expected) << c.what;
    }
    TalentTreeData onlyNull;
    onlyNull.ActiveAbilities.push_back({unlock(LevelUnlockType::AccountUnlock, 0, 0), {nullptr}});
    EXPECT_FALSE(GameOverHelper::HasActiveAbilityChoice(onlyNull, user));
}

}  // namespace
}  // namespace Valdrenn::testing
