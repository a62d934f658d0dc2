// The talent tree record: unlock rules written into the talents after a
// load, and the level-up drops of what unlocks between two levels.
#include "abilities/talents/CompositePassives.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "combat/testing/CombatFixture.h"
#include "items/AbilityDrops.h"

#include <gtest/gtest.h>

namespace Valdrenn {
namespace {

// Builds a rule from its three parts. The paragon level defaults to 0, so rules of the other types
// hold a known value there and can be compared whole with EXPECT_EQ.
LevelUnlock Rule(LevelUnlockType type, std::int32_t level, std::int32_t paragon = 0)
{
    LevelUnlock rule;
    rule.UnlockType = type;
    rule.Level = level;
    rule.ParagonLevel = paragon;
    return rule;
}
LevelUnlock AtLevel(std::int32_t level) { return Rule(LevelUnlockType::LevelUnlock, level); }

// Sets the id but not UnlockLevel. The rule stands in the list entry beside the talent, so a rule
// read back from the talent itself shows that the load wrote it there.
std::shared_ptr<BaseAbilityTalentAction> Ability(std::int32_t id)
{
    auto ability = std::make_shared<BaseAbilityTalentAction>();
    ability->AbilityId = id;
    return ability;
}
std::shared_ptr<PassiveTalentAction> Passive(std::int32_t id)
{
    auto passive = std::make_shared<PassiveTalentAction>();
    passive->Id = id;
    return passive;
}
std::shared_ptr<RuneAbilityTalentAction> Rune(std::int32_t id)
{
    auto rune = std::make_shared<RuneAbilityTalentAction>();
    rune->Id = id;
    return rune;
}

// "A12" for an active ability 12, "P7" for a passive, "R3" for a rune.
std::vector<std::string> Names(const std::vector<std::shared_ptr<IDropable>>& drops)
{
    // Keeps the order of the drops, which the expected lists depend on. A drop of another kind, or
    // a null one, fails all three casts and adds no name, so a list of names can't reveal it.
    std::vector<std::string> names;
    for (const auto& drop : drops) {
        if (const auto* a = dynamic_cast<const ActiveAbilityDrop*>(drop.get())) {
            names.push_back("A" + std::to_string(a->AbilityId.AbilityId));
        } else if (const auto* p = dynamic_cast<const PassiveAbilityDrop*>(drop.get())) {
            names.push_back("P" + std::to_string(p->AbilityId.PassiveId));
        } else if (const auto* r = dynamic_cast<const AbilityRuneDrop*>(drop.get())) {
            names.push_back("R" + std::to_string(r->runeId.RuneId));
        }
    }
    return names;
}

// Builds a small tree in which each talent has its own id, so one name in a result points to one
// entry. The tests change the tree through the shared pointer.
class TalentTreeDataTest : public testing::CombatFixture {
protected:
    TalentTreeDataTest()
    {
        tree = std::make_shared<TalentTreeData>();
        // Two abilities under one rule: both have to drop together, and both have to receive the
        // rule on load.
        tree->ActiveAbilities.emplace_back(AtLevel(5), std::vector{Ability(1), Ability(2)});
        tree->ActiveAbilities.emplace_back(AtLevel(6), std::vector{Ability(3)});
        tree->ActiveAbilities.emplace_back(AtLevel(7), std::vector{Ability(4)});
        tree->ActiveAbilities.emplace_back(AtLevel(0), std::vector{Ability(5)});
        // This entry and the two after it carry level 5 under a type other than LevelUnlock. A
        // lookup that compared levels without the type would wrongly add A6, A7 and A8 to the
        // level 5 results.
        tree->ActiveAbilities.emplace_back(Rule(LevelUnlockType::ChapterUnlock, 5), std::vector{Ability(6)});
        tree->ActiveAbilities.emplace_back(Rule(LevelUnlockType::None, 5), std::vector{Ability(7)});
        tree->ActiveAbilities.emplace_back(Rule(LevelUnlockType::ParagonLevelUnlock, 5, 2), std::vector{Ability(8)});
        tree->PassiveAbilities.emplace_back(AtLevel(6), std::vector<std::shared_ptr<IPassiveTalentAction>>{Passive(20)});
        UnlockAbilities runes;
        runes.Abilities.emplace_back(AtLevel(5), Rune(30));
        runes.Abilities.emplace_back(AtLevel(9), Rune(31));
        // A null rune inside a level that is asked for: the lookup has to step over it, and so
        // does the load.
        runes.Abilities.emplace_back(AtLevel(5), nullptr);
        tree->RuneActiveAbilities[VelkoActiveAbilityId(1)] = runes;
        // An ability with an empty rune list has to add nothing and cause no failure.
        tree->RuneActiveAbilities[VelkoActiveAbilityId(2)] = UnlockAbilities{};
        UnlockAbilities passiveRunes;
        // Unlocks at paragon level 3 and keeps Level at 0, so only the paragon list can bring up
        // R40.
        passiveRunes.Abilities.emplace_back(Rule(LevelUnlockType::ParagonLevelUnlock, 0, 3), Rune(40));
        tree->RunePassiveAbilities[VelkoPassiveAbilityId(20)] = passiveRunes;
        // Hands the finished tree to the data manager, so that code asking the manager for the
        // talent tree gets this one.
        dataManager->InternalUpdate(tree);
    }
    std::shared_ptr<TalentTreeData> tree;
};

TEST_F(TalentTreeDataTest, DropsOfTheLevelAndParagonWindows)
{
    struct Case {
        std::vector<std::int32_t> levels, paragons;
        std::vector<std::string> expected;
    };
    // The first two rows differ in the order of the levels and expect the same result, so the
    // input needn't be sorted. The level 9 row gives R31 alone, although rules for 5, 6 and 7 lie
    // below it. Paragon 4 gives nothing, since the rules stop at 3.
    const Case cases[] = {
        // (4, 6]: abilities, passives, then runes; level 0, chapter and None never count.
        {{5, 6}, {}, {"A1", "A2", "A3", "P20", "R30"}},
        {{6, 5}, {}, {"A1", "A2", "A3", "P20", "R30"}},
        {{9}, {}, {"R31"}},
        {{}, {2, 3}, {"A8", "R40"}},
        {{}, {4}, {}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Names(tree->GetAbilitiesAndRunes(c.levels, c.paragons)), c.expected);
    }
}

TEST_F(TalentTreeDataTest, EmptyTreeGivesNoDrops)
{
    // Replaces the fixture's tree, then reads the new one back through the manager rather than
    // through the local pointer.
    dataManager->InternalUpdate(std::make_shared<TalentTreeData>());
    EXPECT_TRUE(GameDataManager::RuntimeInstance()->TalentTree()->GetAbilitiesAndRunes({1, 60}, {1, 50}).empty());
}

TEST_F(TalentTreeDataTest, LoadWritesEveryRuleIntoItsTalentAndTheLaterListingWins)
{
    const auto twice = Ability(9);
    // The same talent object is listed here at level 11 and again at level 12 below. The load runs
    // through the entries in order and overwrites, so level 12 remains. The null beside it must be
    // skipped.
    tree->ActiveAbilities.emplace_back(AtLevel(11), std::vector{twice, std::shared_ptr<BaseAbilityTalentAction>()});
    tree->ActiveAbilities.emplace_back(AtLevel(12), std::vector{twice});
    // Run by hand because the two entries were added after the fixture had passed the tree on.
    tree->OnAllDataLoaded();
    EXPECT_EQ(tree->ActiveAbilities[0].Value[1]->UnlockLevel, AtLevel(5));
    EXPECT_EQ(twice->UnlockLevel, AtLevel(12));
    EXPECT_EQ(tree->PassiveAbilities[0].Value[0]->GetUnlockLevel(), AtLevel(6));
    EXPECT_EQ(tree->RuneActiveAbilities[VelkoActiveAbilityId(1)].Abilities[1].Value->UnlockLevel, AtLevel(9));
    EXPECT_EQ(tree->RunePassiveAbilities[VelkoPassiveAbilityId(20)].Abilities[0].Value->UnlockLevel,
              Rule(LevelUnlockType::ParagonLevelUnlock, 0, 3));
}

TEST_F(TalentTreeDataTest, ReferencePassiveKeepsTheReferencedRuleAndId)
{
    auto stats = Passive(77);
    // The referenced passive brings its own rule, level 30, while the reference to it is listed at
    // level 8. The two differ so that the test can tell which one survives the load.
    stats->UnlockLevel = AtLevel(30);
    tree->ReferenceStatsPassives.push_back(stats);
    auto reference = std::make_shared<PassiveTargetReferenceTalentAction>();
    reference->TargetType = TargetReferenceType::Stats;
    // The reference finds its passive by this id among the ReferenceStatsPassives, so it has to
    // match the 77 given above.
    reference->StatsReference = VelkoReferenceStatsId(77);
    tree->PassiveAbilities.emplace_back(AtLevel(8), std::vector<std::shared_ptr<IPassiveTalentAction>>{reference});
    tree->OnAllDataLoaded();
    EXPECT_EQ(reference->GetUnlockLevel(), AtLevel(30));
    EXPECT_EQ(stats->UnlockLevel, AtLevel(30));
    // The drop follows the rule of the list entry, level 8, and not the level 30 that the talent
    // reports, while the id comes from the referenced passive.
    EXPECT_EQ(Names(tree->GetAbilitiesAndRunes({8}, {})), std::vector<std::string>{"P77"});
}

}  // namespace
}  // namespace Valdrenn
