// Item perks: copies, the definition lookup, number formats in the texts
// (RoundBy, affixes, ranges, the roll the item stores), the kinds' texts,
// the perks with handlers and the lookups by derivation.
#include "abilities/ItemPerk.h"
#include "abilities/tests/DescriptionMarkup.h"
#include "abilities/ItemPerkAction.h"
#include "abilities/perks/ItemPerkKinds.h"
#include "app/gamedata/GameManagerData.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "combat/effects/AbilityEffectTypes.h"
#include "combat/effects/StatEffects.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/testing/UnitFixture.h"
#include "items/ItemData.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include <limits>

namespace Valdrenn::testing {
namespace {

// Both ends hold the same number, so the value comes out the same for any roll between them.
// ValueType keeps its default here, unlike in Range.
ItemPerkValueData Fixed(float value, BoostType type = BoostType::Flat)
{
    ItemPerkValueData data;
    data.MinValue = data.MaxValue = value;
    data.Type = type;
    return data;
}

// MinMax marks the value as a span that the roll resolves. With Range(1, 3) a roll of 0.25 gives 1
// + 0.25 × 2 = 1.5.
ItemPerkValueData Range(float min, float max, BoostType type = BoostType::Flat)
{
    ItemPerkValueData data;
    data.MinValue = min;
    data.MaxValue = max;
    data.ValueType = ValueType::MinMax;
    data.Type = type;
    return data;
}

class ItemPerkTest : public UnitTest {
protected:
    // Registers the effects that the on-hit and blindness tests put on units, before either unit
    // exists.
    ItemPerkTest()
    {
        AbilityEffectTypes::Register<RootEffect>();
        AbilityEffectTypes::Register<BleedEffect>();
        AbilityEffectTypes::Register<BlindEffect>();
        hero = Spawned();
        enemy = Spawned();
    }

    // Puts a clone on the hero, never the prototype, so a test must finish setting up the
    // prototype before this call and use the returned perk afterwards. The clone gets id 7, roll
    // 0.5, no definition and no item. It joins ItemPerks before ApplyPerkAction runs.
    template <class T>
    std::shared_ptr<T> Apply(const T& prototype)
    {
        auto perk = std::dynamic_pointer_cast<T>(prototype.Clone(nullptr, 7, 0.5f, nullptr));
        perk->Unit = engine::Ref<Unit>(hero);
        hero->ItemPerks.push_back(perk);
        perk->ApplyPerkAction(*hero, nullptr);
        return perk;
    }

    // Raises only the weapon's pre-impact event, so the helper itself deals no damage. Handlers
    // change the hit in place, and the returned copy shows the amount they left in it.
    HitInfo WeaponHit(float damage)
    {
        HitInfo hit;
        hit.AmountDamage = damage;
        hit.Attacker = engine::Ref<Unit>(hero);
        hit.Target = engine::Ref<Unit>(enemy);
        hero->UnitWeapon().PreImpactEvent.Invoke(hit);
        return hit;
    }

