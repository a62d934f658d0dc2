// The behaviour core: target search, the design abilities granted at
// instantiation, the casting loop's order and gates, cooldown events, sight
// and facing tests, and the death clean-up.
#include "abilities/talents/AbilityTalentAction.h"
#include "app/ObjectPoolManager.h"
#include "battle/LevelManager.h"
#include "combat/behaviour/EnemyBehaviors.h"
#include "combat/testing/BehaviourFixture.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/physics/Physics.h"

namespace Valdrenn::testing {
namespace {

// A design-data skill talent granting the ability A; each unit gets its own copy.
template <class A>
class CoreTalent : public AbilityTalentAction<A> {
protected:
    // Copies the full CoreTalent with its settings, such as required level and cooldown, so a
    // unit's talent can change without touching the design data.
    std::shared_ptr<TalentAction> CopyForClone() const override { return std::make_shared<CoreTalent>(*this); }
};

// Registers a unit kind under its guid and then makes one melee enemy of that kind at the origin.
// Its attack distance of 5 sets the range that the hero positions in these tests are chosen
// around.
class CoreTest : public BehaviourTest {
protected:
    CoreTest()
    {
        UnitData kind;
        kind.AttackDistance = 5;
        AddKind("guid-core", kind);
        unit = Make<MeleeEnemyBehavior>("guid-core", teams->EnemyTeam(), {0, 0, 0});
        Place(unit, {0, 0, 0});
        behavior = unit->Behavior();
    }

