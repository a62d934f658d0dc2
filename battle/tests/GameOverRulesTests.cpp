// The pure steps of a battle's end: gold find in single precision, the
// currency merge, the story level cap, the hint draw and the active-ability
// check behind the skills hint.
#include "battle/GameOverHelper.h"

#include "abilities/TalentAction.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/SeedRandom.h"
#include "items/Blueprint.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "items/ItemData.h"
#include "items/PetSkinDrops.h"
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

// A concrete ability, so that the hint tests can create one and give it an AbilityId. The four
// figures are constants that ignore both arguments, because the expected results depend on the id
// and the unlock alone.
class TestActive : public BaseAbilityTalentAction {
public:
    float GetRange(std::int32_t, std::int32_t) override { return 0; }
    float GetCooldown(std::int32_t, std::int32_t) override { return 1; }
    float GetCastTime(std::int32_t, std::int32_t) override { return 0; }
    float GetPowerCost(std::int32_t, std::int32_t) override { return 0; }
};

// The product is formed in float and then rounded up, so a fraction counts as a whole coin: 0.1f x
// 5 = 0.5 gives 1. The negative case lands on a whole number, -0.5f x 10 = -5, which the ceiling
// leaves as it is.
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
    // An infinite product has no int32 value, and converting one is undefined in C++, so the
    // helper has to answer 0 before any cast.
    EXPECT_EQ(GameOverHelper::GoldFindExtra(std::numeric_limits<float>::infinity(), 5), 0) << "never converted";
}

// With 0.1f the extra on 5 gold is 1, so the returned drop is worth 6. The comparisons with gold
// and scrap are between pointers: the first must be a new object, the second the same one that
// went in.
TEST(GameOverRewards, GoldFindClonesOnlyExactGoldAndLogsTheExtra)
{
    engine::LogCapture log;
    auto gold = std::make_shared<Gold>(5);
    auto scrap = std::make_shared<Scrap>(5);
    const DropList stage = {gold, scrap};

    DropList found = GameOverHelper::CompletionRewards(stage, true, 0.1f);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NE(found[0], gold) << "a clone: the design data keeps its value";
    // The stage's drop list would be used again for the next completion, so an extra written into
    // the original would add up from run to run.
    EXPECT_EQ(gold->Value, 5);
    EXPECT_EQ(std::dynamic_pointer_cast<Currency>(found[0])->GetValue(), 6);
    EXPECT_EQ(found[1], scrap) << "other drops go unchanged";
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Gold drop: 5 (extra=1)"));

    // A second capture is needed because the first already holds the "Gold drop" line of the 0.1f
    // call.
    engine::LogCapture quiet;
    found = GameOverHelper::CompletionRewards(stage, true, 0.0f);
    EXPECT_EQ(std::dynamic_pointer_cast<Currency>(found[0])->GetValue(), 5);
    EXPECT_FALSE(quiet.Contains(engine::LogType::Log, "Gold drop")) << "no extra, nothing logged";

    // The gold find of 5.0f would add 25 if it were applied. With the flag off it is ignored and
    // no clone is made, so the very same pointer comes back.
    found = GameOverHelper::CompletionRewards(stage, false, 5.0f);
    EXPECT_EQ(found[0], gold) << "without gold find (arena, outside a battle) the drop is handed on";
}

// Seven rewards shrink to three: the item, one Gold and one EventTicket. Gold adds its fixed 5 to
// the ranged drop's 4 for 9; Scrap ends at 0 and PowerCore at 3 - 5 = -2, and a sum below 1 yields
// no entry.
TEST(GameOverRewards, CurrenciesMergePerKindAfterTheOtherDrops)
{
    auto item = std::make_shared<RandomItemDrop>();
    auto ranged = std::make_shared<Gold>();
    ranged->Type = Currency::DropType::MinMax;
    // Equal bounds make the roll certain, so the merged sum can be compared with an exact number.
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
    // The merged drop is Fixed although one of its members was a range: the roll has been made,
    // and a range left in place would be rolled again when the value is read.
    EXPECT_EQ(gold->Type, Currency::DropType::Fixed);
    EXPECT_EQ(ranged->Type, Currency::DropType::MinMax) << "members are read through clones";
    const auto* tickets = dynamic_cast<EventTicket*>(merged[2].get());
    ASSERT_NE(tickets, nullptr);
    EXPECT_EQ(tickets->Value, 2);
}

