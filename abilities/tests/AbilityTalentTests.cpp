// Ability talents: granting skills and weapon attacks, the skill-boost sum
// of item perks and dimension modifiers, spell values with rune overrides,
// the standard description, the skill-upgrade talents, and the owned-utility
// lookups without a tree screen.
#include "screens/hero/tests/TestUtilityTree.h"
#include "abilities/AbilitySeams.h"
#include "abilities/ItemPerk.h"
#include "abilities/PassiveTalentAction.h"
#include "abilities/RuneAbilityTalentAction.h"
#include "abilities/UnitAbility.h"
#include "abilities/talents/AbilityTalentAction.h"
#include "abilities/talents/CombatPassives.h"
#include "abilities/talents/SkillUpgradeTalents.h"
#include "abilities/talents/StatsUnitTalentAction.h"
#include "abilities/tests/DescriptionMarkup.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "combat/testing/CombatFixture.h"
#include "dimensions/DimensionParameterKinds.h"
#include "framework/Seam.h"
#include "platform/engine/GameObject.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "ui/menus/UIManager.h"

#include <gtest/gtest.h>

namespace Valdrenn {
namespace {

// A skill with no behaviour of its own. Its TypeName is the string a perk's SkillType has to equal
// for the perk to count for this skill.
class BoostedSkill : public UnitAbility {
public:
    static constexpr const char* TypeName = "BoostedSkill";
};

// Stands in for a weapon attack; DamageModifier is the field the weapon talent fills when it
// grants the attack.
class TestAttack : public UnitAbility {
public:
    static constexpr const char* TypeName = "TestAttack";
    float DamageModifier = 0;
};

// Overrides the cooldown and nothing else. With the optional empty it answers as a rune without
// any override, which lets one test switch between both cases.
class CooldownRune : public RuneAbilityTalentAction {
public:
    std::optional<float> cooldown;
    std::optional<float> GetOverrideValue(SkillBoostTypes kind, BaseAbilityTalentAction&) override
    {
        return kind == SkillBoostTypes::Cooldown ? cooldown : std::nullopt;
    }
};
// A second rune kind, needed to show that a typed rune lookup refuses a rune of another class.
class OtherRune : public RuneAbilityTalentAction {};

class AbilityTalentTest : public testing::CombatFixture {
protected:
    // An item in `slot` carrying the perk definition `id` at roll 0.
    void Equip(CharacterData& build, ItemTypes slot, std::vector<std::int32_t> ids)
    {
        // All ids go onto one item, and a second call for the same slot replaces the earlier item.
        auto item = std::make_shared<ItemData>();
        for (const std::int32_t id : ids) item->ItemPerks.push_back({id, 0.0f});
        build.OverrideEquippedItems[slot] = item;
    }
    // A perk without a skill name applies to every skill. Only MinValue is set, which is enough
    // because the items in these tests carry their perks at roll 0.
    static std::shared_ptr<ItemPerk> SkillPerk(std::int32_t id, SkillBoostTypes kind, BoostType type, float value,
                                               std::optional<std::string> skill,
                                               ModifierType modifier = ModifierType::Increase)
    {
        auto boost = std::make_shared<SkillBoostItemPerkAction>();
        boost->BoostType = kind;
        boost->SkillType = std::move(skill);
        boost->ModifierType = modifier;
        boost->StatValue.MinValue = value;
        boost->StatValue.Type = type;
        return std::make_shared<ItemPerk>(ItemPerk{id, "perk", boost});
    }
};

TEST_F(AbilityTalentTest, SkillPerkValueSumsItemPerksAndDimensionModifiers)
{
    // Perks 1 and 2 count, 3 names another skill, 4 boosts another kind, and 5 and 6 cancel out.
    // The large 1000s make a wrongly included perk show up at once.
    configuration->Item->AllItemPerks = {
        SkillPerk(1, SkillBoostTypes::Damage, BoostType::Flat, 20, std::nullopt),
        SkillPerk(2, SkillBoostTypes::Damage, BoostType::PercentageBase, 0.5f, "BoostedSkill"),
        SkillPerk(3, SkillBoostTypes::Damage, BoostType::Flat, 1000, "SomeOtherSkill"),
        SkillPerk(4, SkillBoostTypes::Cooldown, BoostType::Flat, 1000, std::nullopt),
        SkillPerk(5, SkillBoostTypes::Damage, BoostType::Flat, 5, std::nullopt, ModifierType::Decrease),
        SkillPerk(6, SkillBoostTypes::Damage, BoostType::Flat, 5, std::nullopt),
    };
    auto build = std::make_shared<CharacterData>();
    Equip(*build, ItemTypes::Helmet, {1});
    Equip(*build, ItemTypes::Body, {2});
    Equip(*build, ItemTypes::Barrel, {3});
    Equip(*build, ItemTypes::Stock, {4});
    Equip(*build, ItemTypes::Loader, {5, 6});  // -5 and +5
    build->OverrideEquippedItems[ItemTypes::Handle] = nullptr;  // an empty slot

    Unit* owner = MakeUnit();
    // PercentageTotal multiplies the finished sum, while the PercentageBase perk takes its half
    // from the base of 100 alone. Applied to the sum of 120 instead, that perk would add 60 and
    // not 50.
    auto total = std::make_shared<SkillBoostDimensionParameter>();
    total->BoostType = SkillBoostTypes::Damage;
    total->BoostValue.MinValue = 0.1f;
    total->BoostValue.Type = BoostType::PercentageTotal;
    owner->DimensionParams.push_back(total);
    auto elsewhere = std::make_shared<SkillBoostDimensionParameter>();
    elsewhere->BoostType = SkillBoostTypes::Damage;
    // A dimension modifier is filtered by skill name in the same way as a perk, so these 50 must
    // not appear in the result.
    elsewhere->SkillType = "SomeOtherSkill";
    elsewhere->BoostValue.MinValue = 50;
    owner->DimensionParams.push_back(elsewhere);

    auto talent = std::make_shared<AbilityTalentAction<BoostedSkill>>();
    talent->SpellValue.StartValue = 100;
    talent->SetOverrideUnit(engine::Ref<Unit>(owner));
    talent->SetCharacterData(build);
    EXPECT_FLOAT_EQ(talent->GetSkillPerkValue(100, SkillBoostTypes::Damage), 187) << "(100 + 20 + 50) x 1.1";
    // The talent's own value of 100 goes through the same boost sum, so both calls have to agree.
    EXPECT_FLOAT_EQ(talent->GetSpellValue(talent->TalentIndex(), 0), 187);

    // The build still holds all its items; the flag alone drops their perks, leaving 100 x 1.1.
    talent->SetInternalFromMonster(true);
    EXPECT_FLOAT_EQ(talent->GetSkillPerkValue(100, SkillBoostTypes::Damage), 110) << "a monster keeps the modifiers only";
}

// The player's equipped items stand in only for a build of no unit: the
// build of the unit that owns the talent is its own, even with no item in
// it (a zombie's claw must not take the player's gun, whose range it would
// then walk up to and strike from).
TEST_F(AbilityTalentTest, OnlyABuildOfNoUnitTakesThePlayersEquippedItems)
{
    // A single flat perk of 20 tells the two cases apart: 100 means the player's item was ignored,
    // 120 that it was read.
    configuration->Item->AllItemPerks = {SkillPerk(1, SkillBoostTypes::Damage, BoostType::Flat, 20, std::nullopt)};
    auto inventory = std::make_shared<InventorySaveData>();
    ItemData gun;
    gun.ItemPerks = {{1, 0.0f}};
    inventory->EquippedItems.emplace();
    (*inventory->EquippedItems)[ItemTypes::Body] = gun;
    // The inventory has to be the player's current data before either talent is evaluated, since
    // the first check only means something when there is an item to take.
    auto table = std::make_shared<InventoryDB>();
    table->SaveData(inventory);
    PlayerSaveData::Instance().Inventory().SetCurrentData(table);

    Unit* zombie = MakeUnit("Zombie");
    auto claw = std::make_shared<WeaponAbilityTalentActionT<TestAttack>>();
    claw->SetOverrideUnit(engine::Ref<Unit>(zombie));
    claw->SetCharacterData(zombie->CharacterData);
    EXPECT_FLOAT_EQ(claw->GetSkillPerkValue(100, SkillBoostTypes::Damage), 100);
    // Guards against the lookup writing the player's items into the build as a side effect, which
    // would change later reads even if this value were right.
    EXPECT_TRUE(zombie->CharacterData->OverrideEquippedItems.empty()) << "the zombie's build took the player's items";

    // A talent of no unit (a preview) reads the player's items.
    auto preview = std::make_shared<WeaponAbilityTalentActionT<TestAttack>>();
    // Neither a unit nor a build is set here, so the equipped item adds its 20.
    EXPECT_FLOAT_EQ(preview->GetSkillPerkValue(100, SkillBoostTypes::Damage), 120);
    // The save data is a singleton that outlives the test, so it is dropped to keep the equipped
    // gun out of the tests that follow.
    PlayerSaveData::DestroyInstance();
}

TEST_F(AbilityTalentTest, SkillsAndWeaponAttacksAreGrantedToTheirLists)
{
    Unit* unit = MakeUnit();
    // Kinds without a registered name are made directly (a clone needs the name).
    const auto skill = std::make_shared<AbilityTalentAction<BoostedSkill>>();
    // Hiding a skill adds it to HiddenAbilities without taking it out of Abilities; the checks
    // below expect the same instance in both lists.
    skill->HideFromSkillSlot = true;
    skill->AbilityId = 4;
    skill->GiveAbility(*unit, 1);
    ASSERT_EQ(unit->Abilities.size(), 1u);
    ASSERT_EQ(unit->HiddenAbilities.size(), 1u);
    EXPECT_EQ(unit->Abilities[0].get(), unit->HiddenAbilities[0].get());
    EXPECT_FALSE(unit->Abilities[0]->IsDefaultWeaponAbility());
    EXPECT_EQ(unit->Abilities[0]->TalentAction(), std::static_pointer_cast<BaseAbilityTalentAction>(skill));
    EXPECT_EQ(unit->Abilities[0]->SpellId(), 4);
    EXPECT_TRUE(unit->Abilities[0]->HideFromSkillSlot());

    const auto weapon = std::make_shared<WeaponAbilityTalentActionT<TestAttack>>();
    // With 3 points the modifier is 1 + 0.5 x 3 = 2.5. Read at the index, 2, it would be 2.0.
    weapon->DamageModifier.StartValue = 1;
    weapon->DamageModifier.ValuePerTalentPoint = 0.5f;
    EXPECT_EQ(weapon->MaxPoints(), 1);
    // Grants 3 points although MaxPoints is 1, so the grant uses the number passed in without
    // capping it.
    weapon->GiveAbility(*unit, 3);
    // A weapon attack lands in DefaultAbility, and the cast also proves that the talent created
    // the kind named by its template argument.
    auto* attack = dynamic_cast<TestAttack*>(unit->DefaultAbility.get());
    ASSERT_NE(attack, nullptr);
    EXPECT_TRUE(attack->IsDefaultWeaponAbility());
    EXPECT_FLOAT_EQ(attack->DamageModifier, 2.5f) << "at 3 points, not at the index";
    // Still one, the skill granted earlier in this test.
    EXPECT_EQ(unit->Abilities.size(), 1u) << "the attack is not listed among the skills";
}

TEST_F(AbilityTalentTest, AnUnregisteredKindIsNotCopiedIntoItsPrototype)
{
    // AbilityTalentAction<BoostedSkill> has no registered name, so Clone cannot create a fresh
    // object of the kind. It has to return null and log, not hand back a half-copied talent.
    AbilityTalentAction<BoostedSkill> prototype;
    prototype.AbilityId = 5;
    Unit* unit = MakeUnit();
    EXPECT_EQ(prototype.Clone(engine::Ref<Unit>(unit), unit->CharacterData, std::nullopt), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "cannot be copied"));
    // A failed clone must not have written the unit into the shared prototype, or every later user
    // of that prototype would appear to belong to this unit.
    EXPECT_EQ(prototype.OverrideUnit().get(), nullptr) << "the prototype is left alone";
}

TEST_F(AbilityTalentTest, ATalentNamingNoAbilityKindGrantsNothingAndTheKitGoesOn)
{
    Unit* unit = MakeUnit();
    // The base class can be cloned but names no ability to create, like a record whose kind is not
    // known.
    BaseAbilityTalentAction unknown;
    unknown.AbilityId = 99;
    std::vector<std::shared_ptr<BaseAbilityTalentAction>> kit = {
        std::static_pointer_cast<BaseAbilityTalentAction>(unknown.Clone(engine::Ref<Unit>(unit), unit->CharacterData, std::nullopt)),
        std::make_shared<AbilityTalentAction<BoostedSkill>>()};
    // The unknown talent comes first on purpose: the second skill is only granted if the failure
    // before it neither throws nor stops the loop.
    for (const auto& talent : kit) talent->GiveAbility(*unit, 1);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "names no ability kind"));
    ASSERT_EQ(unit->Abilities.size(), 1u);
    EXPECT_EQ(unit->Abilities[0]->TalentAction(), kit[1]);
}

