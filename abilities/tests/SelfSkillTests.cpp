// The self-buff and self-heal skills: what each does to its caster, with
// and without its runes, and self-heals that leave the healer's weapon
// hooks alone.
#include "abilities/skills/SelfSkills.h"
#include "abilities/tests/SkillUnitsFixture.h"
#include "combat/effects/AreaEffect.h"
#include "combat/effects/StatEffects.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/weapons/UnitWeapon.h"
#include "platform/engine/Transform.h"

namespace Valdrenn::testing {
namespace {

// The using declaration makes CastAbility public, so a test can run the cast routine directly
// instead of going through the unit. The three classes below do the same for their skills.
class TestBandage : public BandageAbility {
public:
    using BandageAbility::CastAbility;
};
class TestHiddenReserve : public HiddenReserveAbility {
public:
    using HiddenReserveAbility::CastAbility;
};
class TestTakecover : public TakecoverAbility {
public:
    using TakecoverAbility::CastAbility;
};
class TestHaste : public HasteAbility {
public:
    using HasteAbility::CastAbility;
};

// Counts the weapon hooks a unit's weapon runs.
struct HookCounter {
    int pre = 0;
    int post = 0;
    // Kept beside the counters so that the handlers and the numbers they write belong to one
    // object.
    std::vector<engine::EventSubscription> subscriptions;
    // Both handlers capture this, so a counter has to stay where it was built: a copied or moved
    // one would leave them writing to the old object.
    explicit HookCounter(Unit& unit)
    {
        subscriptions.push_back(unit.UnitWeapon().PreImpactEvent.Subscribe([this](HitInfo&) { ++pre; }));
        subscriptions.push_back(unit.UnitWeapon().PostImpactEvent.Subscribe([this](HitInfo) { ++post; }));
    }
};

using SelfSkillTest = SkillUnitsTest;

// Runs one cast per rune and checks what is left on the healer: without a rune healing over time
// follows, the no-cast-time rune drops it, and the armour rune keeps it and adds a buff. A second
// cast at full health then checks the upper limit.
TEST_F(SelfSkillTest, BandageHealsAtOnceThenOverTimeAndTheRunesChangeWhatFollows)
{
    struct Case {
        std::shared_ptr<RuneAbilityTalentAction> rune;
        bool overTime;
        bool armorBuff;
        const char* what;
    };
    auto armor = std::make_shared<BandageArmorBuffRune>();
    armor->Duration.StartValue = 4;
    for (const Case& c : {Case{nullptr, true, false, "no rune"}, Case{std::make_shared<BandageNoCastTimeRune>(), false, false, "no cast time"},
                          Case{armor, true, true, "armour buff"}}) {
        // A new healer for each case, so effects and health from the case before can't satisfy or
        // spoil the checks.
        TestUnit* healer = At(glm::vec3(0.0f), teams->PlayerTeam());
        auto talent = std::make_shared<BandageTalentAction>();
        // A share of maximum health, not an amount: 0.3 of 100 is 30, which takes the healer from
        // 40 to 70.
        talent->SpellValue.StartValue = 0.3f;
        talent->SpellDuration.StartValue = 5;
        auto* bandage = Give<TestBandage>(*healer, talent, c.rune);
        healer->Health()->SetValue(40);
        EXPECT_TRUE(bandage->CanCastAuto()) << c.what << ": below half health";
        // Subscribed before the cast, or the hooks of the instant heal would go uncounted.
        HookCounter hooks(*healer);
        Run(bandage->CastAbility());
        // At least 70 and not exactly 70, because healing over time may add to it while the cast
        // is being run.
        EXPECT_GE(healer->Health()->Value(), 70.0f) << c.what << ": 30 % of the maximum at once";
        EXPECT_EQ(healer->HasEffect<HealingOverTimeEffect>(), c.overTime) << c.what;
        EXPECT_EQ(healer->HasEffect<ArmorBuffEffect>(), c.armorBuff) << c.what;
        EXPECT_EQ(hooks.pre + hooks.post, 0) << c.what << ": a self-heal runs no weapon hooks";

        // At full health the automatic check refuses, yet the routine can still be run directly.
        // That second run shows that the heal itself stops at 100 instead of reaching 130.
        healer->Health()->SetValue(100);
        EXPECT_FALSE(bandage->CanCastAuto()) << c.what << ": not at full health";
        Run(bandage->CastAbility());
        EXPECT_FLOAT_EQ(healer->Health()->Value(), 100.0f) << "clamped by the maximum";
    }
}

// Goes through GiveAbility, the way a talent puts its skill on a unit, and checks that the
// talent's numbers arrive on the ability component.
TEST_F(SelfSkillTest, BandageTalentGrantsItsNumbersAndDescribesTheHealing)
{
    TestUnit* unit = At(glm::vec3(0.0f), teams->PlayerTeam());
    auto talent = std::make_shared<BandageTalentAction>();
    talent->Healing.StartValue = 25;
    talent->Ticks.StartValue = 4;
    talent->SpellValue.StartValue = 0.3f;
    talent->SetTalentSpent(1);
    talent->GiveAbility(*unit, 1);
    // Looked up on the unit's game object because the skill is created inside GiveAbility, so the
    // test has no pointer to it yet.
    auto* bandage = unit->gameObject()->GetComponent<BandageAbility>();
    ASSERT_NE(bandage, nullptr);
    EXPECT_FLOAT_EQ(bandage->Healing, 25);
    EXPECT_EQ(bandage->Ticks, 4);
    const std::string text = talent->HandleRuntimeDescription("Heals {Healing} now", 0);
    // The two searches belong together: the number must be in the text and the raw placeholder
    // must be gone. Comparing pieces keeps the test independent of the surrounding markup.
    EXPECT_NE(text.find("25"), std::string::npos) << text;
    EXPECT_EQ(text.find("{Healing}"), std::string::npos) << text;
}

// The counterpart of the bandage's hook check. When attacker and target differ, the medic's weapon
// runs each hook once and the patient's runs none, and the heal still lands: 50 + 10 = 60.
TEST_F(SelfSkillTest, HealsFromAnotherSourceStillRunTheSourcesWeaponHooks)
{
    TestUnit* medic = At(glm::vec3(1, 0, 0), teams->PlayerTeam());
    TestUnit* patient = At(glm::vec3(0.0f), teams->PlayerTeam());
    patient->Health()->SetValue(50);
    HookCounter medicHooks(*medic);
    HookCounter patientHooks(*patient);
    HitInfo hit;
    hit.AmountHeal = 10;
    // The attacker decides whose weapon hooks run, so the medic is named here although the call is
    // made on the patient.
    hit.Attacker = engine::Ref<Unit>(medic);
    hit.Target = engine::Ref<Unit>(patient);
    patient->Heal(hit);
    EXPECT_EQ(medicHooks.pre, 1);
    EXPECT_EQ(medicHooks.post, 1);
    EXPECT_EQ(patientHooks.pre + patientHooks.post, 0);
    EXPECT_FLOAT_EQ(patient->Health()->Value(), 60.0f);
}

TEST_F(SelfSkillTest, BannerGivesImmunityAtTheFireEventAndItsRuneRestoresEnergy)
{
    TestUnit* bearer = At(glm::vec3(0.0f), teams->PlayerTeam());
    auto talent = std::make_shared<BannerOfHonorTalentAction>();
    talent->SpellDuration.StartValue = 6;
    auto energy = std::make_shared<BannerOfHonorRestoreEnergyRune>();
    energy->Amount.StartValue = 15;
    auto* banner = Give<BannerOfHonorAbility>(*bearer, talent, energy);
    bearer->Energy()->SetValue(10);
    // Fires the event directly, without a cast, so the immunity and the energy are shown to come
    // from the event itself.
    banner->EventFireProjectile();
    auto* immunity = bearer->GetEffect<ImmunityEffect>();
    ASSERT_NE(immunity, nullptr);
    EXPECT_EQ(immunity->Caster.get(), bearer);
    // The rune's amount is added to the energy left: 10 + 15 = 25.
    EXPECT_FLOAT_EQ(bearer->Energy()->Value(), 25.0f);
    // AddEffect reports a refused effect by returning null, so callers have to check the result
    // before using it.
    EXPECT_EQ(bearer->AddEffect<SilenceEffect>(nullptr, 3), nullptr) << "the immunity refuses a harmful effect";
}

// The shield gained is a share of the maximum, 0.4 of 100. The first cast goes from 30 to 70, and
// the second would reach 110 but stops at 100.
TEST_F(SelfSkillTest, HiddenReserveAddsToTheShieldAndWaitsForItToBreakBeforeCastingAlone)
{
    TestUnit* unit = At(glm::vec3(0.0f), teams->PlayerTeam());
    unit->statsToInstall.MaxShield = 100;
    // Puts the installed maximum into the unit's stats. It has to come before the shield is set
    // and cast on, since both the share and the limit are measured against it.
    unit->UpdateUnitStats(true);
    auto talent = std::make_shared<HiddenReserveTalentAction>();
    talent->SpellValue.StartValue = 0.4f;
    auto speed = std::make_shared<HiddenReserveMovementSpeedRune>();
    speed->Duration.StartValue = 2;
    auto* reserve = Give<TestHiddenReserve>(*unit, talent, speed);
    unit->Shield()->SetValue(30);
    EXPECT_FALSE(reserve->CanCastAuto()) << "shield left";
    Run(reserve->CastAbility());
    EXPECT_FLOAT_EQ(unit->Shield()->Value(), 70.0f) << "added to what is left";
    EXPECT_TRUE(unit->HasEffect<MovementSpeedEffect>());
    Run(reserve->CastAbility());
    EXPECT_FLOAT_EQ(unit->Shield()->Value(), 100.0f) << "clamped by the maximum";
    // A broken shield alone is enough for a unit that does not cast automatically; one that does
    // also needs a target, which it lacks at this point.
    unit->Shield()->SetValue(0);
    EXPECT_EQ(reserve->CanCastAuto(), !unit->AutoCast()) << "an automatic caster needs a valid target";
    // With a living enemy as the behaviour's target both conditions are met, so the answer is now
    // true whatever AutoCast says.
    unit->gameObject()->AddComponent<FakeBehavior>()->SetTarget(At(glm::vec3(0, 0, 4), teams->EnemyTeam()));
    EXPECT_TRUE(reserve->CanCastAuto());
}

TEST_F(SelfSkillTest, TakeCoverReducesDamageHandsTheEnergyRuneOnAndCastsOnlyWithEnemiesLeft)
{
    TestUnit* unit = At(glm::vec3(0.0f), teams->PlayerTeam());
    // Must exist before the first CanCastAuto, which needs a living enemy; it is also the one
    // whose health is taken away at the end.
    TestUnit* enemy = At(glm::vec3(0, 0, 6), teams->EnemyTeam());
    auto talent = std::make_shared<TakeCoverTalentAction>();
    talent->SpellDuration.StartValue = 4;
    auto rune = std::make_shared<TakeCoverEnergyOnDamageTakenRune>();
    auto* cover = Give<TestTakecover>(*unit, talent, rune);
    unit->Health()->SetValue(30);
    EXPECT_TRUE(cover->CanCastAuto());
    Run(cover->CastAbility());
    auto* reduction = unit->GetEffect<DamageReductionEffect>();
    ASSERT_NE(reduction, nullptr);
    // Compares the pointers, so the effect has to hold the very rune the skill was given and not
    // an equal one.
    EXPECT_EQ(reduction->EnergyOnDamageRune, rune);
    enemy->Health()->SetValue(0);
    EXPECT_FALSE(cover->CanCastAuto()) << "no living enemy";
}

// The damage rune makes the cast leave an area effect on the caster. Its record takes the damage,
// radius and tick count from the rune and the lifespan from the skill's duration.
TEST_F(SelfSkillTest, TakeCoverAuraDamagesAroundTheCasterAndMovesWithIt)
{
    TestUnit* unit = At(glm::vec3(0.0f), teams->PlayerTeam());
    auto talent = std::make_shared<TakeCoverTalentAction>();
    talent->SpellDuration.StartValue = 3;
    talent->AreaEffectAssetReference.AssetGUID = kZoneGuid;
    auto rune = std::make_shared<TakeCoverDamageAroundRune>();
    rune->Damage.StartValue = 2;
    rune->Radius.StartValue = 1.5f;
    rune->Ticks.StartValue = 6;
    auto* cover = Give<TestTakecover>(*unit, talent, rune);
    Run(cover->CastAbility(), 4);
    AreaEffect* aura = nullptr;
    for (auto* effect : engine::Object::FindObjectsOfType<AreaEffect>()) {
        // The record is tested first because an area effect may have none. Matching on FromAbility
        // then picks the one this cast made.
        if (effect->AreaEffectData && effect->AreaEffectData->FromAbility.get() == cover) aura = effect;
    }
    ASSERT_NE(aura, nullptr);
    const AreaEffectData& data = *aura->AreaEffectData;
    EXPECT_EQ(data.AreaEffectDamageType, AreaEffectDamageType::AbilityDamagePerSecond);
    EXPECT_FLOAT_EQ(data.DamageMultiplier, 2);
    EXPECT_FLOAT_EQ(data.AreaEffectLifeSpan, 3);
    EXPECT_FLOAT_EQ(data.Ticks, 6);
    EXPECT_FLOAT_EQ(data.ImpactRadius, 1.5f);
    // The first damage comes after one tick interval: 3 seconds over 6 ticks is 0.5.
    EXPECT_FLOAT_EQ(data.DamageStartDelay, 0.5f);
    // Being a child of the caster's transform is what makes the aura move along with it.
    EXPECT_EQ(aura->transform()->parent(), unit->transform());
}

TEST_F(SelfSkillTest, HasteSpeedsTheCasterUpOnlyOutOfCombat)
{
    TestUnit* unit = At(glm::vec3(0.0f), teams->PlayerTeam());
    auto talent = std::make_shared<HasteTalentAction>();
    talent->SpellDuration.StartValue = 5;
    auto* haste = Give<TestHaste>(*unit, talent);
    // The out-of-combat rule sits on the ability as a flag, so it is checked there; the cast below
    // is run directly on a unit that is in no fight.
    EXPECT_TRUE(haste->RequireOutOfCombat);
    Run(haste->CastAbility());
    auto* speed = unit->GetEffect<MovementSpeedEffect>();
    ASSERT_NE(speed, nullptr);
    // The small tolerance allows for a duration that is not exactly the talent's 5 seconds once
    // the cast has run.
    EXPECT_NEAR(speed->Duration, 5, 0.05f);
}

}  // namespace
}  // namespace Valdrenn::testing