// The level is held between 0 and the given maximum: 140 becomes 100, and -3 becomes 0, so the cap
// has a lower end too.
TEST(GameOverRewards, TheStoryLevelIsCappedAtTheMaximum)
{
    EXPECT_EQ(GameOverHelper::StoryLevel(12, 100), 12);
    EXPECT_EQ(GameOverHelper::StoryLevel(140, 100), 100);
    EXPECT_EQ(GameOverHelper::StoryLevel(-3, 100), 0);
}

// Fractions and integers in script order; an integer draw answers the
// scripted value (or the low end when none is left).
class Script final : public VelkoCore::IRandomizer {
public:
    std::vector<double> fractions;
    std::vector<int> integers;
    // Counts fraction draws, including those answered after the list ran out, so a test can tell
    // "drew and failed" from "did not draw".
    int fractionDraws = 0;
    int Next(int min, int max) override
    {
        (void)max;
        // The scripted value is returned without a check against min and max, so a script has to
        // list values that lie in the range the caller asks for.
        if (integers.empty()) return min;
        const int v = integers.front();
        integers.erase(integers.begin());
        return v;
    }
    double NextDouble() override
    {
        ++fractionDraws;
        // With nothing left the answer is 0.0, the lowest fraction, which passes a chance check
        // rather than failing it.
        if (fractions.empty()) return 0.0;
        const double v = fractions.front();
        fractions.erase(fractions.begin());
        return v;
    }
};

// The chest starts at Common and is raised by the highest rarity found, wherever it stands in the
// list: Rare, Legendary, Epic gives Legendary. Drops that carry no rarity of their own cannot
// lower it.
TEST(GameOverRewards, TheChestTakesTheBestRarityAmongTheRewards)
{
    const auto item = [](Rarities rarity) {
        auto drop = std::make_shared<ItemData>();
        drop->Rarity = rarity;
        return drop;
    };
    // Shared by the case table below; Mythic beside a Rare item shows that a blueprint's own
    // rarity is read.
    auto blueprint = std::make_shared<Blueprint>();
    blueprint->Rarity = Rarities::Mythic;
    struct Case {
        const char* name;
        DropList rewards;
        Rarities chest;
    };
    const Case cases[] = {
        {"an empty list", {}, Rarities::Common},
        {"currencies count as Common", {std::make_shared<Gold>(5)}, Rarities::Common},
        {"an item without rarity counts as Common", {item(Rarities::None)}, Rarities::Common},
        {"the best item", {std::make_shared<Gold>(5), item(Rarities::Rare), item(Rarities::Legendary), item(Rarities::Epic)},
            Rarities::Legendary},
        {"a blueprint", {item(Rarities::Rare), blueprint}, Rarities::Mythic},
        {"an unknown pet counts as Epic", {std::make_shared<PetDrop>(), item(Rarities::Rare)}, Rarities::Epic},
        {"an unknown skin counts as Epic", {std::make_shared<SkinDrop>()}, Rarities::Epic},
        {"an unknown blueprint drop counts as Epic", {item(Rarities::Rare), std::make_shared<BlueprintDrop>()},
            Rarities::Epic},
        {"other kinds count as Common", {std::make_shared<XpDrop>(), std::make_shared<ArtifactDrop>(),
            std::make_shared<RandomItemDrop>()}, Rarities::Common},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GameOverHelper::ChestRarity(c.rewards), c.chest);
    }
}

