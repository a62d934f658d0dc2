// Unit effects in battle: chance rolls, hit effects, the unit filter, the
// health link and the effect descriptions.
#include "combat/units/AttributeValueFloat.h"
#include "combat/units/HitInfo.h"
#include "dimensions/DimensionParameterKinds.h"
#include "dimensions/DimensionStage.h"
#include "dimensions/effects/LoseEnergyDimensionUnitEffect.h"
#include "dimensions/effects/SlowDimensionUnitEffect.h"
#include "dimensions/effects/UnitHealthLinkDimensionUnitEffect.h"
#include "dimensions/tests/DimensionTestFixture.h"
#include "framework/IRandomizer.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Every draw gives the same number.
class FixedRandom : public VelkoCore::IRandomizer {
public:
    // The value is fixed for the object's lifetime, so a case that needs another draw builds
    // another source.
    explicit FixedRandom(double value) : value(value) {}
    int Next(int min, int) override { return min; }
    double NextDouble() override
    {
        // Counted so that a test can tell a roll that was made and lost from one that was skipped.
        ++draws;
        return value;
    }
    double value;
    int draws = 0;
};

class DimensionUnitEffectTest : public DimensionTest {
protected:
    // The source is static and shared by every effect, and the tests hand it the address of a
    // local variable. That variable is gone by the time this destructor runs, so the pointer has
    // to be cleared before another test can roll with it.
    ~DimensionUnitEffectTest() override { DimensionUnitEffect::SetRandomSource(nullptr); }

    // A stage with one effect modifier aimed at `target`, entered.
    DimensionStage& StageWith(std::shared_ptr<DimensionUnitEffect> effect, UnitType target = UnitType::AllUnits)
    {
        // Kept in the fixture so that a test can still change the modifier after the stage was
        // entered, as the energy test does with its RollValue.
        modifier = std::make_shared<DimensionEffectDimensionParameter>();
        modifier->Effect = std::move(effect);
        modifier->Target = target;
        auto set = std::make_shared<MapParameters>();
        set->MainParameter = modifier;
        // The list is replaced, not extended, so a test that calls this once per case leaves no
        // earlier modifier on the stage.
        stage.MapParameters = {set};
        stage.StageEnterApply();
        return stage;
    }

    // Gives a unit with exactly 1000 health, the number from which the link test computes its
    // losses.
    TestUnit* Fighter(const std::shared_ptr<Team>& team)
    {
        TestUnit* unit = Spawned(team);
        unit->statsToInstall.MaxHealth = 1000;
        unit->statsToInstall.Armor = 0;  // hits land unmitigated
        // The stats written above take effect through this call, so it follows them, and current
        // health is filled last, once the maximum is 1000.
        unit->UpdateUnitStats(true);
        unit->Health()->SetValue(1000);
        return unit;
    }

    // The attacker may be null: the energy test sends a hit that comes from nobody.
    static HitInfo Hit(Unit* attacker, Unit* target, float damage)
    {
        HitInfo hit;
        hit.AmountDamage = damage;
        hit.Attacker = engine::Ref<Unit>(attacker);
        hit.Target = engine::Ref<Unit>(target);
        return hit;
    }

    // With both ends equal the owner's roll cannot move the value: Fixed(3) is 3 at a roll of 0
    // and at a roll of 1.
    static DimensionParameterValueData Fixed(float v)
    {
        DimensionParameterValueData d;
        d.MinValue = v;
        d.MaxValue = v;
        return d;
    }

    DimensionStage stage;
    std::shared_ptr<DimensionEffectDimensionParameter> modifier;
};

