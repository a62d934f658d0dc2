// The type tables and registrations of the skill-upgrade talents.
#include "abilities/talents/SkillUpgradeTalents.h"

// Supplies the type tables and the registrations of the skill-upgrade talents, whose classes and
// behaviour sit wholly in the header. The list here names the same types as the extern list that
// closes the header, and each of them is then registered under the one base TalentAction. A new
// talent therefore needs four entries: its declaration, a place in the extern list, a place in
// this list and a registration below.
VALDRENN_RECORD_TABLES(Valdrenn::BounceShotCooldownDecrease,
                       Valdrenn::BounceShotEnergyRefundTalentAction,
                       Valdrenn::BounceShotLowerBounceReductionTalentAction,
                       Valdrenn::DoubleTapDamageIncreaseTalentAction,
                       Valdrenn::DoubleTapStunEffectTalentAction,
                       Valdrenn::EnergyAttackKillEnemyEnergyRefundTalentAction,
                       Valdrenn::HiddenReserveCastTimeReduction,
                       Valdrenn::HiddenReserveMovementSpeedDuration,
                       Valdrenn::HiddenReservePowerCostReduction,
                       Valdrenn::HiddenReserveSpellValueIncrease,
                       Valdrenn::PowerShotCooldownDecrease,
                       Valdrenn::PowerShotCrit,
                       Valdrenn::PowerShotPowerCostReduction,
                       Valdrenn::StrongVoice,
                       Valdrenn::TakeCoverEnergyReductionAction,
                       Valdrenn::TakeCoverCleanseAction)

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(BounceShotCooldownDecrease, TalentAction);
VALDRENN_REGISTER_TYPE(BounceShotEnergyRefundTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(BounceShotLowerBounceReductionTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(DoubleTapDamageIncreaseTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(DoubleTapStunEffectTalentAction, TalentAction);
// Its record is named EnergyRefund, as in BounceShotEnergyRefundTalentAction, so both answer to
// "{EnergyRefund}"; each class fills it from its own record.
VALDRENN_REGISTER_TYPE(EnergyAttackKillEnemyEnergyRefundTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(HiddenReserveCastTimeReduction, TalentAction);
VALDRENN_REGISTER_TYPE(HiddenReserveMovementSpeedDuration, TalentAction);
VALDRENN_REGISTER_TYPE(HiddenReservePowerCostReduction, TalentAction);
VALDRENN_REGISTER_TYPE(HiddenReserveSpellValueIncrease, TalentAction);
VALDRENN_REGISTER_TYPE(PowerShotCooldownDecrease, TalentAction);
VALDRENN_REGISTER_TYPE(PowerShotCrit, TalentAction);
VALDRENN_REGISTER_TYPE(PowerShotPowerCostReduction, TalentAction);
VALDRENN_REGISTER_TYPE(StrongVoice, TalentAction);
VALDRENN_REGISTER_TYPE(TakeCoverEnergyReductionAction, TalentAction);
// Declared by hand with an empty member list, as it holds no record, but it still needs its table
// and registration like the others.
VALDRENN_REGISTER_TYPE(TakeCoverCleanseAction, TalentAction);

}  // namespace Valdrenn
