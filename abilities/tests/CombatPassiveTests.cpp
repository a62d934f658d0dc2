// The code-driven passives: which hits their handlers take, the effects
// they put on, and the routines that wait for combat.
#include "abilities/talents/CombatPassives.h"
#include "battle/LevelManager.h"
#include "combat/effects/StatEffects.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/projectiles/HeroProjectile.h"
#include "combat/projectiles/ProjectileData.h"
#include "combat/testing/UnitFixture.h"
#include "framework/SeedRandom.h"

#include <gtest/gtest.h>


namespace Valdrenn {
namespace {

// Wraps a plain number as a flat talent value with its other numbers at zero, so that the expected
// results follow directly from it: Fixed(0.02f) makes three stacks 0.06.
TalentValueData Fixed(float value) { return TalentValueData{value, 0, 0, BoostType::Flat, ""}; }

// Sets up an owner on the player team, a target on the enemy team and two abilities on the owner.
// The tests switch a passive on with Activated, build a hit whose source object names an ability
// or an effect, and read the outcome from the target's health or from the effects on either unit.
class CombatPassiveTest : public testing::UnitTest {
protected:
    CombatPassiveTest()
    {
        owner = Spawned(teams->PlayerTeam());
        target = Spawned(teams->EnemyTeam());
        basicAttack = owner->gameObject()->AddComponent<testing::FakeAbility>();
        // Both abilities are of the same type, so this flag is what separates a weapon hit from a
        // skill hit.
        basicAttack->SetIsDefaultWeaponAbility(true);
        skill = owner->gameObject()->AddComponent<testing::FakeAbility>();
    }
    // A clone of `prototype` switched on for the owner.
    template <class T>
    std::shared_ptr<T> Activated(const T& prototype)
    {
        auto clone = std::dynamic_pointer_cast<T>(prototype.Clone(engine::Ref<Unit>(owner), owner->CharacterData,
                                                                  std::nullopt));
        EXPECT_NE(clone, nullptr);
        // EXPECT_NE records a failure but lets the function go on, so this check keeps a failed
        // clone from being dereferenced. The caller then gets null.
        if (clone) clone->InternalActivate(*owner);
        return clone;
    }
    HitInfo Hit(float damage, engine::Object* source)
    {
        HitInfo hit;
        hit.AmountDamage = damage;
        hit.Attacker = engine::Ref<Unit>(owner);
        hit.Target = engine::Ref<Unit>(target);
        // The source is a plain engine object because it may be an ability or, as in the burn
        // case, an effect.
        hit.InfoObject = HitInfoObject(source);
        return hit;
    }
    // The damage that reached the target's health from a hit of `damage`.
    float Dealt(HitInfo hit)
    {
        // An empty shield and full health before the hit make the measurements independent of each
        // other. The whole loss then shows in health, so a hit of 10 raised by half reads 15.
        target->Shield()->SetValue(0);
        const float full = target->Health()->MaxValue();
        target->Health()->SetValue(full);
        target->Damage(hit);
        return full - target->Health()->Value();
    }
    // A projectile hit fired by `from`.
    HitInfo ProjectileHit(UnitAbility* from)
    {
        auto* projectile = engine::GameObject::Create("Projectile")->AddComponent<HeroProjectile>();
        projectile->ProjectileData = std::make_shared<ProjectileData>();
        // The projectile's data names the same ability as the hit's source object, so the two
        // agree about where the hit came from.
        projectile->ProjectileData->FromAbility = engine::Ref<UnitAbility>(from);
        projectile->Owner = engine::Ref<Unit>(owner);
        HitInfo hit = Hit(10, from);
        hit.Projectile = engine::Ref<HeroProjectile>(projectile);
        return hit;
    }

