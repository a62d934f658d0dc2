// Item effects: value resolution by the item's roll, the proc chance, the
// tooltip pipeline, activation at every respawn without stacking handlers,
// and the kinds with their own rules and known values.
#include "abilities/ItemEffectAction.h"
#include "battle/LevelManager.h"
#include "abilities/tests/DescriptionMarkup.h"
#include "abilities/itemeffects/ItemEffectKinds.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "combat/effects/AbilityEffectTypes.h"
#include "combat/effects/StatEffects.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "platform/engine/Debug.h"
#include "combat/testing/UnitFixture.h"
#include "framework/SeedRandom.h"
#include "items/ItemData.h"

#include <gtest/gtest.h>

#include <functional>

namespace Valdrenn::testing {
namespace {

// Minimum and maximum are equal and ValueType keeps its default, so the item's roll makes no
// difference to the result.
ItemEffectValueData EffectValue(float value, BoostType type = BoostType::Flat)
{
    ItemEffectValueData data;
    data.MinValue = data.MaxValue = value;
    data.Type = type;
    return data;
}

// ValueType::MinMax is what makes GetValue interpolate between the two ends by the item's roll.
ItemEffectValueData EffectRange(float min, float max, BoostType type = BoostType::Flat)
{
    ItemEffectValueData data;
    data.MinValue = min;
    data.MaxValue = max;
    data.ValueType = ValueType::MinMax;
    data.Type = type;
    return data;
}

std::shared_ptr<ItemData> ItemAtRoll(float roll)
{
    auto item = std::make_shared<ItemData>();
    item->ItemEffectRollFactor = roll;
    return item;
}

// Equip gives the hero an activated copy of an effect, and Kill and Hit then raise the events such
// a copy listens to. Tests set health, energy and bonus stats after Equip, because the respawn
// inside it would disturb them.
class ItemEffectTest : public UnitTest {
protected:
    ItemEffectTest()
    {
        // A status effect has to be registered before it can be added to a unit. Kinds that only
        // one or two tests need are registered in those tests.
        AbilityEffectTypes::Register<DamageReductionEffect>();
        AbilityEffectTypes::Register<InvincibleEffect>();
        AbilityEffectTypes::Register<MovementSlowEffect>();
        AbilityEffectTypes::Register<StunEffect>();
        AbilityEffectTypes::Register<AttackBuffEffect>();
        AbilityEffectTypes::Register<ImmunityEffect>();
        // The fixture keeps its own pointer to the record it hands to the data manager, so Tooltip
        // can change texts later and the effects see them.
        craft = std::make_shared<CraftManagerData>();
        dataManager->InternalUpdate(craft);
        hero = Spawned();
        enemy = Spawned();
    }

    // The effect's copy on the hero, armed and activated by a respawn.
    template <class T>
    std::shared_ptr<T> Equip(const T& prototype, std::shared_ptr<ItemData> item = nullptr)
    {
        // The returned copy, not the prototype, holds the owner, the item and the handlers, so
        // tests read their state from it.
        auto copy = std::dynamic_pointer_cast<T>(prototype.ActivateItemEffect(*hero, std::move(item)));
        hero->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        return copy;
    }

    // Only the weapon's kill event is raised; the enemy takes no damage and stays alive, so a test
    // can call this repeatedly.
    void Kill()
    {
        HitInfo kill;
        kill.Attacker = engine::Ref<Unit>(hero);
        kill.Target = engine::Ref<Unit>(enemy);
        hero->UnitWeapon().KillUnitEvent.Invoke(kill);
    }

    // This goes through the hero's real damage path, so shield, health and death all react as they
    // would to an enemy's hit.
    void Hit(float damage, bool critical = false)
    {
        HitInfo hit;
        hit.AmountDamage = damage;
        hit.CriticalHit = critical;
        hit.Attacker = engine::Ref<Unit>(enemy);
        hit.Target = engine::Ref<Unit>(hero);
        hero->Damage(hit);
    }

