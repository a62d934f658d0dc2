// Unit: the stat computation, its caches, the body weapon, the arena damage
// multiplier, skill efficiency and the talent-value boosts of dimensions.
#include "combat/units/Unit.h"
#include "battle/BattleQueries.h"

#include "abilities/AbilitySeams.h"
#include "abilities/ItemEffectAction.h"
#include "abilities/ItemPerkAction.h"
#include "abilities/PassiveTalentAction.h"
#include "abilities/TalentAction.h"
#include "abilities/talents/StatsUnitTalentAction.h"
#include "app/GameManager.h"
#include "app/SubsystemSeams.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "app/gamedata/settings/GameProgressionSettings.h"
#include "combat/CombatSettings.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/effects/StatEffects.h"
#include "combat/weapons/UnitWeapon.h"
#include "dimensions/DimensionParameterKinds.h"
#include "items/ItemData.h"
#include "items/records/ItemPrefabData.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "platform/engine/Debug.h"
#include "playerdata/PlayerSaveData.h"
#include "abilities/records/TalentNode.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Valdrenn {

namespace {
// Adds the raw EffectFactor of the unit's active effects of type T; with none active the sum is 0,
// so a bonus built on it adds nothing and a "1 - sum" debuff leaves the stat unchanged. Limits
// such as the slow clamp are up to the caller.
template <class T>
float SumFactors(const Unit& unit)
{
    float sum = 0;
    for (const T* effect : unit.GetEffects<T>()) {
        sum += effect->EffectFactor;
    }
    return sum;
}

// Adds an item's main stat onto the running totals, so several items with the same kind stack.
// Health, regeneration, shield and armor land as flat amounts, while fire rate and movement speed
// land in percent fields that take effect only in FoldBonuses.
void AddMainStat(ItemData& item, UnitStatsData& stats)
{
    const MainStat& main = item.GetMainStat();
    using M = MainStat::MainStatTypes;
    switch (main.MainStatType) {
    // The damage range comes from the item's own MinMaxDamage() call, unlike skill damage, which
    // takes the range stored in the main stat.
    case M::Damage: stats.MinMaxDamage += item.MinMaxDamage(); break;
    case M::SkillDamage: stats.MinMaxSkillDamage += main.MinMaxValue; break;
    case M::Health: stats.MaxHealth += main.StatValue; break;
    case M::EnergyRegen: stats.EnergyRegen += main.StatValue; break;
    case M::HealthRegen: stats.HealthRegen += main.StatValue; break;
    case M::FireRate: stats.FireRateBonusPercentage += main.StatValue; break;
    case M::MovementSpeed: stats.MovementSpeedBonusPercentage += main.StatValue; break;
    case M::Shield: stats.MaxShield += main.StatValue; break;
    case M::Armor: stats.Armor += main.StatValue; break;
    // The attribute kinds are listed without effect on purpose of the switch: an item with one of
    // them adds nothing to the stats here.
    case M::Strength:
    case M::Dexterity:
    case M::Intelligence: break;
    }
}

// The sub stat counterpart of AddMainStat, with one difference that matters: Damage here raises
// the percent bonus, not the flat range. A sub stat of 10 therefore means 10 percent more damage
// after FoldBonuses, not 10 more points.
void AddSubStat(const SubStat& sub, UnitStatsData& stats)
{
    using S = SubStat::SubStatTypes;
    switch (sub.SubStatType) {
    case S::Damage: stats.DamageBonusPercentage += sub.StatValue; break;
    case S::MovementSpeed: stats.MovementSpeedBonusPercentage += sub.StatValue; break;
    case S::FireRate: stats.FireRateBonusPercentage += sub.StatValue; break;
    case S::Health: stats.MaxHealth += sub.StatValue; break;
    case S::EnergyRegen: stats.EnergyRegen += sub.StatValue; break;
    case S::HealthRegen: stats.HealthRegen += sub.StatValue; break;
    case S::CriticalChance: stats.CriticalChanceBonusPercentage += sub.StatValue; break;
    case S::CriticalDamage: stats.CriticalDamageBonusPercentage += sub.StatValue; break;
    case S::Shield: stats.MaxShield += sub.StatValue; break;
    case S::Armor: stats.Armor += sub.StatValue; break;
    case S::REMOVED:
    case S::Strength:
    case S::Dexterity:
    case S::Intelligence: break;
    }
}

// The percent bonuses folded into their stats (the bonus fields keep their values).
void FoldBonuses(UnitStatsData& stats, float damageMultiplier)
{
    // Percent bonuses are whole points, and points from different sources add up before they
    // multiply once. A damage of 100 with a bonus of 50 and an arena multiplier of 2 gives 100 * 2
    // * 1.5 = 300. Since the bonus fields survive, a second call on the same stats would apply
    // them again.
    stats.MinMaxDamage *= damageMultiplier * (1.0f + stats.DamageBonusPercentage / 100.0f);
    stats.MinMaxSkillDamage *= damageMultiplier * (1.0f + stats.SkillDamageBonusPercentage / 100.0f);
    stats.MaxHealth *= 1.0f + stats.MaxHealthBonusPercentage / 100.0f;
    stats.MaxShield *= 1.0f + stats.MaxShieldBonusPercentage / 100.0f;
    stats.MaxEnergy *= 1.0f + stats.MaxEnergyBonusPercentage / 100.0f;
    stats.EnergyRegen *= 1.0f + stats.EnergyRegenBonusPercentage / 100.0f;
    stats.HealthRegen *= 1.0f + stats.HealthRegenBonusPercentage / 100.0f;
    stats.MovementSpeed *= 1.0f + stats.MovementSpeedBonusPercentage / 100.0f;
    stats.FireRate *= 1.0f + stats.FireRateBonusPercentage / 100.0f;
    stats.Armor *= 1.0f + stats.ArmorBonusPercentage / 100.0f;
    // From here on the stats are shares, not amounts, so the points are added instead of
    // multiplied: a critical chance of 0.10 with a bonus of 5 points becomes 0.15, and a base of 0
    // can still be raised.
    stats.CriticalChance += stats.CriticalChanceBonusPercentage / 100.0f;
    stats.CriticalDamage += stats.CriticalDamageBonusPercentage / 100.0f;
    stats.FireResistance += stats.FireResistanceBonusPercentage / 100.0f;
    stats.PoisonResistance += stats.PoisonResistanceBonusPercentage / 100.0f;
    stats.BleedResistance += stats.BleedResistanceBonusPercentage / 100.0f;
    stats.SkillResistance += stats.SkillResistanceBonusPercentage / 100.0f;
}
}  // namespace