    testing::TestUnit* owner = nullptr;
    testing::TestUnit* target = nullptr;
    testing::FakeAbility* basicAttack = nullptr;
    testing::FakeAbility* skill = nullptr;
};

// Runs three passives through five kinds of hit, 15 passes on the same two units, which is why
// each pass has to clear what the one before left.
TEST_F(CombatPassiveTest, SlowAndPoisonTakeOnlyWeaponHits)
{
    AimForTheKneesPassiveTalentAction knees;
    knees.Duration = Fixed(2);
    PenguinSlowOnHitPassiveTalentAction penguin;
    penguin.Duration = Fixed(2);
    PoisonedBulletPassiveTalentAction poison;
    poison.Duration = Fixed(3);
    struct Case {
        const char* name;
        // A function and not a finished record, so that each pass gets a fresh hit and, in the
        // projectile cases, a new projectile.
        std::function<HitInfo()> hit;
        bool blinded;
        bool lands;
    };
    // Serves as the source object of the "from an effect" case. The loop removes slow, poison and
    // blind but leaves this effect alone, because the case still points at it.
    auto* burn = target->AddEffect<BleedEffect>(owner, 100);
    const Case cases[] = {
        {"basic attack", [&] { return Hit(10, basicAttack); }, false, true},
        {"weapon projectile", [&] { return ProjectileHit(basicAttack); }, false, true},
        {"skill projectile", [&] { return ProjectileHit(skill); }, false, false},
        {"from an effect", [&] { return Hit(10, burn); }, false, false},
        {"blinded owner", [&] { return Hit(10, basicAttack); }, true, false},
    };
    for (const auto* prototype : std::initializer_list<const PassiveTalentAction*>{&knees, &penguin, &poison}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(prototype->TypeName()) + ": " + c.name);
            // Without this cleaning a slow from one pass would make the next look as if it had
            // landed, and a blind left on the owner would spoil the passes that follow it.
            owner->Passives.clear();
            target->RemoveEffect(MovementSlowEffect::TypeName);
            target->RemoveEffect(PoisonEffect::TypeName);
            owner->RemoveEffect(BlindEffect::TypeName);
            if (c.blinded) owner->AddEffect<BlindEffect>(owner, 100);
            auto clone = std::dynamic_pointer_cast<PassiveTalentAction>(
                prototype->Clone(engine::Ref<Unit>(owner), owner->CharacterData, std::nullopt));
            clone->InternalActivate(*owner);
            Dealt(c.hit());
            // The knees and the penguin both show as a movement slow, while poison has an effect
            // of its own, so the prototype's address picks which one to look for.
            const bool landed = prototype == &poison ? target->HasEffect<PoisonEffect>()
                                                     : target->HasEffect<MovementSlowEffect>();
            EXPECT_EQ(landed, c.lands);
            clone.reset();  // its listener goes with it
        }
    }
}

TEST_F(CombatPassiveTest, PoisonSparesTheOwnersTeam)
{
    PoisonedBulletPassiveTalentAction poison;
    poison.Duration = Fixed(3);
    auto clone = Activated(poison);
    // The team changes after activation, so the handler has to look at it when the hit arrives.
    // The hit itself is a basic attack that would otherwise poison.
    target->SetTeam(teams->PlayerTeam());
    Dealt(Hit(10, basicAttack));
    EXPECT_FALSE(target->HasEffect<PoisonEffect>());
}

TEST_F(CombatPassiveTest, BloodThirstBleedsOnCriticalBasicAttacksOnly)
{
    BloodThirstPassiveTalentAction thirst;
    thirst.Duration = Fixed(4);
    auto clone = Activated(thirst);
    // Each of the first two hits meets one condition: this one is a basic attack without a crit,
    // the next a crit from a skill. They come before the bleeding hit because a bleed already on
    // the target would hide a wrong result.
    HitInfo plain = Hit(10, basicAttack);
    Dealt(plain);
    EXPECT_FALSE(target->HasEffect<BleedEffect>());
    HitInfo skillCrit = ProjectileHit(skill);
    skillCrit.CriticalHit = true;
    Dealt(skillCrit);
    EXPECT_FALSE(target->HasEffect<BleedEffect>());
    HitInfo crit = Hit(10, basicAttack);
    crit.CriticalHit = true;
    Dealt(crit);
    EXPECT_TRUE(target->HasEffect<BleedEffect>());
}

TEST_F(CombatPassiveTest, CritStackingGrowsWithAbilityHitsAndResetsAfterACrit)
{
    CritStackingPassiveTalentAction stacking;
    stacking.CritIncrease = Fixed(0.02f);
    auto clone = Activated(stacking);
    // Three hits that are not critical add 0.02 each, giving 0.06. The critical hit that follows
    // sets the bonus back to 0 instead of adding a fourth step.
    for (int i = 0; i < 3; ++i) Dealt(Hit(1, skill));
    EXPECT_FLOAT_EQ(clone->CritBonus(), 0.06f);
    HitInfo crit = Hit(1, skill);
    crit.CriticalHit = true;
    Dealt(crit);
    EXPECT_FLOAT_EQ(clone->CritBonus(), 0);
}