    // The text is filed under the effect's type name, which is the key the description lookup
    // uses. Each call overwrites the last text, so one test can try several.
    std::string Tooltip(ItemEffectAction& effect, const std::string& text, std::shared_ptr<ItemData> item)
    {
        const std::string kind(effect.EffectTypeName());
        craft->ItemEffectDescriptionLocalized[kind] = VelkoLocalizationId{};
        craft->ItemEffectDescription[kind] = text;
        return effect.GetRuntimeDescription(std::move(item));
    }

    std::shared_ptr<CraftManagerData> craft;
    TestUnit* hero = nullptr;
    TestUnit* enemy = nullptr;
};

TEST_F(ItemEffectTest, ValuesFollowTheItemsRoll)
{
    struct Case {
        ItemEffectValueData value;
        std::optional<float> roll;  // none: no item
        float expected;
    };
    // Half a roll on 2 to 4 gives 2 + 0.5 × 2 = 3. Rolls outside 0 to 1 are clamped, so 1.7 gives
    // 4 and -0.2 gives 2. Without an item the maximum counts. The boost type does not scale the
    // value: a roll of 0.25 gives 2.5 for a percentage too.
    const Case cases[] = {
        {EffectValue(2), 0.3f, 2},
        {EffectValue(2), std::nullopt, 2},
        {EffectRange(2, 4), 0.5f, 3},
        {EffectRange(2, 4), 1.7f, 4},
        {EffectRange(2, 4), -0.2f, 2},
        {EffectRange(2, 4), std::nullopt, 4},
        {EffectRange(2, 4, BoostType::PercentageTotal), 0.25f, 2.5f},
    };
    for (const Case& c : cases) {
        DisabledItemEffect effect;
        if (c.roll) effect.ItemData = ItemAtRoll(*c.roll);
        EXPECT_FLOAT_EQ(effect.GetValue(c.value), c.expected);
    }
    DisabledItemEffect effect;
    effect.ItemData = ItemAtRoll(0);
    // The item's roll of 0 would give 2; the explicit factor 1 gives 4.
    EXPECT_FLOAT_EQ(effect.GetValue(EffectRange(2, 4), 1.0f), 4);  // the override wins
}

TEST_F(ItemEffectTest, ProcChanceInterpolatesEvenWhenFixed)
{
    DisabledItemEffect effect;
    effect.ProcChanceFactor = EffectRange(0.2f, 0.6f);
    // GetValue would not interpolate a Fixed value, but the proc chance ignores the type: 0.2 +
    // 0.5 × 0.4 = 0.4. A factor of 3 is clamped to 1 and gives the upper end, 0.6.
    effect.ProcChanceFactor.ValueType = ValueType::Fixed;
    EXPECT_FLOAT_EQ(effect.GetProcChance(0.5f), 0.4f);
    EXPECT_FLOAT_EQ(effect.GetProcChance(3), 0.6f);
    effect.ItemData = ItemAtRoll(1);
    // Chances of 1 and -1 lie at or beyond the ends of the random draw, so both results are
    // certain and the test does not depend on the seed.
    effect.ProcChanceFactor = EffectValue(1);
    EXPECT_TRUE(effect.Procced());
    effect.ProcChanceFactor = EffectValue(-1);
    EXPECT_FALSE(effect.Procced());
}

TEST_F(ItemEffectTest, TooltipFormatsRollsRangesAndProcChance)
{
    FireRateOnReloadItemEffect effect;
    effect.Duration = EffectRange(2, 4);
    EXPECT_EQ(Tooltip(effect, "lasts {Duration:F2} s", ItemAtRoll(0.5f)), "lasts " + Green("3.00") + " s");
    // Without an item there is no roll to show, so the tooltip prints both ends, each marked and
    // formatted separately. GetValue, by contrast, settles on the maximum in that case.
    EXPECT_EQ(Tooltip(effect, "lasts {Duration:F1} s", nullptr), "lasts " + Green("2.0") + "-" + Green("4.0") + " s");

    effect.ProcChanceFactor = EffectValue(0.25f, BoostType::PercentageTotal);
    // The placeholder matches the field name regardless of case. A PercentageTotal value is
    // multiplied by 100, so 0.25 reads 25, and the percent sign comes from the text.
    EXPECT_EQ(Tooltip(effect, "{procchancefactor}% chance", ItemAtRoll(0.5f)), Green("25") + "% chance");

    // Only the first written format is used; another one stays as written.
    effect.Duration = EffectValue(2.5f);
    EXPECT_EQ(Tooltip(effect, "{Duration:F2} and {Duration:F0}", nullptr), Green("2.50") + " and {Duration:F0}");
}

// A format the number formatter refuses shows the default number text and
// warns once per format, however often the tooltip is built.
TEST_F(ItemEffectTest, TooltipWithABadNumberFormatFallsBackToTheDefaultText)
{
    struct Case {
        const char* text;
        std::string expected;
    };
    FireRateOnReloadItemEffect effect;
    effect.Duration = EffectValue(2.5f);
    const Case cases[] = {
        {"lasts {Duration:X4} s", "lasts " + Green("2.5") + " s"},    // hexadecimal of a fraction
        {"lasts {Duration:F123} s", "lasts " + Green("2.5") + " s"},  // precision past 99
        {"lasts {Duration:Q7} s", "lasts " + Green("2.5") + " s"},     // no such code
        {"lasts {Duration:D3} s", "lasts " + Green("2.5") + " s"},     // integers only
    };
    // The capture has to be open before the first tooltip is built, because a format warns only on
    // its first use.
    engine::LogCapture log;
    for (const Case& c : cases) {
        EXPECT_EQ(Tooltip(effect, c.text, nullptr), c.expected) << c.text;
        // The repeat is deliberate: it must give the same text again without adding a second
        // warning to the count below.
        EXPECT_EQ(Tooltip(effect, c.text, nullptr), c.expected) << c.text;
    }
    // The quotes are part of the search, so each count matches one whole format and not a longer
    // one that contains it.
    for (const char* format : {"\"X4\"", "\"F123\"", "\"Q7\"", "\"D3\""}) {
        EXPECT_EQ(log.Count(engine::LogType::Warning, format), 1) << format;
    }
}

TEST_F(ItemEffectTest, TooltipOfAnUnknownKindIsTheConfiguredText)
{
    craft->UnknownItemEffectDescription = "Unknown effect";
    // GetRuntimeDescription is called directly, since the Tooltip helper would file a text for
    // this kind and make it a known one.
    MagicFindBattleItemEffect effect;
    EXPECT_EQ(effect.GetRuntimeDescription(nullptr), "Unknown effect");
}

TEST_F(ItemEffectTest, TooltipShowsStatusEffectFactors)
{
    // The placeholder names a status effect rather than a field of the item effect. Its factor
    // 0.125 is shown as 12.5, and here the percent sign is added by the formatter, outside the
    // marked number.
    configuration->Game->AbilityEffectFactors["StunEffect"] = 0.125f;
    MovementSpeedOnKillItemEffect effect;
    EXPECT_EQ(Tooltip(effect, "{StunEffect} stronger", nullptr), Green("12.5") + "% stronger");
}

TEST_F(ItemEffectTest, ActivationFilesACopyAndArmsItForEveryRespawn)
{
    RestoreEnergyOnKillItemEffect prototype;
    prototype.EnergyRestoreFactor = EffectValue(5);
    auto item = ItemAtRoll(0.5f);
    auto copy = std::dynamic_pointer_cast<RestoreEnergyOnKillItemEffect>(prototype.ActivateItemEffect(*hero, item));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), &prototype);
    EXPECT_EQ(copy->Owner.get(), hero);
    EXPECT_EQ(copy->ItemData, item);
    // Activation must leave the prototype untouched, since the same prototype may be activated
    // again for another item or unit.
    EXPECT_EQ(prototype.Owner.get(), nullptr);
    ASSERT_EQ(hero->GetCachedItemEffects<RestoreEnergyOnKillItemEffect>().size(), 1u);
    EXPECT_EQ(copy->HeldHandlerCount(), 0u);  // Activate waits for the next spawn
}

