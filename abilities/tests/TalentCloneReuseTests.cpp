// Cloning over an earlier clone: the result is what a fresh clone would be,
// and a clone someone else still holds, or one of another kind, is never
// written over.
#include "abilities/TalentAction.h"
#include "abilities/talents/StatsUnitTalentAction.h"

#include <gtest/gtest.h>

namespace Valdrenn {
namespace {

// Each call makes its own node, yet all use the id toughness, so a build's points apply to clones
// of any prototype made here.
std::shared_ptr<StatsBoostUtilityAction> Utility(float health)
{
    auto talent = std::make_shared<StatsBoostUtilityAction>();
    TalentValueData value;
    value.StartValue = health;
    talent->StatsBoostDict[StatsBoostTypes::Health] = value;
    auto node = std::make_shared<TalentNode>();
    node->TalentId = "toughness";
    // The entry the tree screen would hold.
    static std::vector<std::shared_ptr<const PointTreeEntry>> screenEntries;
    screenEntries.push_back(std::make_shared<PointTreeEntry>(node));
    talent->SetTalentEntry(screenEntries.back());
    return talent;
}

std::shared_ptr<CharacterData> BuildWith(std::int32_t points)
{
    auto build = std::make_shared<CharacterData>();
    build->OverrideSpentUtilities = {{"toughness", points}};
    return build;
}

// CloneReusing writes over an earlier clone here because the caller hands over the sole reference
// to it. A plain clone of the same prototype and build serves as the yardstick for the result.
TEST(TalentCloneReuse, SoleOwnedCloneOfTheSameKindBecomesAFreshCopy)
{
    const auto before = Utility(10);
    std::shared_ptr<TalentAction> earlier = before->Clone(nullptr, BuildWith(2), std::nullopt);
    ASSERT_NE(earlier, nullptr);
    EXPECT_EQ(earlier->TalentSpent(), 2);  // fills the earlier build's point cache
    ASSERT_TRUE(earlier->ReusableAsClone());
    // Taken as a raw pointer, since a second shared_ptr would count as another holder and rule out
    // the reuse.
    TalentAction* address = earlier.get();

    // Another prototype of the same kind, another build.
    const auto prototype = Utility(25);
    // Its 4 points differ from the 2 already cached, so a stale cache would show.
    const auto build = BuildWith(4);
    const auto fresh = prototype->Clone(nullptr, build, std::nullopt);
    const auto reused = prototype->CloneReusing(std::move(earlier), nullptr, build, std::nullopt);
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(reused.get(), address) << "written over, not allocated";
    auto* reusedStats = dynamic_cast<StatsBoostUtilityAction*>(reused.get());
    auto* freshStats = dynamic_cast<StatsBoostUtilityAction*>(fresh.get());
    ASSERT_NE(reusedStats, nullptr);
    ASSERT_NE(freshStats, nullptr);
    EXPECT_EQ(reusedStats->StatsBoostDict.size(), freshStats->StatsBoostDict.size());
    // operator[] would add a missing entry, so the sizes are compared first.
    EXPECT_FLOAT_EQ(reusedStats->StatsBoostDict[StatsBoostTypes::Health].StartValue, 25);
    EXPECT_EQ(reused->TalentSpent(), fresh->TalentSpent()) << "the earlier build's cached points are gone";
    EXPECT_EQ(reused->TalentSpent(), 4);
    EXPECT_EQ(reused->TalentEntry(), prototype->TalentEntry());
    EXPECT_EQ(reused->OverrideTalentSpent(), 1);
}

// Whatever is offered, the caller gets a usable clone with the build's 3 points; an unsuitable
// offer only leads to a new allocation and isn't an error.
TEST(TalentCloneReuse, HeldOrOtherKindOrMissingCloneIsLeftAlone)
{
    const auto prototype = Utility(25);
    const auto build = BuildWith(3);
    struct Case {
        const char* what;
        std::shared_ptr<TalentAction> reuse;
        bool alsoHeld;
    };
    // The named pointer keeps the object alive after the table's copy is given away, so its
    // StatsBoostDict can be looked at after the loop.
    const auto otherKind = std::make_shared<StatsUnitTalentAction>();
    Case cases[] = {
        {"held elsewhere", Utility(10)->Clone(nullptr, BuildWith(1), std::nullopt), true},
        {"another kind", otherKind, false},
        {"none", nullptr, false},
        {"the prototype itself", prototype, false},
    };
    for (Case& c : cases) {
        // The second owner in the held case. It also keeps the clone alive, so its 10 can be told
        // from the prototype's 25 afterwards.
        const std::shared_ptr<TalentAction> keep = c.alsoHeld ? c.reuse : nullptr;
        // Read before c.reuse is given away.
        const TalentAction* address = c.reuse.get();
        const auto result = prototype->CloneReusing(std::move(c.reuse), nullptr, build, std::nullopt);
        ASSERT_NE(result, nullptr) << c.what;
        EXPECT_NE(result.get(), address) << c.what << ": a new copy";
        EXPECT_NE(result.get(), prototype.get()) << c.what;
        EXPECT_EQ(result->TalentSpent(), 3) << c.what;
        if (keep) {
            const auto* held = dynamic_cast<const StatsBoostUtilityAction*>(keep.get());
            ASSERT_NE(held, nullptr);
            EXPECT_FLOAT_EQ(held->StatsBoostDict.at(StatsBoostTypes::Health).StartValue, 10) << c.what << ": untouched";
        }
    }
    EXPECT_TRUE(otherKind->StatsBoostDict.empty()) << "another kind is never written over";
    EXPECT_FLOAT_EQ(prototype->StatsBoostDict.at(StatsBoostTypes::Health).StartValue, 25);
}

}  // namespace
}  // namespace Valdrenn