// ------------------------------------------------------------------ caches

void Unit::ClearCache()
{
    // Dropping the flag as well as the pointer matters: a cached "no body item" is a null pointer
    // with the flag set, and would otherwise persist.
    _bodyItemCached = false;
    _bodyItem.reset();
    _totalStatBoosts.reset();
    // Must fall together with _totalStatBoosts. Left true, the next computation would skip
    // gathering and apply empty PercentageTotal sums.
    _totalsDone = false;
    // Without built entries the spare list is left alone, so two clears in a row keep the clones
    // saved by the first.
    if (_utilityEntries) {
        // Only clones nothing else holds can be written over later.
        _spareUtilityClones.clear();
        for (StatTalent& entry : *_utilityEntries) {
            if (entry.talent && entry.talent.use_count() == 1 && entry.talent->ReusableAsClone()) {
                // The move leaves the entry with an empty talent beside its old stats pointer, so
                // the list must not be used again before the reset below.
                _spareUtilityClones.push_back(std::move(entry.talent));
            }
        }
    }
    _utilityEntries.reset();
    _passiveStatBoosts.reset();
    _skinStatBoosts.reset();
    _petStatBoosts.reset();
    _abilityUnlockStatBoosts.reset();
}

// Resolves the weapon in the body slot and remembers the outcome, including a failed one. Passing
// false forces a new lookup and refreshes the cache for later callers.
std::shared_ptr<WeaponBodyItemPrefabData> Unit::GetBodyItem(bool fromCache) const
{
    if (fromCache && _bodyItemCached) {
        return _bodyItem;
    }
    // Set before the lookup so that the early returns below count as answers too. Cached calls
    // then return null at once and do not log the wrong-prefab error again until the next clear.
    _bodyItemCached = true;
    _bodyItem.reset();
    if (!CharacterData) {
        return nullptr;
    }
    const auto slot = CharacterData->OverrideEquippedItems.find(ItemTypes::Body);
    if (slot == CharacterData->OverrideEquippedItems.end() || !slot->second) {
        return nullptr;
    }
    const std::shared_ptr<ItemPrefabData> prefab = slot->second->GetPrefab();
    // The cast gives null both for a missing prefab and for one of another kind; the message tells
    // the two apart by printing "none" for the former.
    _bodyItem = std::dynamic_pointer_cast<WeaponBodyItemPrefabData>(prefab);
    if (!_bodyItem) {
        engine::Debug::LogError("Body Slot prefab " + (prefab ? prefab->GetItemName() : std::string("none")) +
                                " is not a WeaponBodyItem!");
    }
    return _bodyItem;
}