    TestUnit* hero = nullptr;
    TestUnit* enemy = nullptr;
};

TEST_F(ItemPerkTest, CloneCopiesDesignMembersAndTakesTheArguments)
{
    IgnoreArmorItemPerkAction prototype;
    prototype.IgnoreArmor = Fixed(0.2f);
    prototype.CustomStringAffix = " m";
    auto definition = std::make_shared<ItemPerk>(7, "Piercing");
    auto item = std::make_shared<ItemData>();
    auto copy = std::dynamic_pointer_cast<IgnoreArmorItemPerkAction>(prototype.Clone(definition, 7, 0.4f, item));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->IgnoreArmor, prototype.IgnoreArmor);
    EXPECT_EQ(copy->CustomStringAffix, " m");
    EXPECT_EQ(copy->ItemPerkId, 7);
    EXPECT_FLOAT_EQ(copy->RollValue, 0.4f);
    EXPECT_EQ(copy->ItemData, item);
    // The definition passed to Clone comes back as it is. This test puts it in no configuration
    // list, so a lookup by id 7 is not what supplies it.
    EXPECT_EQ(copy->GetPrefab(), definition);
}

TEST_F(ItemPerkTest, PrefabIsLookedUpByIdOnce)
{
    auto definition = std::make_shared<ItemPerk>(12, "Rough");
    // The wanted definition stands second, so taking the first entry instead of matching the id
    // would fail.
    configuration->Item->AllItemPerks = {std::make_shared<ItemPerk>(3, "Other"), definition};
    RoughItemPerkAction perk;
    perk.ItemPerkId = 12;
    EXPECT_EQ(perk.GetPrefab(), definition);
    // With the list emptied, the second GetPrefab can only answer from what the perk kept after
    // the first call.
    configuration->Item->AllItemPerks.clear();
    EXPECT_EQ(perk.GetPrefab(), definition);
    RoughItemPerkAction missing;
    // Nothing in the list matches this id, and the lookup answers null instead of failing.
    missing.ItemPerkId = 99;
    EXPECT_EQ(missing.GetPrefab(), nullptr);
}

// Percentages are stored as fractions and shown times 100, so 0.125 with one decimal reads 12.5%.
// A whole flat number drops its decimals (3 stays "3" with RoundBy 1), while 2.5 with RoundBy 2 is
// padded to "2.50". The percent sign and the affix stay outside the green markup.
TEST_F(ItemPerkTest, NumbersShowWithTheirFormatAndAffix)
{
    struct Case {
        std::int32_t roundBy;
        std::string affix;
        ItemPerkValueData value;
        std::string expected;
    };
    const Case cases[] = {
        {0, "", Fixed(0.5f, BoostType::PercentageTotal), Green("50") + "%"},
        {1, "", Fixed(0.125f, BoostType::PercentageBase), Green("12.5") + "%"},
        {1, " m", Fixed(3), Green("3") + " m"},
        {1, " m", Fixed(2.5f), Green("2.5") + " m"},
        {2, "s", Fixed(2.5f), Green("2.50") + "s"},
    };
    for (const Case& c : cases) {
        // Names the expected text in a failure message, since all cases share the same assertion
        // line.
        SCOPED_TRACE(c.expected);
        IgnoreArmorItemPerkAction perk;
        perk.RoundBy = c.roundBy;
        perk.CustomStringAffix = c.affix;
        perk.IgnoreArmor = c.value;
        EXPECT_EQ(perk.ProcessDescriptions("{IgnoreArmor}", {{"{IgnoreArmor}", c.value}}), c.expected);
    }
}

TEST_F(ItemPerkTest, RangeWithoutAnItemAndTheItemsStoredRollWithOne)
{
    RootOnHitItemPerkAction perk;
    perk.ItemPerkId = 5;
    // A decoy in both halves: without an item the text shows both ends and ignores the roll, and
    // with one the item's stored roll wins. Using 0.9 would give 2.8.
    perk.RollValue = 0.9f;
    perk.RootDuration = Range(1, 3);
    EXPECT_EQ(perk.HandleRuntimeDescription("{RootDuration}"), Green("1.0") + "-" + Green("3.0"));
    auto item = std::make_shared<ItemData>();
    // The roll is picked by perk id, not by position. Taking the entry for id 4 would show 3.0.
    item->ItemPerks = {{4, 1.0f}, {5, 0.25f}};
    perk.ItemData = item;
    EXPECT_EQ(perk.HandleRuntimeDescription("{RootDuration}"), Green("1.5"));  // the item's 0.25, not 0.9
}

TEST_F(ItemPerkTest, NullListLeavesTheTemplateAndAnEmptyOneFillsFactors)
{
    // The factor is keyed by the effect's name, which is also the placeholder in the template, and
    // 0.25 is shown as 25.0%.
    configuration->Game->AbilityEffectFactors["StunEffect"] = 0.25f;
    DisabledItemPerkAction perk;
    // A null list means no processing at all, whereas an empty list still runs the step that fills
    // effect factors. Callers must keep the two apart.
    EXPECT_EQ(perk.ProcessDescriptions("{StunEffect}", nullptr), "{StunEffect}");
    EXPECT_EQ(perk.ProcessDescriptions("{StunEffect}", ItemPerkAction::DescriptionValues{}), Green("25.0") + "%");
}

TEST_F(ItemPerkTest, StatsBoostRendersOneLinePerEntry)
{
    StatsBoostItemPerkAction perk;
    perk.StatsBoostDict[StatsBoostTypes::Damage] = Fixed(5);
    perk.StatsBoostDict[StatsBoostTypes::CriticalChance] = Fixed(0.1f, BoostType::PercentageTotal);
    // The template is repeated for each entry. {StatType} and {StatValue} follow the entry of the
    // line, but {Damage} names a fixed stat and so reads 5 on both lines.
    EXPECT_EQ(perk.HandleRuntimeDescription("{StatType} +{StatValue} ({Damage})"),
              "Damage +" + Green("5") + " (" + Green("5") + ")\nCritical Chance +" + Green("10.0") + "% (" + Green("5") +
                  ")");
    // With no entries there is no line to repeat, and the template comes back untouched rather
    // than as empty text.
    StatsBoostItemPerkAction empty;
    EXPECT_EQ(empty.HandleRuntimeDescription("{StatType}"), "{StatType}");
}

TEST_F(ItemPerkTest, SkillAndTalentBoostTextsNameWhatTheyBoost)
{
    // SkillType is left empty, which stands for all skills and also turns the boost name into its
    // plural, "cooldowns".
    SkillBoostItemPerkAction all;
    all.BoostType = SkillBoostTypes::Cooldown;
    all.ModifierType = ModifierType::Decrease;
    all.StatValue = Fixed(1);
    EXPECT_EQ(all.HandleRuntimeDescription("{ModifierType} {BoostType} of {SkillType} {StatValue}"),
              "Decrease cooldowns of All Skill " + Green("1"));
    // The copy keeps the Cooldown boost. Naming one skill switches to the singular, and the
    // skill's type name is split into words without its "Ability" ending.
    SkillBoostItemPerkAction one = all;
    one.SkillType = "PowerShotAbility";
    EXPECT_EQ(one.HandleRuntimeDescription("{BoostType} of {SkillType}"), "cooldown of Power Shot");
    // The custom names take precedence over the texts derived from SkillType and BoostType, which
    // are both still set.
    one.CustomSkillName = "the shot";
    one.CustomSkillBoostType = "wait";
    EXPECT_EQ(one.HandleRuntimeDescription("{BoostType} of {SkillType}"), "wait of the shot");

    TalentBoostItemPerkAction talent;
    talent.TalentType = "WarCryTalentAction";
    talent.BoostType = "IncreasedDamage";
    talent.StatValue = Fixed(2);
    EXPECT_EQ(talent.HandleRuntimeDescription("{ModifierType} {BoostType} of {SkillType}"),
              "Increase Increased Damage of War Cry");
    // For a talent boost an empty type does not mean "all": the text falls back to a question
    // mark.
    talent.TalentType.clear();
    EXPECT_EQ(talent.HandleRuntimeDescription("{SkillType}"), "?");
}

// Below the near end there is no bonus, so 4 m leaves 100. Within the range the bonus is the share
// of the far end: 10 / 20 × 0.4 = 0.2 gives 120, where measuring from the near end would give
// about 113.3. Past 20 m the share stays at 1, which gives 140.
TEST_F(ItemPerkTest, DistanceRaisesDamageBetweenTheRangeEnds)
{
    DistanceMoreDamageItemPerkAction prototype;
    prototype.ExtraDamage = Fixed(0.4f);
    prototype.Range = Range(5, 20);
    Apply(prototype);
    struct Case {
        float distance;
        float damage;
    };
    for (const Case c : {Case{4, 100}, Case{10, 120}, Case{30, 140}}) {
        enemy->transform()->SetPosition(glm::vec3(c.distance, 0, 0));
        EXPECT_FLOAT_EQ(WeaponHit(100).AmountDamage, c.damage) << c.distance;
    }
}

TEST_F(ItemPerkTest, RootAndRoughSkipEffectHitsAndBlindness)
{
    RootOnHitItemPerkAction root;
    root.RootDuration = Fixed(1);
    Apply(root);
    RoughItemPerkAction rough;
    rough.Duration = Fixed(2);
    Apply(rough);
    hero->AddEffect<BlindEffect>(enemy, 5);
    WeaponHit(1);
    EXPECT_EQ(enemy->GetEffect<RootEffect>(), nullptr);
    EXPECT_EQ(enemy->GetEffect<BleedEffect>(), nullptr);
    // Ending the blindness is the only change between two equal hits, so it alone decides whether
    // the root and the bleed appear.
    hero->GetEffect<BlindEffect>()->EndEffect();
    WeaponHit(1);
    EXPECT_NE(enemy->GetEffect<RootEffect>(), nullptr);
    EXPECT_NE(enemy->GetEffect<BleedEffect>(), nullptr);
}

TEST_F(ItemPerkTest, SpikesAnswerOnlyLivingOtherAttackersAndNeverThorns)
{
    hero->statsToInstall.Armor = 10;
    hero->UpdateUnitStats(false);
    SpikedItemPerkAction prototype;
    prototype.ArmorThornsDamage = Fixed(0.5f);
    Apply(prototype);
    // Without a shield the thorns damage shows in full as lost health, which the check for 95
    // relies on.
    enemy->statsToInstall.MaxShield = 0;
    enemy->UpdateUnitStats(true);
    int thornsHits = 0;
    auto sub = enemy->PostReceiveDamageEvent.Subscribe([&](HitInfo hit) {
        // Counts only hits carrying the thorns tag, so other damage to the enemy would not disturb
        // the count.
        if (hit.InfoObject == SpikedItemPerkAction::ThornsTag()) ++thornsHits;
    });
    const auto hitHero = [&](Unit* attacker, const HitInfoObject& info) {
        HitInfo hit;
        hit.AmountDamage = 1;
        hit.Attacker = engine::Ref<Unit>(attacker);
        hit.Target = engine::Ref<Unit>(hero);
        hit.InfoObject = info;
        hero->Damage(hit);
    };
    hitHero(enemy, HitInfoObject());
    EXPECT_EQ(thornsHits, 1);
    EXPECT_FLOAT_EQ(enemy->Health()->Value(), 95);  // 10 armour × 1 × 0.5
    // None of the next four hits may raise the count: one that is thorns itself, one from the
    // hero, one without an attacker and one from a dead enemy. Answering thorns with thorns would
    // let two spiked units hit each other without end.
    hitHero(enemy, SpikedItemPerkAction::ThornsTag());
    hitHero(hero, HitInfoObject());
    hitHero(nullptr, HitInfoObject());
    enemy->Health()->SetValue(0);
    hitHero(enemy, HitInfoObject());
    EXPECT_EQ(thornsHits, 1);
}

TEST_F(ItemPerkTest, MovementSpeedTurnsIntoDamageInTheLateStage)
{
    MovementSpeedToDamageItemPerkAction perk;
    perk.Ratio = Fixed(0.5f);
    UnitStatsData stats;
    stats.MovementSpeedBonusPercentage = 30;
    stats.DamageBonusPercentage = 5;
    // The handler reads the movement bonus from the stats it is given, so bonuses added later
    // would not count. Here 5 + 30 × 0.5 = 20.
    perk.LateApplyStats(hero, stats);
    EXPECT_FLOAT_EQ(stats.DamageBonusPercentage, 20);
}

TEST_F(ItemPerkTest, CachedPerkIsTheFirstOfItsKindOrDerived)
{
    auto first = Apply(LowHealthAlwaysCriticalHitItemPerkAction{});
    Apply(LowHealthAlwaysCriticalHitItemPerkAction{});
    std::shared_ptr<LowHealthAlwaysCriticalHitItemPerkAction> found;
    ASSERT_TRUE(hero->GetCachedPerk(found));
    EXPECT_EQ(found, first);
    // Asking for the base type matches every perk, so the answer is simply the front of the hero's
    // list.
    std::shared_ptr<ItemPerkAction> any;
    ASSERT_TRUE(hero->GetCachedPerk(any));
    EXPECT_EQ(any, hero->ItemPerks.front());
}

TEST_F(ItemPerkTest, StandingStillGivesArmourUntilTheUnitMoves)
{
    AbilityEffectTypes::Register<ArmorBuffEffect>();
    ImmovableObjectItemPerkAction prototype;
    prototype.MoveDuration = Fixed(1);
    auto perk = Apply(prototype);
    hero->MoveStateChangedEvent.Invoke(true);
    engine.Step(0.5);
    hero->MoveStateChangedEvent.Invoke(false);
    // Only 0.3 s have passed since the stop, less than the 1 s of MoveDuration. The ten frames
    // further down bring it to 1.3 s.
    engine.StepFrames(3, 0.1);
    EXPECT_FALSE(perk->HoldsArmorBuff());
    engine.StepFrames(10, 0.1);
    ASSERT_TRUE(perk->HoldsArmorBuff());
    ArmorBuffEffect* buff = hero->GetEffect<ArmorBuffEffect>();
    ASSERT_NE(buff, nullptr);
    // The buff has no practical time limit, so the perk has to end it itself. The next move event
    // does so at once, without a frame in between.
    EXPECT_FLOAT_EQ(buff->Duration, std::numeric_limits<float>::max());
    hero->MoveStateChangedEvent.Invoke(true);
    EXPECT_FALSE(perk->HoldsArmorBuff());
    EXPECT_EQ(hero->GetEffect<ArmorBuffEffect>(), nullptr);
}
}  // namespace
}  // namespace Valdrenn::testing
