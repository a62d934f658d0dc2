// The stat computation: the order of its steps, the PercentageTotal sums
// collected once per clear, talents, items and effects, the clip size, and
// the bonus-block share across a respawn.
#include "screens/hero/tests/TestUtilityTree.h"
#include "abilities/AbilitySeams.h"
#include "abilities/ItemEffectAction.h"
#include "abilities/ItemPerkAction.h"
#include "abilities/talents/StatsUnitTalentAction.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "app/gamedata/settings/GameProgressionSettings.h"
#include "combat/effects/AbilityEffectTypes.h"
#include "combat/effects/StatEffects.h"
#include "combat/testing/UnitFixture.h"
#include "dimensions/DimensionParameterKinds.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "platform/services/MobileServices.h"
#include "playerdata/PlayerSaveData.h"

#include <functional>
#include <limits>

namespace Valdrenn::testing {
namespace {

// Links the design data stored by the fixture's constructor to the units that Soldier creates.
inline constexpr const char* kSoldierGuid = "guid-soldier";

// A unit that computes its stats for real; a hero when asked.
class StatUnit : public Unit {
public:
    // Decides whether talents take part in the computation, so it is set before any stats are
    // read.
    bool hero = false;
    bool IsHero() const override { return hero; }
};

// Builds a talent value. The start value is what the first point gives and perPoint is added for
// each further one: a start of 10 with 5 per point gives 10 + 2 x 5 = 20 at three points.
TalentValueData Value(float start, BoostType type = BoostType::Flat, float perPoint = 0)
{
    TalentValueData value;
    value.StartValue = start;
    value.ValuePerTalentPoint = perPoint;
    value.Type = type;
    return value;
}

// Minimum and maximum are equal, so the perk has one possible value and the expected numbers stay
// exact.
ItemPerkValueData PerkValue(float value, BoostType type = BoostType::Flat)
{
    ItemPerkValueData data;
    data.MinValue = data.MaxValue = value;
    data.Type = type;
    return data;
}

// Prepares one soldier type in the design data, a game manager without modules and loaded player
// data, and offers helpers that put items, perks and effects on a unit. The members are public
// because the case tables below hold lambdas that reach them through a plain UnitStatsTest
// reference, which protected access would not allow.
class UnitStatsTest : public UnitTest {
public:
    UnitStatsTest()
    {
        // Other tests of this program register stand-ins under these names.
        AbilityEffectTypes::Register<AttackBuffEffect>();
        AbilityEffectTypes::Register<MovementSpeedEffect>();
        AbilityEffectTypes::Register<RootEffect>();
        AbilityEffectTypes::Register<DamageReductionEffect>();

        UnitData soldier;
        soldier.FriendlyName = "Soldier";
        soldier.BaseUnitStats.MinMaxDamage = {10, 20};
        soldier.BaseUnitStats.MaxHealth = 1000;
        soldier.BaseUnitStats.MaxShield = 0;
        soldier.BaseUnitStats.MaxEnergy = 100;
        soldier.BaseUnitStats.MovementSpeed = 4;
        soldier.BaseUnitStats.FireRate = 2;
        soldier.BaseUnitStats.Armor = 50;
        soldier.BaseUnitStats.DOTMultiplier = 1.5f;
        // These are percentage points that multiply the scaled damage, here by 1.2.
        soldier.BaseUnitStats.DamageBonusPercentage = 20;
        configuration->Unit->UnitDataList.emplace_back(kSoldierGuid,
                                                       VelkoCore::VelkoMTVariableWrapperT<UnitData>(soldier));
        // Set before the component is added, so that the manager finds an empty list when it asks
        // for its modules.
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        gameManager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        // Until this flag is set, UpdateUnitStats leaves the unit's stats at 0.
        PlayerSaveData::Instance().SetDataLoaded(true);
    }
    // The module hook, the player data and the services are global and would carry over into the
    // next test.
    ~UnitStatsTest() override
    {
        GameManager::CustomModuleList = nullptr;
        PlayerSaveData::DestroyInstance();
        engine::services::MobileServices::Reset();
    }

