// The crowd-control skills: the shout's damage, silence and howl runes in
// its radius, the flashbang's blind by unit kind, the smokescreen's slow of
// every enemy and its moving-target rule, and the jump slam's slow and
// armour break.
#include "abilities/itemeffects/ItemEffectKinds.h"
#include "abilities/skills/CrowdControlSkills.h"
#include "abilities/tests/SkillUnitsFixture.h"
#include "app/gamedata/GameManagerData.h"
#include "combat/effects/StatEffects.h"
#include "combat/effects/kinds/StatusEffectKinds.h"

namespace Valdrenn::testing {
namespace {

// Makes CastAbility public, so that a test can run the cast routine directly and leave out the
// steps that surround a normal cast.
class TestSmokescreen : public SmokescreenAbility {
public:
    using SmokescreenAbility::CastAbility;
};
class TestJumpSlow : public JumpSlowAbility {
public:
    using JumpSlowAbility::CastAbility;
};

// Gives the shooter fixed stats, so that the expected damage in the tests is simply Dps() times
// the spell value.
class CrowdControlSkillTest : public SkillUnitsTest {
protected:
    CrowdControlSkillTest()
    {
        // Equal minimum and maximum damage leave nothing to a roll, and a skill damage factor of 1
        // leaves the spell value unscaled.
        shooter->statsToInstall.MinMaxDamage = glm::vec2(10, 10);
        shooter->statsToInstall.FireRate = 2;
        shooter->statsToInstall.SkillDamageFactor = 1;
        // Has to follow the assignments, because Dps() reads UnitStats and not statsToInstall.
        shooter->UpdateUnitStats(true);
    }
    float Dps() const { return shooter->UnitStats.DamagePerSecond(); }
};

TEST_F(CrowdControlSkillTest, ShoutHitsAndSilencesEveryEnemyInItsRadius)
{
    auto talent = std::make_shared<SilenceShoutTalentAction>();
    talent->Range.StartValue = 5;
    talent->SpellValue.StartValue = 0.5f;
    talent->SpellDuration.StartValue = 3;
    auto rune = std::make_shared<HowlAttackBreakRune>();
    rune->Duration.StartValue = 2;
    auto* shout = Give<SilenceShoutUnitAbility>(*shooter, talent, rune);
    // With a radius of 5, the enemies at 2 and 3 are inside and the one at 9 is outside. The
    // friend at 1 is well inside, so it is spared for its team and not for its distance.
    TestUnit* a = At(glm::vec3(0, 0, 2), teams->EnemyTeam());
    TestUnit* b = At(glm::vec3(3, 0, 0), teams->EnemyTeam());
    TestUnit* out = At(glm::vec3(0, 0, 9), teams->EnemyTeam());
    TestUnit* friendUnit = At(glm::vec3(1, 0, 0), teams->PlayerTeam());
    // With a zero value here the expected amounts below would be 0 too and would prove nothing.
    ASSERT_GT(Dps(), 0.0f);
    shout->DoSilenceShout();
    for (TestUnit* enemy : {a, b}) {
        ASSERT_EQ(HitsOn(enemy).size(), 1u);
        EXPECT_FLOAT_EQ(HitsOn(enemy)[0].amount, Dps() * 0.5f);
        EXPECT_EQ(HitsOn(enemy)[0].hit.InfoObject.As<UnitAbility>(), shout);
        EXPECT_TRUE(enemy->HasEffect<SilenceEffect>());
        EXPECT_TRUE(enemy->HasEffect<AttackBreakEffect>());
    }
    EXPECT_TRUE(HitsOn(out).empty());
    EXPECT_FALSE(out->HasEffect<SilenceEffect>());
    EXPECT_FALSE(friendUnit->HasEffect<SilenceEffect>());

    // No damage with a zero spell value, the silence still lands.
    shout->SpellInfo.SpellValue = 0;
    // A new enemy is needed, since the first two already carry a hit and a silence from the
    // earlier shout.
    TestUnit* c = At(glm::vec3(-2, 0, 0), teams->EnemyTeam());
    shout->DoSilenceShout();
    EXPECT_TRUE(HitsOn(c).empty());
    EXPECT_TRUE(c->HasEffect<SilenceEffect>());
}

TEST_F(CrowdControlSkillTest, IronLungsRaiseTheShoutOnlyAtALoneEnemy)
{
    auto talent = std::make_shared<SilenceShoutTalentAction>();
    talent->Range.StartValue = 5;
    talent->SpellValue.StartValue = 1;
    auto* shout = Give<SilenceShoutUnitAbility>(*shooter, talent);
    auto lungs = std::make_shared<IronLungsItemEffect>();
    lungs->IncreasedDamage.MinValue = 0.5f;
    lungs->IgnoreArmorPercentage.MinValue = 0.4f;
    // The item effect goes straight into the shooter's cache under its type name, so no item has
    // to be equipped for the shout to find it.
    shooter->CachedItemEffects[IronLungsItemEffect::TypeName].push_back(lungs);
    TestUnit* lone = At(glm::vec3(0, 0, 2), teams->EnemyTeam());
    shout->DoSilenceShout();
    ASSERT_EQ(HitsOn(lone).size(), 1u);
    EXPECT_FLOAT_EQ(HitsOn(lone)[0].amount, Dps() * 1.5f);
    // The item gives the share as 0.4, while the hit carries it on a scale up to 100, hence 40.
    EXPECT_FLOAT_EQ(HitsOn(lone)[0].hit.ArmorPenetrationPercentage, 40.0f);
    TestUnit* second = At(glm::vec3(2, 0, 0), teams->EnemyTeam());
    shout->DoSilenceShout();
    for (TestUnit* enemy : {lone, second}) {
        // The last hit is the one to read, because the lone enemy still holds the raised hit of
        // the first shout.
        EXPECT_FLOAT_EQ(HitsOn(enemy).back().amount, Dps()) << "two enemies: no bonus";
        EXPECT_FLOAT_EQ(HitsOn(enemy).back().hit.ArmorPenetrationPercentage, 0.0f);
    }
}

TEST_F(CrowdControlSkillTest, ShoutPaysAtTheFireEventAndShoutsThereUnlessTheUnitMovesByItself)
{
    auto talent = std::make_shared<SilenceShoutTalentAction>();
    talent->Range.StartValue = 5;
    talent->PowerCost.StartValue = 10;
    talent->CastTime.StartValue = 1;
    talent->SpellDuration.StartValue = 3;
    // Moves the payment from the start of the cast to the fire event, which is why the energy is
    // compared at both points.
    talent->NotConsumedOnStart = true;
    auto* shout = Give<SilenceShoutUnitAbility>(*shooter, talent);
    TestUnit* enemy = At(glm::vec3(0, 0, 2), teams->EnemyTeam());
    shooter->gameObject()->AddComponent<FakeBehavior>()->SetTarget(enemy);
    for (const bool autoMove : {true, false}) {
        // The silence lasts 3, longer than the 1.5 advanced in a pass, so one left from the first
        // pass would still be there and spoil the check at the fire event.
        enemy->RemoveEffect(SilenceEffect::TypeName);
        shooter->SetAutoMove(autoMove);
        const float energy = shooter->Energy()->Value();
        ASSERT_TRUE(shooter->CastAbility(shout));
        engine.Step();
        EXPECT_FLOAT_EQ(shooter->Energy()->Value(), energy) << "nothing taken at the start";
        shout->EventFireProjectile();  // the clip's fire event
        EXPECT_FLOAT_EQ(shooter->Energy()->Value(), energy - 10) << "the cost, at the fire event";
        EXPECT_EQ(enemy->HasEffect<SilenceEffect>(), !autoMove) << "manual control shouts at the fire event";
        // Goes past the cast time of 1, so the cast has finished. Under automatic movement the
        // silence arrives in this stretch; under manual control it is the one from the fire event,
        // still running.
        Advance(1.5f);
        EXPECT_TRUE(enemy->HasEffect<SilenceEffect>()) << "automatic movement shouts when the cast finishes";
    }
}

TEST_F(CrowdControlSkillTest, FlashbangBlindsAroundItsImpactScaledForPlayersAndBosses)
{
    // Registers a unit kind under a guid. An enemy whose asset reference carries that guid is then
    // taken for the kind, which is how the flashbang tells bosses and players from the rest.
    const auto kind = [this](const char* guid, UnitType type) {
        UnitData data;
        data.UnitType = type;
        configuration->Unit->UnitDataList.emplace_back(guid, VelkoCore::VelkoMTVariableWrapperT<UnitData>(data));
        return guid;
    };
    auto talent = std::make_shared<ThrowFlashbangTalentAction>();
    talent->SpellDuration.StartValue = 4;
    talent->SpellValue.StartValue = 1;
    talent->ImpactRadius.StartValue = 3;
    talent->PlayerSpellDurationFactor.StartValue = 0.25f;
    talent->BossSpellDurationFactor.StartValue = 0.5f;
    auto* flashbang = Give<ThrowFlashbangAbility>(*shooter, talent, std::make_shared<FlashbangSlowRune>());
    struct Case {
        const char* guid;
        UnitType type;
        float blind;
    };
    // From a base of 4, a boss is blinded for 4 * 0.5 = 2 and a player for 4 * 0.25 = 1. Elites
    // and ordinary enemies keep the full 4.
    const std::vector<Case> cases = {Case{"guid-boss", UnitType::Boss, 2}, Case{"guid-elite", UnitType::Elite, 4},
                                     Case{"guid-player", UnitType::Player, 1}, Case{"guid-grunt", UnitType::Enemy, 4}};
    for (const Case& c : cases) kind(c.guid, c.type);
    std::vector<std::pair<TestUnit*, float>> enemies;
    // Steps of 1.2 from -2 place the four enemies between -2 and 1.6, all within the radius of 3
    // around the impact at x = 0.
    float x = -2;
    for (const Case& c : cases) {
        TestUnit* enemy = At(glm::vec3(x, 0, 10), teams->EnemyTeam());
        enemy->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(c.guid));
        EXPECT_FLOAT_EQ(flashbang->BlindDuration(*enemy), c.blind) << c.guid;
        enemies.emplace_back(enemy, c.blind);
        x += 1.2f;
    }
    TestUnit* far = At(glm::vec3(0, 0, 20), teams->EnemyTeam());
    HeroProjectile* projectile = FromPool<HeroProjectile>(kBulletGuid);
    ASSERT_NE(projectile, nullptr);
    // The hit object passed below is empty, so the projectile's own position is what marks the
    // centre of the blast.
    projectile->transform()->SetPosition(glm::vec3(0, 0, 10));
    flashbang->PostHitFunc(HitObject::Nothing(), *projectile);
    for (const auto& [enemy, blind] : enemies) {
        auto* effect = enemy->GetEffect<BlindEffect>();
        ASSERT_NE(effect, nullptr);
        EXPECT_FLOAT_EQ(effect->Duration, blind);
        EXPECT_TRUE(enemy->HasEffect<MovementSlowEffect>()) << "the slow rune";
        ASSERT_EQ(HitsOn(enemy).size(), 1u);
        EXPECT_EQ(HitsOn(enemy)[0].hit.Projectile.get(), projectile);
    }
    EXPECT_FALSE(far->HasEffect<BlindEffect>());
    EXPECT_FALSE(projectile->CanUpdate) << "released";