    AnimatedUnit* unit = nullptr;
    UnitBehavior* behavior = nullptr;
};

TEST_F(CoreTest, TargetSearchEvery200MsWithAutoAndManualAim)
{
    FixedHero* near = Hero({2, 0, 0});
    FixedHero* far = Hero({4, 0, 0});
    Hero({9, 0, 0});  // out of range
    // The argument forces the search. With false, a call within 0.2 s of the last search is
    // skipped.
    behavior->FindClosestEnemyInRange(false);
    EXPECT_EQ(behavior->Target(), near) << "the nearest alive enemy in range";

    HitInfo kill;
    kill.AmountDamage = 1000;
    // Far more damage than the hero's health, so the current target is dead while the search is
    // still held back.
    near->Damage(kill);
    behavior->FindClosestEnemyInRange(false);
    EXPECT_EQ(behavior->Target(), near) << "a second search within 0.2 s does nothing";
    behavior->FindClosestEnemyInRange(true);
    EXPECT_EQ(behavior->Target(), far) << "unless forced";

    HitInfo kill2;
    kill2.AmountDamage = 1000;
    far->Damage(kill2);
    // Longer than the 0.2 s interval, so this unforced search really runs and the kept target is
    // not just a skipped call.
    engine.Step(0.25);
    behavior->FindClosestEnemyInRange(false);
    EXPECT_EQ(behavior->Target(), far) << "auto aim keeps a dead target when no one is left";
    // Automatic aim and automatic casting are both switched off here before the dead target is
    // expected to be dropped.
    behavior->EnableAutoAim = false;
    unit->SetAutoCast(false);
    engine.Step(0.25);
    behavior->FindClosestEnemyInRange(false);
    EXPECT_EQ(behavior->Target(), nullptr) << "manual aim drops it";
}

TEST_F(CoreTest, InstantiationGrantsTheDesignAbilitiesTheUnitsLevelReachesAndTheUnitCastsThem)
{
    UnitData kind;
    kind.AttackDistance = 5;
    auto gated = std::make_shared<CoreTalent<SpitSkill>>();
    gated->RequiredLevel = 4;
    auto open = std::make_shared<CoreTalent<MeleeAttack>>();
    open->Cooldown.StartValue = 2;
    // The null entry has to be skipped: the ability counts below are 2 and 1 without it.
    kind.Abilities = {nullptr, gated, open};
    AddKind("guid-levels", kind);
    FixedHero* hero = Hero({1, 0, 0});
    struct Case {
        std::int32_t level;
        bool gatedGiven;
    };
    // The levels lie just below the required 4, exactly on it and well above it.
    for (const Case& c : {Case{3, false}, Case{4, true}, Case{9, true}}) {
        SCOPED_TRACE(c.level);
        auto* made = Make<MeleeEnemyBehavior>("guid-levels", teams->EnemyTeam(), {0, 0, 0});
        Place(made, {0, 0, 0});
        // The level has to be set before OnInstantiated, because that call compares it with each
        // talent's required level.
        made->Level = c.level;
        made->Behavior()->OnInstantiated();
        auto* melee = made->GetComponent<MeleeAttack>();
        auto* spit = made->GetComponent<SpitSkill>();
        ASSERT_NE(melee, nullptr) << "an ungated ability is always granted";
        EXPECT_EQ(spit != nullptr, c.gatedGiven) << "granted from its required level on";
        EXPECT_EQ(made->Abilities.size(), c.gatedGiven ? 2u : 1u);
        ASSERT_NE(melee->TalentAction(), nullptr);
        EXPECT_NE(melee->TalentAction(), open) << "bound to the unit's own copy, not the design data's";
        EXPECT_EQ(melee->Owner(), made);

        // The behaviour's loop casts the granted ability through the unit.
        made->SetAutoCast(false);
        // The hero stands 1 away, within the attack distance of 5, so range does not hold the cast
        // back.
        made->Behavior()->SetTarget(hero);
        // With automatic casting off, the queued ability is the one cast, and casting it empties
        // the queue. In automatic mode it would stay queued.
        made->QueuedAbility = engine::Ref<UnitAbility>(melee);
        // The recorder outlives one case, so it is cleared for the counts to start from zero.
        casting.casts.clear();
        made->Behavior()->UpdateCastAbility();
        ASSERT_EQ(casting.casts.size(), 1u);
        EXPECT_EQ(casting.casts[0].ability, melee);
        EXPECT_EQ(casting.casts[0].unit, made);
        EXPECT_FALSE(made->QueuedAbility);
        EXPECT_FALSE(made->CurrentActiveAbility) << "a cast with no clip and no cast time ends at once";
        EXPECT_TRUE(melee->IsOnCooldown());
        EXPECT_FLOAT_EQ(melee->CanCastTime, engine::Time::time() + 2) << "the talent's cooldown";
        EXPECT_FALSE(melee->IsAvailable());
    }
}

TEST_F(CoreTest, CastingLoopOrderAndGates)
{
    FixedHero* hero = Hero({1, 0, 0});
    UnitAbility* attack = GiveAttack(unit);
    auto* spit = unit->gameObject()->AddComponent<SpitSkill>();
    // Added to the list by hand, since this skill was put on the object directly and not granted
    // through a talent.
    unit->Abilities.emplace_back(spit);
    behavior->SetTarget(hero);
    behavior->SetUnitState(UnitState::Casting);

    // Only the global cooldown stands in the way: the attack itself is ready and has a target.
    unit->CurrentGlobalSpellCooldownTime = 1;
    unit->QueuedAbility = engine::Ref<UnitAbility>(attack);
    behavior->UpdateCastAbility();
    EXPECT_TRUE(casting.casts.empty()) << "a weapon-paced queued attack waits out the global cooldown";

    // With the global cooldown gone, a single update casts both abilities, so the first cast does
    // not end the loop.
    unit->CurrentGlobalSpellCooldownTime = 0;
    behavior->UpdateCastAbility();
    ASSERT_EQ(casting.casts.size(), 2u) << "auto-cast: the skills, then the default attack";
    EXPECT_EQ(casting.casts[0].ability, spit);
    EXPECT_EQ(casting.casts[1].ability, attack);
    EXPECT_TRUE(unit->QueuedAbility) << "in auto-cast the queued ability stays queued";

    // Off cooldown again.
    spit->CanCastTime = 0;
    attack->CanCastTime = 0;
    casting.casts.clear();
    unit->SetAutoCast(false);
    // Queuing the skill fixes which cast comes first; the default attack still follows in the same
    // update.
    unit->QueuedAbility = engine::Ref<UnitAbility>(spit);
    behavior->UpdateCastAbility();
    ASSERT_EQ(casting.casts.size(), 2u);
    EXPECT_EQ(casting.casts[0].ability, spit) << "manual: the queued ability first";
    EXPECT_FALSE(unit->QueuedAbility);

    spit->CanCastTime = 0;
    attack->CanCastTime = 0;
    casting.casts.clear();
    // Both abilities are off cooldown and the target still stands, so the empty result comes from
    // this switch alone.
    unit->CanCastSkills = false;
    behavior->UpdateCastAbility();
    EXPECT_TRUE(casting.casts.empty()) << "nothing at all, not even the default attack";
}

TEST_F(CoreTest, CooldownReadyEventsAndNoCastingWithoutATargetInAggroRange)
{
    auto* spit = unit->gameObject()->AddComponent<SpitSkill>();
    // Frames last 1/60 s, so 0.5 s falls between the two checks: 20 frames make about 0.33 s and
    // 40 about 0.67 s.
    spit->CanCastTime = engine::Time::time() + 0.5f;
    // Listed by hand because the skill was never cast. The unit watches this list, raises the
    // event once the time has come and removes the entry.
    unit->AbilitiesOnCooldown.emplace_back(spit);
    std::vector<UnitAbility*> ready;
    auto subscription = unit->UnitAbilityReadyEvent.Subscribe([&](UnitAbility* a) { ready.push_back(a); });
    engine.StepFrames(20);
    EXPECT_TRUE(ready.empty());
    engine.StepFrames(20);
    EXPECT_EQ(ready, std::vector<UnitAbility*>{spit});
    EXPECT_TRUE(unit->AbilitiesOnCooldown.empty());

    UnitData watcher;
    watcher.AttackDistance = 5;
    // Smaller than the attack distance, so a hero 4 away is near enough to attack but not to be
    // noticed.
    watcher.AggroDistance = 3;
    AddKind("guid-watching", watcher);
    auto* scanning = Make<MeleeEnemyBehavior>("guid-watching", teams->EnemyTeam(), {0, 0, 0});
    Place(scanning, {0, 0, 0});
    GiveAttack(scanning);
    FixedHero* hero = Hero({4, 0, 0});
    scanning->Behavior()->SetUnitState(UnitState::Casting);
    scanning->Behavior()->SetTarget(hero);
    // The death of the current target makes the unit depend on finding another enemy, and the
    // replacement is also 4 away.
    HitInfo kill;
    kill.AmountDamage = 1000;
    hero->Damage(kill);
    Hero({4, 0, 0});
    engine.StepFrames(3);
    EXPECT_TRUE(casting.casts.empty()) << "no enemy within the aggro distance: no casting that frame";
}

TEST_F(CoreTest, SightAndFacing)
{
    FixedHero* hero = Hero({0, 0, 6});
    EXPECT_TRUE(behavior->CanSeeTarget(hero));
    EXPECT_TRUE(behavior->IsFacingTarget(hero, 0.9f)) << "the unit faces +z";
    // The hero is straight ahead and still fails at 1.0, so the threshold must be exceeded and not
    // merely met.
    EXPECT_FALSE(behavior->IsFacingTarget(hero, 1.0f));
    // A null target gives false even with the loosest threshold.
    EXPECT_FALSE(behavior->IsFacingTarget(nullptr, -1.0f));
    // Placed halfway between the unit at z 0 and the hero at z 6.
    Wall({0, 1, 3}, {4, 4, 0.5f});
    EXPECT_FALSE(behavior->CanSeeTarget(hero)) << "a wall blocks the line of sight";
    FixedHero* close = Hero({0.5f, 0, 0});
    EXPECT_TRUE(behavior->CanSeeTarget(close)) << "within 1 m the target is always visible";
}

TEST_F(CoreTest, DeathWithAClipIgnoresRaycastsAndReleasesToThePoolLater)
{
    // The clip has to be in the catalog before OnInstantiated asks for it through the reference.
    // It lasts 1.5 s, which matters for the shorter wait below.
    engine::AssetCatalog::RegisterAsset("die", "Clips/die", [] {
        return engine::Asset::Create<engine::AnimationClip>("die", "die", 1.5f, false);
    });
    unit->DeathClipAssetReferences = {std::make_shared<engine::AssetReference>("die")};
    unit->OnInstantiated();
    // Gives the clip a few frames to load; the assertion after it makes sure the death below
    // really has a clip.
    engine.StepFrames(5);
    ASSERT_EQ(unit->DeathClips.size(), 1u);
    auto pool = pools->GetAssetReferencePool(AddressableGroupType::Lobby, unit->AssetReferenceGameObject());
    ASSERT_TRUE(pool);
    // The unit was made directly and not taken from the pool, so it is claimed by hand. The end of
    // the wait then shows as the claim being dropped.
    unit->Claim();
    HitInfo kill;
    kill.AmountDamage = 1000;
    unit->Damage(kill);
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Death);
    EXPECT_EQ(unit->gameObject()->layer(), engine::LayerMask::IgnoreRaycast);
    EXPECT_TRUE(unit->IsClaimed());
    // 180 frames are 3 s, and the 62 that follow bring the total to just over 4 s, so the longest
    // wait has to end between the two.
    engine.StepFrames(60 * 3);
    EXPECT_TRUE(unit->IsClaimed()) << "the battle waits for dead units: the longest wait";
    engine.StepFrames(62);
    EXPECT_FALSE(unit->IsClaimed()) << "released after the longest wait";

