// The mitigation chain's focus and level-difference steps, the stun, the
// dimension immunity and the extras of the death handling.
#include "app/gamedata/GameDataRecords.h"
#include "battle/Map.h"
#include "combat/testing/DriverState.h"
#include "app/gamedata/GameManagerData.h"
#include "app/gamedata/UnitGroupRecords.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "combat/effects/AbilityEffectTypes.h"
#include "combat/effects/StatEffects.h"
#include "combat/hero/Hero.h"
#include "combat/particles/VelkoParticle.h"
#include "combat/testing/UnitFixture.h"
#include "dimensions/DimensionParameterKinds.h"
#include "platform/animation/Animancer.h"
#include "platform/animation/AnimationClip.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/media/ParticleSystem.h"
#include "platform/navigation/LocalAvoidance.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"

namespace Valdrenn::testing {
namespace {

// A unit with the real death handling; it records the loot call.
class MortalUnit : public Unit {
public:
    int drops = 0;
    void DropRandomItem() override { ++drops; }
};

// The same for the player's hero.
class MortalHero : public Hero {
public:
    int drops = 0;
    void DropRandomItem() override { ++drops; }
};

// Records the calls a unit makes on its behaviour. The path agent flag starts as true, so finding
// it false later proves that the unit switched it off.
class RecordingBehavior : public UnitBehavior {
public:
    int deaths = 0;
    bool pathAgent = true;
    std::vector<float> speeds;
    void OnDeath() override { ++deaths; }
    void SetPathAgentEnabled(bool enabled) override { pathAgent = enabled; }
    void ApplyMovementSpeed(float speed) override { speeds.push_back(speed); }
};

// Takes the place of the battle HUD and also listens to the quest messages, so one object collects
// both visible effects of a death.
class DeathBattle : public FakeBattle {
public:
    int barsHidden = 0;
    std::vector<std::pair<std::string, std::int32_t>> kills;
    void HideAttributeBar(Unit&) override { ++barsHidden; }
    // The kill messages the quests receive.
    engine::EventSubscription killMessages = QuestManager::MessageSent().Subscribe([this](const QuestObject& message, bool) {
        // Messages of other kinds, and kill messages without a list of units, are passed over.
        // Each unit named in a message adds one entry with its guid and the weapon flags.
        if (const auto* kill = dynamic_cast<const KillQuest*>(&message); kill && kill->TargetUnits) {
            for (const VelkoUnitId& unit : *kill->TargetUnits) {
                kills.emplace_back(unit.UnitGuid, static_cast<std::int32_t>(kill->WeaponFlags));
            }
        }
    });
};

inline constexpr const char* kGhoulGuid = "guid-ghoul";
inline constexpr const char* kSplatGuid = "guid-splat";

class UnitDeathTest : public UnitTest {
protected:
    UnitDeathTest()
    {
        // Called for its effect: the map has to be loaded before a unit dies, because
        // EnemiesKilled reads the counter kept there.
        driver.LoadedMap();
        AbilityEffectTypes::Register<StunEffect>();
        UnitData ghoul;
        ghoul.FriendlyName = "Ghoul";
        ghoul.DestroyedParticleAssetReference.AssetGUID = kSplatGuid;
        // The record, the prefab template and the asset reference set in Ghoul all use the same
        // guid. That guid links a spawned unit to its name, its death particle and the focus
        // groups that list it.
        configuration->Unit->UnitDataList.emplace_back(kGhoulGuid, VelkoCore::VelkoMTVariableWrapperT<UnitData>(ghoul));
        engine::AssetCatalog::RegisterTemplate(kGhoulGuid, "Enemies/Ghoul", engine::Prefab("Ghoul", [](engine::GameObject& root) {
            root.AddComponent<MortalUnit>();
            root.AddComponent<RecordingBehavior>();
        }));
        engine::AssetCatalog::RegisterTemplate(kSplatGuid, "Fx/Splat", engine::Prefab("Splat", [](engine::GameObject& root) {
            root.AddComponent<DefaultVelkoParticle>();
            // The particle system sits on a child object, below the root that carries the particle
            // component.
            engine::GameObject::Create("System", root.transform())->AddComponent<engine::ParticleSystem>();
        }));
        engine.StepFrames(3);
    }

    template <class U = MortalUnit>
    U* Ghoul(const std::shared_ptr<Team>& team = nullptr)
    {
        auto* object = engine::GameObject::Create("Ghoul");
        auto* behavior = object->AddComponent<RecordingBehavior>();
        (void)behavior;
        // Added before the unit, like the behaviour, because the unit looks up its avoidance agent
        // at start-up and would otherwise find none.
        object->AddComponent<engine::LocalAvoidanceAgent>();
        auto* unit = object->AddComponent<U>();
        unit->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(kGhoulGuid));
        if (team) unit->SetTeam(team);
        // The maximum is written before the value, so that the unit begins with a full 100 health.
        unit->UnitStats.MaxHealth = 100;
        unit->Health()->SetValue(100);
        return unit;
    }