// None means there is no usable body weapon, which callers can tell apart from a range of 0.
std::optional<float> Unit::BodyWeaponRange() const
{
    if (const auto body = GetBodyItem(true)) return body->Range;
    return std::nullopt;
}

std::optional<float> Unit::BodyWeaponExtraSearchDistance() const
{
    if (const auto body = GetBodyItem(true)) return body->ExtraSearchDistance;
    return std::nullopt;
}

// Returns a view into the given talent, not an object of its own, so the pointer is good only as
// long as the talent lives. Null goes in and out unchanged, and a talent without stats also gives
// null.
IUnitStatsTalent* Unit::StatsTalentOf(TalentAction* talent)
{
    if (talent == nullptr) {
        return nullptr;
    }
    // The stat kinds answer without a cross cast.
    if (IUnitStatsTalent* stats = talent->UnitStatsTalent()) {
        return stats;
    }
    return dynamic_cast<IUnitStatsTalent*>(talent);
}

// Pairs a talent with its stats view. Holding the shared pointer in the same entry is what keeps
// the raw stats pointer valid.
std::optional<Unit::StatTalent> Unit::StatTalentOf(std::shared_ptr<TalentAction> talent) const
{
    // Taken before the talent is moved into the entry, because the local pointer is empty
    // afterwards.
    IUnitStatsTalent* stats = StatsTalentOf(talent.get());
    if (stats == nullptr) {
        return std::nullopt;
    }
    return StatTalent{std::move(talent), stats};
}

// Fills both the utility and the passive skill list, so GetUnitStats needs to test only the first
// of them. CharacterData is read without a test here; the caller has to make sure it exists.
void Unit::BuildUtilityEntries()
{
    _utilityEntries.emplace();
    _passiveStatBoosts.emplace();
    const engine::Ref<Unit> self(this);
    // Takes over the clones ClearCache set aside, so rebuilding after a clear can write into old
    // objects instead of allocating. Those not handed out are released when this function ends.
    std::vector<std::shared_ptr<TalentAction>> spares = std::move(_spareUtilityClones);
    _spareUtilityClones.clear();
    std::size_t nextSpare = 0;
    _utilityEntries->reserve(CharacterData->OverrideSpentUtilities.size());
    for (const auto& spent : CharacterData->OverrideSpentUtilities) {
        const std::shared_ptr<const TalentNode> node = PlayerSaveData::Instance().GetUtilityNodeById(spent.Key);
        const std::shared_ptr<TalentAction> prototype = node ? node->TalentAction : nullptr;
        // Nodes that are unknown, have no talent or do not touch stats are passed over before a
        // spare is taken for them.
        if (!prototype || StatsTalentOf(prototype.get()) == nullptr) {
            continue;
        }
        // The clone is asked: it reads this unit's build, while the
        // prototype's empty build counts no points and never takes part.
        std::shared_ptr<TalentAction> reuse = nextSpare < spares.size() ? std::move(spares[nextSpare++]) : nullptr;
        auto clone = StatTalentOf(prototype->CloneReusing(std::move(reuse), self, CharacterData, std::nullopt));
        // A clone whose Check fails is dropped together with the spare it was given, so it takes
        // no part in this or later cached computations.
        if (clone && clone->stats->Check(this)) {
            _utilityEntries->push_back(std::move(*clone));
        }
    }
    for (const std::int32_t id : CharacterData->OverrideSelectedPassiveSkills) {
        const auto passive = std::dynamic_pointer_cast<TalentAction>(VelkoPassiveAbilityId(id).GetData());
        const auto* stats = dynamic_cast<const IUnitStatsTalent*>(passive.get());
        // Passive skills are checked on the prototype and without a unit, before cloning, whereas
        // utilities above are checked on the clone with this unit.
        if (stats == nullptr || !stats->Check(nullptr)) {
            continue;
        }
        if (auto clone = StatTalentOf(passive->Clone(self, CharacterData, std::nullopt))) {
            _passiveStatBoosts->push_back(std::move(*clone));
        }
    }
}

