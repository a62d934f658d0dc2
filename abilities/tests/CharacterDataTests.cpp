/*
 * Exercises the snapshot record that talent clones carry: its empty defaults, the padding of skill
 * lists, its sharing between clones and its trip through JSON. Clones take the snapshot as a
 * shared pointer, so what is written to it after cloning shows through them. A lookup by name
 * gives 0 when no entry matches.
 */
#include "abilities/records/CharacterData.h"
#include "abilities/TalentAction.h"

#include "platform/serializer/Describe.h"
#include "platform/serializer/Json.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

TEST(CharacterData, ANewSnapshotIsEmpty)
{
    const CharacterData snapshot;
    EXPECT_TRUE(snapshot.OverrideEquippedItems.empty());
    EXPECT_TRUE(snapshot.OverrideSpentUtilities.empty());
    EXPECT_TRUE(snapshot.OverrideSelectedActiveSkills.empty());
    EXPECT_TRUE(snapshot.OverrideSelectedPassiveRunes.empty());
    EXPECT_FALSE(snapshot.OverrideSelectedSkin);
    EXPECT_FALSE(snapshot.OverrideSelectedPet);
    EXPECT_EQ(snapshot.OverrideSelectedSkinData, nullptr);
    EXPECT_FALSE(snapshot.CharacterName);
    EXPECT_EQ(snapshot.SpentUtilityPoints("Vitality"), 0) << "tree talents read 0 points";
}

TEST(CharacterData, SquadLoadoutListsArePaddedToFourSlots)
{
    std::vector<std::int32_t> skills{12, 7};
    PadSkillSlots(skills);
    EXPECT_EQ(skills, (std::vector<std::int32_t>{12, 7, 0, 0}));
    // Padding fills up to four entries but does not cut: a list of five keeps its length.
    std::vector<std::int32_t> full{1, 2, 3, 4, 5};
    PadSkillSlots(full);
    EXPECT_EQ(full.size(), 5u);
}

TEST(CharacterData, TalentCopiesShareTheSnapshotOfTheirUnit)
{
    auto snapshot = std::make_shared<CharacterData>();
    const TalentAction prototype;
    const auto first = prototype.Clone(engine::Ref<Unit>(), snapshot, std::nullopt);
    const auto second = prototype.Clone(engine::Ref<Unit>(), snapshot, std::nullopt);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->CharacterData(), second->CharacterData());
    // Filled after both clones exist, so the 3 points can be read through the second one only if
    // it kept the pointer and not a copy.
    snapshot->OverrideSpentUtilities.emplace_back("Vitality", 3);
    EXPECT_EQ(second->CharacterData()->SpentUtilityPoints("Vitality"), 3) << "a later fill is seen by the copies";
}

TEST(CharacterData, TheSnapshotRoundTripsThroughItsRecordDescription)
{
    CharacterData snapshot;
    auto item = std::make_shared<ItemData>();
    item->ItemId = 42;
    snapshot.OverrideEquippedItems[ItemTypes::Body] = item;
    // The zeros sit in the middle and at the end, so the list must come back with its positions
    // intact, not just its nonzero ids.
    snapshot.OverrideSelectedActiveSkills = {3, 0, 9, 0};
    snapshot.OverrideSelectedSkin = 5;
    snapshot.CharacterName = "Mira";
    const auto json = engine::serializer::ToJson(snapshot);
    const auto back = engine::serializer::FromJson<CharacterData>(json);
    ASSERT_TRUE(back.OverrideEquippedItems.count(ItemTypes::Body));
    EXPECT_EQ(back.OverrideEquippedItems.at(ItemTypes::Body)->ItemId, 42);
    EXPECT_EQ(back.OverrideSelectedActiveSkills, snapshot.OverrideSelectedActiveSkills);
    EXPECT_EQ(back.OverrideSelectedSkin, 5);
    EXPECT_EQ(back.CharacterName, "Mira");
}

}  // namespace
}  // namespace Valdrenn::testing
