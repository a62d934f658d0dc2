// Talent rule objects as design data holds them: polymorphic prototypes
// written with their registered type name. Only the class tree exists so
// far; the rules join with the ability code.
#pragma once

#include "platform/serializer/Describe.h"

namespace Valdrenn {

class TalentAction {
public:
    virtual ~TalentAction() = default;
};
BOOST_DESCRIBE_STRUCT(TalentAction, (), ())

// A talent that grants an active ability.
class BaseAbilityTalentAction : public TalentAction {};
BOOST_DESCRIBE_STRUCT(BaseAbilityTalentAction, (TalentAction), ())

// The talent that grants a weapon's default attack.
class WeaponAbilityTalentAction : public BaseAbilityTalentAction {};
BOOST_DESCRIBE_STRUCT(WeaponAbilityTalentAction, (BaseAbilityTalentAction), ())

VALDRENN_REGISTER_TYPE(BaseAbilityTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(WeaponAbilityTalentAction, TalentAction);
VALDRENN_REGISTER_TYPE(WeaponAbilityTalentAction, BaseAbilityTalentAction);

}  // namespace Valdrenn