// Collects the stat talents that the default ability and the other abilities unlock by level. The
// list is created first, so a unit without design data caches an empty list and is not looked up
// again.
void Unit::BuildAbilityUnlocks()
{
    _abilityUnlockStatBoosts.emplace();
    const auto& data = UnitData();
    if (!data) {
        return;
    }
    const engine::Ref<Unit> self(this);
    const auto addUnlocks = [&](const BaseAbilityTalentAction* ability) {
        if (ability == nullptr || !ability->UnlockDatas) {
            return;
        }
        for (const auto& unlock : *ability->UnlockDatas) {
            // An unlock counts from its own level on: with Level 10, unlocks of level 10 are taken
            // and those of level 11 are not. The test runs only while building, so a level gained
            // later shows once the list is rebuilt.
            if (unlock.Level > Level || !unlock.UnlockTalentAction ||
                dynamic_cast<const IUnitStatsTalent*>(unlock.UnlockTalentAction.get()) == nullptr) {
                continue;
            }
            if (auto clone = StatTalentOf(unlock.UnlockTalentAction->Clone(self, CharacterData, std::nullopt))) {
                _abilityUnlockStatBoosts->push_back(std::move(*clone));
            }
        }
    };
    addUnlocks(data->DefaultAbility.get());
    for (const auto& ability : data->Abilities) {
        addUnlocks(ability.get());
    }
}

// Lets each talent change the stats and, during the first computation after a clear, also gathers
// its PercentageTotal boosts. The two parts differ because stats starts anew on every run, while
// the sums are kept between runs.
void Unit::ApplyStatTalents(const StatTalentList& talents, UnitStatsData& stats)
{
    for (const StatTalent& entry : talents) {
        entry.stats->UpdateUnitStats(this, stats);
        // Once the sums are marked done, adding again would count the same boosts twice on every
        // cached run.
        if (_totalsDone || !_totalStatBoosts) {
            continue;
        }
        if (const IUnitStatsTalent::StatsBoostTable* table = entry.stats->GetStatsBoostDict()) {
            for (const auto& [type, value] : *table) {
                if (value.Type == BoostType::PercentageTotal) {
                    (*_totalStatBoosts)[type] += entry.stats->GetStatValue(value);
                }
            }
        }
    }
}

// ----------------------------------------------------------- computation