    // A ghoul that is the game manager's player hero.
    MortalHero* PlayerGhoul(const std::shared_ptr<Team>& team = nullptr)
    {
        MortalHero* hero = Ghoul<MortalHero>(team);
        driver.SetPlayerHero(hero);
        return hero;
    }

    // The attacker may be null, which stands for damage from a hazard.
    static HitInfo Hit(Unit* attacker, Unit* target, float amount)
    {
        HitInfo hit;
        hit.AmountDamage = amount;
        hit.Attacker = engine::Ref<Unit>(attacker);
        hit.Target = engine::Ref<Unit>(target);
        return hit;
    }

    // The death particles the pools placed at `where`, stepping up to ten
    // frames for the first to arrive.
    int ParticlesPlacedAt(const glm::vec3& where)
    {
        // Returns as soon as one frame has a match, with the number found in that frame, or 0
        // after ten frames without one. The position must match exactly, and inactive particles
        // are skipped because pools keep them around.
        int placed = 0;
        for (int i = 0; i < 10 && placed == 0; ++i) {
            engine.Step();
            for (DefaultVelkoParticle* particle : engine::Object::FindObjectsOfType<DefaultVelkoParticle>()) {
                if (particle->gameObject()->activeSelf() && particle->transform()->position() == where) ++placed;
            }
        }
        return placed;
    }

    // Declared before the seam that installs it, so it is built earlier and destroyed later than
    // the object that refers to it.
    DeathBattle deathBattle;
    // The driver's map counts the enemies killed.
    std::int32_t EnemiesKilled() { return driver.LoadedMap().EnemyKilled; }
    VelkoCore::ScopedSeam<IBattleHud> deathHudInstalled{deathBattle};
};

TEST_F(UnitDeathTest, FocusGroupsListingTheTargetRaiseTheDamage)
{
    configuration->Game->FocusAdditionalDamage = 0.25f;
    FocusGroup ghouls;
    ghouls.GroupId = 7;
    ghouls.Units = {VelkoUnitId(kGhoulGuid)};
    FocusGroup undead;
    undead.GroupId = 8;
    // The ghoul is listed in both groups, so an attacker with both focuses gets the bonus twice.
    undead.Units = {VelkoUnitId(kZombieGuid), VelkoUnitId(kGhoulGuid)};
    configuration->Unit->FocusGroups = std::vector<FocusGroup>{ghouls, undead};

    struct Case {
        std::vector<std::int32_t> focuses;
        float damage;
    };
    // The bonuses are added up before they multiply the damage: two groups give 40 x (1 + 2 x
    // 0.25) = 60, where multiplying them one after the other would give 62.5. Group 99 does not
    // exist and changes nothing.
    const Case cases[] = {{{}, 40}, {{7}, 50}, {{7, 8}, 60}, {{99}, 40}};
    for (const Case& c : cases) {
        MortalUnit* attacker = Ghoul();
        for (const std::int32_t id : c.focuses) attacker->AttributeFocuses.emplace_back(id);
        MortalUnit* target = Ghoul();
        HitInfo hit = Hit(attacker, target, 40);
        target->Damage(hit);
        // Damage writes the final amount back into the caller's hit, so it can be read here
        // without looking at the target's health.
        EXPECT_FLOAT_EQ(hit.AmountDamage, c.damage) << c.focuses.size() << " groups";
    }
}

TEST_F(UnitDeathTest, LevelDifferenceCurveScalesByGearLevels)
{
    AnimationCurve curve;
    // The curve is 1 at a difference of 0, so units of equal level are unaffected.
    curve.keys = {{-10, 0.5f, 0, 0}, {0, 1, 0, 0}, {10, 2, 0, 0}};
    levels->DealDamageLevelDiffCurve = curve;
    MortalUnit* attacker = Ghoul();
    attacker->Level = 20;
    MortalUnit* target = Ghoul();
    target->Level = 10;
    HitInfo hit = Hit(attacker, target, 40);
    target->Damage(hit);
    // The difference is the attacker's level minus the target's, 20 - 10 = 10, where the curve
    // gives 2.
    EXPECT_FLOAT_EQ(hit.AmountDamage, 80);

    // Level 30 would show up if a missing attacker were counted as level 0, since the difference
    // would then be -30 instead of 0.
    MortalUnit* hazardTarget = Ghoul();
    hazardTarget->Level = 30;
    HitInfo hazard = Hit(nullptr, hazardTarget, 40);  // no attacker: difference 0, a neutral element
    hazardTarget->Damage(hazard);
    EXPECT_FLOAT_EQ(hazard.AmountDamage, 40 * configuration->Game->NeutralDealingElementFactor);

    levels->DealDamageLevelDiffCurve.reset();
    // Without a curve the factor is 1 for any difference.
    EXPECT_FLOAT_EQ(Unit::LevelDifferenceFactor(10), 1);
}

TEST_F(UnitDeathTest, StunHoldsTheUnitUntilItEnds)
{
    MortalUnit* unit = Ghoul();
    auto* behavior = unit->GetComponent<RecordingBehavior>();
    unit->StunUnit(0.5f);
    auto* stun = unit->GetEffect<StunEffect>();
    ASSERT_NE(stun, nullptr);
    // StunUnit takes no caster, so the unit is recorded as the caster of its own stun.
    EXPECT_EQ(stun->Caster.get(), unit);
    EXPECT_TRUE(behavior->IsStunned);
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Stunned);
    // The speed reaches the behaviour during a frame, not inside StunUnit, so one step is needed
    // before the recorded speeds can be read.
    engine.Step();
    ASSERT_FALSE(behavior->speeds.empty());
    EXPECT_FLOAT_EQ(behavior->speeds.back(), 0);
    engine.StepFrames(60);  // one second at the default step
    EXPECT_FALSE(unit->HasEffect<StunEffect>());
    EXPECT_FALSE(behavior->IsStunned);
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::None);
}

