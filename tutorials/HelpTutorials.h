// The four tutorials the help screens start on request (one button each):
// equipping an item, upgrading one, selling and the skill slots. They never
// start through a trigger test (CanTrigger is false); TutorialManager's
// StartTutorial<T> starts them without asking. Their step scripts are not
// built yet: each runs the common opening only and then completes.
#pragma once

#include "tutorials/Tutorial.h"

namespace Valdrenn {

class EquipTutorial final : public MenuTutorial {
public:
    bool CanTrigger() const override { return false; }
};
BOOST_DESCRIBE_STRUCT(EquipTutorial, (MenuTutorial), ())

class UpgradeTutorial final : public MenuTutorial {
public:
    bool CanTrigger() const override { return false; }
};
BOOST_DESCRIBE_STRUCT(UpgradeTutorial, (MenuTutorial), ())

class SellTutorial final : public MenuTutorial {
public:
    bool CanTrigger() const override { return false; }
};
BOOST_DESCRIBE_STRUCT(SellTutorial, (MenuTutorial), ())

class ClickSkillSlotTutorial final : public MenuTutorial {
public:
    bool CanTrigger() const override { return false; }
};
BOOST_DESCRIBE_STRUCT(ClickSkillSlotTutorial, (MenuTutorial), ())

}  // namespace Valdrenn

// Type tables built once, in HelpTutorials.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::EquipTutorial, Valdrenn::UpgradeTutorial, Valdrenn::SellTutorial,
                        Valdrenn::ClickSkillSlotTutorial)
