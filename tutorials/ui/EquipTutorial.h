// EquipTutorial: the help screen's tutorial that has the player wear an
// item from the inventory: the equipment slot of its kind, the item in the
// filtered grid, then the information panel's equip button. Started on
// request only. Its script reaches the inventory, hub and popup screens,
// so it lives with the screens. Main thread only.
#pragma once

#include "tutorials/Tutorial.h"

namespace Valdrenn {

class EquipTutorial final : public MenuTutorial {
public:
    // Never by a trigger test: the help screen starts it.
    bool CanTrigger() const override { return false; }
    // Steps "ClickEquippedSlot" (the slot of the first unworn grid item's
    // kind), "ClickItem" (that item, after the grid re-sorted) and
    // "EquipItem". Without an unworn item: the "No item" popup, whose
    // button leads to the world map, and the end.
    engine::Routine StartTutorial() override;
};
BOOST_DESCRIBE_STRUCT(EquipTutorial, (MenuTutorial), ())

}  // namespace Valdrenn

// Type tables built once, in EquipTutorial.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::EquipTutorial)