TEST_F(UnitDeathTest, DimensionImmunityRefusesEveryKindItNames)
{
    MortalUnit* unit = Ghoul();
    auto immunity = std::make_shared<EffectImmunityDimensionParameter>();
    immunity->EffectType = StunEffect::TypeName;
    unit->DimensionParams.push_back(immunity);
    EXPECT_EQ(unit->AddEffect<StunEffect>(nullptr, 1), nullptr);
    // The unit shares this parameter object, so changing the name here changes the immunity at
    // once. The last line relies on that: the stun is accepted as soon as another effect is named.
    immunity->EffectType = "AttackBuffEffect";  // beneficial ones too
    AbilityEffectTypes::Register<AttackBuffEffect>();
    EXPECT_EQ(unit->AddEffect<AttackBuffEffect>(nullptr, 1), nullptr);
    EXPECT_NE(unit->AddEffect<StunEffect>(nullptr, 1), nullptr);
}

TEST_F(UnitDeathTest, DeathStopsTheUnitAndReportsTheKill)
{
    // The killer has to be the player's hero as well as a member of the player's team, because the
    // kill message describes what the player did.
    MortalHero* hero = PlayerGhoul(teams->PlayerTeam());
    // Set before the hit, since the kill message carries the weapon held at the time of the kill.
    hero->CurrentWeaponType = WeaponTypes::Shotgun;
    MortalUnit* enemy = Ghoul(teams->EnemyTeam());
    auto* behavior = enemy->GetComponent<RecordingBehavior>();
    // A position with three different coordinates, so a particle placed with swapped axes or at
    // the origin would not be counted.
    enemy->transform()->SetPosition(glm::vec3(1, 2, 3));

    HitInfo hit = Hit(hero, enemy, 500);
    enemy->Damage(hit);
    EXPECT_FALSE(enemy->IsAlive());
    ASSERT_TRUE(enemy->LocalAvoidance) << "taken at start-up";
    EXPECT_FALSE(enemy->LocalAvoidance->enabled());
    EXPECT_FALSE(behavior->pathAgent);
    EXPECT_EQ(behavior->deaths, 1);
    EXPECT_EQ(behavior->CurrentUnitState(), UnitState::Death);
    EXPECT_EQ(deathBattle.barsHidden, 1);
    EXPECT_EQ(EnemiesKilled(), 1);
    EXPECT_EQ(enemy->drops, 1);
    // The particle arrives some frames after the death, so the helper has to step the engine; the
    // checks above need no frame and run first.
    EXPECT_EQ(ParticlesPlacedAt(glm::vec3(1, 3, 3)), 1) << "the death particle, a metre up";
    ASSERT_EQ(deathBattle.kills.size(), 1u);
    EXPECT_EQ(deathBattle.kills[0].first, kGhoulGuid);
    EXPECT_EQ(deathBattle.kills[0].second, static_cast<std::int32_t>(WeaponTypes::Shotgun));

    // The player's unit killed by an enemy: no enemy count, no kill quest.
    HitInfo back = Hit(enemy, hero, 500);
    hero->Damage(back);
    EXPECT_FALSE(hero->IsAlive());
    EXPECT_EQ(EnemiesKilled(), 1);
    EXPECT_EQ(deathBattle.kills.size(), 1u);

    // Death disables the avoidance agent, so a respawn has to enable it again or the unit would no
    // longer take part in avoidance.
    enemy->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(enemy->LocalAvoidance->enabled()) << "a respawn switches the agent back on";
}