TEST_F(CombatPassiveTest, FreeCastFollowsSkillCastsButNeverTheBasicAttack)
{
    FreeCastPassiveTalentAction freeCast;
    // A chance of 1 takes luck out of the test: when the basic attack gives no effect, the cause
    // is the kind of ability and not a failed roll.
    freeCast.Chance = Fixed(1);
    freeCast.Duration = Fixed(5);
    auto clone = Activated(freeCast);
    owner->FinishCastAbilityEvent.Invoke(basicAttack);
    EXPECT_FALSE(owner->HasEffect<FreeCastEffect>());
    owner->FinishCastAbilityEvent.Invoke(skill);
    ASSERT_TRUE(owner->HasEffect<FreeCastEffect>());
    EXPECT_FLOAT_EQ(owner->GetEffect<FreeCastEffect>()->Duration, 5);
}

TEST_F(CombatPassiveTest, IntimidatingNeedsThreeEnemiesInRange)
{
    IntimidatingPassiveTalentAction intimidating;
    intimidating.DamageIncrease = Fixed(0.5f);
    intimidating.Range = Fixed(10);
    auto clone = Activated(intimidating);
    // The fixture's target is the first enemy and this one the second, so the bonus stays off. The
    // next spawn makes three, and 10 becomes 10 * 1.5 = 15.
    Spawned(teams->EnemyTeam());
    EXPECT_FLOAT_EQ(Dealt(Hit(10, basicAttack)), 10);  // two enemies
    Spawned(teams->EnemyTeam());
    EXPECT_FLOAT_EQ(Dealt(Hit(10, basicAttack)), 15);
}

TEST_F(CombatPassiveTest, MoreEnergyMoreDamageScalesWithTheEnergyShare)
{
    MoreEnergyMoreDamagePassiveTalentAction energy;
    energy.DamageIncrease = Fixed(0.5f);
    auto clone = Activated(energy);
    struct Case {
        float energyShare, dealt;
    };
    // The bonus is the talent's 0.5 times the share of energy left: at half energy 10 * (1 + 0.5 *
    // 0.5) = 12.5, and at zero energy the hit stays at 10.
    for (const Case c : {Case{1.0f, 15}, Case{0.5f, 12.5f}, Case{0.0f, 10}}) {
        owner->Energy()->SetValue(owner->Energy()->MaxValue() * c.energyShare);
        EXPECT_FLOAT_EQ(Dealt(Hit(10, basicAttack)), c.dealt) << c.energyShare;
    }
}

TEST_F(CombatPassiveTest, ExtraDamageOnUnitIgnoresKindsThatNoLongerExist)
{
    ExtraDamageOnUnitPassiveTalentAction extra;
    // The second id matches no unit kind. It must neither stop the bonus for the zombie, where 10
    // * (1 + 1) = 20, nor leave a blank name or a stray separator in the description.
    extra.Units = {VelkoUnitId(testing::kZombieGuid), VelkoUnitId("gone")};
    extra.ExtraDamage = Fixed(1);
    auto clone = Activated(extra);
    EXPECT_FLOAT_EQ(Dealt(Hit(10, basicAttack)), 20);
    EXPECT_EQ(clone->GetRuntimeDescription("Hits {Units} harder", 0), "Hits Zombie harder");
}

TEST_F(CombatPassiveTest, MarksmanAndAccurateChangeTheWeaponOncePerActivation)
{
    MarksmanPassiveTalentAction marksman;
    marksman.Range = Fixed(0.25f);
    AccuratePassiveTalentAction accurate;
    accurate.Speed = Fixed(3);
    auto a = Activated(marksman);
    auto b = Activated(accurate);
    // The exact value shows that one activation applies the bonus once; added twice, it would read
    // 0.5.
    EXPECT_FLOAT_EQ(owner->UnitWeapon().RangeBonus, 0.25f);
    EXPECT_FLOAT_EQ(owner->UnitWeapon().ProjectileSpeedBonus, 3);
}

