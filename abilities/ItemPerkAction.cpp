// Item perks: value at the roll, the stat-boost perk's stages and the
// folding of total boosts.
#include "abilities/ItemPerkAction.h"

VALDRENN_RECORD_TABLES(Valdrenn::ItemPerkValueData, Valdrenn::ItemPerkAction, Valdrenn::StatsBoostItemPerkAction,
                       Valdrenn::TalentBoostItemPerkAction, Valdrenn::SkillBoostItemPerkAction,
                       Valdrenn::HalfClipMoreDamageItemPerkAction)

#include "combat/units/Unit.h"

namespace Valdrenn {

float ItemPerkValueData::At(float roll) const
{
    if (ValueType == Valdrenn::ValueType::Fixed) {
        return MinValue;
    }
    const float clamped = roll > 0 ? (roll < 1 ? roll : 1.0f) : 0.0f;  // NaN reads as 0
    return MinValue + (MaxValue - MinValue) * clamped;
}

void StatsBoostItemPerkAction::ApplyStats(Valdrenn::Unit* unit, UnitStatsData& stats)
{
    for (const auto& [type, value] : StatsBoostDict) {
        UnitStatsData::ApplyStats(unit, GetValue(value), value.Type, type, stats);
    }
}

void StatsBoostItemPerkAction::UpdateTotalStats(UnitStatsData& stats, StatsBoostTypes type, float value)
{
    const float percent = value * 100.0f;
    switch (type) {
    case StatsBoostTypes::Damage: stats.DamageBonusPercentage += percent; break;
    case StatsBoostTypes::SkillDamage: stats.SkillDamageBonusPercentage += percent; break;
    case StatsBoostTypes::MovementSpeed: stats.MovementSpeedBonusPercentage += percent; break;
    case StatsBoostTypes::FireRate: stats.FireRateBonusPercentage += percent; break;
    case StatsBoostTypes::Health: stats.MaxHealthBonusPercentage += percent; break;
    case StatsBoostTypes::EnergyRegen: stats.EnergyRegenBonusPercentage += percent; break;
    case StatsBoostTypes::HealthRegen: stats.HealthRegenBonusPercentage += percent; break;
    case StatsBoostTypes::CriticalChance: stats.CriticalChanceBonusPercentage += percent; break;
    case StatsBoostTypes::CriticalDamage: stats.CriticalDamageBonusPercentage += percent; break;
    case StatsBoostTypes::Shield: stats.MaxShieldBonusPercentage += percent; break;
    case StatsBoostTypes::Armor: stats.ArmorBonusPercentage += percent; break;
    case StatsBoostTypes::FireResistance: stats.FireResistanceBonusPercentage += percent; break;
    case StatsBoostTypes::PoisonResistance: stats.PoisonResistanceBonusPercentage += percent; break;
    case StatsBoostTypes::BleedResistance: stats.BleedResistanceBonusPercentage += percent; break;
    case StatsBoostTypes::SkillResistance: stats.SkillResistanceBonusPercentage += percent; break;
    default: break;
    }
}

}  // namespace Valdrenn

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(StatsBoostItemPerkAction, ItemPerkAction);
VALDRENN_REGISTER_TYPE(TalentBoostItemPerkAction, ItemPerkAction);
VALDRENN_REGISTER_TYPE(SkillBoostItemPerkAction, ItemPerkAction);
VALDRENN_REGISTER_TYPE(HalfClipMoreDamageItemPerkAction, ItemPerkAction);

}  // namespace Valdrenn
