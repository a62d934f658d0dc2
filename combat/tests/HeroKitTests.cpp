// The hero's kit loading: which copies of the design data it makes, in which
// order, into which lists: active skills and their runes, the default attack,
// and the passives of the build, skin and pet.
#include "abilities/weapons/DefaultWeaponAbility.h"
#include "abilities/weapons/WeaponAttackTalents.h"
#include "app/gamedata/GameDataRecords.h"
#include "combat/tests/HeroKitFixture.h"

namespace Valdrenn::testing::hero_kit {
namespace {

TEST_F(HeroKitTest, ActiveSkillsComeFirstInListOrderEachWithItsRune)
{
    // Position links a skill to its rune: 12 takes 5, the unknown 99 would take 6, and 11 takes 7.
    // Pairing the runes after dropping 99 would wrongly give 11 the rune 6.
    hero->CharacterData->OverrideSelectedActiveSkills = {12, 99, 11};
    hero->CharacterData->OverrideSelectedActiveRunes = {5, 6, 7};
    hero->LoadTalentAndUtility(hero->CharacterData);
    // A lower bound is enough here; it guards the two index reads that follow.
    ASSERT_GE(hero->TalentActions.size(), 2u) << "the unknown id 99 gives nothing";
    auto first = std::dynamic_pointer_cast<BaseAbilityTalentAction>(hero->TalentActions[0]);
    auto second = std::dynamic_pointer_cast<BaseAbilityTalentAction>(hero->TalentActions[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->AbilityId, 12);
    EXPECT_EQ(second->AbilityId, 11);
    ASSERT_TRUE(first->OverrideRune && second->OverrideRune);
    EXPECT_EQ(first->OverrideRune->RuneId, 5);
    EXPECT_EQ(second->OverrideRune->RuneId, 7) << "the rune at the skill's own position";
    EXPECT_EQ(first->OverrideUnit().get(), hero);
    // Index 1 of the tree is skill 12, because the fixture adds 11 first.
    EXPECT_NE(first, tree->ActiveAbilities[1].Value[0]) << "a per-hero copy, not the design data";
    EXPECT_NE(hero->GetComponent<KitSkill>(), nullptr);
    EXPECT_NE(hero->GetComponent<OtherSkill>(), nullptr);
    EXPECT_EQ(hero->Abilities.size(), 2u);
}

TEST_F(HeroKitTest, DefaultWeaponAbilityIsGivenWithoutActiveSkillsAndStaysOutOfTheTalentList)
{
    hero->LoadTalentAndUtility(hero->CharacterData);
    ASSERT_NE(hero->DefaultAbility.get(), nullptr);
    // The pistol attack comes from the equipped body weapon, as no active skill has been selected.
    EXPECT_NE(dynamic_cast<DefaultAttackPistolAbility*>(hero->DefaultAbility.get()), nullptr);
    EXPECT_TRUE(hero->DefaultAbility->IsDefaultWeaponAbility());
    EXPECT_TRUE(Of<DefaultAttackPistolTalentAction>(hero->TalentActions).empty());
    // `pistol` is the object stored in the design data, so a different address shows that the hero
    // works on its own copy.
    EXPECT_NE(hero->DefaultAbility->TalentAction(), pistol) << "the attack reads a copy";
}

TEST_F(HeroKitTest, PassivesOfTheBuildSkinAndPetAreCopiedActivatedAndListedInOrder)
{
    // Id 404 is not in the tree and is expected to add nothing, leaving passive 21.
    hero->CharacterData->OverrideSelectedPassiveSkills = {21, 404};
    sources.skin = {Passive(31, "skin"), std::make_shared<KitPlainTalent>(), nullptr};
    sources.pet = Passive(41, "pet");
    hero->LoadTalentAndUtility(hero->CharacterData);
    // Filtering by type removes the plain talent, so the three indexes below check only the order
    // of build, skin and pet.
    const auto passives = Of<KitPassive>(hero->TalentActions);
    ASSERT_EQ(passives.size(), 3u);
    EXPECT_EQ(passives[0]->tag, "selected");
    EXPECT_EQ(passives[1]->tag, "skin");
    EXPECT_EQ(passives[2]->tag, "pet");
    for (const auto& passive : passives) {
        // The counter is shared with the source object, so 1 also rules out a second activation on
        // the original or on another copy.
        EXPECT_EQ(*passive->activations, 1) << passive->tag;
        EXPECT_NE(std::find(hero->Passives.begin(), hero->Passives.end(), passive), hero->Passives.end()) << passive->tag;
    }
    EXPECT_EQ(Of<KitPlainTalent>(hero->TalentActions).size(), 1u) << "a plain talent is listed without activation";
}

}  // namespace
}  // namespace Valdrenn::testing::hero_kit