    // Not waiting for dead units: the shorter of the clip and the wave-end wait.
    driver.Levels().WaitForDeadUnits = false;
    Place(unit, {0, 0, 0});
    // Back out of the pool it was released into (a claim there).
    ASSERT_EQ(pool->TryGetAs<AnimatedUnit>(), unit);
    ASSERT_TRUE(unit->IsClaimed());
    HitInfo again;
    again.AmountDamage = 1000;
    unit->Damage(again);
    // 80 frames are about 1.33 s and 92 about 1.53 s, one on each side of the clip's 1.5 s.
    engine.StepFrames(80);
    EXPECT_TRUE(unit->IsClaimed());
    engine.StepFrames(12);
    EXPECT_FALSE(unit->IsClaimed()) << "released after the 1.5 s clip";
}

TEST_F(CoreTest, ADelayedReleaseBelongsToTheDeathThatStartedIt)
{
    engine::AssetCatalog::RegisterAsset("die", "Clips/die", [] {
        return engine::Asset::Create<engine::AnimationClip>("die", "die", 1.5f, false);
    });
    unit->DeathClipAssetReferences = {std::make_shared<engine::AssetReference>("die")};
    unit->OnInstantiated();
    engine.StepFrames(5);
    auto pool = pools->GetAssetReferencePool(AddressableGroupType::Lobby, unit->AssetReferenceGameObject());
    ASSERT_TRUE(pool);
    unit->Claim();
    HitInfo kill;
    kill.AmountDamage = 1000;
    unit->Damage(kill);
    // One second into the first death's wait, which is still running when the unit is released by
    // hand.
    engine.StepFrames(60);
    // The wave's clean-up takes the body back early; the pool hands the
    // unit out again and it dies a second time before the first wait ended.
    pool->Release(unit);
    ASSERT_FALSE(unit->IsClaimed());
    ASSERT_EQ(pool->TryGetAs<AnimatedUnit>(), unit);
    Place(unit, {0, 0, 0});
    // The same HitInfo is used again although Damage may have changed its amounts, so the next
    // line checks that the unit really died.
    unit->Damage(kill);
    ASSERT_FALSE(unit->IsAlive());
    // 182 frames after the second death are 242 after the first: the first wait is over, while the
    // second still has time to run.
    engine.StepFrames(60 * 3 + 2);
    EXPECT_TRUE(unit->IsClaimed()) << "the first death's wait ended: the second body keeps its own wait";
    engine.StepFrames(62);
    EXPECT_FALSE(unit->IsClaimed()) << "released once, after the second death's wait";
    // A unit released twice would be handed out twice, so the second request has to come back
    // empty.
    EXPECT_EQ(pool->TryGetAs<AnimatedUnit>(), unit) << "idle once in its pool";
    EXPECT_EQ(pool->TryGetAs<AnimatedUnit>(), nullptr);
}

}  // namespace
}  // namespace Valdrenn::testing