TEST_F(CombatPassiveTest, ToughActivatedTwiceBeforeCombatAddsOneEffectWhenCombatBegins)
{
    driver.Levels().CombatStarted = false;
    ToughPassiveTalentAction tough;
    tough.Range = Fixed(6);
    tough.DamageReduction = Fixed(0.2f);
    auto clone = Activated(tough);
    // Activated has already switched the talent on, so this second start comes while the first is
    // still waiting for combat. Together they must end in a single effect.
    clone->Activate(*owner);
    // Frames are stepped before the check so that the waiting routine has had its chance to run;
    // the missing effect is then due to the combat flag.
    engine.StepFrames(3);
    EXPECT_FALSE(owner->HasEffect<ToughEffect>());
    driver.Levels().CombatStarted = true;
    engine.StepFrames(2);
    ASSERT_EQ(owner->GetEffects<ToughEffect>().size(), 1u);
    const ToughEffect* effect = owner->GetEffect<ToughEffect>();
    EXPECT_FLOAT_EQ(effect->Range, 6);
    EXPECT_FLOAT_EQ(effect->DamageReduction, 0.2f);
}

TEST_F(CombatPassiveTest, CheatDeathWaitsForCombatAndThornsTakeTheirNumbersAtOnce)
{
    driver.Levels().CombatStarted = false;
    CheatDeathPassiveTalentAction cheat;
    cheat.HealPercentage = Fixed(0.3f);
    auto clone = Activated(cheat);
    engine.StepFrames(2);
    EXPECT_FALSE(owner->HasEffect<CheatDeathEffect>());
    driver.Levels().CombatStarted = true;
    // Raising the flag is not enough by itself: the waiting routine notices it when frames are
    // stepped.
    engine.StepFrames(2);
    const CheatDeathEffect* effect = owner->GetEffect<CheatDeathEffect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->HealPercentage, 0.3f);

    ThornsPassiveTalentAction thorns;
    thorns.Range = Fixed(4);
    thorns.Damage = Fixed(12);
    auto spikes = Activated(thorns);
    // No frame passes between the activation and this lookup, so thorns must add their effect and
    // fill in its numbers within the activation call, without a routine.
    const ThornsEffect* thornsEffect = owner->GetEffect<ThornsEffect>();
    ASSERT_NE(thornsEffect, nullptr);
    EXPECT_FLOAT_EQ(thornsEffect->Damage, 12);
    EXPECT_FLOAT_EQ(thornsEffect->Range, 4);
    EXPECT_TRUE(AbilityEffect::IsPermanent(thornsEffect->Duration));
}

TEST_F(CombatPassiveTest, BlindOnHitPutsItsEffectOnTheOwnerWithTheTalentsNumbers)
{
    BlindOnHitPassiveTalentAction blind;
    blind.BlindChance = Fixed(0.25f);
    blind.BlindDuration = Fixed(1.5f);
    auto clone = Activated(blind);
    const BlindOnHitEffect* effect = owner->GetEffect<BlindOnHitEffect>();
    ASSERT_NE(effect, nullptr);
    // The talent's one BlindDuration ends up in two places, the lifetime of the effect on the
    // owner and the blind it gives, so changing it moves both.
    EXPECT_FLOAT_EQ(effect->Duration, 1.5f);
    EXPECT_FLOAT_EQ(effect->BlindChance, 0.25f);
    EXPECT_FLOAT_EQ(effect->BlindDuration, 1.5f);
}

TEST_F(CombatPassiveTest, ADestroyedPassiveLeavesNoListenerBehind)
{
    CritStackingPassiveTalentAction stacking;
    stacking.CritIncrease = Fixed(0.02f);
    auto clone = Activated(stacking);
    // The owner's list and the local pointer are both let go, so that neither can keep the talent
    // alive when the hit below raises its events.
    owner->Passives.clear();
    clone.reset();
    EXPECT_FLOAT_EQ(Dealt(Hit(10, skill)), 10);  // no call into a destroyed talent
}

TEST_F(CombatPassiveTest, DescriptionsFillTheirPlaceholders)
{
    WarCryStunEffectTalentAction warCry;
    warCry.Range = Fixed(7);
    warCry.StunDuration = Fixed(2);
    // Descriptions can be read from a prototype that has no owner and was never activated. The
    // placeholder for the Range field is {StunRange}.
    EXPECT_EQ(warCry.GetRuntimeDescription("{StunRange} {StunDuration}", 0),
              "<color=#2ae320ff>7</color> <color=#2ae320ff>2</color>");
}

}  // namespace
}  // namespace Valdrenn