// The effect sits on the attacker while the slow lands on the unit it hits, so each case inspects
// two units.
TEST_F(DimensionUnitEffectTest, HitEffectsFireByTheirChance)
{
    struct Case {
        float chance;
        double draw;
        float damage;
        bool slowed;
    };
    // The draw is held against the chance: at 0.3 a draw of 0.2 fires and 0.4 does not, while a
    // chance of 1 still fires at 0.99.
    const std::vector<Case> cases = {
        {1, 0.99, 10, true},
        {0, 0.5, 10, false},
        {0.3f, 0.2, 10, true},
        {0.3f, 0.4, 10, false},
        {1, 0.5, 0, false},  // no damage: nothing, though the roll is spent
    };
    for (const Case& c : cases) {
        FixedRandom random(c.draw);
        // Installed at the start of each case, because the source of the case before went out of
        // scope with its loop pass.
        DimensionUnitEffect::SetRandomSource(&random);
        auto slow = std::make_shared<SlowDimensionUnitEffect>();
        slow->EffectType = DimensionUnitEffectType::OnDamage;
        slow->Chance = Fixed(c.chance);
        slow->Duration = Fixed(3);
        // Aimed at players only, which is why the enemy target ends up without an effect although
        // the stage is applied to it as well.
        StageWith(slow, UnitType::Player);
        TestUnit* attacker = Fighter(teams->PlayerTeam());
        TestUnit* target = Fighter(teams->EnemyTeam());
        stage.ApplyParameterEffect(*attacker);
        stage.ApplyParameterEffect(*target);
        ASSERT_EQ(attacker->DimensionUnitEffects.size(), 1u);
        EXPECT_NE(attacker->DimensionUnitEffects[0], slow);  // the unit's own copy
        EXPECT_TRUE(target->DimensionUnitEffects.empty());
        // The event is raised directly instead of striking with the weapon, so the damage in the
        // hit is exactly the case's number.
        attacker->UnitWeapon().PostImpactEvent.Invoke(Hit(attacker, target, c.damage));
        EXPECT_EQ(target->GetEffectByType("MovementSlowEffect") != nullptr, c.slowed) << c.chance << " " << c.draw;
        // One draw is expected in every case, including those with zero chance or zero damage: the
        // roll comes before the outcome is known.
        EXPECT_EQ(random.draws, 1);
    }
}

TEST_F(DimensionUnitEffectTest, ValuesFollowTheOwnersRollAndSetupNeverDoublesHandlers)
{
    FixedRandom random(0);
    DimensionUnitEffect::SetRandomSource(&random);
    auto drain = std::make_shared<LoseEnergyDimensionUnitEffect>();
    drain->EffectType = DimensionUnitEffectType::OnPostTakeDamage;
    drain->Chance = Fixed(1);
    drain->EnergyLoss.MinValue = 10;
    drain->EnergyLoss.MaxValue = 30;
    drain->EnergyLoss.ValueType = ValueType::MinMax;
    StageWith(drain);
    // Set before the stage is applied to the unit, so the roll is in place when the unit gets its
    // effect.
    modifier->RollValue = 0.5f;
    TestUnit* unit = Fighter(teams->EnemyTeam());
    unit->UnitStats.MaxEnergy = 100;
    unit->Energy()->SetMaxValue(100);
    unit->Energy()->SetValue(100);
    stage.ApplyParameterEffect(*unit);
    // A second handler would drain 20 twice and leave 60.
    unit->DimensionUnitEffects[0]->Setup(*unit);  // once more: still one handler
    unit->PostReceiveDamageEvent.Invoke(Hit(nullptr, unit, 5));
    EXPECT_FLOAT_EQ(unit->Energy()->Value(), 80);
}

// The modifier is aimed at all units here, so the id list alone decides who receives the effect.
TEST_F(DimensionUnitEffectTest, EffectsListingUnitKindsReachOnlyThose)
{
    auto slow = std::make_shared<SlowDimensionUnitEffect>();
    slow->UnitIds = std::vector<VelkoUnitId>{VelkoUnitId("other")};
    StageWith(slow);
    TestUnit* unit = Fighter(teams->EnemyTeam());
    stage.ApplyParameterEffect(*unit);
    EXPECT_TRUE(unit->DimensionUnitEffects.empty());
    EXPECT_EQ(unit->DimensionParams.size(), 1u);  // the modifier itself still joins
    // The modifier holds this same effect object, so the added id counts at the next application
    // without entering the stage again.
    slow->UnitIds->push_back(VelkoUnitId(kZombieGuid));
    stage.ApplyParameterEffect(*unit);
    EXPECT_EQ(unit->DimensionUnitEffects.size(), 1u);
}

