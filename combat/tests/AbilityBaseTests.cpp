// The ability base beyond the cast life cycle: the cast particles of both
// ends of a cast, the owner's perks and crit-stacking passive bound in
// LateInit, and projectiles and area effects fired by any ability kind
// through the base's projectile set-ups.
#include "abilities/PassiveTalentAction.h"
#include "abilities/UnitAbility.h"
#include "abilities/perks/ItemPerkKinds.h"
#include "abilities/talents/AbilityTalentAction.h"
#include "abilities/talents/CombatPassives.h"
#include "combat/effects/AreaEffect.h"
#include "combat/particles/BattleParticles.h"
#include "combat/testing/ProjectileFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/media/ParticleSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Valdrenn::testing {
namespace {

constexpr const char* kCastFxGuid = "guid-cast-fx";
constexpr const char* kFinishFxGuid = "guid-finish-fx";
constexpr const char* kHitFxGuid = "guid-hit-fx";

// A skill (no weapon attack) that fires one projectile from its main step
// and places one area effect from its finishing step, both through the
// base's set-ups.
class VolleySkill : public UnitAbility {
public:
    static constexpr const char* TypeName = "VolleySkill";
    HeroProjectile* fired = nullptr;
    AreaEffect* placed = nullptr;
    float finishSeconds = 0;

    void Init(Unit& unit) override
    {
        UnitAbility::Init(unit);
        WaitForWeaponUseRate = false;
    }

protected:
    engine::Routine CastAbility() override
    {
        co_yield AbilityProjectiles::FireProjectile(*this, GetActualTarget(), 0, [this](HeroProjectile* p) { fired = p; });
    }
    engine::Routine FinishCasting() override
    {
        co_yield AbilityProjectiles::SpawnAreaEffect(*this, nullptr, [this](AreaEffect* e) { placed = e; });
        if (finishSeconds > 0) co_yield engine::WaitForSeconds(finishSeconds);
    }
};

class AbilityBaseTest : public ProjectileTest {
protected:
    AbilityBaseTest()
    {
        // Looping cast particles that go back to their pool when their cast step ends.
        for (const char* guid : {kCastFxGuid, kFinishFxGuid}) {
            engine::AssetCatalog::RegisterTemplate(guid, std::string("Fx/") + guid, engine::Prefab("CastFx", [](engine::GameObject& root) {
                root.AddComponent<CastEffectParticle>()->ReleaseOnAbilityCasted = true;
                root.AddComponent<engine::ParticleSystem>()->loop = true;
            }));
        }
        engine.StepFrames(3);
        target = Body(glm::vec3(0.0f, 0.0f, -10.0f), teams->EnemyTeam());
        behavior = shooter->gameObject()->AddComponent<FakeBehavior>();
        behavior->SetTarget(target);
    }

    // The skill granted to the shooter: no cost or cooldown, cast time 0.5 s,
    // with the test's projectile and area templates.
    VolleySkill* Grant()
    {
        auto talent = std::make_shared<AbilityTalentAction<VolleySkill>>();
        talent->AbilityId = 9;
        talent->AbilityName = "Volley";
        talent->CastTime.StartValue = 0.5f;
        talent->ProjectileSpeed.StartValue = 40;
        talent->SpellDuration.StartValue = 1;
        talent->SpellValue.StartValue = 2;
        talent->ProjectileAssetReference.AssetGUID = kBulletGuid;
        talent->AreaEffectAssetReference.AssetGUID = kZoneGuid;
        talent->ImpactAssets.UnitHumanImpactAssetReference.AssetGUID = kHitFxGuid;
        talent->GiveAbility(*shooter, 1);
        return talent->GetAbility(*shooter);
    }

    int ActiveCastParticles() const { return static_cast<int>(engine::Object::FindObjectsOfType<CastEffectParticle>().size()); }