// A respawn used to attach every handler again, so after k respawns a kill
// paid k times.
TEST_F(ItemEffectTest, RespawnsDoNotStackHandlers)
{
    RestoreEnergyOnKillItemEffect prototype;
    prototype.EnergyRestoreFactor = EffectValue(5);
    auto copy = Equip(prototype);
    // With the respawn inside Equip this makes four activations. One handler must remain, so a
    // kill pays 10 + 5 = 15; stacked handlers would pay four times and reach 30.
    for (int i = 0; i < 3; ++i) hero->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(copy->HeldHandlerCount(), 1u);
    hero->Energy()->SetValue(10);
    Kill();
    EXPECT_FLOAT_EQ(hero->Energy()->Value(), 15);
}

TEST_F(ItemEffectTest, TwoCopiesOfAKindBothAct)
{
    RestoreEnergyOnKillItemEffect prototype;
    prototype.EnergyRestoreFactor = EffectValue(5);
    // The first copy is only filed here. The respawn inside Equip then activates both copies, so
    // one kill pays twice: 10 + 5 + 5 = 20.
    prototype.ActivateItemEffect(*hero, nullptr);
    Equip(prototype);
    EXPECT_EQ(hero->GetCachedItemEffects<RestoreEnergyOnKillItemEffect>().size(), 2u);
    hero->Energy()->SetValue(10);
    Kill();
    EXPECT_FLOAT_EQ(hero->Energy()->Value(), 20);
}