TEST_F(UnitDeathTest, DeathHandlingRunsOncePerLife)
{
    MortalUnit* hero = Ghoul(teams->PlayerTeam());
    MortalUnit* enemy = Ghoul(teams->EnemyTeam());
    auto* behavior = enemy->GetComponent<RecordingBehavior>();
    // Compares the behaviour calls, the loot drops and the map's counter with one total, so a path
    // that repeats just one of them is caught.
    const auto expectDeaths = [&](int deaths, const char* what) {
        EXPECT_EQ(behavior->deaths, deaths) << what;
        EXPECT_EQ(enemy->drops, deaths) << what;
        EXPECT_EQ(EnemiesKilled(), deaths) << what;
    };

    HitInfo hit = Hit(hero, enemy, 500);
    enemy->Damage(hit);
    expectDeaths(1, "killed by a hit");
    // Kill does not go through Damage, so it needs to notice for itself that the unit is already
    // dead.
    enemy->Kill(true, true, false);
    expectDeaths(1, "an outright kill of the dead unit drops and counts nothing again");

    enemy->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    // Health is filled by hand so that the second life starts at 100. The assertion guards the
    // counts below, which would mean nothing if the unit were still dead.
    enemy->UnitStats.MaxHealth = 100;
    enemy->Health()->SetValue(100);
    ASSERT_TRUE(enemy->IsAlive());
    // Two kills in a row with no frame between them, so the guard must take effect immediately and
    // not on the next update.
    enemy->Kill(true, true, false);
    enemy->Kill(true, true, false);
    expectDeaths(2, "a new life dies once more, and only once");
    HitInfo late = Hit(hero, enemy, 500);
    enemy->Damage(late);
    expectDeaths(2, "a hit on the dead unit does nothing");
}

TEST_F(UnitDeathTest, AnimationWaitEndsWithTheClipAndTurnsEarlyOnly)
{
    MortalHero* hero = PlayerGhoul();
    // The unit turns towards this stored position, not towards the hero's transform. From the
    // origin it lies along +x, so a unit facing it has a forward vector with x = 1.
    hero->LastTransformPosition = glm::vec3(10, 0, 0);
    MortalUnit* unit = Ghoul();
    auto* animancer = unit->gameObject()->AddComponent<engine::AnimancerComponent>();
    // The clip lasts one second, or 60 frames, and does not loop, so its end is what finishes the
    // wait.
    auto clip = std::make_shared<engine::AnimationClip>("Respawn", 1.0f, false);
    const auto state = animancer->Play(clip);
    engine::Coroutine wait = unit->StartCoroutine(unit->AnimancerWaitUntilAnimationComplete(state, true));
    engine.StepFrames(5);
    const glm::vec3 facing = unit->transform()->rotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(facing.x, 1, 1e-4);  // turned to the hero at once
    // The new position lies straight along -z, so a unit that still followed the hero would end
    // with a forward x near 0.
    hero->LastTransformPosition = glm::vec3(0, 0, -10);
    engine.StepFrames(25);  // past the first 20 %: no more turning
    EXPECT_NEAR((unit->transform()->rotation() * glm::vec3(0, 0, 1)).x, 1, 1e-4);
    EXPECT_TRUE(wait.running());
    // This makes 65 frames in all, past the 60 of the clip; at 30 frames the wait was still
    // running.
    engine.StepFrames(35);
    EXPECT_FALSE(wait.running());

    // A looping state waits while the active ability is not ending.
    const auto loop = animancer->Play(std::make_shared<engine::AnimationClip>("Idle", 0.5f, true));
    engine::Coroutine looping = unit->StartCoroutine(unit->AnimancerWaitUntilAnimationComplete(loop, false));
    // Two seconds are four rounds of the half-second loop, so reaching the end of a round does not
    // finish the wait.
    engine.StepFrames(120);
    EXPECT_TRUE(looping.running());
    // A looping state never completes by itself, so stopping it is what lets the wait end.
    loop->Stop();
    engine.StepFrames(2);
    EXPECT_FALSE(looping.running());
}

}  // namespace
}  // namespace Valdrenn::testing
