// Passive talents: the interface design data lists them by, and the base of
// the passive kinds. Only the identity and the unlock rule so far; the
// activation joins with the ability code.
#pragma once

#include "abilities/TalentAction.h"
#include "platform/serializer/Describe.h"
#include "ui/LevelUnlock.h"

#include <cstdint>

namespace Valdrenn {

// A passive talent; its TalentId identifies it.
class IPassiveTalentAction : public ITalentActionId {};
BOOST_DESCRIBE_STRUCT(IPassiveTalentAction, (ITalentActionId), ())

class PassiveTalentAction : public TalentAction, public IPassiveTalentAction {
public:
    std::int32_t Id = 0;
    LevelUnlock UnlockLevel;

    std::int32_t TalentId() const override { return Id; }
    void SetTalentId(std::int32_t value) override { Id = value; }
};
BOOST_DESCRIBE_STRUCT(PassiveTalentAction, (TalentAction, IPassiveTalentAction), (Id, UnlockLevel))

}  // namespace Valdrenn

// Type tables built once, in PassiveTalentAction.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::IPassiveTalentAction, Valdrenn::PassiveTalentAction)