TEST_F(ItemEffectTest, CopiesAreFoundUnderTheirExactKindOnly)
{
    Equip(GoldFindBattleItemEffect{});
    EXPECT_EQ(hero->GetCachedItemEffects<GoldFindBattleItemEffect>().size(), 1u);
    EXPECT_TRUE(hero->GetCachedItemEffects<MagicFindBattleItemEffect>().empty());
}

TEST_F(ItemEffectTest, PierceEveryNthShot)
{
    struct Case {
        float numShot;
        std::vector<int> piercing;  // 1-based shots out of 9
    };
    // The shot number is cut down to a whole number, not rounded: 3.7 acts as 3. Values below 1
    // are raised to 1, so 0.5 pierces with every shot.
    const Case cases[] = {{3, {3, 6, 9}}, {3.7f, {3, 6, 9}}, {0.5f, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {1, {1, 2, 3, 4, 5, 6, 7, 8, 9}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numShot);
        PierceItemEffect prototype;
        prototype.PierceNumShot = EffectValue(c.numShot);
        // Copies from earlier cases stay on the hero, but only the new copy is asked below, and
        // its count starts fresh.
        auto copy = Equip(prototype);
        std::vector<int> piercing;
        for (int shot = 1; shot <= 9; ++shot) {
            // Each call counts one shot, so it must be made exactly once per shot.
            if (copy->CheckProcced()) piercing.push_back(shot);
        }
        EXPECT_EQ(piercing, c.piercing);
    }
}

TEST_F(ItemEffectTest, IncreasingFireRateStacksToItsCapAndAReloadTakesItBack)
{
    IncreaseFireRateItemEffect prototype;
    // The values are fractions while the bonus is in percentage points: each shot adds 5, and ten
    // shots would add 50, but the cap of 0.3 stops at 30.
    prototype.FireRateIncrease = EffectValue(0.05f);
    prototype.FireRateCap = EffectValue(0.3f);
    auto copy = Equip(prototype);
    // Set after Equip, because a respawn clears the bonus block.
    hero->BonusUnitStats.FireRateBonusPercentage = 12;  // from elsewhere
    for (int shot = 0; shot < 10; ++shot) hero->UnitWeapon().FireProjectileEvent.Invoke(nullptr);
    EXPECT_NEAR(copy->CurrentIncrease(), 30, 1e-4f);
    EXPECT_NEAR(hero->BonusUnitStats.FireRateBonusPercentage, 42, 1e-4f);
    // The total stats must follow as well: 12 + 30 = 42 in the bonus block has to reach the stats
    // the unit actually uses.
    EXPECT_NEAR(hero->UnitStats.FireRateBonusPercentage, 42, 1e-4f);
    hero->UnitWeapon().Reload(true);
    // The reload subtracts only what this effect added, 42 - 30 = 12, and leaves bonuses from
    // elsewhere in place.
    EXPECT_NEAR(hero->BonusUnitStats.FireRateBonusPercentage, 12, 1e-4f);
    EXPECT_FLOAT_EQ(copy->CurrentIncrease(), 0);

    for (int shot = 0; shot < 2; ++shot) hero->UnitWeapon().FireProjectileEvent.Invoke(nullptr);
    // Two shots added 10, but only 4 are left in the block. Subtracting the full 10 would give -6,
    // so the result is held at 0.
    hero->BonusUnitStats.FireRateBonusPercentage = 4;  // something else took part of it
    hero->UnitWeapon().Reload(true);
    EXPECT_FLOAT_EQ(hero->BonusUnitStats.FireRateBonusPercentage, 0);  // never below 0
}

TEST_F(ItemEffectTest, LowHealthInvincibilityOncePerLife)
{
    LowHealthInvincibleItemEffect prototype;
    prototype.HealthPercentage = EffectValue(0.5f);
    prototype.Duration = EffectValue(3);
    Equip(prototype);
    // Health 100 + shield 20; threshold 50.
    Hit(60);  // leaves 60: above
    EXPECT_EQ(hero->GetEffect<InvincibleEffect>(), nullptr);
    Hit(10);  // leaves exactly 50
    ASSERT_NE(hero->GetEffect<InvincibleEffect>(), nullptr);
    // The effect is ended by hand so that the next hit lands. Health then falls to 40, still under
    // the threshold, and a missing effect can only mean that the one use is spent.
    hero->GetEffect<InvincibleEffect>()->EndEffect();
    Hit(10);
    EXPECT_EQ(hero->GetEffect<InvincibleEffect>(), nullptr);  // used up

    // A respawn starts a new life and makes the effect available again.
    hero->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    Hit(500);  // lethal: uses the proc, adds nothing
    EXPECT_EQ(hero->GetEffect<InvincibleEffect>(), nullptr);
    EXPECT_FALSE(hero->IsAlive());
}

TEST_F(ItemEffectTest, AutoTakeCoverAnswersHamperingEffectsOncePerCooldown)
{
    // Whatever is not on this list counts as hampering. DamageReductionEffect has to be listed,
    // because it is the answer this item effect adds itself, and that addition must not count as a
    // new trigger.
    configuration->Game->BeneficialEffects = {"AttackBuffEffect", "DamageReductionEffect"};
    AutoTakeCoverItemEffect prototype;
    prototype.Duration = EffectValue(2);
    prototype.Cooldown = EffectValue(10);
    Equip(prototype);
    hero->AddEffect<AttackBuffEffect>(enemy, 5);  // beneficial
    EXPECT_EQ(hero->GetEffect<DamageReductionEffect>(), nullptr);
    hero->AddEffect<StunEffect>(enemy, 1);
    ASSERT_NE(hero->GetEffect<DamageReductionEffect>(), nullptr);
    // Removed by hand, so a reduction found later can only come from a new trigger.
    hero->GetEffect<DamageReductionEffect>()->EndEffect();
    engine.Step(1);
    hero->AddEffect<MovementSlowEffect>(enemy, 1);  // within the cooldown
    EXPECT_EQ(hero->GetEffect<DamageReductionEffect>(), nullptr);
    // 11 seconds have now passed since the first trigger, more than the cooldown of 10.
    engine.Step(10);
    hero->AddEffect<MovementSlowEffect>(enemy, 5);
    EXPECT_NE(hero->GetEffect<DamageReductionEffect>(), nullptr);
}

TEST_F(ItemEffectTest, EnergyOnReloadIsPerRoundInTheClip)
{
    EnergyOnReloadItemEffect prototype;
    prototype.IncreaseEnergy = EffectValue(0.5f);
    Equip(prototype);
    // The energy gained is the clip size times the value: 12 × 0.5 = 6.
    hero->UnitWeapon().SetMaxClipSize(12);
    hero->Energy()->SetValue(0);
    hero->UnitWeapon().Reload(true);
    EXPECT_FLOAT_EQ(hero->Energy()->Value(), 6);
}

TEST_F(ItemEffectTest, HealthOnKillAndWarCryExtension)
{
    RestoreHealthOnKillItemEffect heal;
    heal.HealthRestoreFactor = EffectValue(0.1f);
    Equip(heal);
    WarcryExtendOnKillItemEffect extend;
    extend.BuffExtensionAmount = EffectValue(2);
    Equip(extend);
    // The second Equip respawned the hero with the healing copy already active. If that had
    // stacked its handler, the kill would heal 20 instead of 0.1 × 100 = 10, and 60 would read 70.
    hero->Health()->SetValue(50);
    AttackBuffEffect* buff = hero->AddEffect<AttackBuffEffect>(hero, 4);
    ASSERT_NE(buff, nullptr);
    Kill();
    EXPECT_FLOAT_EQ(hero->Health()->Value(), 60);
    // The extension adds 2 to the remaining time and to the maximum alike, so 4 becomes 6 in both
    // and the duration never exceeds its maximum.
    EXPECT_FLOAT_EQ(buff->Duration, 6);
    EXPECT_FLOAT_EQ(buff->MaxDuration, 6);
}

TEST_F(ItemEffectTest, HealingOverTimeWhenCrittedNeedsACriticalHitAndWaitsItsCooldown)
{
    AbilityEffectTypes::Register<HealingOverTimeEffect>();
    ReceiveHealingOverTimeWhenCrittedItemEffect prototype;
    // A chance of 1 takes luck out of the test, leaving the critical flag and the cooldown to
    // decide.
    prototype.ProcChanceFactor = EffectValue(1);
    prototype.Duration = EffectValue(3);
    prototype.Cooldown = EffectValue(5);
    Equip(prototype, ItemAtRoll(1));
    Hit(1, false);
    EXPECT_EQ(hero->GetEffect<HealingOverTimeEffect>(), nullptr);
    Hit(1, true);
    ASSERT_NE(hero->GetEffect<HealingOverTimeEffect>(), nullptr);
    // Ending the effect does not end the cooldown. No time passes before the next critical hit, so
    // it falls within the 5 seconds and gives nothing.
    hero->GetEffect<HealingOverTimeEffect>()->EndEffect();
    Hit(1, true);
    EXPECT_EQ(hero->GetEffect<HealingOverTimeEffect>(), nullptr);
}

// LateInit's bonus used to vanish with the first respawn (which clears the
// bonus block): it is put back after every respawn, once.
TEST_F(ItemEffectTest, HealthRegenToDamageBonusSurvivesRespawns)
{
    configuration->Game->ArmorPerStageLevel = 100;
    configuration->Game->ArmorStageLevelStep = 10;
    hero->statsToInstall.Armor = 100;
    // The armor has to reach UnitStats before BonusFor reads them below.
    hero->UpdateUnitStats(false);
    HealthRegenToDamageItemEffect prototype;
    prototype.ConversionFactor = EffectValue(0.5f);
    // Equip is not used here, because its respawn would apply the bonus before LateInit gets to.
    auto copy = std::dynamic_pointer_cast<HealthRegenToDamageItemEffect>(prototype.ActivateItemEffect(*hero, nullptr));
    ASSERT_NE(copy, nullptr);
    const float bonus = copy->BonusFor(hero->UnitStats);
    // A bonus of 0 would let all the checks below pass without proving anything.
    ASSERT_GT(bonus, 0);
    hero->LateInit();
    EXPECT_FLOAT_EQ(hero->BonusUnitStats.DamageBonusPercentage, bonus);
    for (int i = 0; i < 3; ++i) {
        hero->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        // Equality catches both mistakes: a bonus lost in the respawn reads 0, and one added on
        // top of the last reads a multiple.
        EXPECT_FLOAT_EQ(hero->BonusUnitStats.DamageBonusPercentage, bonus);
        EXPECT_FLOAT_EQ(hero->UnitStats.DamageBonusPercentage, bonus);
    }
}

TEST_F(ItemEffectTest, ImmunityWaitsForCombatAndKeepsOneRoutine)
{
    // Combat must be marked as not started before Equip, or the routine would have nothing to wait
    // for.
    driver.Levels().CombatStarted = false;
    ImmunityOnBattleStartItemEffect prototype;
    prototype.Duration = EffectValue(4);
    Equip(prototype);
    hero->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));  // a second waiting routine replaces the first
    engine.StepFrames(3);
    EXPECT_EQ(hero->GetEffect<ImmunityEffect>(), nullptr);
    std::vector<AbilityEffect*> added;
    // Counting the additions shows what GetEffect cannot: two routines left waiting would both add
    // the effect once combat starts, and the lookup would still find one.
    auto sub = hero->AbilityEffectAddedEvent.Subscribe([&](AbilityEffect* effect) { added.push_back(effect); });
    driver.Levels().CombatStarted = true;
    engine.StepFrames(3);
    ASSERT_NE(hero->GetEffect<ImmunityEffect>(), nullptr);
    EXPECT_EQ(added.size(), 1u);
}

