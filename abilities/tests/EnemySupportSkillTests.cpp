// The enemy support skills: the life leech consuming its allies, the
// healing aura's choice of the weakest friend, blood thirst healing only
// while its cast lasts, and the poison cloud left at a death.
#include "abilities/skills/EnemySupportSkills.h"
#include "abilities/tests/SkillUnitsFixture.h"
#include "combat/effects/AreaEffect.h"
#include "combat/weapons/UnitWeapon.h"
#include "platform/engine/assets/AssetCatalog.h"

namespace Valdrenn::testing {
namespace {

// The using declaration makes CastAbility public, so a test can run the cast routine itself and
// step through it frame by frame.
class TestLeech : public LeechHealthAbility {
public:
    using LeechHealthAbility::CastAbility;
};
// Cast and finish step are exposed separately, which lets the test land a bite before, between and
// after them.
class TestBloodThirst : public BloodThirstUnitAbility {
public:
    using BloodThirstUnitAbility::CastAbility;
    using BloodThirstUnitAbility::FinishCasting;
};

using EnemySupportSkillTest = SkillUnitsTest;

TEST_F(EnemySupportSkillTest, LifeLeechConsumesEveryAllyAndHealsForEach)
{
    // The allies stand at x = 2, 4 and 6 on the leader's team. Their DeathEvent is counted apart
    // from the deaths list, because being consumed must show up in the list but not in the event.
    TestUnit* leader = At(glm::vec3(0.0f), teams->EnemyTeam());
    std::vector<TestUnit*> allies;
    int deathEvents = 0;
    for (int i = 0; i < 3; ++i) {
        allies.push_back(At(glm::vec3(2.0f * static_cast<float>(i + 1), 0, 0), teams->EnemyTeam()));
        subscriptions.push_back(allies.back()->DeathEvent.Subscribe([&](Unit*) { ++deathEvents; }));
    }
    // At a distance of 5 the hero is nearer to the leader than the third ally at 6, so it is his
    // team and not the distance that spares him.
    TestUnit* hero = At(glm::vec3(0, 0, 5), teams->PlayerTeam());
    auto talent = std::make_shared<LeechHealthTalentAction>();
    // The value is the share of the leader's maximum health gained per consumed ally: 3 × 0.1 ×
    // 100 = 30, which takes him from 50 to 80. Starting at 50 keeps the result below the maximum,
    // so a wrong count cannot hide behind a full health bar.
    talent->SpellValue.StartValue = 0.1f;
    auto* leech = Give<TestLeech>(*leader, talent);
    leader->Health()->SetValue(50);
    int leaderHooks = 0;
    subscriptions.push_back(leader->UnitWeapon().PostImpactEvent.Subscribe([&](HitInfo) { ++leaderHooks; }));

    Run(leech->CastAbility(), 2);
    EXPECT_NEAR(leader->Health()->Value(), 80.0f, 1e-4f) << "30 % of the maximum for three allies";
    for (TestUnit* ally : allies) {
        // One death per ally, with loot, experience and info all off: consuming an ally must not
        // reward the other side.
        ASSERT_EQ(ally->deaths.size(), 1u) << "killed outright";
        EXPECT_FALSE(ally->deaths[0].loot);
        EXPECT_FALSE(ally->deaths[0].exp);
        EXPECT_FALSE(ally->deaths[0].info);
    }
    EXPECT_EQ(deathEvents, 0) << "an outright kill raises no death event";
    EXPECT_EQ(leaderHooks, 0) << "the self-heal runs no weapon hooks";
    EXPECT_TRUE(hero->IsAlive()) << "enemies are not consumed";
    EXPECT_TRUE(leech->SoulParticles.empty()) << "no soul template";

    // Nobody left (the test unit records its death without dying): no heal.
    for (TestUnit* ally : allies) ally->Health()->SetValue(0);
    // With no living ally the sum is 0 × 0.1, so the health stays at 80. There is no base heal
    // that a cast pays regardless of allies.
    Run(leech->CastAbility(), 2);
    EXPECT_NEAR(leader->Health()->Value(), 80.0f, 1e-4f);
}

TEST_F(EnemySupportSkillTest, LifeLeechConsumesOnlyTheAlliesStillAliveAfterTheSoulPhase)
{
    // The soul reference only resolves if a template is registered under its GUID. An empty prefab
    // is enough, since the test needs the souls to exist and to hold up the cast, not to look like
    // anything.
    engine::AssetCatalog::RegisterTemplate("guid-soul", "Effects/Soul", engine::Prefab("Soul", [](engine::GameObject&) {}));
    TestUnit* leader = At(glm::vec3(0.0f), teams->EnemyTeam());
    std::vector<TestUnit*> allies;
    for (int i = 0; i < 3; ++i) allies.push_back(At(glm::vec3(2.0f * static_cast<float>(i + 1), 0, 0), teams->EnemyTeam()));
    TestUnit* hero = At(glm::vec3(0, 0, 5), teams->PlayerTeam());
    auto talent = std::make_shared<LeechHealthTalentAction>();
    talent->SpellValue.StartValue = 0.1f;
    talent->SoulParticle.AssetGUID = "guid-soul";
    auto* leech = Give<TestLeech>(*leader, talent);
    leader->Health()->SetValue(50);

    // The cast waits for each soul; the hero shoots the second ally meanwhile.
    Run(leech->CastAbility(), 0);
    HitInfo shot;
    // 1000 is far beyond the ally's health, so one shot kills. The attacker is filled in so that
    // this death names a killer, which tells it apart from a consumption.
    shot.AmountDamage = 1000;
    shot.Attacker = engine::Ref<Unit>(hero);
    shot.Target = engine::Ref<Unit>(allies[1]);
    allies[1]->Damage(shot);
    ASSERT_FALSE(allies[1]->IsAlive());
    // The count is fixed at one before the cast goes on; the same check after the frames then
    // proves that the leech added no second death.
    ASSERT_EQ(allies[1]->deaths.size(), 1u) << "died of the shot";
    engine.StepFrames(10);

    EXPECT_FALSE(leech->SoulParticles.empty()) << "the souls were made";
    // 50 + 2 × 10 = 70. A count taken when the cast began would give 80, so the living allies must
    // be counted again after the wait.
    EXPECT_NEAR(leader->Health()->Value(), 70.0f, 1e-4f) << "20 %: only the two living allies count";
    ASSERT_EQ(allies[1]->deaths.size(), 1u) << "the dead ally is not killed again";
    EXPECT_EQ(allies[1]->deaths[0].killer, hero) << "its one death is the shot's";
    for (TestUnit* ally : {allies[0], allies[2]}) {
        ASSERT_EQ(ally->deaths.size(), 1u) << "the living allies are consumed";
        EXPECT_EQ(ally->deaths[0].killer, nullptr);
    }
}

TEST_F(EnemySupportSkillTest, HealingAuraPrefersTheFirstFriendAtOrBelowTheThreshold)
{
    TestUnit* healer = At(glm::vec3(0.0f), teams->EnemyTeam());
    TestUnit* near = At(glm::vec3(2, 0, 0), teams->EnemyTeam());
    TestUnit* far = At(glm::vec3(6, 0, 0), teams->EnemyTeam());
    // This player unit is about 1.4 away with 10 health, closer and weaker than both friends, yet
    // it must not be picked because it is on the other team.
    At(glm::vec3(1, 0, 1), teams->PlayerTeam())->Health()->SetValue(10);
    auto talent = std::make_shared<HealingAuraTalentAction>();
    // The threshold is a fraction of maximum health, so 0.5 means 50 here. Range 10 covers both
    // friends, at 2 and 6, and leaves health and order as the deciding factors.
    talent->HpThreshold.StartValue = 0.5f;
    talent->Range.StartValue = 10;
    auto* aura = Give<HealingAuraAbility>(*healer, talent);
    EXPECT_EQ(aura->GetPreferredTarget(), nullptr) << "everyone above half health";
    far->Health()->SetValue(50);
    // Exactly 50 of 100 already qualifies, so the comparison includes the threshold.
    EXPECT_EQ(aura->GetPreferredTarget(), far) << "at the threshold";
    near->Health()->SetValue(20);
    EXPECT_EQ(aura->GetPreferredTarget(), near) << "nearest first";
    healer->Health()->SetValue(40);
    // The healer has 40 health and the near friend 20, and still the healer wins. Among those
    // under the threshold the order decides, not the lowest health.
    EXPECT_EQ(aura->GetPreferredTarget(), healer) << "the owner first";
}

class TestHealingAura : public HealingAuraAbility {
public:
    using HealingAuraAbility::CastAbility;
};

TEST_F(EnemySupportSkillTest, HealingAuraPlacesAHealingAreaForFriendsOnThePreferredTarget)
{
    TestUnit* healer = At(glm::vec3(0.0f), teams->EnemyTeam());
    TestUnit* hurt = At(glm::vec3(3, 0, 0), teams->EnemyTeam());
    auto talent = std::make_shared<HealingAuraTalentAction>();
    talent->AreaEffectAssetReference.AssetGUID = kZoneGuid;
    talent->SpellDuration.StartValue = 4;
    talent->SpellValue.StartValue = 0.1f;
    auto* aura = Give<TestHealingAura>(*healer, talent);
    // CastAbility is run directly, so the target is set by hand; this test covers where the area
    // goes, not how the target is chosen.
    aura->PreferredTarget = engine::Ref<Unit>(hurt);
    Run(aura->CastAbility(), 4);
    AreaEffect* zone = nullptr;
    for (auto* effect : engine::Object::FindObjectsOfType<AreaEffect>()) {
        // Other area effects may be in the scene, so the zone is recognised by the ability
        // recorded in its data.
        if (effect->AreaEffectData && effect->AreaEffectData->FromAbility.get() == aura) zone = effect;
    }
    ASSERT_NE(zone, nullptr);
    const AreaEffectData& data = *zone->AreaEffectData;
    EXPECT_TRUE(data.IsHeal);
    // Self and Ally, without Enemy: a hero standing in the area gets nothing from it.
    EXPECT_EQ(data.TargetHitFlags, TargetHitFlags::Self | TargetHitFlags::Ally);
    EXPECT_EQ(data.AreaEffectDamageType, AreaEffectDamageType::Percentage);
    EXPECT_TRUE(data.HideVisualizeText);
    EXPECT_FLOAT_EQ(data.DamageStartDelay, 1);
    // The zone belongs at the hurt friend, 3 away from the caster, who stands at the origin.
    EXPECT_NEAR(glm::distance(data.SpawnLocation, hurt->LastTransformPosition), 0.0f, 1e-5f);
}

TEST_F(EnemySupportSkillTest, BloodThirstHealsFromTheOwnersHitsOnlyDuringTheCast)
{
    TestUnit* zombie = At(glm::vec3(0.0f), teams->EnemyTeam());
    TestUnit* hero = At(glm::vec3(0, 0, 2), teams->PlayerTeam(), 1000);
    auto talent = std::make_shared<BloodThirstTalentAction>();
    talent->SpellValue.StartValue = 0.5f;
    auto* thirst = Give<TestBloodThirst>(*zombie, talent);
    zombie->Health()->SetValue(20);
    const auto bite = [&] {
        HitInfo hit;
        hit.AmountDamage = 10;
        hit.Attacker = engine::Ref<Unit>(zombie);
        hit.Target = engine::Ref<Unit>(hero);
        hero->Damage(hit);
    };
    bite();
    // Having the ability is not enough: the handler is attached by the cast, so this bite leaves
    // the zombie at 20.
    EXPECT_FLOAT_EQ(zombie->Health()->Value(), 20.0f) << "before the cast";
    Run(thirst->CastAbility());
    bite();
    // 10 damage × 0.5 = 5, so 20 becomes 25.
    EXPECT_FLOAT_EQ(zombie->Health()->Value(), 25.0f) << "half of the damage dealt";
    HitInfo linked;
    linked.AmountDamage = 10;
    linked.Attacker = engine::Ref<Unit>(zombie);
    // The second info object marks damage copied over a health link. Without that exception this
    // hit would heal another 5 and give 30.
    linked.InfoObject2 = HealthLinkEffectType();
    hero->Damage(linked);
    EXPECT_FLOAT_EQ(zombie->Health()->Value(), 25.0f) << "health-link copies do not count";
    // FinishCasting has to detach the handler, otherwise the next bite would raise the health to
    // 30.
    Run(thirst->FinishCasting());
    bite();
    EXPECT_FLOAT_EQ(zombie->Health()->Value(), 25.0f) << "after the finish step";

    Run(thirst->CastAbility());
    // Interrupting is the other way out of a cast and never reaches FinishCasting, so it must
    // detach the handler on its own.
    thirst->Interrupt(false);
    bite();
    EXPECT_FLOAT_EQ(zombie->Health()->Value(), 25.0f) << "an interrupted cast leaves no handler behind";
}

TEST_F(EnemySupportSkillTest, PoisonCloudIsLeftByADeathFromAHitButNotByAnOutrightKill)
{
    // Both cases share one scene, and a cloud from the first may still be there during the second.
    // Counting by source ability keeps them apart.
    const auto clouds = [](const UnitAbility* from) {
        int count = 0;
        for (auto* effect : engine::Object::FindObjectsOfType<AreaEffect>()) {
            if (effect->AreaEffectData && effect->AreaEffectData->FromAbility.get() == from) ++count;
        }
        return count;
    };
    TestUnit* hero = At(glm::vec3(0, 0, 5), teams->PlayerTeam());
    struct Case {
        bool fromHit;
        int clouds;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        TestUnit* zombie = At(glm::vec3(0.0f), teams->EnemyTeam());
        auto talent = std::make_shared<PoisonCloudTalentAction>();
        talent->AreaEffectAssetReference.AssetGUID = kZoneGuid;
        talent->SpellDuration.StartValue = 4;
        auto* cloud = Give<PoisonCloudPassiveAbility>(*zombie, talent);
        // The skill is passive: neither a manual nor an automatic cast may start it, and only the
        // owner's death sets it off.
        EXPECT_FALSE(cloud->CanCast());
        EXPECT_FALSE(cloud->CanCastAuto());
        if (c.fromHit) {
            HitInfo hit;
            hit.AmountDamage = 1000;
            hit.Attacker = engine::Ref<Unit>(hero);
            zombie->Damage(hit);
        } else {
            zombie->Kill(false, false, false);
        }
        // Both cases get the same number of frames, so the 0 for the outright kill means no cloud,
        // not a check made too early.
        engine.StepFrames(4);
        EXPECT_EQ(clouds(cloud), c.clouds) << (c.fromHit ? "hit" : "outright kill");
        if (c.clouds > 0) {
            for (auto* effect : engine::Object::FindObjectsOfType<AreaEffect>()) {
                if (!effect->AreaEffectData || effect->AreaEffectData->FromAbility.get() != cloud) continue;
                EXPECT_EQ(effect->AreaEffectData->DamageType, DamageType::Poison);
                // Given in percent, so 100 means the target's whole armor is ignored.
                EXPECT_FLOAT_EQ(effect->AreaEffectData->ArmorPenetrationPercentage, 100);
                EXPECT_EQ(effect->AreaEffectData->TargetHitFlags, TargetHitFlags::Enemy);
            }
        }
    }
}

}  // namespace
}  // namespace Valdrenn::testing
