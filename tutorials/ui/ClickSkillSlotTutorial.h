// ClickSkillSlotTutorial: the tutorial that walks the player to the skill
// slots: the hub's inventory button opens the inventory, then its skills
// button. Started by the help screen and the level-up screen's manage-skill
// button only. Its script reaches the hub and inventory screens, so it
// lives with the screens. Main thread only.
#pragma once

#include "tutorials/Tutorial.h"

namespace Valdrenn {

class ClickSkillSlotTutorial final : public MenuTutorial {
public:
    // Never by a trigger test.
    bool CanTrigger() const override { return false; }
    // The hub's inventory button pressed, the slot-filtered view closed,
    // then step "TapSkill" on the inventory's skills button.
    engine::Routine StartTutorial() override;
};
BOOST_DESCRIBE_STRUCT(ClickSkillSlotTutorial, (MenuTutorial), ())

}  // namespace Valdrenn

// Type tables built once, in ClickSkillSlotTutorial.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ClickSkillSlotTutorial)