TEST_F(ItemEffectTest, TriggersGiveTheOwnerTheirStatusEffect)
{
    AbilityEffectTypes::Register<MovementSpeedEffect>();
    AbilityEffectTypes::Register<AttackSpeedEffect>();
    MovementSpeedOnKillItemEffect speed;
    speed.MovementSpeedDuration = EffectValue(3);
    FireRateOnReloadItemEffect rate;
    rate.Duration = EffectValue(4);
    rate.IncreaseFireRate = EffectValue(99);  // text only
    // Trigger and lookup are stored as functions because the effect does not exist until the
    // trigger has run; the lookup is made once before it and again after it.
    struct Case {
        const ItemEffectAction* prototype;
        std::function<void()> trigger;
        std::function<AbilityEffect*()> effect;
        float duration;
    };
    const Case cases[] = {
        {&speed, [&] { Kill(); }, [&] { return hero->GetEffect<MovementSpeedEffect>(); }, 3},
        {&rate, [&] { hero->UnitWeapon().Reload(true); }, [&] { return hero->GetEffect<AttackSpeedEffect>(); }, 4},
    };
    for (const Case& c : cases) {
        c.prototype->ActivateItemEffect(*hero, nullptr);
        hero->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        // The respawn alone must not give the effect, so what is found after the trigger comes
        // from the trigger.
        EXPECT_EQ(c.effect(), nullptr);
        c.trigger();
        ASSERT_NE(c.effect(), nullptr);
        EXPECT_FLOAT_EQ(c.effect()->Duration, c.duration);
        EXPECT_EQ(c.effect()->Caster.get(), hero);
    }
}

