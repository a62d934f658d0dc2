// The double tap: the volley per cast, the shotgun fan, the stun rune and
// the cost paid at the first fire event.
#include "abilities/itemeffects/ItemEffectKinds.h"
#include "abilities/runes/RuneKinds.h"
#include "abilities/skills/DoubleTap.h"
#include "abilities/tests/ShotSkillFixture.h"
#include "abilities/weapons/DefaultWeaponAbility.h"
#include "abilities/weapons/WeaponAttackTalents.h"
#include "app/gamedata/GameManagerData.h"
#include "combat/effects/StatEffects.h"
#include "combat/hero/Hero.h"
#include "items/ItemData.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Physics.h"

#include <cmath>
#include <set>

namespace Valdrenn::testing {
namespace {

// The shooter's kind of fixed stats on a hero, so that it can be the game
// manager's player hero.
class ShooterHero : public Hero {
public:
    // Changes here have no effect until UpdateUnitStats copies them into UnitStats.
    UnitStatsData statsToInstall;
    // Replaces the unit's stats with the installed ones plus its bonuses. Passing true also
    // refills health, shield and energy to the new maximums; passing false leaves the current
    // values alone, which suits a change such as attack range.
    void UpdateUnitStats(bool updateCurrentValues) override
    {
        UnitStats = statsToInstall + BonusUnitStats;
        if (updateCurrentValues) {
            Health()->SetValue(UnitStats.MaxHealth);
            Shield()->SetValue(UnitStats.MaxShield);
            Energy()->SetValue(UnitStats.MaxEnergy);
        }
    }
};

// Adds the means to equip a weapon body, to start a cast and to see which shots are in the air.
// The tests raise the fire events themselves, so they decide how many follow each cast.
class DoubleTapTest : public SkillTest {
protected:
    std::shared_ptr<WeaponBodyItemPrefabData> EquipBody(Unit& unit, WeaponTypes type, std::int32_t fireCount)
    {
        auto body = std::make_shared<WeaponBodyItemPrefabData>();
        body->Id = 702;
        body->ItemType = ItemTypes::Body;
        body->WeaponType = type;
        body->FireCount = fireCount;
        return EquipBodyItem(unit, std::move(body));
    }

    // Runs the cast's start (its cost unless the talent defers it).
    void Cast(UnitAbility* ability)
    {
        engine::Routines::StartFree(ability->InternalCastAbility());
        // One step lets the routine get through its start; the shots wait for the fire events that
        // the test raises.
        engine.Step();
    }

