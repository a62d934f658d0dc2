/*
 * Adds, scales and evaluates unit stats, and applies single boosts to them. The operators walk the
 * described members of UnitStatsData, and level growth in UnitData is built from them. Armour
 * mitigation feeds effective health and depends on a level and on the combat settings. The
 * ApplyStats overload that takes a unit gathers its base stats and scales, then hands over to the
 * one that takes them directly, which holds the rules per boost type.
 */
#include "combat/records/UnitStatsData.h"

#include "app/gamedata/settings/GameCombatSettings.h"
#include "combat/CombatSettings.h"
#include "combat/records/UnitData.h"
#include "combat/units/Unit.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"

#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>

#include <algorithm>
#include <cmath>

namespace Valdrenn {

namespace {
using Members = boost::describe::describe_members<UnitStatsData, boost::describe::mod_public>;

// Members that scaling by a number leaves out (0 in the result).
bool ZeroWhenScaled(const void* member, const UnitStatsData& s)
{
    // Members are told apart by address, so `member` must point into `s` itself and not into
    // another record.
    return member == &s.FireResistance || member == &s.PoisonResistance || member == &s.BleedResistance ||
           member == &s.SkillResistance || member == &s.FireResistanceBonusPercentage ||
           member == &s.PoisonResistanceBonusPercentage || member == &s.BleedResistanceBonusPercentage ||
           member == &s.SkillResistanceBonusPercentage || member == &s.MagicFindPercentage ||
           member == &s.DOTMultiplier;
}

float Mean(const glm::vec2& range) { return (range.x + range.y) * 0.5f; }
}  // namespace

UnitStatsData operator+(const UnitStatsData& a, const UnitStatsData& b)
{
    UnitStatsData r;
    // Only members listed in BOOST_DESCRIBE_STRUCT are visited. A field missing from that list
    // would stay at its default in each sum and scaled result.
    boost::mp11::mp_for_each<Members>([&](auto d) { r.*d.pointer = a.*d.pointer + b.*d.pointer; });
    return r;
}

UnitStatsData operator*(const UnitStatsData& a, float f)
{
    UnitStatsData r;
    boost::mp11::mp_for_each<Members>([&](auto d) {
        using M = std::remove_cvref_t<decltype(r.*d.pointer)>;
        // The address is taken in `r`, the same object that is passed as the record; a pointer
        // into `a` would never match.
        if (ZeroWhenScaled(&(r.*d.pointer), r)) {
            r.*d.pointer = M{};
        } else if constexpr (std::is_same_v<M, std::int32_t>) {
            // Scaled as a float and truncated; a result that is not finite
            // or out of range becomes 0 rather than reaching the conversion.
            const double scaled = static_cast<double>(a.*d.pointer) * static_cast<double>(f);
            r.*d.pointer = std::isfinite(scaled) && std::fabs(scaled) < 2147483647.0 ? static_cast<std::int32_t>(scaled) : 0;
        } else {
            r.*d.pointer = a.*d.pointer * f;
        }
    });
    return r;
}

float UnitStatsData::DamagePerSecond() const
{
    // Here the fire rate counts relative to the weapon's own: damage 10 to 20, FireRate 3,
    // WeaponFireRate 2 and factor 1 give 15 * 1.5 = 22.5. Without a weapon rate the ratio is 1.
    // The other formula multiplies by FireRate itself and gives 45.
    if (CombatSettings().UseNewDamageFormula) {
        const float rate = WeaponFireRate > 0 ? FireRate / WeaponFireRate : 1.0f;
        return SkillDamageFactor * Mean(MinMaxDamage) * rate;
    }
    const float perSecond = FireRate > 0 ? Mean(MinMaxDamage) * FireRate : 0.0f;
    return perSecond * SkillDamageFactor;
}

float UnitStatsData::GetArmorMitigation(const Unit* unit, float ignoreFlatArmor, float ignoreArmorPercentage) const
{
    // The percentage is taken from the full armour, not from what the flat part leaves: armour
    // 200, flat 50 and 25 percent leave 200 - 50 - 50 = 100.
    const float armor = std::max(Armor - ignoreFlatArmor - Armor * ignoreArmorPercentage / 100.0f, 0.0f);
    // Written as a negated comparison so that NaN also ends here.
    if (!(armor > 0)) {
        return 0.0f;
    }
    float level = 0;
    if (unit != nullptr) {
        level = static_cast<float>(unit->Level);
    } else if (const auto user = PlayerSaveData::Instance().UserRecord()) {
        level = static_cast<float>(user->CurrentStageLevel);
    }
    // Levels start at 1; a level of 0 (a player before the first stage)
    // would make any armour remove all damage.
    level = std::max(level, 1.0f);
    const GameCombatSettings& game = CombatSettings();
    // The level is a float, so the growth is gradual and not in whole steps. With 10 per level, an
    // increase of 5, a step of 10 and level 20 this is 10 + 5 * (2 + 1) = 25; armour 500 then
    // mitigates 500 / (500 + 25 * 20) = 0.5.
    const float perLevel =
        game.ArmorPerStageLevel + game.ArmorIncreaseByStageLevelStep * (level / game.ArmorStageLevelStep + 1.0f);
    const float mitigation = armor / (armor + perLevel * level);
    // A step of 0 in the design data leaves no usable answer: no mitigation
    // rather than a number that is not finite.
    return std::isfinite(mitigation) && mitigation >= 0 ? mitigation : 0.0f;
}

// Health and shield divided by the share of damage that gets through: 1000 at mitigation 0.5 gives
// 2000. Passing no unit measures the armour at the player's stage level, whoever owns these stats.
float UnitStatsData::EffectiveHealth() const
{
    const float health = MaxHealth + MaxShield;
    // Full mitigation would divide by 0: the health is given unchanged then.
    const float kept = 1.0f - GetArmorMitigation(nullptr, 0, 0);
    if (!(kept > 0)) {
        return health;
    }
    const float effective = health / kept;
    return std::isfinite(effective) ? effective : health;
}

void UnitStatsData::ApplyStats(const Unit* unit, float value, BoostType boostType, StatsBoostTypes statsBoostType,
                               UnitStatsData& stats)
{
    static const UnitStatsData empty;
    // Without a unit, percentage boosts of movement speed, fire rate and criticals still count,
    // since their rules read no base stats.
    if (boostType != BoostType::PercentageBase || unit == nullptr) {
        // No base stats are read: flat boosts, and percentages without a unit
        // (those of the base stats add 0 then).
        ApplyStats(empty, 1.0f, 1.0f, 0.0f, value, boostType, statsBoostType, stats);
        return;
    }
    // Held until the call below returns, because BaseUnitStats is passed by reference into the
    // record.
    const std::shared_ptr<UnitData> kind = unit->UnitData();
    const UnitData* data = kind.get();
    ApplyStats(data != nullptr ? data->BaseUnitStats : empty, unit->BaseDamageScale, unit->BaseHealthScale,
               unit->ArmorFromCurve, value, boostType, statsBoostType, stats);
}

void UnitStatsData::ApplyStats(const UnitStatsData& b, float baseDamageScale, float baseHealthScale,
                               float armorFromCurve, float v, BoostType boostType, StatsBoostTypes type,
                               UnitStatsData& s)
{
    // Both branches only add to `s` and take their base from `b`, so boosts do not compound and
    // their order does not matter beyond rounding.
    if (boostType == BoostType::Flat) {
        switch (type) {
        case StatsBoostTypes::Damage: s.MinMaxDamage += glm::vec2(v, v); break;
        case StatsBoostTypes::SkillDamage: s.MinMaxSkillDamage += glm::vec2(v, v); break;
        // Movement speed and fire rate have no flat amount: a flat 10 means 10 percent, the same
        // as a PercentageBase boost of 0.1.
        case StatsBoostTypes::MovementSpeed: s.MovementSpeedBonusPercentage += v; break;
        case StatsBoostTypes::FireRate: s.FireRateBonusPercentage += v; break;
        case StatsBoostTypes::Health: s.MaxHealth += v; break;
        case StatsBoostTypes::EnergyRegen: s.EnergyRegen += v; break;
        case StatsBoostTypes::HealthRegen: s.HealthRegen += v; break;
        case StatsBoostTypes::CriticalChance: s.CriticalChance += v; break;
        case StatsBoostTypes::CriticalDamage: s.CriticalDamage += v; break;
        case StatsBoostTypes::Shield: s.MaxShield += v; break;
        case StatsBoostTypes::Energy: s.MaxEnergy += v; break;
        case StatsBoostTypes::Armor: s.Armor += v; break;
        default: break;
        }
        return;
    }
    if (boostType != BoostType::PercentageBase) {
        return;  // summed per type and applied by the stat computation
    }
    switch (type) {
    // The scale comes on top of the base: base 100, scale 0.5 and a boost of 0.2 add 0.2 * 150 =
    // 30. Health follows the same rule.
    case StatsBoostTypes::Damage: s.MinMaxDamage += v * (b.MinMaxDamage + b.MinMaxDamage * baseDamageScale); break;
    case StatsBoostTypes::SkillDamage: s.MinMaxSkillDamage += v * b.MinMaxSkillDamage; break;
    case StatsBoostTypes::MovementSpeed: s.MovementSpeedBonusPercentage += v * 100.0f; break;
    case StatsBoostTypes::FireRate: s.FireRateBonusPercentage += v * 100.0f; break;
    case StatsBoostTypes::Health: s.MaxHealth += v * (b.MaxHealth + b.MaxHealth * baseHealthScale); break;
    case StatsBoostTypes::EnergyRegen: s.EnergyRegen += v * b.EnergyRegen; break;
    case StatsBoostTypes::HealthRegen: s.HealthRegen += v * b.HealthRegen; break;
    // Goes to the bonus percentage, unlike the flat boost, which raises CriticalChance directly.
    // The factor 100 turns the fraction into percent.
    case StatsBoostTypes::CriticalChance: s.CriticalChanceBonusPercentage += v * 100.0f; break;
    case StatsBoostTypes::CriticalDamage: s.CriticalDamageBonusPercentage += v * 100.0f; break;
    case StatsBoostTypes::Shield: s.MaxShield += v * b.MaxShield; break;
    case StatsBoostTypes::Energy: s.MaxEnergy += v * b.MaxEnergy; break;
    // The curve part is an amount, not a factor: base 50, curve 30 and a boost of 0.1 add 8.
    case StatsBoostTypes::Armor: s.Armor += v * (b.Armor + armorFromCurve); break;
    default: break;
    }
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::UnitStatsData)
