// The small skill-upgrade talents: each hangs in an ability's level unlock
// list and describes one value record through one placeholder (with the
// next point's preview). No ability reads their records; the skills take
// the matching bonuses from their runes. Design data; main thread only.
#pragma once

#include "abilities/TalentAction.h"
#include "abilities/records/TalentValueData.h"
#include "platform/serializer/Describe.h"

#include <string>

// One talent class with one record and its placeholder "{Field}".
#define VALDRENN_SKILL_UPGRADE_TALENT(Class, Field)                                                   \
    class Class : public TalentAction {                                                               \
    public:                                                                                           \
        TalentValueData Field;                                                                        \
        std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override \
        {                                                                                             \
            return ProcessDescriptions(text, levelOffset, DescriptionValues{{"{" #Field "}", Field}});   \
        }                                                                                             \
    };                                                                                                \
    BOOST_DESCRIBE_STRUCT(Class, (TalentAction), (Field))

namespace Valdrenn {

VALDRENN_SKILL_UPGRADE_TALENT(BounceShotCooldownDecrease, CooldownDecrease)
VALDRENN_SKILL_UPGRADE_TALENT(BounceShotEnergyRefundTalentAction, EnergyRefund)
VALDRENN_SKILL_UPGRADE_TALENT(BounceShotLowerBounceReductionTalentAction, DecreasedBounceReduction)
VALDRENN_SKILL_UPGRADE_TALENT(DoubleTapDamageIncreaseTalentAction, DamageIncrease)
VALDRENN_SKILL_UPGRADE_TALENT(DoubleTapStunEffectTalentAction, StunDuration)
VALDRENN_SKILL_UPGRADE_TALENT(EnergyAttackKillEnemyEnergyRefundTalentAction, EnergyRefund)
VALDRENN_SKILL_UPGRADE_TALENT(HiddenReserveCastTimeReduction, CastTimeReduction)
VALDRENN_SKILL_UPGRADE_TALENT(HiddenReserveMovementSpeedDuration, MovementSpeedDuration)
VALDRENN_SKILL_UPGRADE_TALENT(HiddenReservePowerCostReduction, PowerCostReduction)
VALDRENN_SKILL_UPGRADE_TALENT(HiddenReserveSpellValueIncrease, SpellValueIncrease)
VALDRENN_SKILL_UPGRADE_TALENT(PowerShotCooldownDecrease, CooldownDecrease)
VALDRENN_SKILL_UPGRADE_TALENT(PowerShotCrit, IncreasedCriticalChance)
VALDRENN_SKILL_UPGRADE_TALENT(PowerShotPowerCostReduction, PowerCostReduction)
VALDRENN_SKILL_UPGRADE_TALENT(StrongVoice, IncreasedDuration)
VALDRENN_SKILL_UPGRADE_TALENT(TakeCoverEnergyReductionAction, EnergyReduction)

// No record: its description gets only the placeholders every talent fills.
class TakeCoverCleanseAction : public TalentAction {};
BOOST_DESCRIBE_STRUCT(TakeCoverCleanseAction, (TalentAction), ())

}  // namespace Valdrenn

#undef VALDRENN_SKILL_UPGRADE_TALENT

// Type tables built once, in SkillUpgradeTalents.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::BounceShotCooldownDecrease, Valdrenn::BounceShotEnergyRefundTalentAction,
                        Valdrenn::BounceShotLowerBounceReductionTalentAction,
                        Valdrenn::DoubleTapDamageIncreaseTalentAction, Valdrenn::DoubleTapStunEffectTalentAction,
                        Valdrenn::EnergyAttackKillEnemyEnergyRefundTalentAction,
                        Valdrenn::HiddenReserveCastTimeReduction, Valdrenn::HiddenReserveMovementSpeedDuration,
                        Valdrenn::HiddenReservePowerCostReduction, Valdrenn::HiddenReserveSpellValueIncrease,
                        Valdrenn::PowerShotCooldownDecrease, Valdrenn::PowerShotCrit,
                        Valdrenn::PowerShotPowerCostReduction, Valdrenn::StrongVoice,
                        Valdrenn::TakeCoverEnergyReductionAction, Valdrenn::TakeCoverCleanseAction)