TEST_F(AbilityTalentTest, SpellValuesTakeTheRunesOverridesFirst)
{
    Unit* unit = MakeUnit();
    auto talent = std::make_shared<AbilityTalentAction<BoostedSkill>>();
    talent->Cooldown.StartValue = 6;
    talent->PowerCost.StartValue = 2;
    talent->PowerCost.ValuePerTalentPoint = 1;
    talent->AbilityDescription = "unused";
    // The component is added directly instead of through GiveAbility, so the test can set the rune
    // before the data is loaded.
    auto* ability = unit->gameObject()->AddComponent<BoostedSkill>();

    auto rune = std::make_shared<CooldownRune>();
    rune->cooldown = 4;
    ability->Rune = rune;
    // One point means index 0, so the power cost is 2 + 1 x 0. Loading also links the rune to the
    // talent, which is checked below.
    ability->LoadAbilityData(talent, 1);
    EXPECT_FLOAT_EQ(ability->SpellInfo.Cooldown, 4);
    EXPECT_FLOAT_EQ(ability->SpellInfo.PowerCost, 2) << "no override: the talent's value at index 0";
    EXPECT_EQ(rune->LinkedAbility, talent);

    // An empty override falls back to the talent's own 6, which shows that each load computes the
    // record again and keeps nothing of the former 4.
    rune->cooldown.reset();
    ability->LoadAbilityData(talent, 1);
    EXPECT_FLOAT_EQ(ability->SpellInfo.Cooldown, 6);

    rune->AppendDescription = true;
    ability->LoadAbilityData(talent, 1);
    EXPECT_EQ(ability->SpellInfo.Description, "") << "the talent's description resolves to none";

    std::shared_ptr<OtherRune> other;
    // On a mismatch the lookup returns false and the output pointer stays null; the matching kind
    // below yields the very rune that was set.
    EXPECT_FALSE(ability->TryGetRuneAbility(other));
    EXPECT_EQ(other, nullptr);
    std::shared_ptr<CooldownRune> same;
    EXPECT_TRUE(ability->TryGetRuneAbility(same));
    EXPECT_EQ(same, rune);

    // The rune is removed so that only the talent's values count. Index 2 gives 2 + 1 x 2 = 4,
    // whereas 5 uncapped points would give 6.
    ability->Rune = nullptr;
    talent->SetOverrideTalentSpent(3);
    ability->LoadAbilityData(talent, 5);
    EXPECT_FLOAT_EQ(ability->SpellInfo.PowerCost, 4) << "the points are capped at MaxPoints 3: index 2";
}