    // Lists shots by their data records, not by their projectiles, since projectiles come from a
    // pool and can be used again. A released one has CanUpdate off and is left out. The pointers
    // serve only as identities to compare and own nothing.
    std::set<ProjectileData*> InFlight() const
    {
        std::set<ProjectileData*> records;
        for (auto* p : engine::Object::FindObjectsOfType<HeroProjectile>()) {
            if (p->CanUpdate && p->ProjectileData) records.insert(p->ProjectileData.get());
        }
        return records;
    }
};

TEST_F(DoubleTapTest, EachCastFiresTwoShotsOnlyWhenTheCostIsDeferredToTheFireEvent)
{
    struct Case {
        bool notConsumedOnStart;
        std::size_t secondCastShots;
    };
    for (const Case c : {Case{true, 2}, Case{false, 0}}) {
        // Each case gets its own hero, 20 apart from the other, so neither a used-up volley nor
        // its shots carry over into the second case.
        TestUnit* hero = Body(glm::vec3(c.notConsumedOnStart ? 10.0f : -10.0f, 0, 0), teams->PlayerTeam());
        TestUnit* target = Enemy(hero->LastTransformPosition + glm::vec3(0, 0, 40));
        auto talent = std::make_shared<DoubleTapTalentAction>();
        talent->NotConsumedOnStart = c.notConsumedOnStart;
        // At a speed of 5 and with the target 40 away, the shots are still flying when they are
        // counted three frames later.
        talent->ProjectileSpeed.StartValue = 5;
        auto* tap = Give<DoubleTapUnitAbility>(*hero, talent);
        tap->SkillTarget = engine::Ref<Unit>(target);
        std::set<ProjectileData*> before = InFlight();
        for (int cast = 0; cast < 2; ++cast) {
            Cast(tap);
            tap->SkillTarget = engine::Ref<Unit>(target);
            // One fire event more than the volley holds, so a count of two shows that the third
            // event adds nothing.
            for (int fire = 0; fire < 3; ++fire) tap->EventFireProjectile();
            engine.StepFrames(3);
            std::set<ProjectileData*> now = InFlight();
            std::size_t fresh = 0;
            for (ProjectileData* d : now) fresh += before.count(d) == 0 ? 1 : 0;
            before = now;
            // The first cast fires two shots either way. The second does so only with the deferred
            // cost, because a new volley is tied to the payment at the fire event.
            EXPECT_EQ(fresh, cast == 0 ? 2u : c.secondCastShots)
                << "cast " << cast << ", NotConsumedOnStart " << c.notConsumedOnStart;
        }
    }
    // The shipped default of the talent defers the cost.
    EXPECT_TRUE(DoubleTapTalentAction{}.NotConsumedOnStart);
}

TEST_F(DoubleTapTest, ShotgunHeroFiresAFullFanOfPelletsSharingOneFireId)
{
    EquipBody(*shooter, WeaponTypes::Shotgun, 5);
    shooter->statsToInstall.AttackRange = 12;
    shooter->UpdateUnitStats(false);
    auto* shotgun = shooter->gameObject()->AddComponent<DefaultAttackShotgunAbility>();
    auto shotgunTalent = std::make_shared<DefaultAttackShotgunTalentAction>();
    shotgunTalent->ProjectileAssetReference.AssetGUID = kBulletGuid;
    shotgun->LoadAbilityData(shotgunTalent, 1);
    shotgun->Init(*shooter);
    // Spread and modifier are set after LoadAbilityData and Init, so that neither call can replace
    // them.
    shotgun->AngleSpread = 30;
    shotgun->DamageModifier = 0.6f;
    shooter->DefaultAbility = engine::Ref<UnitAbility>(shotgun);
    auto* tap = Give<DoubleTapUnitAbility>(*shooter, std::make_shared<DoubleTapTalentAction>());
    // Fires one shot directly, without a cast, so the five records belong to a single fan and not
    // to a volley.
    engine::Routines::StartFree(tap->CustomFireProjectile());
    engine.StepFrames(3);
    const std::set<ProjectileData*> pellets = InFlight();
    ASSERT_EQ(pellets.size(), 5u);
    std::set<float> yaws;
    std::set<std::int32_t> ids;
    for (ProjectileData* data : pellets) {
        ids.insert(data->UniqueFireId);
        EXPECT_EQ(data->ProjectileMoveData.MoveType, ProjectileMoveType::MoveForward);
        EXPECT_FLOAT_EQ(data->ProjectileMoveData.MaxDistance, 12);
        EXPECT_TRUE(data->ProjectilePierceData.PierceEnabled);
        EXPECT_TRUE(data->ProjectileDamageWithFireCount);
        const glm::vec3 d = data->ProjectileMoveData.Direction;
        EXPECT_NEAR(d.y, 0.0f, 1e-6f);
        // Forward is +z, so atan2 of x over z gives the yaw. Rounding to whole degrees removes the
        // float error that would upset the exact set comparison.
        yaws.insert(std::round(glm::degrees(std::atan2(d.x, d.z))));
    }
    // The fan starts at minus half the spread and steps by spread over count, 30 / 5 = 6 degrees,
    // so the last pellet leaves at -15 + 4 * 6 = 9 and +15 is not reached.
    EXPECT_EQ(yaws, (std::set<float>{-15, -9, -3, 3, 9}));
    EXPECT_EQ(ids.size(), 1u) << "one fire id per shot";
    EXPECT_EQ(*ids.begin(), tap->UniqueFireId);
    EXPECT_FLOAT_EQ(DoubleTapUnitAbility::PelletYaw(30, 1, 0), -15) << "a single pellet leaves at minus half the spread";
}

TEST_F(DoubleTapTest, StunRuneStunsWhenTheVolleysHitsAllStruckOneEnemy)
{
    auto rune = std::make_shared<DoubleTapStunRune>();
    rune->AmountOfHitsForStun.StartValue = 2;
    rune->StunDuration.StartValue = 1.5f;
    auto talent = std::make_shared<DoubleTapTalentAction>();
    auto* tap = Give<DoubleTapUnitAbility>(*shooter, talent, rune);
    TestUnit* one = Enemy(glm::vec3(0, 0, 6));
    TestUnit* two = Enemy(glm::vec3(3, 0, 6));
    // Stands in for one bullet of the volley. Naming the tap as the source object is what lets its
    // rune count the hit.
    const auto hit = [&](Unit* target) {
        HitInfo record;
        record.AmountDamage = 1;
        record.Attacker = engine::Ref<Unit>(shooter);
        record.Target = engine::Ref<Unit>(target);
        record.InfoObject = HitInfoObject(static_cast<engine::Object*>(tap));
        target->Damage(record);
    };
    hit(one);
    hit(two);
    EXPECT_EQ(one->GetEffect<StunEffect>(), nullptr) << "one bullet on each of two enemies";
    EXPECT_EQ(two->GetEffect<StunEffect>(), nullptr);
    // Starts a new count. Without it the two hits already spent on different enemies would still
    // belong to the volley.
    tap->ResetAbility();
    hit(one);
    hit(one);
    ASSERT_NE(one->GetEffect<StunEffect>(), nullptr) << "two bullets on the same enemy";
    EXPECT_FLOAT_EQ(one->GetEffect<StunEffect>()->Duration, 1.5f);
    // Taken off so that a second stun would be noticed. The next hit is the third, past the
    // required 2, so the rune must stay quiet.
    one->RemoveEffect(StunEffect::TypeName);
    hit(one);
    EXPECT_EQ(one->GetEffect<StunEffect>(), nullptr) << "a third hit does not stun again";
}

TEST_F(DoubleTapTest, ItemEffectTradesTheCooldownForEnergyAndTheShieldRuneFillsShieldOnKills)
{
    // The shooter is the game manager's player hero: a hero with the
    // shooter's kind of fixed stats.
    auto* player = engine::GameObject::Create("Hero")->AddComponent<ShooterHero>();
    player->gameObject()->SetLayer(engine::LayerMask::Unit);
    player->statsToInstall = shooter->statsToInstall;
    player->SetTeam(teams->PlayerTeam());
    player->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    player->LastTransformPosition = glm::vec3(0.0f);
    // The hero has to be the player before the ability is given, since the tooltip is updated
    // while the ability is being set up.
    driver.SetPlayerHero(player);
    auto effect = std::make_shared<DoubleTapNoCooldownMoreEnergyItemEffect>();
    // Equal bounds fix the bonus at 15, so the cost is 20 + 15 = 35 whatever the item's roll.
    effect->IncreaseEnergy.MinValue = effect->IncreaseEnergy.MaxValue = 15;
    player->CachedItemEffects[DoubleTapNoCooldownMoreEnergyItemEffect::TypeName].push_back(effect);
    player->statsToInstall.MaxShield = 200;
    player->UpdateUnitStats(true);
    auto talent = std::make_shared<DoubleTapTalentAction>();
    talent->Cooldown.StartValue = 6;
    talent->PowerCost.StartValue = 20;
    auto rune = std::make_shared<DoubleTapShieldOnKillRune>();
    rune->ShieldGain.StartValue = 0.1f;
    // Records the power cost of each tooltip update, so the test sees both the value and how often
    // it was sent.
    struct TooltipBattle : FakeBattle {
        std::vector<float> shownCosts;
        void UpdateSkillToolTip(const UISpellInfo& info) override { shownCosts.push_back(info.PowerCost); }
    } screen;
    // Puts the recording screen in place of the battle HUD until the end of the scope. It must
    // come before Give, or the update would go unrecorded.
    VelkoCore::ScopedSeam<IBattleHud> hudShown{screen};
    auto* tap = Give<DoubleTapUnitAbility>(*player, talent, rune);
    // Comparing the whole list also demands a single update, with no earlier one showing the old
    // cost of 20.
    EXPECT_EQ(screen.shownCosts, std::vector<float>{35}) << "the player's tooltip shows the new cost";
    EXPECT_FLOAT_EQ(tap->SpellInfo.Cooldown, 0);
    EXPECT_FLOAT_EQ(tap->SpellInfo.PowerCost, 35);
    player->Shield()->SetValue(50);
    TestUnit* enemy = Enemy(glm::vec3(0, 0, 6));
    HitInfo kill;
    // Far more damage than the enemy can have health, because the rune pays out on a kill and not
    // on a hit.
    kill.AmountDamage = 1e6f;
    kill.Attacker = engine::Ref<Unit>(player);
    kill.Target = engine::Ref<Unit>(enemy);
    kill.InfoObject = HitInfoObject(static_cast<engine::Object*>(tap));
    enemy->Damage(kill);
    // The gain is a share of the maximum shield: 0.1 * 200 = 20 on top of the 50 set above.
    EXPECT_FLOAT_EQ(player->Shield()->Value(), 70);
}

}  // namespace
}  // namespace Valdrenn::testing