    const auto data = flashbang->SetupProjectileData(*FromPool<HeroProjectile>(kBulletGuid));
    EXPECT_EQ(data->ProjectileMoveData.MoveType, ProjectileMoveType::MoveTrajectory);
    // With the default projectile hit switched off, the damage and blinds checked above are left
    // to PostHitFunc.
    EXPECT_FALSE(data->HandleDefaultProjectileHit);
    EXPECT_FALSE(data->ApplyRecoil);
}

TEST_F(CrowdControlSkillTest, SmokescreenSlowsEveryEnemyAndCastsAloneOnlyAtARunningTarget)
{
    auto* behavior = shooter->gameObject()->AddComponent<FakeBehavior>();
    auto talent = std::make_shared<SmokescreenTalentAction>();
    talent->SpellDuration.StartValue = 3;
    auto* smoke = Give<TestSmokescreen>(*shooter, talent);
    TestUnit* runner = At(glm::vec3(0, 0, 3), teams->EnemyTeam());
    // The runner needs a behavior of its own, because its speed is read from there, while the
    // shooter's behavior supplies the target.
    auto* legs = runner->gameObject()->AddComponent<FakeBehavior>();
    TestUnit* far = At(glm::vec3(0, 0, 80), teams->EnemyTeam());
    behavior->SetTarget(runner);
    struct Case {
        float speed;
        bool moving;
    };
    // The limit itself does not count as running: a target at exactly 3 is still standing, and one
    // at 3.5 is moving.
    for (const Case c : {Case{0, false}, Case{3, false}, Case{3.5f, true}}) {
        legs->velocity = glm::vec3(c.speed, 0, 0);
        EXPECT_EQ(smoke->TargetIsMoving(), c.moving) << c.speed << " m/s";
    }
    Run(smoke->CastAbility());
    EXPECT_TRUE(runner->HasEffect<MovementSlowEffect>());
    EXPECT_TRUE(far->HasEffect<MovementSlowEffect>()) << "whatever the distance";
}

TEST_F(CrowdControlSkillTest, JumpSlamSlowsAndBreaksArmourAroundTheLandingEvenWithoutDamage)
{
    auto talent = std::make_shared<JumpSlowTalentAction>();
    talent->ImpactRadius.StartValue = 3;
    talent->SlowDuration.StartValue = 2.5f;
    auto* jump = Give<TestJumpSlow>(*shooter, talent);
    EXPECT_FLOAT_EQ(jump->SlowDuration, 2.5f);
    TestUnit* near = At(glm::vec3(0, 0, 2), teams->EnemyTeam());
    TestUnit* far = At(glm::vec3(0, 0, 6), teams->EnemyTeam());
    struct Case {
        float spellValue;
        std::size_t hits;
    };
    // The first cast has no spell value and must leave no hit record, so the count of 1 after the
    // second belongs to that cast alone.
    for (const Case c : {Case{0, 0}, Case{2, 1}}) {
        jump->SpellInfo.SpellValue = c.spellValue;
        Run(jump->CastAbility());
        EXPECT_EQ(HitsOn(near).size(), c.hits) << "spell value " << c.spellValue;
        auto* slow = near->GetEffect<MovementSlowEffect>();
        ASSERT_NE(slow, nullptr);
        // Still about 2.5 after the second cast: the slows of the two casts do not add up to 5.
        EXPECT_NEAR(slow->Duration, 2.5f, 0.05f);
        EXPECT_TRUE(near->HasEffect<ArmorBreakEffect>());
        EXPECT_FALSE(far->HasEffect<MovementSlowEffect>());
    }
    EXPECT_FLOAT_EQ(HitsOn(near).back().amount, Dps() * 2);
}

}  // namespace
}  // namespace Valdrenn::testing