UnitStatsData Unit::GetUnitStats(bool fromCache, bool withItemStats, bool withTalents)
{
    // 1. The body item is read before the clear and serves this run.
    const std::shared_ptr<WeaponBodyItemPrefabData> body = GetBodyItem(true);
    // With fromCache true the talent lists and PercentageTotal sums of earlier runs are reused;
    // only the stats themselves are computed anew. Changes to the build need a run with false to
    // show up.
    if (!fromCache) {
        ClearCache();
    }
    // 2.
    const float damageMultiplier = GetDamageMultiplier(false);

    // 3. Design data at the level, with paragon points, plus the bonus block.
    const auto& data = UnitData();
    UnitStatsData stats = data ? data->GetStats(Level, &ParagonAttributes) : UnitStatsData{};
    // Added before the level scaling, so bonus damage and health are scaled like the design data.
    stats += BonusUnitStats;
    const float maxLevelDamageBonus =
        data ? data->GetStats(ProgressionSettings().MaxLevel).DamageBonusPercentage : 0.0f;

    // 4. Level scaling.
    stats.MinMaxDamage *= BaseDamageScale;
    // Scaling comes before talents and items on purpose of order: what those add later is not
    // multiplied by the level scales.
    stats.MaxHealth *= BaseHealthScale;
    stats.AttackRange = AttackRange();
    stats.Armor += ArmorFromCurve;

    // 5-6. The body weapon.
    const float baseFireRate = data ? data->BaseUnitStats.FireRate : 0.0f;
    if (body) {
        stats.AttackSafeDistance = body->AttackSafeDistance;
        stats.ExtraBulletTravelDistance = body->ExtraBulletTravelDistance;
        // WeaponFireRate keeps the weapon's plain rate as a reference, while FireRate goes on to
        // receive the percent bonuses and slows.
        stats.WeaponFireRate = stats.FireRate = body->FireRate;
    } else {
        stats.AttackSafeDistance = 0;
        stats.ExtraBulletTravelDistance = 0;
        stats.WeaponFireRate = stats.FireRate = baseFireRate;
    }
    stats.DOTMultiplier = data ? data->BaseUnitStats.DOTMultiplier : 0.0f;

    // 7.
    if (!_totalStatBoosts) {
        // Has to exist before the talents run, since ApplyStatTalents gathers nothing without it.
        // On a cached run the finished sums are left in place.
        _totalStatBoosts.emplace();
    }
    auto& totals = *_totalStatBoosts;

    // 8. Talents of heroes.
    const bool heroTalents = withTalents && IsHero() && CharacterData;
    // This condition also guarantees the CharacterData that BuildUtilityEntries and the skin and
    // pet branches read.
    if (heroTalents) {
        if (!_utilityEntries) {
            BuildUtilityEntries();
        }
        ApplyStatTalents(*_utilityEntries, stats);
        ApplyStatTalents(*_passiveStatBoosts, stats);
        ITalentSources& sources = Subsystem<ITalentSources>();
        if (CharacterData->OverrideSelectedSkin) {
            if (!_skinStatBoosts) {
                // Created before the loop, so a skin without fitting passives is remembered as an
                // empty list rather than asked for again on the next run.
                _skinStatBoosts.emplace();
                for (auto& passive : sources.SkinPassives(CharacterData->OverrideSelectedSkin,
                                                          CharacterData->OverrideSelectedSkinData)) {
                    auto entry = StatTalentOf(std::move(passive));
                    if (entry && entry->stats->Check(nullptr)) {
                        _skinStatBoosts->push_back(std::move(*entry));
                    }
                }
            }
            ApplyStatTalents(*_skinStatBoosts, stats);
        }
        if (CharacterData->OverrideSelectedPet) {
            if (!_petStatBoosts) {
                const auto passive =
                    sources.PetPassive(CharacterData->OverrideSelectedPet, CharacterData->OverrideSelectedPetData);
                const auto* check = dynamic_cast<const IUnitStatsTalent*>(passive.get());
                if (check != nullptr && check->Check(nullptr)) {
                    // The pet's passive is checked as it comes from the source, then cloned for
                    // this unit; the clone is what the cache holds.
                    if (auto clone = StatTalentOf(passive->Clone(engine::Ref<Unit>(this), CharacterData,
                                                                 std::nullopt))) {
                        _petStatBoosts.emplace(StatTalentList{std::move(*clone)});
                    }
                }
            }
            if (_petStatBoosts) {
                ApplyStatTalents(*_petStatBoosts, stats);
            }
        }
    }

    // 9. Ability unlocks (every unit).
    if (!_abilityUnlockStatBoosts) {
        BuildAbilityUnlocks();
    }
    ApplyStatTalents(*_abilityUnlockStatBoosts, stats);

    // 10. Items.
    const auto equipped = [this](auto&& visit) {
        if (!CharacterData) return;
        for (const auto& [slot, item] : CharacterData->OverrideEquippedItems) {
            if (item) visit(item);
        }
    };
    // An item's perk objects are the unit's copies bound to that item.
    const auto perksOf = [this](const std::shared_ptr<ItemData>& item, auto&& visit) {
        // Perks are matched by the identity of their item, so two items with equal contents still
        // apply only their own perks.
        for (const auto& perk : ItemPerks) {
            if (perk && perk->ItemData == item) visit(*perk);
        }
    };
    if (withItemStats) {
        // Per item the order is main stat, sub stats, perks, then the artifact effect, so a perk
        // sees the numbers of its own item and of the items visited before it.
        equipped([&](const std::shared_ptr<ItemData>& item) {
            AddMainStat(*item, stats);
            for (const SubStat& sub : item->SubStats) {
                AddSubStat(sub, stats);
            }
            perksOf(item, [&](ItemPerkAction& perk) {
                perk.ApplyStats(this, stats);
                // Leaves only this perk's visit; its ApplyStats has already run, and the remaining
                // perks still follow.
                if (_totalsDone) return;
                if (const auto* boost = dynamic_cast<const StatsBoostItemPerkAction*>(&perk)) {
                    for (const auto& [type, value] : boost->StatsBoostDict) {
                        if (value.Type == BoostType::PercentageTotal) totals[type] += boost->GetValue(value);
                    }
                }
            });
            // The artifact effect is fetched on every run and not cached. Wrapping it in a
            // one-entry list lets it share the handling of PercentageTotal boosts with the other
            // talents.
            if (auto artifact = StatTalentOf(Subsystem<ITalentSources>().ArtifactEffect(*item, *this, CharacterData))) {
                ApplyStatTalents(StatTalentList{std::move(*artifact)}, stats);
            }
        });
    }

    // 11. Dimension modifiers.
    for (const auto& parameter : DimensionParams) {
        const auto* boost = dynamic_cast<const StatsBoostDimensionParameter*>(parameter.get());
        if (boost == nullptr) continue;
        const float value = boost->GetValue(boost->BoostValue);
        // Runs every time because stats is fresh, while the sum below is gathered only until the
        // totals are done.
        UnitStatsData::ApplyStats(this, value, boost->BoostValue.Type, boost->Type, stats);
        if (!_totalsDone && boost->BoostValue.Type == BoostType::PercentageTotal) {
            totals[boost->Type] += value;
        }
    }

    // 12. Health to shield, both parts from the health before the change.
    float toShield = 0;
    for (const auto& effect : GetCachedItemEffects<ConvertHealthToShieldBattleStartItemEffect>()) {
        toShield += effect->GetValue(effect->HealthToShieldFactor);
    }
    // With factors adding up to 0.25 and 1000 health, 250 move to the shield and 750 remain. As
    // this happens before folding, the moved part later grows with the shield bonus and no longer
    // with the health bonus.
    if (toShield > 0) {
        const float health = stats.MaxHealth;
        stats.MaxShield += toShield * health;
        stats.MaxHealth -= toShield * health;
    }

    // 13-14. Regeneration delays.
    const GameCombatSettings& game = CombatSettings();
    // Computing stats is not a pure query: this step and the next set the regeneration delays on
    // the unit's live energy and health, whatever the caller does with the result.
    if (_energy) {
        _energy->SetAutoUpdateStartDelay(game.EnergyAutoUpdateStartDelay);
    }
    const auto alwaysRegen = GetCachedItemEffects<AlwaysRegenerateHealthItemEffect>();
    if (!alwaysRegen.empty()) {
        float factor = 0;
        for (const auto& effect : alwaysRegen) {
            factor += effect->GetValue(effect->HealthRegenFactor);
        }
        // The factor is a share and the field holds points, so 0.5 adds 50. FoldBonuses turns them
        // into health regeneration.
        stats.HealthRegenBonusPercentage += 100.0f * factor;
        if (_health) _health->SetAutoUpdateStartDelay(game.HealthAutoUpdateStartDelayAlwaysRegen);
    } else if (_health) {
        // Restores the normal delay, which a unit that has lost its last always-regenerate effect
        // would otherwise keep from an earlier run.
        _health->SetAutoUpdateStartDelay(game.HealthAutoUpdateStartDelay);
    }

    // 15. The PercentageTotal sums, complete from here on until a clear.
    for (const auto& [type, value] : totals) {
        // Applied ahead of the buffs, so these sums meet the stats of gear, talents and dimensions
        // without any temporary effect in them.
        StatsBoostItemPerkAction::UpdateTotalStats(stats, type, value);
    }
    _totalsDone = true;

    // 16. Buffs.
    float attackBuff = 0;
    for (const AttackBuffEffect* effect : GetEffects<AttackBuffEffect>()) {
        // Attack buffs are read through GetEffectFactor() rather than the raw field, which is why
        // SumFactors does not serve here.
        attackBuff += effect->GetEffectFactor();
    }
    // Buffs join the percent points and so add to gear instead of multiplying it: 30 points of
    // gear and a buff of 0.2 give 50 points, a factor of 1.5 and not 1.3 * 1.2 = 1.56.
    stats.DamageBonusPercentage += attackBuff * 100.0f;
    stats.ArmorBonusPercentage += SumFactors<ArmorBuffEffect>(*this) * 100.0f;
    stats.FireRateBonusPercentage += SumFactors<AttackSpeedEffect>(*this) * 100.0f;
    stats.MovementSpeedBonusPercentage += SumFactors<MovementSpeedEffect>(*this) * 100.0f;

    // 17-18. Late stages.
    const bool heroUtilities = withTalents && IsHero() && _utilityEntries.has_value();
    if (withItemStats) {
        equipped([&](const std::shared_ptr<ItemData>& item) {
            // Runs after the buffs and before folding, so perks can still read and change the
            // collected percent bonuses.
            perksOf(item, [&](ItemPerkAction& perk) { perk.LateApplyStats(this, stats); });
        });
    }
    if (heroUtilities) {
        for (const StatTalent& entry : *_utilityEntries) entry.stats->LateUpdateUnitStats(this, stats);
    }

    // 19. Folding the percent bonuses.
    FoldBonuses(stats, damageMultiplier);

    // 20. Debuffs. The two slow sums stay within [0, 1]: stacked slows stop a
    // unit at most, never turn its speed or fire rate negative.
    if (HasEffect<RootEffect>()) {
        // A root overrides the slows and all speed bonuses, as it comes after folding.
        stats.MovementSpeed = 0;
    } else {
        // Slows add up: 0.3 and 0.4 leave 30 percent of the speed, while 0.6 and 0.7 are held at 1
        // and leave 0.
        stats.MovementSpeed *= 1.0f - std::clamp(SumFactors<MovementSlowEffect>(*this), 0.0f, 1.0f);
    }
    stats.FireRate *= 1.0f - std::clamp(SumFactors<AttackSlowEffect>(*this), 0.0f, 1.0f);
    // Breaks multiply the folded values, so a sum of 0.25 takes a quarter off the final damage,
    // however large the bonuses are.
    const float attackBreak = 1.0f - SumFactors<AttackBreakEffect>(*this);
    stats.MinMaxDamage *= attackBreak;
    stats.MinMaxSkillDamage *= attackBreak;
    stats.Armor *= 1.0f - SumFactors<ArmorBreakEffect>(*this);

    // 21-22. Late-post stages.
    if (withItemStats) {
        // At this stage perks see folded and debuffed numbers; whatever they add is no longer
        // raised by a percent bonus.
        equipped([&](const std::shared_ptr<ItemData>& item) {
            perksOf(item, [&](ItemPerkAction& perk) { perk.LateApplyStatsPost(this, stats); });
        });
    }
    if (heroUtilities) {
        for (const StatTalent& entry : *_utilityEntries) entry.stats->LateUpdateUnitStatsPost(this, stats);
    }

    // 23. Skill damage factor against the damage bonus at the maximum level.
    const float m = maxLevelDamageBonus;
    // Only the bonus beyond the maximum-level reference counts. With a reference of 50 points, a
    // bonus of 75 gives 1 + 25 / 50 = 1.5, and 40 gives 1. A reference of 0 or less skips the
    // division.
    stats.SkillDamageFactor = m > 0 ? 1.0f + std::max(0.0f, (stats.DamageBonusPercentage - m) / m) : 1.0f;
    return stats;
}