TEST_F(ItemEffectTest, KillRecordsWithoutATargetGiveNothing)
{
    RestoreEnergyOnKillItemEffect prototype;
    prototype.EnergyRestoreFactor = EffectValue(5);
    Equip(prototype);
    hero->Energy()->SetValue(10);
    // An empty record has no target. The handler has to notice that before paying, so the energy
    // stays at 10 instead of rising to 15.
    hero->UnitWeapon().KillUnitEvent.Invoke(HitInfo{});
    EXPECT_FLOAT_EQ(hero->Energy()->Value(), 10);
}

TEST_F(ItemEffectTest, FinishedSkillsRestoreShieldButTheWeaponAttackDoesNot)
{
    CastSkillRestoreShieldItemEffect prototype;
    prototype.ShieldGainFactor = EffectValue(0.25f);
    Equip(prototype);
    auto* skill = hero->gameObject()->AddComponent<FakeAbility>();
    auto* attack = hero->gameObject()->AddComponent<FakeAbility>();
    // A finished weapon attack raises the same event as a finished skill. Only this flag tells
    // them apart, and without the check each attack would restore shield.
    attack->SetIsDefaultWeaponAbility(true);
    hero->Shield()->SetValue(0);
    hero->FinishCastAbilityEvent.Invoke(attack);
    EXPECT_FLOAT_EQ(hero->Shield()->Value(), 0);
    hero->FinishCastAbilityEvent.Invoke(skill);
    EXPECT_FLOAT_EQ(hero->Shield()->Value(), 5);  // 0.25 × 20
}