// The bonus is the roll cut to maximum - held. Holding 8 of 10 leaves room for 2, so a roll of 4
// pays 2; holding 10 or more leaves no room, and the chance is not even drawn.
TEST(GameOverRewards, StoryBonusesNeverFillTheStockPastItsMaximum)
{
    auto tickets = std::make_shared<EventTicket>();
    tickets->Type = Currency::DropType::MinMax;
    tickets->MinMaxValue = {2, 5};
    struct Case {
        const char* name;
        std::int32_t held;
        std::int32_t maximum;
        double draw;
        int rolled;
        std::int32_t expected;  // 0: no bonus
        int fractionDraws;
    };
    // The chance is 0.5f, which float and double both hold exactly, so the case with a draw of 0.5
    // really tests equality. The rolls stay within the range {2, 5} of the tickets.
    const Case cases[] = {
        {"room for the whole roll", 1, 10, 0.25, 4, 4, 1},
        {"capped at the room left", 8, 10, 0.25, 4, 2, 1},
        {"a draw above the chance finds nothing", 1, 10, 0.75, 4, 0, 1},
        {"a draw equal to the chance passes", 1, 10, 0.5, 3, 3, 1},
        {"a full stock makes no draw", 10, 10, 0.0, 4, 0, 0},
        {"above the maximum makes no draw", 12, 10, 0.0, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script random;
        random.fractions = {c.draw};
        random.integers = {c.rolled};
        const std::shared_ptr<Currency> bonus = GameOverHelper::StoryBonus(tickets, 0.5f, c.held, c.maximum, random);
        // The full-stock cases script a draw of 0.0, which would pass the chance. The count of
        // zero therefore proves that the stock is checked before the draw.
        EXPECT_EQ(random.fractionDraws, c.fractionDraws);
        if (c.expected == 0) {
            EXPECT_EQ(bonus, nullptr);
            continue;
        }
        ASSERT_NE(bonus, nullptr);
        // typeid compares the exact dynamic type, so a clone that came back as a plain base
        // currency would fail here.
        EXPECT_EQ(typeid(*bonus), typeid(EventTicket));
        EXPECT_EQ(bonus->Type, Currency::DropType::Fixed);
        EXPECT_EQ(bonus->GetValue(), c.expected);
        EXPECT_NE(bonus, tickets) << "a clone: the design data keeps its range";
    }
    // All cases share this one object, so a bonus written into it would also have spoiled the
    // cases that followed.
    EXPECT_EQ(tickets->Type, Currency::DropType::MinMax);
    // An empty script would draw 0.0 against a chance of 1, so the null result can only come from
    // the missing currency.
    Script random;
    EXPECT_EQ(GameOverHelper::StoryBonus(nullptr, 1.0f, 0, 10, random), nullptr) << "no pair set";
    EXPECT_EQ(random.fractionDraws, 0);
}

// Filtering comes before drawing: in the arena without an ability, two of the four buttons remain,
// and asking for four hints yields just those two.
TEST(GameOverHints, TheDrawLeavesOutWhatTheModeAndThePlayerCannotUse)
{
    const std::vector<IGameOverScreens::HintButton> buttons = {
        {Hint::TryDifferentStage, 1}, {Hint::EquipAndUpgrade, 1}, {Hint::PurchaseItem, 1}, {Hint::AdjustSkills, 1}};
    VelkoCore::SeedRandom random;
    // A fixed seed makes the run repeatable, while the generator carries on through the twenty
    // rounds, so each round draws from a new state.
    random.SetSeed(11);
    for (int round = 0; round < 20; ++round) {
        const std::vector<Hint> two = GameOverHelper::DrawHints(buttons, GameMode::Story, true, 2, random);
        ASSERT_EQ(two.size(), 2u);
        EXPECT_NE(two[0], two[1]) << "no button twice";

        const std::vector<Hint> arena = GameOverHelper::DrawHints(buttons, GameMode::Arena, false, 4, random);
        // Sets are compared because the order of the drawn hints is random.
        EXPECT_EQ(std::set<Hint>(arena.begin(), arena.end()), (std::set<Hint>{Hint::EquipAndUpgrade, Hint::PurchaseItem}))
            << "the stage hint never in the arena, the skills hint never without an ability; "
               "the draws beyond the table find nothing";
    }
    EXPECT_TRUE(GameOverHelper::DrawHints({}, GameMode::Story, true, 4, random).empty());
}

// An ability counts when its unlock is met by the player's level, paragon level or selected
// skills, depending on the unlock's type. Reaching the exact number is enough: level 10 opens at
// 10 but not at 11.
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
    // The player below has level 10, paragon level 2 and skill 42 selected. The -1 case would pass
    // a plain "10 >= -1" comparison, so negative levels need their own refusal.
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
        // A null ability stands in front of the real one, so the check must step over it instead
        // of stopping or dereferencing it.
        talents.ActiveAbilities.push_back({c.key, {nullptr, ability(c.abilityId)}});
        EXPECT_EQ(GameOverHelper::HasActiveAbilityChoice(talents, user), c.expected) << c.what;
    }
    // An entry whose abilities are all null offers no choice, and the check must reach that answer
    // without reading an AbilityId.
    TalentTreeData onlyNull;
    onlyNull.ActiveAbilities.push_back({unlock(LevelUnlockType::AccountUnlock, 0, 0), {nullptr}});
    EXPECT_FALSE(GameOverHelper::HasActiveAbilityChoice(onlyNull, user));
}

}  // namespace
}  // namespace Valdrenn::testing