// Stores freshly computed stats and passes them on to the weapon and the behavior. With
// updateCurrentValues the caches are rebuilt and energy, health, shield and ammo are refilled;
// without it the caches are reused and the current values are not set here.
void Unit::UpdateUnitStats(bool updateCurrentValues)
{
    // Until the save is loaded and a GameManager exists the unit keeps the stats it has.
    if (!PlayerSaveData::Instance().DataLoaded() || GameManager::Instance() == nullptr) {
        return;
    }
    UnitStats = GetUnitStats(!updateCurrentValues, true, true);

    // Clip size and use rate.
    Valdrenn::UnitWeapon& weapon = UnitWeapon();
    std::int32_t clip = 0;
    if (const auto body = GetBodyItem(true)) {
        CurrentWeaponType = body->WeaponType;
        // The Ammo boosts of the equipped items' stat-boost perks.
        float ammoBoost = 0;
        if (CharacterData) {
            for (const auto& [slot, item] : CharacterData->OverrideEquippedItems) {
                if (!item) continue;
                for (const auto& perk : ItemPerks) {
                    const auto* boost = dynamic_cast<const StatsBoostItemPerkAction*>(perk.get());
                    // Only perks whose item sits in a slot count, the same match by item that
                    // GetUnitStats uses.
                    if (boost == nullptr || perk->ItemData != item) continue;
                    if (const auto found = boost->StatsBoostDict.find(StatsBoostTypes::Ammo);
                        found != boost->StatsBoostDict.end()) {
                        ammoBoost += boost->GetValue(found->second);
                    }
                }
            }
        }
        // Truncated towards minus infinity; a sum that is not finite adds nothing.
        const double floored = std::isfinite(ammoBoost) ? std::floor(static_cast<double>(ammoBoost)) : 0.0;
        const double total = static_cast<double>(body->ClipSize) + floored;
        // Clamping in double before the conversion keeps the result in int32 range. A clip of 30
        // with boosts of 4.7 gives 34, with -2.3 it gives 27, and a large negative sum gives 0.
        clip = static_cast<std::int32_t>(std::clamp(total, 0.0, double(std::numeric_limits<std::int32_t>::max())));
    }
    if (HasCachedItemEffect<NoReloadItemEffect>()) {
        // The int32 maximum stands for a clip that practically never empties; halving and doubling
        // are skipped for it.
        clip = std::numeric_limits<std::int32_t>::max();
    } else {
        for (const auto& perk : ItemPerks) {
            if (std::dynamic_pointer_cast<HalfClipMoreDamageItemPerkAction>(perk)) {
                clip /= 2;
                // One such perk is enough, so several of them halve the clip only once. The
                // division drops the remainder: 7 becomes 3, and a doubling after it gives 6.
                break;
            }
        }
        if (HasCachedItemEffect<DoubleClipSizeItemEffect>()) {
            // Compared with half the maximum first, because doubling a larger clip would overflow
            // a signed integer.
            clip = clip > std::numeric_limits<std::int32_t>::max() / 2 ? std::numeric_limits<std::int32_t>::max()
                                                                         : clip * 2;
        }
    }
    weapon.SetMaxClipSize(clip);
    // A fire rate of 0 or less (no weapon, fully slowed) gives no use rate
    // rather than infinity; the default attack refuses to fire then.
    weapon.UseRate = UnitStats.FireRate > 0 ? 1.0f / UnitStats.FireRate : 0.0f;

    if (updateCurrentValues) {
        // Refilling comes after UnitStats has been stored and the clip has been computed, so the
        // ammo matches the new clip size.
        _energy->SetValue(_energy->MaxValue());
        _health->SetValue(_health->MaxValue());
        _shield->SetValue(_shield->MaxValue());
        weapon.Ammo = clip;
        if (_team) {
            _team->UpdateUnitState(this, false);
        }
    }
    if (UnitBehavior* behavior = Behavior()) {
        behavior->ApplyMovementSpeed(UnitStats.MovementSpeed);
    }
    OnMovementSpeedChanged();
}