    // Creates the unit without spawning it and without computing anything. Its attributes are
    // empty until UpdateUnitStats(true) runs, and the tests that need it alive call Respawn
    // themselves.
    StatUnit* Soldier(bool hero = false)
    {
        auto* unit = engine::GameObject::Create("Soldier")->AddComponent<StatUnit>();
        unit->hero = hero;
        unit->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(kSoldierGuid));
        return unit;
    }

    // A weapon body template in the Item group and an item of it in the Body slot.
    std::shared_ptr<ItemData> EquipBody(Unit& unit, std::int32_t clipSize, float fireRate = 3)
    {
        auto body = std::make_shared<WeaponBodyItemPrefabData>();
        body->Id = 501;
        body->ItemType = ItemTypes::Body;
        body->WeaponType = WeaponTypes::Pistol;
        body->ClipSize = clipSize;
        body->FireRate = fireRate;
        body->AttackSafeDistance = 0.75f;
        // Replaces the whole group, so one body template exists at a time and a second call
        // withdraws the first.
        configuration->Item->Items[ItemTypes::Body] = {body};
        // Lookups by id go through this dictionary. Every template made here has the same id, so a
        // kept entry would return the template of an earlier call with its old clip size and fire
        // rate.
        configuration->Item->CachedItemDict.clear();
        auto item = std::make_shared<ItemData>();
        item->ItemId = body->Id;
        unit.CharacterData->OverrideEquippedItems[ItemTypes::Body] = item;
        return item;
    }

    using UnitTest::configuration;

    // Puts a perk straight on the unit, bound to the given item, without rolling it. Perks must be
    // added before the unit is first asked about that kind, because a failed lookup is remembered.
    template <class Perk>
    std::shared_ptr<Perk> AddPerk(Unit& unit, const std::shared_ptr<ItemData>& item)
    {
        auto perk = std::make_shared<Perk>();
        perk->ItemData = item;
        unit.ItemPerks.push_back(perk);
        return perk;
    }

    // The prototype activates itself on the unit and returns the resulting action. Factors such as
    // the share of health to convert must be set on the prototype before it is passed in.
    template <class Effect>
    std::shared_ptr<ItemEffectAction> AddItemEffect(Unit& unit, const Effect& prototype = Effect{})
    {
        return prototype.ActivateItemEffect(unit, nullptr);
    }