TEST_F(AbilityTalentTest, TheStandardDescriptionShowsNumbersWithoutPreview)
{
    AbilityTalentAction<BoostedSkill> talent;
    // A negative cooldown is shown as 0 but kept as -3 in the record. MinValue is lowered to -10
    // so that the record's own limit does not hide the difference.
    talent.Cooldown.StartValue = -3;
    talent.Cooldown.MinValue = -10;
    talent.Range.StartValue = 12.5f;
    talent.SpellValue.StartValue = 0.25f;
    talent.SpellValue.Type = BoostType::PercentageTotal;
    talent.SetOverrideTalentSpent(1);
    // An offset of 1 is passed, yet no next value appears. The fraction 0.25 is shown as 25.0 with
    // a percent sign, and {Tick}, which the description does not know, stays as written.
    EXPECT_EQ(talent.GetRuntimeDescription("{Cooldown} {Range} {SpellValue} {Tick}", 1),
              Green("0") + " " + Green("12.5") + " " + Green("25.0") + "% {Tick}");

    const UISpellInfo info = talent.GetSkillInfo(false, 1);
    EXPECT_FLOAT_EQ(info.Cooldown, -3) << "the ability still uses the negative value";
    EXPECT_FLOAT_EQ(info.Range, 12.5f);
}