TEST_F(ItemEffectTest, EnergyOnDamageTakenSkipsTicksAndWaitsItsCooldown)
{
    AbilityEffectTypes::Register<BleedEffect>();
    ReceiveEnergyOnReceiveDamageItemEffect prototype;
    prototype.Energy = EffectValue(3);
    prototype.Cooldown = EffectValue(2);
    Equip(prototype);
    hero->Energy()->SetValue(0);
    BleedEffect* bleed = hero->AddEffect<BleedEffect>(enemy, 5);
    ASSERT_NE(bleed, nullptr);
    HitInfo tick;
    tick.AmountDamage = 1;
    tick.Attacker = engine::Ref<Unit>(enemy);
    tick.Target = engine::Ref<Unit>(hero);
    // Naming the bleed effect as the source is what marks this damage as a tick rather than a
    // direct hit.
    tick.InfoObject = HitInfoObject(static_cast<engine::Object*>(bleed));
    hero->Damage(tick);
    EXPECT_FLOAT_EQ(hero->Energy()->Value(), 0);
    // It pays right after the tick, which shows that the skipped tick did not start the cooldown
    // either.
    Hit(0);  // a hit of no damage counts
    EXPECT_FLOAT_EQ(hero->Energy()->Value(), 3);
    // No time has passed since the last payment, so the 2-second cooldown blocks this one.
    Hit(5);
    EXPECT_FLOAT_EQ(hero->Energy()->Value(), 3);
    // Exactly 2 seconds are enough, so the cooldown's end counts as ready: 3 + 3 = 6.
    engine.Step(2.0);
    Hit(5);
    EXPECT_FLOAT_EQ(hero->Energy()->Value(), 6);
}

TEST_F(ItemEffectTest, HeadshotOnlyReportsItsActivation)
{
    Equip(HeadshotItemEffect{});
    // The only thing seen from this effect is one error line, logged when the respawn inside Equip
    // activates it. It is expected, so it is cleared from the fixture's log afterwards.
    EXPECT_EQ(log.Count(engine::LogType::Error, "ACTIVATE: HeadshotItemEffect"), 1);
    log.Clear();
}
}  // namespace
}  // namespace Valdrenn::testing