// Three living allies of one class split a hit of 90 into 30 each. The shares are hits themselves,
// so the mark on them is what keeps a share from being split once more; without it more than three
// hits would be seen.
TEST_F(DimensionUnitEffectTest, AHealthLinkSharesOneHitAmongSameClassAlliesOnce)
{
    FixedRandom random(0);
    DimensionUnitEffect::SetRandomSource(&random);
    auto link = std::make_shared<UnitHealthLinkDimensionUnitEffect>();
    link->EffectType = DimensionUnitEffectType::OnPreTakeDamage;
    link->Chance = Fixed(1);
    link->UnitId = VelkoUnitId(kZombieGuid);
    StageWith(link, UnitType::Enemy);
    TestUnit* target = Fighter(teams->EnemyTeam());
    TestUnit* left = Fighter(teams->EnemyTeam());
    TestUnit* right = Fighter(teams->EnemyTeam());
    TestUnit* hero = Fighter(teams->PlayerTeam());
    for (Unit* unit : {static_cast<Unit*>(target), static_cast<Unit*>(left), static_cast<Unit*>(right)})
        stage.ApplyParameterEffect(*unit);
    // The attacker's pre-impact hook sees every hit before the target's
    // mitigation: the hit itself, then one marked share per ally.
    struct Seen {
        Unit* target;
        float damage;
        bool marked;
    };
    std::vector<Seen> seen;
    const auto record = hero->UnitWeapon().PreImpactEvent.Subscribe([&](HitInfo& h) {
        seen.push_back({h.Target.get(), h.AmountDamage, h.InfoObject2 == HealthLinkEffectType()});
    });
    HitInfo hit = Hit(hero, target, 90);
    target->Damage(hit);
    // Fatal on failure, since the lines below index the three entries.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].target, target);
    EXPECT_FLOAT_EQ(seen[0].damage, 90);
    EXPECT_FALSE(seen[0].marked);
    // This pins the order of the shares too: the allies follow in the order they were spawned.
    EXPECT_EQ(seen[1].target, left);
    EXPECT_EQ(seen[2].target, right);
    for (const Seen& share : {seen[1], seen[2]}) {
        EXPECT_FLOAT_EQ(share.damage, 30);
        EXPECT_TRUE(share.marked);
    }
    // Each took the same part (after the same mitigation); the hero nothing.
    const float loss = 1000 - target->Health()->Value();
    // Compared with each other instead of with 30, because mitigation may change what a share
    // finally costs.
    EXPECT_GT(loss, 0);
    EXPECT_FLOAT_EQ(1000 - left->Health()->Value(), loss);
    EXPECT_FLOAT_EQ(1000 - right->Health()->Value(), loss);
    EXPECT_FLOAT_EQ(hero->Health()->Value(), 1000);

    // Alone, the target keeps the whole hit.
    left->Health()->SetValue(0);
    // With both allies at zero health nobody is left to share with, so only the original hit
    // passes the hook.
    right->Health()->SetValue(0);
    seen.clear();
    HitInfo alone = Hit(hero, target, 90);
    target->Damage(alone);
    ASSERT_EQ(seen.size(), 1u);
    // 1000 - loss is the target's health before this hit, so the left side is what the second hit
    // alone took. Unshared, it must exceed the earlier third.
    EXPECT_GT(1000 - loss - target->Health()->Value(), loss);
}

TEST_F(DimensionUnitEffectTest, EffectDescriptionsDropACertainChance)
{
    auto slow = std::make_shared<SlowDimensionUnitEffect>();
    // There is no space before {Chance} because the inserted text brings its own: a certain chance
    // inserts nothing and gives "Hits slow", a smaller one inserts " have a 30.0% chance to".
    slow->EffectDescription = "Hits{Chance} slow for {Duration} s";
    slow->Duration = Fixed(2);
    DimensionEffectDimensionParameter owner;
    owner.Effect = slow;
    slow->Chance = Fixed(1);
    EXPECT_EQ(owner.HandleRuntimeDescription("{Effect}."), "Hits slow for " + Green("2") + " s.");
    // Only the lower end changes and MaxValue stays 1. The text shows the lower end, 0.3 written
    // as 30.0.
    slow->Chance.MinValue = 0.3f;
    slow->Chance.Type = BoostType::PercentageTotal;
    EXPECT_EQ(owner.HandleRuntimeDescription("{Effect}."),
              "Hits have a " + Green("30.0") + "% chance to slow for " + Green("2") + " s.");
    DimensionEffectDimensionParameter empty;
    // Without an effect the placeholder stays in the text as it is.
    EXPECT_EQ(empty.HandleRuntimeDescription("{Effect}"), "{Effect}");
    owner.StageEnterApply();  // not owned by a shared pointer: no owner, no throw
    EXPECT_EQ(slow->Instance(), nullptr);
}

}  // namespace
}  // namespace Valdrenn::testing