TEST_F(AbilityTalentTest, AnEnemyPreviewSetsTheCachesAsideAndPutsThemBack)
{
    auto node = std::make_shared<TalentNode>();
    node->TalentId = "skill";
    node->MaxPoints = 5;
    auto talent = std::make_shared<AbilityTalentAction<BoostedSkill>>();
    const auto entry = std::make_shared<PointTreeEntry>(node);  // the tree screen's, held by the test
    talent->SetTalentEntry(entry);
    talent->Cooldown.StartValue = 6;
    talent->Cooldown.ValuePerTalentPoint = -1;
    // Filling the cache by node id makes the talent report 3 points without any build. The index
    // is 2, so the cooldown reads 6 - 1 x 2 = 4.
    talent->InternalRuntimeTalentSpent()["skill"] = 3;  // the points the build holds
    // Keeps the address and not a copy, so the check after the preview can tell the original cache
    // from another one with equal contents.
    TalentAction::RuntimeCache* spent = &talent->InternalRuntimeTalentSpent();
    EXPECT_EQ(talent->TalentIndex(), 2);

    const UISpellInfo preview = talent->GetSkillInfo(true, 1);
    EXPECT_FLOAT_EQ(preview.Cooldown, 4) << "values at the cached index";
    EXPECT_FALSE(talent->InternalFromMonster());
    EXPECT_EQ(&talent->InternalRuntimeTalentSpent(), spent) << "the same caches are back in place";
    EXPECT_EQ(talent->TalentSpent(), 3);
    // After the preview the set-aside slot holds an empty cache, so nothing is left there that a
    // later preview could put back by mistake.
    EXPECT_TRUE(talent->InternalStoredRuntimeTalentSpent()->empty());

    // One point further is index 3, so the cooldown is 6 - 1 x 3 = 3.
    const UISpellInfo next = talent->GetSkillInfoByOffset(1, false);
    EXPECT_FLOAT_EQ(next.Cooldown, 3) << "the next point's preview";
    // Lowering the maximum to the 3 points already spent leaves no next point to show, so the same
    // call returns the current 4.
    node->MaxPoints = 3;
    EXPECT_FLOAT_EQ(talent->GetSkillInfoByOffset(1, false).Cooldown, 4) << "maxed: the current record";
}

