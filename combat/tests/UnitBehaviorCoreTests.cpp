// The behaviour core: target search, the casting loop's order and gates,
// cooldown events, sight and facing tests, and the death clean-up.
#include "app/ObjectPoolManager.h"
#include "battle/LevelManager.h"
#include "combat/behaviour/EnemyBehaviors.h"
#include "combat/testing/BehaviourFixture.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/physics/Physics.h"

namespace Valdrenn::testing {
namespace {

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
    behavior->FindClosestEnemyInRange(false);
    EXPECT_EQ(behavior->Target(), near) << "the nearest alive enemy in range";

    HitInfo kill;
    kill.AmountDamage = 1000;
    near->Damage(kill);
    behavior->FindClosestEnemyInRange(false);
    EXPECT_EQ(behavior->Target(), near) << "a second search within 0.2 s does nothing";
    behavior->FindClosestEnemyInRange(true);
    EXPECT_EQ(behavior->Target(), far) << "unless forced";

    HitInfo kill2;
    kill2.AmountDamage = 1000;
    far->Damage(kill2);
    engine.Step(0.25);
    behavior->FindClosestEnemyInRange(false);
    EXPECT_EQ(behavior->Target(), far) << "auto aim keeps a dead target when no one is left";
    behavior->EnableAutoAim = false;
    unit->SetAutoCast(false);
    engine.Step(0.25);
    behavior->FindClosestEnemyInRange(false);
    EXPECT_EQ(behavior->Target(), nullptr) << "manual aim drops it";
}

TEST_F(CoreTest, CastingLoopOrderAndGates)
{
    FixedHero* hero = Hero({1, 0, 0});
    UnitAbility* attack = GiveAttack(unit);
    auto* spit = unit->gameObject()->AddComponent<SpitSkill>();
    unit->Abilities.emplace_back(spit);
    behavior->SetTarget(hero);
    behavior->SetUnitState(UnitState::Casting);

    unit->CurrentGlobalSpellCooldownTime = 1;
    unit->QueuedAbility = engine::Ref<UnitAbility>(attack);
    behavior->UpdateCastAbility();
    EXPECT_TRUE(casting.casts.empty()) << "a weapon-paced queued attack waits out the global cooldown";

    unit->CurrentGlobalSpellCooldownTime = 0;
    behavior->UpdateCastAbility();
    ASSERT_EQ(casting.casts.size(), 2u) << "auto-cast: the skills, then the default attack";
    EXPECT_EQ(casting.casts[0].ability, spit);
    EXPECT_EQ(casting.casts[1].ability, attack);
    EXPECT_TRUE(unit->QueuedAbility) << "in auto-cast the queued ability stays queued";

    casting.rules.clear();
    casting.casts.clear();
    unit->SetAutoCast(false);
    unit->QueuedAbility = engine::Ref<UnitAbility>(spit);
    behavior->UpdateCastAbility();
    ASSERT_EQ(casting.casts.size(), 2u);
    EXPECT_EQ(casting.casts[0].ability, spit) << "manual: the queued ability first";
    EXPECT_FALSE(unit->QueuedAbility);

    casting.rules.clear();
    casting.casts.clear();
    unit->CanCastSkills = false;
    behavior->UpdateCastAbility();
    EXPECT_TRUE(casting.casts.empty()) << "nothing at all, not even the default attack";
}

TEST_F(CoreTest, CooldownReadyEventsAndNoCastingWithoutATargetInAggroRange)
{
    auto* spit = unit->gameObject()->AddComponent<SpitSkill>();
    casting.Of(*spit).canCastTime = engine::Time::time() + 0.5f;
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
    watcher.AggroDistance = 3;
    AddKind("guid-watching", watcher);
    auto* scanning = Make<MeleeEnemyBehavior>("guid-watching", teams->EnemyTeam(), {0, 0, 0});
    Place(scanning, {0, 0, 0});
    GiveAttack(scanning);
    FixedHero* hero = Hero({4, 0, 0});
    scanning->Behavior()->SetUnitState(UnitState::Casting);
    scanning->Behavior()->SetTarget(hero);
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
    EXPECT_FALSE(behavior->IsFacingTarget(hero, 1.0f));
    EXPECT_FALSE(behavior->IsFacingTarget(nullptr, -1.0f));
    Wall({0, 1, 3}, {4, 4, 0.5f});
    EXPECT_FALSE(behavior->CanSeeTarget(hero)) << "a wall blocks the line of sight";
    FixedHero* close = Hero({0.5f, 0, 0});
    EXPECT_TRUE(behavior->CanSeeTarget(close)) << "within 1 m the target is always visible";
}

TEST_F(CoreTest, DeathWithAClipIgnoresRaycastsAndReleasesToThePoolLater)
{
    engine::AssetCatalog::RegisterAsset("die", "Clips/die", [] {
        return engine::Asset::Create<engine::AnimationClip>("die", "die", 1.5f, false);
    });
    unit->DeathClipAssetReferences = {std::make_shared<engine::AssetReference>("die")};
    unit->OnInstantiated();
    engine.StepFrames(5);
    ASSERT_EQ(unit->DeathClips.size(), 1u);
    auto pool = pools->GetAssetReferencePool(AddressableGroupType::Lobby, unit->AssetReferenceGameObject());
    ASSERT_TRUE(pool);
    unit->Claim();
    HitInfo kill;
    kill.AmountDamage = 1000;
    unit->Damage(kill);
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Death);
    EXPECT_EQ(unit->gameObject()->layer(), engine::LayerMask::IgnoreRaycast);
    EXPECT_TRUE(unit->IsClaimed());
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
    engine.StepFrames(60);
    // The wave's clean-up takes the body back early; the pool hands the
    // unit out again and it dies a second time before the first wait ended.
    pool->Release(unit);
    ASSERT_FALSE(unit->IsClaimed());
    ASSERT_EQ(pool->TryGetAs<AnimatedUnit>(), unit);
    Place(unit, {0, 0, 0});
    unit->Damage(kill);
    ASSERT_FALSE(unit->IsAlive());
    engine.StepFrames(60 * 3 + 2);
    EXPECT_TRUE(unit->IsClaimed()) << "the first death's wait ended: the second body keeps its own wait";
    engine.StepFrames(62);
    EXPECT_FALSE(unit->IsClaimed()) << "released once, after the second death's wait";
    EXPECT_EQ(pool->TryGetAs<AnimatedUnit>(), unit) << "idle once in its pool";
    EXPECT_EQ(pool->TryGetAs<AnimatedUnit>(), nullptr);
}

}  // namespace
}  // namespace Valdrenn::testing
