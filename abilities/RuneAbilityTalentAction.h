// Runes: optional modifiers of one skill, listed in the talent tree under the
// skill they belong to with the rule that unlocks them. Only the identity
// and the link to the skill so far; the overrides join with the ability code.
#pragma once

#include "abilities/TalentAction.h"
#include "framework/VelkoPair.h"
#include "platform/serializer/Describe.h"
#include "ui/LevelUnlock.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Valdrenn {

class RuneAbilityTalentAction : public TalentAction, public ITalentActionId {
public:
    std::int32_t Id = 0;
    // The unlock rule taken from the talent-tree entry that lists the rune.
    LevelUnlock UnlockLevel;
    // The skill's talent the rune is linked to; set when the rune is
    // resolved (VelkoRuneId::GetData). Not design data.
    std::shared_ptr<TalentAction> LinkedAbility;

    std::int32_t TalentId() const override { return Id; }
    void SetTalentId(std::int32_t value) override { Id = value; }
};
BOOST_DESCRIBE_STRUCT(RuneAbilityTalentAction, (TalentAction, ITalentActionId), (Id, UnlockLevel))

// The runes one skill can take, each with its unlock rule, in unlock order.
struct UnlockAbilities {
    std::vector<VelkoCore::VelkoPair<LevelUnlock, std::shared_ptr<RuneAbilityTalentAction>>> Abilities;
};
BOOST_DESCRIBE_STRUCT(UnlockAbilities, (), (Abilities))

}  // namespace Valdrenn

// Type tables built once, in RuneAbilityTalentAction.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::RuneAbilityTalentAction, Valdrenn::UnlockAbilities)