TEST_F(AbilityTalentTest, UnlockLinesFollowTheDescriptionGreyUntilTheirLevel)
{
    auto talent = std::make_shared<AbilityTalentAction<BoostedSkill>>();
    auto upgrade = std::make_shared<DoubleTapDamageIncreaseTalentAction>();
    // The placeholder in an unlock line is filled from the linked upgrade talent's record, not
    // from the skill that lists it.
    upgrade->DamageIncrease.StartValue = 10;
    talent->UnlockDatas.emplace();
    // Level 3 is listed before level 1 to show that the lines keep their list order. At level 2
    // the first is still locked and grey, the second reached and white.
    talent->UnlockDatas->push_back({3, "More {DamageIncrease}", upgrade});
    talent->UnlockDatas->push_back({1, "Less", upgrade});
    const UISpellInfo info = talent->GetSkillInfo(false, 2);
    EXPECT_EQ(info.Description, "<color=grey>Lv. 3: More " + Green("10") + "</color>\n<color=white>Lv. 1: Less</color>");
    EXPECT_EQ(info.LinkedTalent, talent);
}

TEST_F(AbilityTalentTest, UpgradeTalentsDescribeTheirRecordWithThePreview)
{
    PowerShotCrit crit;
    // At 1 point the chance is 0.1, shown as 10.0; the next point adds 0.05, shown as 15.0. The
    // percent sign comes once, after both numbers.
    crit.IncreasedCriticalChance.StartValue = 0.1f;
    crit.IncreasedCriticalChance.ValuePerTalentPoint = 0.05f;
    crit.IncreasedCriticalChance.Type = BoostType::PercentageBase;
    crit.SetOverrideTalentSpent(1);
    EXPECT_EQ(crit.GetRuntimeDescription("+{IncreasedCriticalChance}", 1),
              "+<color=#ffffffff>10.0</color>->" + Green("15.0") + "%");
    EXPECT_EQ(crit.TypeName(), "PowerShotCrit");
}

