// UpgradeTutorial: the help screen's tutorial that leads to the power-up
// of a worn item: its equipment slot, the item in the filtered grid, then
// the information panel's power-up button. Started on request only. Its
// script reaches the inventory screen, so it lives with the screens. Main
// thread only.
#pragma once

#include "tutorials/Tutorial.h"

namespace Valdrenn {

class UpgradeTutorial final : public MenuTutorial {
public:
    // Never by a trigger test: the help screen starts it.
    bool CanTrigger() const override { return false; }
    // Steps "ClickEquippedSlot" (the first slot that holds an item),
    // "ClickItem" (that item, after the grid re-sorted) and "PowerUpItem";
    // nothing worn: ends after the common opening.
    engine::Routine StartTutorial() override;
};
BOOST_DESCRIBE_STRUCT(UpgradeTutorial, (MenuTutorial), ())

}  // namespace Valdrenn

// Type tables built once, in UpgradeTutorial.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::UpgradeTutorial)
