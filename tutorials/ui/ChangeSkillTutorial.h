// ChangeSkillTutorial: the hub tutorial that, at its chapter, has the player
// put a skill into an empty skill slot: the inventory opened, the skill
// picker opened from it, the empty slot tapped, the first available skill
// chosen and the picker closed. Its script reaches the hub, inventory and
// skill picker screens, so it lives with the screens. Main thread only.
#pragma once

#include "tutorials/Tutorial.h"

#include <vector>

namespace Valdrenn {

class VelkoSkillSlot;

class ChangeSkillTutorial final : public MenuTutorial {
public:
    // The menu tutorials' test; the current chapter is ChapterToTrigger; the
    // inventory screen's active skill row holds an empty unlocked slot.
    bool CanTrigger() const override;
    // The hub at its home view; "OpenInventory" (the hub's inventory button,
    // while the inventory is closed), "OpenSkills" (the inventory's skills
    // button), "TapEmptySkill" (the picker's first empty unlocked slot),
    // "SelectFirstAvailableSkill" (the picker's first available skill) and
    // "SaveSkills" (the picker's close button); each left out when its
    // control is not there.
    engine::Routine StartTutorial() override;

    // The first slot of `row` that is empty and unlocked; none otherwise.
    static VelkoSkillSlot* FirstEmptyUnlocked(const std::vector<engine::Ref<VelkoSkillSlot>>& row);
};
BOOST_DESCRIBE_STRUCT(ChangeSkillTutorial, (MenuTutorial), ())

}  // namespace Valdrenn

// Type tables built once, in ChangeSkillTutorial.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ChangeSkillTutorial)