// The owned utilities are the tree registry's entries on which the build
// spent points; nothing before the tree was built.
TEST_F(AbilityTalentTest, OwnedUtilitiesReadTheTreeRegistry)
{
    auto utility = std::make_shared<StatsBoostUtilityAction>();
    {
        // This block has to run before the test tree below is created. The build does have points
        // on a node, so the negative answer can only come from the missing registry.
        TalentAction unbuilt;
        auto build = std::make_shared<CharacterData>();
        build->OverrideSpentUtilities = {{"owned", 2}};
        unbuilt.SetCharacterData(build);
        EXPECT_FALSE(unbuilt.HasUserUtility<StatsBoostUtilityAction>()) << "no tree built yet";
    }
    testing::TestUtilityTree tree;
    // The three nodes separate the reasons for a miss: "other" has a point but is only the base
    // kind, and "zero" is the right kind without points.
    tree.Add("other", std::make_shared<StatsUnitTalentAction>());
    tree.Add("owned", utility);
    tree.Add("zero", std::make_shared<StatsBoostUtilityAction>());

    TalentAction talent;
    auto build = std::make_shared<CharacterData>();
    build->OverrideSpentUtilities = {{"zero", 0}, {"owned", 2}, {"other", 1}};
    talent.SetCharacterData(build);
    EXPECT_EQ(talent.GetUserUtility<StatsBoostUtilityAction>(), utility);
    EXPECT_EQ(talent.GetAllUserUtility<StatsBoostUtilityAction>().size(), 1u);
    // Lookups by class also accept derived kinds, so both "other" and "owned" satisfy this one.
    EXPECT_TRUE(talent.HasUserUtility<StatsUnitTalentAction>());
    // The lookup by class name finds the same instance as the typed one, and an unknown name
    // yields null.
    EXPECT_EQ(talent.GetUserUtility("StatsBoostUtilityAction"), utility);
    EXPECT_EQ(talent.GetUserUtility("NoSuchTalent"), nullptr);

    const std::string text = "[StatsBoostUtilityAction]Gold[/StatsBoostUtilityAction]|[DefaultUnitStatsTalentAction]X[/DefaultUnitStatsTalentAction]";
    EXPECT_EQ(talent.GetRuntimeDescription(text), "")
        << "one greedy match per line: the differing tags remove the whole line";
    // With equal tags around it and the named talent owned, the inner text stays and is coloured,
    // while the tags vanish.
    EXPECT_EQ(talent.GetRuntimeDescription("[StatsBoostUtilityAction]Gold[/StatsBoostUtilityAction]"),
              "<color=#DBB924>Gold</color>");

    // A monster evaluation counts OverrideTalentSpent on every node.
    talent.SetInternalFromMonster(true);
    // The build still has 2 points on "owned", but a monster evaluation ignores them, so an
    // override of 0 leaves nothing owned.
    talent.SetOverrideTalentSpent(0);
    EXPECT_FALSE(talent.HasUserUtility<StatsBoostUtilityAction>());
    // Now the "zero" node counts as well, which makes two; "other" is not of the requested kind
    // and stays out.
    talent.SetOverrideTalentSpent(1);
    EXPECT_EQ(talent.GetAllUserUtility<StatsBoostUtilityAction>().size(), 2u);
}

