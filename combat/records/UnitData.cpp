// UnitData's stat tables, and the type tables of the records in UnitData.h.
#include "combat/records/UnitData.h"

#include "combat/behaviour/BehaviorState.h"

#include "app/gamedata/settings/GameProgressionSettings.h"
#include "combat/CombatSettings.h"
#include "platform/engine/Debug.h"
#include "platform/serializer/Json.h"

#include <algorithm>

namespace Valdrenn {

namespace {
// The stat a paragon attribute raises; null for a type without one.
float* ParagonField(UnitStatsData& s, ParagonStatsTypes type)
{
    // Percentage attributes raise the matching bonus field and leave the stat itself alone:
    // HealthPercentage adds to MaxHealthBonusPercentage, not to MaxHealth.
    switch (type) {
    case ParagonStatsTypes::DamagePercentage: return &s.DamageBonusPercentage;
    case ParagonStatsTypes::Health: return &s.MaxHealth;
    case ParagonStatsTypes::HealthPercentage: return &s.MaxHealthBonusPercentage;
    case ParagonStatsTypes::MaxEnergy: return &s.MaxEnergy;
    case ParagonStatsTypes::EnergyRegen: return &s.EnergyRegen;
    case ParagonStatsTypes::HealthRegen: return &s.HealthRegen;
    case ParagonStatsTypes::Armor: return &s.Armor;
    case ParagonStatsTypes::ArmorPercentage: return &s.ArmorBonusPercentage;
    case ParagonStatsTypes::Shield: return &s.MaxShield;
    case ParagonStatsTypes::ShieldPercentage: return &s.MaxShieldBonusPercentage;
    case ParagonStatsTypes::MovementSpeedPercentage: return &s.MovementSpeedBonusPercentage;
    case ParagonStatsTypes::FireRatePercentage: return &s.FireRateBonusPercentage;
    case ParagonStatsTypes::CriticalChancePercentage: return &s.CriticalChanceBonusPercentage;
    case ParagonStatsTypes::CriticalDamagePercentage: return &s.CriticalDamageBonusPercentage;
    case ParagonStatsTypes::MagicFind: return &s.MagicFindPercentage;
    }
    // Reached for a number outside the enumerators, so the caller has to test for null.
    return nullptr;
}
}  // namespace

bool operator==(const UnitData& a, const UnitData& b)
{
    // Serialising both records lets the abilities and behaviour states behind pointers compare by
    // content, at the cost of two full conversions per call.
    return engine::serializer::ToJson(a) == engine::serializer::ToJson(b);
}

// The pointer aims into the map. Storing other levels leaves it valid; clear() or an assignment to
// the cache ends it.
const UnitStatsData* UnitStatsLevelCache::Find(std::int32_t level) const
{
    const auto found = _entries.find(level);
    return found == _entries.end() ? nullptr : &found->second;
}

UnitData::UnitData() = default;
// Copies the shared pointers, not their targets: abilities, default items and behaviour states
// stay common to both records.
UnitData::UnitData(const UnitData&) = default;
UnitData::UnitData(UnitData&&) = default;
UnitData& UnitData::operator=(const UnitData&) = default;
UnitData& UnitData::operator=(UnitData&&) = default;
UnitData::~UnitData() = default;

UnitStatsData UnitData::CalculateStats(std::int32_t index) const
{
    const float factor =
        LevelStatsMultiplierAnimationCurve ? LevelStatsMultiplierAnimationCurve->Evaluate(static_cast<float>(index)) : 1.0f;
    // The scaling zeroes the resistances, MagicFindPercentage and DOTMultiplier even at factor 1,
    // so those keep their base value at every level.
    return LevelIncreaseUnitStats * factor;
}

UnitStatsData UnitData::GetStats(std::int32_t level, const ParagonAttributeTable* paragonAttributes) const
{
    UnitStatsData stats;
    if (const UnitStatsData* cached = CachedCalculatedStats.Find(level)) {
        stats = *cached;
    } else {
        stats = BaseUnitStats;
        // Level 3 adds steps 1 and 2; level 1 and below add none. DamageReduction is truncated in
        // each step, so an increase of 3 at factor 0.5 adds 1 per step.
        for (std::int32_t index = 1; index < level; ++index) {
            stats += CalculateStats(index);
        }
        // Stored before paragon points are added, because the record is shared by all units of the
        // kind. The key is the level alone: after a change to the base stats, the increase or the
        // curve, the cache must be cleared.
        CachedCalculatedStats.Store(level, stats);
    }
    if (paragonAttributes == nullptr) {
        return stats;
    }
    const auto& table = ProgressionSettings().ParagonIncreaseUnitStats;
    for (const auto& [type, points] : *paragonAttributes) {
        const auto pair = std::find_if(table.begin(), table.end(), [type](const auto& p) { return p.Key == type; });
        if (pair == table.end()) {
            continue;
        }
        const ParagonStat& rule = pair->Value;
        // With Limit 50, 60 points count as 50 and -5 as 0. With Limit 0 the points pass
        // unchanged.
        const std::int32_t counted = rule.Limit != 0 ? std::min(std::max(points, 0), rule.Limit) : points;
        float* field = ParagonField(stats, type);
        if (field == nullptr) {
            engine::Debug::LogErrorFormat("[UnitData.GetStats] Paragon attribute {} raises no stat; skipped.",
                                          static_cast<int>(type));
            continue;
        }
        *field += rule.IncreasePerLevel * static_cast<float>(counted);
    }
    return stats;
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::AggroSoundEntry, Valdrenn::UnitData)