    TestUnit* target = nullptr;
    FakeBehavior* behavior = nullptr;
};

TEST_F(AbilityBaseTest, CastParticlesShowWhileTheirStepRunsAndRunOutAfterIt)
{
    VolleySkill* skill = Grant();
    skill->finishSeconds = 0.5f;
    skill->TalentAction()->StartCastAbility.Asset.AssetGUID = kCastFxGuid;
    skill->TalentAction()->FinishCastAbility.Asset.AssetGUID = kFinishFxGuid;
    skill->TalentAction()->SpellDuration.StartValue = 4;
    skill->LoadAbilityData(skill->TalentAction(), 1);
    ASSERT_TRUE(shooter->CastAbility(skill));
    for (int i = 0; i < 5 && skill->StartCastEffectParticle() == nullptr; ++i) engine.Step(0.05);
    CastEffectParticle* start = skill->StartCastEffectParticle();
    ASSERT_NE(start, nullptr) << "taken from its pool during the start of the cast";
    EXPECT_TRUE(start->IsClaimed());
    EXPECT_EQ(start->transform()->position(), shooter->transform()->position()) << "placed on the owner";
    EXPECT_EQ(skill->FinishCastEffectParticle(), nullptr);

    // Past the cast time: the start particle runs out, the finish one shows
    // while the finishing step lasts.
    for (int i = 0; i < 12 && skill->FinishCastEffectParticle() == nullptr; ++i) engine.Step(0.05);
    EXPECT_EQ(skill->StartCastEffectParticle(), nullptr);
    EXPECT_FALSE(start->IsClaimed());
    ASSERT_NE(skill->FinishCastEffectParticle(), nullptr);
    EXPECT_EQ(ActiveCastParticles(), 1);

    for (int i = 0; i < 20 && shooter->CurrentActiveAbility; ++i) engine.Step(0.05);
    ASSERT_FALSE(shooter->CurrentActiveAbility);
    engine.Step();
    EXPECT_EQ(skill->FinishCastEffectParticle(), nullptr);
    EXPECT_EQ(ActiveCastParticles(), 0) << "both went back to their pool";
}

// A particle the pool delivers after its step ended (a cast shorter than the
// delivery, or an interrupted one) runs out at once instead of staying.
TEST_F(AbilityBaseTest, CastParticlesDeliveredLateOrInterruptedNeverStay)
{
    struct Case {
        const char* name;
        float castTime;
        bool interrupt;
    } const cases[] = {{"no cast time", 0.0f, false}, {"interrupted", 2.0f, true}};
    for (const Case& c : cases) {
        VolleySkill* skill = Grant();
        skill->TalentAction()->StartCastAbility.Asset.AssetGUID = kCastFxGuid;
        skill->TalentAction()->FinishCastAbility.Asset.AssetGUID = kCastFxGuid;
        skill->TalentAction()->CastTime.StartValue = c.castTime;
        skill->LoadAbilityData(skill->TalentAction(), 1);
        ASSERT_TRUE(shooter->CastAbility(skill)) << c.name;
        if (c.interrupt) {
            for (int i = 0; i < 5 && skill->StartCastEffectParticle() == nullptr; ++i) engine.Step(0.05);
            ASSERT_NE(skill->StartCastEffectParticle(), nullptr) << c.name;
            shooter->StopAbility(false, false);
            EXPECT_EQ(skill->StartCastEffectParticle(), nullptr) << c.name;
        }
        for (int i = 0; i < 10; ++i) engine.Step(0.05);
        EXPECT_FALSE(shooter->CurrentActiveAbility) << c.name;
        EXPECT_EQ(ActiveCastParticles(), 0) << c.name;
        engine.Step(1.0);  // past the global cooldown
    }
}

TEST_F(AbilityBaseTest, AnySkillFiresProjectilesAndPlacesAreasThroughTheBase)
{
    VolleySkill* skill = Grant();
    skill->SpellInfo.ImpactRadius = 3;
    ASSERT_TRUE(shooter->CastAbility(skill));
    for (int i = 0; i < 20 && skill->placed == nullptr; ++i) engine.Step(0.05);
    ASSERT_NE(skill->fired, nullptr);
    ASSERT_NE(skill->placed, nullptr);
    const std::shared_ptr<ProjectileData> shot = skill->fired->ProjectileData;
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->FromAbility.get(), skill);
    EXPECT_FLOAT_EQ(shot->ProjectileSpeed, 40);
    EXPECT_EQ(shot->ProjectileMoveData.Target.get(), target);
    const std::shared_ptr<AreaEffectData> area = skill->placed->AreaEffectData;
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->FromAbility.get(), skill);
    EXPECT_FLOAT_EQ(area->AreaEffectLifeSpan, 1);
    EXPECT_FLOAT_EQ(area->DamageMultiplier, 2);

    const ImpactAssets* impact = skill->GetImpactAssets(shot.get());
    ASSERT_NE(impact, nullptr) << "the base answers its talent's impact set";
    ASSERT_NE(impact->UnitHumanImpactAssetReference, nullptr);
    EXPECT_EQ(impact->UnitHumanImpactAssetReference->AssetGUID(), kHitFxGuid);
    EXPECT_EQ(impact->OtherImpactAssetReference, nullptr) << "an unset reference stays none";
}

// LateInit binds the owner's perks once; the shot's set-up reads them from
// there, and the crit-stacking passive's bonus joins the critical roll.
TEST_F(AbilityBaseTest, LateInitBindsTheOwnersPerksAndCritPassive)
{
    VolleySkill* skill = Grant();
    auto ignoreArmor = std::make_shared<IgnoreArmorItemPerkAction>();
    ignoreArmor->IgnoreArmor.MinValue = 30.0f;
    shooter->ItemPerks = {ignoreArmor};
    auto stacking = std::make_shared<CritStackingPassiveTalentAction>();
    stacking->CritIncrease.StartValue = 0.25f;
    shooter->Passives.push_back(stacking);
    EXPECT_EQ(skill->GetCritBonus(), 0) << "not bound before LateInit";

    skill->LateInit(*shooter);
    EXPECT_EQ(skill->IgnoreArmorPerk(), ignoreArmor);
    EXPECT_EQ(skill->LowHealthAlwaysCriticalPerk(), nullptr);
    EXPECT_EQ(skill->CritStackingPassive(), stacking);
    shooter->ItemPerks.clear();
    EXPECT_EQ(skill->IgnoreArmorPerk(), ignoreArmor) << "cached for the unit's life";

    // Four non-critical ability hits stack the bonus to 1: every roll is critical.
    stacking->Activate(*shooter);
    shooter->UnitStats.CriticalChance = 0;
    for (int i = 0; i < 4; ++i) {
        HitInfo hit;
        hit.Target = engine::Ref<Unit>(target);
        hit.InfoObject = HitInfoObject(static_cast<engine::Object*>(skill));
        shooter->UnitWeapon().PreImpactEvent.Invoke(hit);
    }
    EXPECT_FLOAT_EQ(skill->GetCritBonus(), 1.0f);
    auto* projectile = FromPool<HeroProjectile>(kBulletGuid);
    ASSERT_NE(projectile, nullptr);
    const auto data = skill->SetupProjectileData(*projectile);
    EXPECT_FLOAT_EQ(data->ArmorPenetrationPercentage, 30.0f);
    EXPECT_TRUE(data->CriticalHit);
}

}  // namespace
}  // namespace Valdrenn::testing
