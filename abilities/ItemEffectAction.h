// The bases of item special effects and item perks as a unit holds its
// copies. Only the hook the unit's LateInit calls exists so far; the rules
// and the kinds join with the item-effect and perk code.
#pragma once

#include "combat/Fwd.h"
#include "platform/serializer/Describe.h"

namespace Valdrenn {

class ItemEffectAction {
public:
    virtual ~ItemEffectAction() = default;
    // Run once by the unit's LateInit.
    virtual void LateInit(Unit& unit) { (void)unit; }
};
// Design data holds kinds by their registered names (a blueprint's effect).
BOOST_DESCRIBE_STRUCT(ItemEffectAction, (), ())

class ItemPerkAction {
public:
    virtual ~ItemPerkAction() = default;
    // Run once by the unit's LateInit.
    virtual void LateInit(Unit& unit) { (void)unit; }
};

}  // namespace Valdrenn

// Type tables built once, in ItemEffectAction.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ItemEffectAction)
