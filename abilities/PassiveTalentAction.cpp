// Passive talents: presentation, the display record and activation.
#include "abilities/PassiveTalentAction.h"

// Builds the display record of a passive talent and switches the passive on for a unit. Both need
// the talent to be held by a shared pointer, for the record's link and for the unit's list of
// passives.
VALDRENN_RECORD_TABLES(Valdrenn::IPassiveTalentAction, Valdrenn::PassiveTalentAction)

#include "combat/units/Unit.h"
#include "platform/engine/Debug.h"

namespace Valdrenn {

std::string PassiveTalentAction::TalentDescription() const
{
    return PassiveAbilityDescriptionLocalized.GetDataDirect().first;
}

void PassiveTalentAction::SetAbilityDescription(const std::string& value)
{
    engine::Debug::LogError("Unsupported to set localized description of " + TypeName() + " " +
                            PassiveAbilityName + " (value=" + value + ")");
}

UISpellInfo PassiveTalentAction::GetSkillInfo(bool fromMonster, std::int32_t unitLevel)
{
    (void)fromMonster, (void)unitLevel;
    UISpellInfo info;
    info.Id = TalentId();
    info.Name = AbilityName();
    info.Description = GetRuntimeDescription(AbilityDescription(), 0);
    info.DescriptionLocalized = PassiveAbilityDescriptionLocalized;
    info.IconAssetReference = IconAssetReference();
    info.IconColor = IconColor();
    // Locking the weak pointer gives null, not an exception, when no shared pointer holds the
    // talent.
    info.LinkedTalent = weak_from_this().lock();
    return info;
}

void PassiveTalentAction::InternalActivate(Unit& owner)
{
    // Set before Activate so that a kind's override can already use Owner().
    _owner = engine::Ref<Unit>(&owner);
    if (auto self = std::dynamic_pointer_cast<PassiveTalentAction>(weak_from_this().lock())) {
        owner.Passives.push_back(std::move(self));
    } else {
        engine::Debug::LogError("PassiveTalentAction " + PassiveAbilityName +
                                " is not held by a shared pointer: it cannot join the unit's passives");
    }
    // Runs even when the passive could not join the list, after the error is logged.
    Activate(owner);
}

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(PassiveTalentAction, TalentAction);
// The second registration lets the same class be found through the interface as well as through
// TalentAction.
VALDRENN_REGISTER_TYPE(PassiveTalentAction, IPassiveTalentAction);

}  // namespace Valdrenn