// ------------------------------------------------------------ multipliers

float Unit::GetDamageMultiplier(bool ignoreEffects) const
{
    (void)ignoreEffects;
    // Outside the arena damage is unscaled. Inside it, a current tier from BattleQueries wins, and
    // only without one is the tier looked up by combat time.
    if (!BattleQueries::InArena()) {
        return 1.0f;
    }
    if (const std::optional<float> tier = BattleQueries::CurrentArenaMultiplierTier()) {
        return *tier;
    }
    const GameManager* manager = GameManager::Instance();
    const auto tier = manager != nullptr ? manager->GetArenaDamageMultiplierTier(BattleQueries::CombatTime()) : std::nullopt;
    // No tier at or before the combat time: no multiplier.
    return tier ? tier->second : 1.0f;
}

// Builds the skill factor in steps: weapon type, shots per attack, slow weapons, then item
// effects. Each step multiplies or divides the result so far, so the item gains scale with the
// weapon's share.
float Unit::GetSkillEfficiency(bool checkBlind, bool withFireCount) const
{
    if (checkBlind && HasEffect<BlindEffect>()) {
        return 0;
    }
    const auto body = GetBodyItem(true);
    float efficiency = 1.0f;
    if (body) {
        const auto& table = CombatSettings().WeaponSkillEfficiency;
        if (const auto found = table.find(body->WeaponType); found != table.end()) {
            // Weapon types missing from the table, like units without a body weapon, keep the
            // neutral 1.
            efficiency = found->second;
        }
    }
    if (withFireCount && body && body->FireCount > 0) {
        // Splits the efficiency over the shots of one attack: with 5 shots each carries a fifth.
        // The test for a positive count prevents a division by zero.
        efficiency /= static_cast<float>(body->FireCount);
    }
    if (body && body->FireRate < 1 && UnitStats.FireRate > 0) {
        // The weapon's own rate decides whether this applies, but the unit's current rate is the
        // divisor. At 0.5 attacks per second the efficiency doubles, making up for the rarer hits.
        efficiency /= UnitStats.FireRate;
    }
    if (ItemEffects.empty()) {
        return efficiency;
    }
    if (_shield && _shield->Value() > 0) {
        float gain = 0;
        for (const auto& effect : GetCachedItemEffects<ShieldMoreDamageItemEffect>()) {
            // Shield gains are summed first and applied once, so two of 0.2 give a factor of 1.4.
            gain += effect->GetValue(effect->DamageGainFactor);
        }
        efficiency += efficiency * gain;
    }
    const float healthShare = _health ? _health->Percentage() : 0.0f;
    for (const auto& effect : GetCachedItemEffects<HealthMoreDamageItemEffect>()) {
        if (healthShare <= effect->GetValue(effect->ProcAtPercentage)) {
            // Health gains are applied one after another and compound, unlike the shield gains:
            // two of 0.2 give 1.2 * 1.2 = 1.44. Each effect has its own threshold, and a share
            // exactly at it counts.
            efficiency += efficiency * effect->GetValue(effect->DamageGainFactor);
        }
    }
    return efficiency;
}

// Rebuilds the talent boosts from the current dimension parameters. Clearing first means that
// repeated calls leave no boosts of earlier parameters behind.
void Unit::DimensionParamsInitialized()
{
    TalentValueBoosts.clear();
    for (const auto& parameter : DimensionParams) {
        const auto* boost = dynamic_cast<const TalentBoostDimensionParameter*>(parameter.get());
        // Boosts without an identifier cannot be looked up and are skipped. For a repeated
        // identifier the first parameter wins; later ones are neither added nor summed.
        if (boost == nullptr || boost->TalentBoostValue.BoostUniqueIdentifier.empty() ||
            TalentValueBoosts.contains(boost->TalentBoostValue.BoostUniqueIdentifier)) {
            continue;
        }
        // Works on a copy, so replacing StartValue with the value computed for this parameter
        // leaves the parameter itself untouched.
        TalentValueData value = boost->TalentBoostValue;
        value.StartValue = boost->GetValue(boost->BoostValue);
        TalentValueBoosts.emplace(value.BoostUniqueIdentifier, value);
    }
}

}  // namespace Valdrenn
