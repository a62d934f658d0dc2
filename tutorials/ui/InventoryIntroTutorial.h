// InventoryIntroTutorial: the start-of-play tutorial that follows the summon
// intro. It closes the summon screen, repairs the summon intro's results,
// takes the starting equipment off and has the player wear the best items
// in one go through the inventory's gear optimiser, then queues the listed
// IntroTutorial. Its script reaches the hub, summon, inventory and popup
// screens, so it lives with the screens. Main thread only.
#pragma once

#include "tutorials/Tutorial.h"

namespace Valdrenn {

class InventoryIntroTutorial final : public MenuTutorial {
public:
    // The menu tutorials' test, and the player is still in chapter 0.
    bool CanTrigger() const override;
    // Steps "SummonBack" (the summon screen's close button, while it is
    // open), then, when some worn item can be bettered: "OpenInventory" (the
    // hub's inventory button, while the inventory is closed),
    // "OptimizeGear" and "OptimizeGearYes" (the optimiser's confirmation;
    // its cancel button unusable meanwhile, also when the tutorial is
    // stopped there); then "InventoryBack" while the inventory is open, and
    // the intro is queued when it can trigger. A step whose control is
    // missing is left out.
    engine::Routine StartTutorial() override;

    // Takes off every worn item equal (item id, level and power-up level)
    // to its slot's entry of the design's default equipment, drops the
    // empty entries from the worn table, stores the inventory record and
    // saves the dirty tables. Nothing when the design lists no default
    // equipment or no inventory record is loaded.
    static void RemoveDefaultItems();
};
BOOST_DESCRIBE_STRUCT(InventoryIntroTutorial, (MenuTutorial), ())

}  // namespace Valdrenn

// Type tables built once, in InventoryIntroTutorial.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::InventoryIntroTutorial)