    GameManager* gameManager = nullptr;
};

// Scaling comes before the damage bonus: 10 x 2 = 20, then x 1.2 gives 24. Health is 1000 x 3, and
// the armour from the curve is added as it is, 50 + 10.
TEST_F(UnitStatsTest, DesignDataScalingAndBodyWeaponFillTheFirstSteps)
{
    StatUnit* unit = Soldier();
    unit->BaseDamageScale = 2;
    unit->BaseHealthScale = 3;
    unit->ArmorFromCurve = 10;
    // The first argument chooses between reusing the cached sources (true) and clearing them
    // (false). The third lets talents take part.
    UnitStatsData stats = unit->GetUnitStats(false, true, true);
    EXPECT_EQ(stats.MinMaxDamage, glm::vec2(20 * 1.2f, 40 * 1.2f));  // scaled, then the 20 % bonus
    EXPECT_FLOAT_EQ(stats.MaxHealth, 3000);
    EXPECT_FLOAT_EQ(stats.Armor, 60);
    EXPECT_FLOAT_EQ(stats.FireRate, 2);  // no body item: the design data's rate
    EXPECT_FLOAT_EQ(stats.WeaponFireRate, 2);
    EXPECT_FLOAT_EQ(stats.AttackSafeDistance, 0);
    EXPECT_FLOAT_EQ(stats.DOTMultiplier, 1.5f);
    EXPECT_FLOAT_EQ(stats.SkillDamageFactor, 1);  // no damage bonus at the maximum level

    EquipBody(*unit, 12, 5);
    // The body item read before the clear still serves the next run.
    EXPECT_FLOAT_EQ(unit->GetUnitStats(false, true, true).FireRate, 2);
    // A newly equipped body weapon therefore shows on the second cleared run: the fire rate is
    // still 2 on the first and 5 on this one.
    stats = unit->GetUnitStats(false, true, true);
    EXPECT_FLOAT_EQ(stats.FireRate, 5);
    EXPECT_FLOAT_EQ(stats.AttackSafeDistance, 0.75f);
    EXPECT_FLOAT_EQ(stats.AttackRange, 5);  // the body weapon's range
}

// Each source of a PercentageTotal boost of 0.1 to Damage adds 10 points to
// the additive damage bonus (20 from design data) once, however often the
// stats are computed from the cache, and again once after a clear.
TEST_F(UnitStatsTest, CachedSecondRunDoesNotAddTotalsAgain)
{
    // The add function places the boost before the unit's first computation, so the first run
    // already collects it.
    struct Case {
        const char* source;
        std::function<void(UnitStatsTest&, StatUnit&)> add;
    };
    const std::vector<Case> cases = {
        {"dimension modifier",
         [](UnitStatsTest&, StatUnit& unit) {
             auto boost = std::make_shared<StatsBoostDimensionParameter>();
             boost->Type = StatsBoostTypes::Damage;
             boost->BoostValue.MinValue = 0.1f;
             boost->BoostValue.Type = BoostType::PercentageTotal;
             unit.DimensionParams.push_back(boost);
         }},
        {"item perk",
         [](UnitStatsTest& test, StatUnit& unit) {
             auto item = std::make_shared<ItemData>();
             unit.CharacterData->OverrideEquippedItems[ItemTypes::Helmet] = item;
             auto perk = test.AddPerk<StatsBoostItemPerkAction>(unit, item);
             perk->StatsBoostDict[StatsBoostTypes::Damage] = PerkValue(0.1f, BoostType::PercentageTotal);
         }},
        {"ability unlock talent",
         [](UnitStatsTest& test, StatUnit& unit) {
             auto talent = std::make_shared<StatsUnitTalentAction>();
             talent->StatsBoostDict[StatsBoostTypes::Damage] = Value(0.1f, BoostType::PercentageTotal);
             auto ability = std::make_shared<WeaponAbilityTalentAction>();
             ability->UnlockDatas.emplace({VelkoTalentActionLevelUnlockData{1, "", talent}});
             // This edits the design data that all soldiers of this test share, and nothing takes
             // the talent out again. The case has to stay last: a soldier created after it would
             // get the extra 10 points as well and end at 40 instead of 30.
             for (auto& entry : test.configuration->Unit->UnitDataList) {
                 if (entry.Key == kSoldierGuid) entry.Value.Data.DefaultAbility = ability;
             }
             // Assigned once more after the edit, so that the unit works with the changed design
             // data and not with what it was given when it was created.
             unit.SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(kSoldierGuid));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        StatUnit* unit = Soldier();
        c.add(*this, *unit);
        const UnitStatsData first = unit->GetUnitStats(false, true, true);
        EXPECT_FLOAT_EQ(first.DamageBonusPercentage, 30);
        // 20 points plus 10 give 20 x 1.3 = 26. Applied as a factor of its own, the boost would
        // give 20 x 1.2 x 1.1 = 26.4.
        EXPECT_FLOAT_EQ(first.MinMaxDamage.y, 20 * 1.3f);  // added to the bonus, not multiplied with it
        // Collecting the total a second time would raise the bonus to 40. The run after it must do
        // the opposite and drop the old sum before collecting again, which would otherwise give
        // the same 40.
        const UnitStatsData second = unit->GetUnitStats(true, true, true);
        EXPECT_EQ(second, first);
        const UnitStatsData cleared = unit->GetUnitStats(false, true, true);
        EXPECT_EQ(cleared, first);
    }
}

// The attack buff adds its factor to the bonus points, 20 + 50 = 70, while the speed buff scales
// the design data's speed, 4 x 1.25 = 5.
TEST_F(UnitStatsTest, BuffsFoldAndDebuffsScale)
{
    StatUnit* unit = Soldier();
    unit->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    // The factors are looked up by the name of the effect class and are set before the effects
    // start.
    configuration->Game->AbilityEffectFactors["AttackBuffEffect"] = 0.5f;
    configuration->Game->AbilityEffectFactors["MovementSpeedEffect"] = 0.25f;
    ASSERT_NE(unit->AddEffect<AttackBuffEffect>(nullptr, 0), nullptr);
    ASSERT_NE(unit->AddEffect<MovementSpeedEffect>(nullptr, 0), nullptr);
    UnitStatsData stats = unit->GetUnitStats(true, true, true);
    EXPECT_FLOAT_EQ(stats.DamageBonusPercentage, 70);
    EXPECT_FLOAT_EQ(stats.MovementSpeed, 5);
    // The effects recomputed the installed stats when they started.
    EXPECT_FLOAT_EQ(unit->UnitStats.MovementSpeed, 5);

    // No update is requested here. Starting the effect recomputes UnitStats by itself, which is
    // what the next check relies on.
    ASSERT_NE(unit->AddEffect<RootEffect>(nullptr, 0), nullptr);
    EXPECT_FLOAT_EQ(unit->UnitStats.MovementSpeed, 0);  // a root wins over the speed buff
}

// A quarter of the 1000 health moves over: 750 health and 250 shield. Taking the share from the
// reduced health would give a shield of only 187.5.
TEST_F(UnitStatsTest, HealthToShieldUsesTheHealthBeforeTheChange)
{
    StatUnit* unit = Soldier();
    ConvertHealthToShieldBattleStartItemEffect convert;
    convert.HealthToShieldFactor.MinValue = 0.25f;
    AddItemEffect(*unit, convert);
    const UnitStatsData stats = unit->GetUnitStats(false, true, true);
    EXPECT_FLOAT_EQ(stats.MaxHealth, 750);
    EXPECT_FLOAT_EQ(stats.MaxShield, 250);
}

// The factors are summed before they are applied: 0.15 + 0.1 = 0.25 of 1000. Applied one after the
// other, they would leave 1000 x 0.85 x 0.9 = 765 health.
TEST_F(UnitStatsTest, HealthToShieldSumsEveryCopy)
{
    StatUnit* unit = Soldier();
    ConvertHealthToShieldBattleStartItemEffect first;
    first.HealthToShieldFactor.MinValue = 0.15f;
    ConvertHealthToShieldBattleStartItemEffect second;
    second.HealthToShieldFactor.MinValue = 0.1f;
    AddItemEffect(*unit, first);
    AddItemEffect(*unit, second);
    const UnitStatsData stats = unit->GetUnitStats(false, true, true);
    EXPECT_FLOAT_EQ(stats.MaxHealth, 750);
    EXPECT_FLOAT_EQ(stats.MaxShield, 250);
}

// A lookup that found nothing is remembered too, so a perk pushed onto the unit afterwards stays
// unseen.
TEST_F(UnitStatsTest, CachedPerkKeepsAnsweringNone)
{
    StatUnit* unit = Soldier();
    std::shared_ptr<HalfClipMoreDamageItemPerkAction> perk;
    EXPECT_FALSE(unit->GetCachedPerk(perk));
    AddPerk<HalfClipMoreDamageItemPerkAction>(*unit, nullptr);
    EXPECT_FALSE(unit->GetCachedPerk(perk));
}

// Clip size of a body with 10 rounds under the clip rules.
TEST_F(UnitStatsTest, ClipSizeFollowsPerksAndItemEffects)
{
    // A clip that never needs a reload is expressed as the largest 32-bit number.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* name;
        bool halfClip;
        bool doubleClip;
        bool noReload;
        float ammoPerk;
        std::int32_t clip;
    };
    // The ammo perk is added first and the sum is floored, 10 + 3.7 giving 13. Halving comes
    // before doubling and cuts the fraction: 10 + 1 = 11, then 5, then 10, where the other order
    // would give 11. No reload overrides both, so the maximum is never doubled past the range of
    // the type.
    const Case cases[] = {
        {"plain", false, false, false, 0, 10},
        {"ammo perk, floored", false, false, false, 3.7f, 13},
        {"half clip", true, false, false, 0, 5},
        {"double clip", false, true, false, 0, 20},
        {"halved, then doubled", true, true, false, 1, 10},
        {"no reload", false, false, true, 0, kMax},
        {"no reload wins over the half clip", true, false, true, 0, kMax},
        {"no reload wins over the double clip", false, true, true, 0, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new unit for each case, since perks and effects stay on a unit and its perk lookups
        // are remembered.
        StatUnit* unit = Soldier(true);
        const auto item = EquipBody(*unit, 10);
        if (c.halfClip) AddPerk<HalfClipMoreDamageItemPerkAction>(*unit, item);
        if (c.ammoPerk != 0) {
            AddPerk<StatsBoostItemPerkAction>(*unit, item)->StatsBoostDict[StatsBoostTypes::Ammo] = PerkValue(c.ammoPerk);
        }
        if (c.doubleClip) AddItemEffect<DoubleClipSizeItemEffect>(*unit);
        if (c.noReload) AddItemEffect<NoReloadItemEffect>(*unit);
        // The unit's first computation comes after everything is equipped, so one run is enough to
        // see the body weapon. Passing true also loads the clip, which the Ammo check below needs.
        unit->UpdateUnitStats(true);
        EXPECT_EQ(unit->UnitWeapon().MaxClipSize(), c.clip);
        EXPECT_EQ(unit->UnitWeapon().Ammo, c.clip);
        EXPECT_EQ(unit->CurrentWeaponType, WeaponTypes::Pistol);
        // UseRate is the time between two shots, the inverse of the body's 3 shots per second.
        EXPECT_FLOAT_EQ(unit->UnitWeapon().UseRate, 1.0f / 3.0f);
    }
}

// Without a refill the maximum may rise, 1000 + 500 from the bonus block, while the current health
// stays at the 400 it had.
TEST_F(UnitStatsTest, UpdateRefillsAttributesOnlyWhenAsked)
{
    StatUnit* unit = Soldier();
    unit->UpdateUnitStats(true);
    EXPECT_FLOAT_EQ(unit->Health()->Value(), 1000);
    EXPECT_FLOAT_EQ(unit->Energy()->Value(), 100);
    unit->Health()->SetValue(400);
    unit->BonusUnitStats.MaxHealth = 500;
    unit->UpdateUnitStats(false);
    EXPECT_FLOAT_EQ(unit->UnitStats.MaxHealth, 1500);
    EXPECT_FLOAT_EQ(unit->Health()->Value(), 400);
}

TEST_F(UnitStatsTest, NothingBeforeThePlayerDataIsLoaded)
{
    StatUnit* unit = Soldier();
    // The fixture's constructor has set the flag, so it is taken back here. Even a call that asks
    // for a refill must then leave the stats untouched.
    PlayerSaveData::Instance().SetDataLoaded(false);
    unit->UpdateUnitStats(true);
    EXPECT_FLOAT_EQ(unit->UnitStats.MaxHealth, 0);
}

// A utility talent reads its points from the build it was cloned for: the
// prototype (empty build) would count 0 and never take part, so the clone
// is asked.
TEST_F(UnitStatsTest, UtilityStatTalentTakesPartWithTheBuildsPoints)
{
    TestUtilityTree tree;
    auto utility = std::make_shared<StatsBoostUtilityAction>();
    utility->StatsBoostDict[StatsBoostTypes::Health] = Value(10, BoostType::Flat, 5);
    // Shares its prototype with the next entry but has no points in the build, so it must add
    // nothing. If points were counted by prototype and not by id, the sum below would be too high.
    tree.Add("unspent", utility, 5);
    tree.Add("toughness", utility, 5);

    StatUnit* hero = Soldier(true);
    // The build also names a talent that the tree does not contain; it has to be skipped without
    // disturbing the other one.
    hero->CharacterData->OverrideSpentUtilities = {{"toughness", 3}, {"missing", 2}};
    EXPECT_FALSE(utility->Check(hero));  // the prototype's own build has no points
    const UnitStatsData stats = hero->GetUnitStats(false, true, true);
    EXPECT_FLOAT_EQ(stats.MaxHealth, 1000 + 10 + 5 * 2);  // 3 points: index 2

    // The enemy has the same points spent, so being a hero is the only difference between the two
    // units.
    StatUnit* enemy = Soldier(false);
    enemy->CharacterData->OverrideSpentUtilities = {{"toughness", 3}};
    EXPECT_FLOAT_EQ(enemy->GetUnitStats(false, true, true).MaxHealth, 1000);  // talents are for heroes
    EXPECT_FLOAT_EQ(hero->GetUnitStats(false, true, false).MaxHealth, 1000);  // nor without talents
}

// Every cleared computation clones the utility talents afresh (the clones
// of the run before are written over): a changed prototype, a changed build
// and a talent taken out are all read, and a cached run keeps what it had.
TEST_F(UnitStatsTest, UtilityClonesFollowThePrototypesAfterEveryClear)
{
    TestUtilityTree tree;
    const auto utility = [&tree](const char* id, float health) {
        auto talent = std::make_shared<StatsBoostUtilityAction>();
        // The 5 is added for each point after the first, so with one point a talent gives just its
        // start value.
        talent->StatsBoostDict[StatsBoostTypes::Health] = Value(health, BoostType::Flat, 5);
        tree.Add(id, talent, 5);
        return talent;
    };
    auto toughness = utility("toughness", 10);
    utility("vigour", 100);
    StatUnit* hero = Soldier(true);
    hero->CharacterData->OverrideSpentUtilities = {{"toughness", 1}, {"vigour", 1}};

    // The steps run in order on the same hero and each builds on the changes before it, so they
    // cannot be reordered or run alone.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool fromCache;
        float health;
    };
    // The cached step sets the start value to 30 but must still answer with 20. The 30 first shows
    // in the step after it, where three points give 30 + 2 x 5 = 40 on top of the 1100.
    const Step steps[] = {
        {"first run", [] {}, false, 1000 + 10 + 100},
        {"again after a clear", [] {}, false, 1000 + 10 + 100},
        {"prototype changed", [&] { toughness->StatsBoostDict[StatsBoostTypes::Health].StartValue = 20; }, false,
         1000 + 20 + 100},
        {"cached run keeps its clones", [&] { toughness->StatsBoostDict[StatsBoostTypes::Health].StartValue = 30; },
         true, 1000 + 20 + 100},
        {"build changed", [&] { hero->CharacterData->OverrideSpentUtilities = {{"toughness", 3}, {"vigour", 1}}; },
         false, 1000 + 30 + 2 * 5 + 100},
        {"talent taken out", [&] { hero->CharacterData->OverrideSpentUtilities = {{"vigour", 2}}; }, false,
         1000 + 100 + 5},
        {"another kind in its place", [&] {
             // The vigour talent becomes a plain action without boosts. Its two points are still
             // spent, yet the health falls back to 1000, so a clone from an earlier run must not
             // be used in its place. The tree is rebuilt to take in the exchanged action.
             tree.Tiers("Main")[1].back()->TalentAction = std::make_shared<TalentAction>();
             tree.Rebuild();
         }, false, 1000},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_FLOAT_EQ(hero->GetUnitStats(step.fromCache, true, true).MaxHealth, step.health) << step.what;
    }
}

// A damage reduction that outlives a respawn (which clears the bonus block)
// takes back only what the unit still holds, and never drives it negative.
TEST_F(UnitStatsTest, DamageReductionTakesBackOnlyWhatIsHeld)
{
    configuration->Game->AbilityEffectFactors["DamageReductionEffect"] = 0.3f;
    StatUnit* unit = Soldier();
    unit->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    // A reference into the unit's bonus block, so the checks below see each change that the effect
    // or a respawn makes to it.
    float& field = unit->BonusUnitStats.DamageReductionPercentage;

    auto* effect = unit->AddEffect<DamageReductionEffect>(nullptr, 0);
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(field, 0.3f);
    EXPECT_FLOAT_EQ(unit->UnitStats.DamageReductionPercentage, 0.3f);
    // Adding the effect again returns the running one. Its old share is exchanged for the new one,
    // so the field stays at 0.3 and does not grow to 0.6.
    ASSERT_EQ(unit->AddEffect<DamageReductionEffect>(nullptr, 0), effect);  // a refresh replaces its share
    EXPECT_FLOAT_EQ(field, 0.3f);

    // The respawn empties the bonus block but leaves the effect on the unit. The effect must
    // notice that its share is gone and report 0.
    unit->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    EXPECT_FLOAT_EQ(field, 0);
    EXPECT_FLOAT_EQ(effect->HeldShare(), 0);
    // If the effect still believed it held 0.3, removing it would eat this 0.2 that it never
    // added.
    field = 0.2f;  // another source's share after the respawn
    // Switching the effect off ends it and recomputes the installed stats as well, which the last
    // check reads.
    effect->SetEnabled(false);  // removal
    EXPECT_FLOAT_EQ(field, 0.2f);
    EXPECT_FLOAT_EQ(unit->UnitStats.DamageReductionPercentage, 0.2f);
}

// A share remembers the sum of what it added, 0.3 + 0.1 = 0.4, whatever happens to the field in
// the meantime. On removal it takes at most what the field still contains, so 0.1 goes to 0 and
// not to -0.3, and the share is then empty.
TEST_F(UnitStatsTest, BonusShareRemovalNeverDrivesTheFieldNegative)
{
    StatUnit* unit = Soldier();
    float& field = unit->BonusUnitStats.DamageReductionPercentage;
    BonusStatShare share;
    share.Add(*unit, field, 0.3f);
    share.Add(*unit, field, 0.1f);
    EXPECT_FLOAT_EQ(share.Held(*unit), 0.4f);
    field = 0.1f;  // something else took part of it away
    share.Remove(*unit, field);
    EXPECT_FLOAT_EQ(field, 0);
    EXPECT_FLOAT_EQ(share.Held(*unit), 0);
}

// Efficiency starts from the factor of the equipped body weapon's type, so the weapon and a stats
// update have to come before the first read. Item effects then multiply it.
TEST_F(UnitStatsTest, SkillEfficiencyFollowsTheBodyWeaponAndItemEffects)
{
    configuration->Game->WeaponSkillEfficiency[WeaponTypes::Pistol] = 0.8f;
    StatUnit* unit = Soldier(true);
    EquipBody(*unit, 10);
    unit->UpdateUnitStats(true);
    EXPECT_FLOAT_EQ(unit->GetSkillEfficiency(false, true), 0.8f);
    HealthMoreDamageItemEffect low;
    // The effect counts once health is below half of the maximum. At the full 1000 it changes
    // nothing; at 400 it raises the efficiency to 0.8 x (1 + 0.5) = 1.2.
    low.ProcAtPercentage.MinValue = 0.5f;
    low.DamageGainFactor.MinValue = 0.5f;
    AddItemEffect(*unit, low);
    EXPECT_FLOAT_EQ(unit->GetSkillEfficiency(false, true), 0.8f);  // full health
    unit->Health()->SetValue(400);
    EXPECT_FLOAT_EQ(unit->GetSkillEfficiency(false, true), 1.2f);
    ASSERT_NE(unit->AddEffect<BlindEffect>(nullptr, 0), nullptr);
    // Blindness brings the result to 0 whatever the weapon and the item effect contribute. This
    // read passes true as the first argument, unlike the ones above.
    EXPECT_FLOAT_EQ(unit->GetSkillEfficiency(true, true), 0);
}

// Two modifiers share one identifier. The first is kept whole and the second is ignored, so the
// start value is 0.5 and neither 0.9 nor the sum 1.4.
TEST_F(UnitStatsTest, TalentBoostModifiersFirstPerIdentifierWins)
{
    StatUnit* unit = Soldier();
    for (float rolled : {0.5f, 0.9f}) {
        auto boost = std::make_shared<TalentBoostDimensionParameter>();
        boost->TalentBoostValue = Value(0, BoostType::Flat, 0.1f);
        boost->TalentBoostValue.BoostUniqueIdentifier = "Fire";
        // The rolled value becomes the start value of the resulting boost, in place of the 0 given
        // above. The amount per point is taken over unchanged.
        boost->BoostValue.MinValue = rolled;
        unit->DimensionParams.push_back(boost);
    }
    // Builds TalentValueBoosts from the list, so all modifiers have to be on the unit before this
    // call.
    unit->DimensionParamsInitialized();
    ASSERT_EQ(unit->TalentValueBoosts.size(), 1u);
    EXPECT_FLOAT_EQ(unit->TalentValueBoosts.at("Fire").StartValue, 0.5f);
    EXPECT_FLOAT_EQ(unit->TalentValueBoosts.at("Fire").ValuePerTalentPoint, 0.1f);
}

}  // namespace
}  // namespace Valdrenn::testing