// Skills, runes and passives answer their identity, unlock rule and display
// record through the one interface the skill screens use; a rune has no
// display record of its own.
TEST_F(AbilityTalentTest, SkillsRunesAndPassivesShareTheIdentityInterface)
{
    auto skill = std::make_shared<AbilityTalentAction<BoostedSkill>>();
    skill->AbilityId = 12;
    skill->AbilityName = "Boost";
    skill->Cooldown.StartValue = 6;
    auto rune = std::make_shared<CooldownRune>();
    rune->Id = 30;
    auto passive = std::make_shared<CritStackingPassiveTalentAction>();
    passive->Id = 44;
    passive->PassiveAbilityName = "Stacking";
    struct Case {
        const char* name;
        // Held as interface pointers, so the loop below reaches all three kinds through the same
        // virtual calls.
        ITalentActionId* talent;
        std::int32_t id;
        bool hasRecord;
    } const cases[] = {{"skill", skill.get(), 12, true}, {"rune", rune.get(), 30, false}, {"passive", passive.get(), 44, true}};
    const LevelUnlock rule{LevelUnlockType::LevelUnlock, 7};
    for (const Case& c : cases) {
        EXPECT_EQ(c.talent->TalentId(), c.id) << c.name;
        // Has to be checked before the rule is set, as it proves that each kind starts without
        // one.
        EXPECT_EQ(c.talent->GetUnlockLevel(), LevelUnlock::None()) << c.name;
        c.talent->SetUnlockLevel(rule);
        EXPECT_EQ(c.talent->GetUnlockLevel(), rule) << c.name;
        const UISpellInfo info = c.talent->GetSkillInfo(false, 1);
        // The rune reports 30 as its identity, but its display record is a default one with id 0
        // and no linked talent.
        EXPECT_EQ(info.Id, c.hasRecord ? c.id : 0) << c.name;
        EXPECT_EQ(info.LinkedTalent != nullptr, c.hasRecord) << c.name;
    }
    // For skills and runes, TalentTreeData writes this field directly after loading, so the
    // interface must read and write the same one.
    EXPECT_EQ(skill->UnlockLevel, rule) << "the design-data field behind the interface";
    EXPECT_EQ(rune->UnlockLevel, rule);
    EXPECT_EQ(passive->UnlockLevel, rule);
    const UISpellInfo info = static_cast<ITalentActionId&>(*skill).GetSkillInfo(false, 1);
    EXPECT_EQ(info.Name, "Boost");
    EXPECT_FLOAT_EQ(info.Cooldown, 6);
}

TEST_F(AbilityTalentTest, TheEmptyRuneTakesTheTreesTextAndTheScreensSprite)
{
    // The text and sprite are looked up while the object is constructed. This one is made before a
    // tree or a screen manager exists and so keeps the plain defaults.
    const EmptyRuneAbilityTalentAction bare;
    EXPECT_EQ(bare.Id, 0);
    EXPECT_EQ(bare.RuneName, "Empty");
    EXPECT_EQ(bare.TalentName(), "Empty");
    EXPECT_FALSE(bare.RuneSpriteAssetReference.RuntimeKeyIsValid()) << "no screen manager yet";

    auto tree = std::make_shared<TalentTreeData>();
    tree->EmptyRuneLocalized = VelkoLocalizationId("rune-empty");
    // Makes the tree the current record. It and the screen manager must both be in place before
    // the second rune is constructed.
    dataManager->InternalUpdate(tree);
    auto* screens = engine::GameObject::Create("UIManager")->AddComponent<UIManager>();
    screens->EmptyRuneSlotAssetReference = std::make_shared<engine::AssetReferenceSprite>("guid-empty-rune");
    const EmptyRuneAbilityTalentAction rune;
    EXPECT_EQ(rune.Id, 0);
    EXPECT_EQ(rune.RuneDescriptionLocalized, VelkoLocalizationId("rune-empty"));
    // The shared talent accessors must return the same text and sprite as the rune's own fields,
    // since callers may use either.
    EXPECT_EQ(rune.TalentDescriptionLocalization(), VelkoLocalizationId("rune-empty"));
    EXPECT_EQ(rune.RuneSpriteAssetReference.AssetGUID, "guid-empty-rune");
    EXPECT_EQ(rune.TalentIconAssetReference().AssetGUID, "guid-empty-rune");
    // Removes the screen manager again, so that a later test does not find it and pick up its
    // sprite.
    engine::Object::Destroy(screens->gameObject());
}

}  // namespace
}  // namespace Valdrenn
