// CraftTutorial: the hub tutorial queued after the blueprint tutorial. It
// leads from the summon screen to the crafting screen, scrolls to the
// player's first affordable rare helmet blueprint, lets the player craft it,
// waits for the crafted item's reward screen and queues the listed
// equipment tutorial. Its script reaches the hub, summon, crafting and
// reward screens, so it lives with the screens. Main thread only.
#pragma once

#include "tutorials/Tutorial.h"

#include <memory>

namespace Valdrenn {

class Blueprint;

class CraftTutorial final : public MenuTutorial {
public:
    // In this order: the menu tutorials' test; room in the inventory; the
    // current chapter is ChapterToTrigger; an owned rare helmet blueprint
    // (GetFirstRareBlueprint); every currency of its cost held.
    bool CanTrigger() const override;
    // Summon screen closed ("CloseSummonUI"), crafting screen opened
    // ("OpenCraftMenu"), the show-all switch off, the list scrolled to the
    // first affordable rare helmet row, "SelectRecipe" and "Craft"; the
    // reward screen waited for with the input block lifted meanwhile; then
    // the listed EquipmentTutorial queued when it can trigger. Without such
    // a row the crafting steps are left out.
    engine::Routine StartTutorial() override;

    // The owned blueprints (in owned order) matched to the first design
    // blueprint with the same id, unmatched ones dropped: the first rare
    // one whose item template is a helmet, or none.
    static std::shared_ptr<Blueprint> GetFirstRareBlueprint();
};
BOOST_DESCRIBE_STRUCT(CraftTutorial, (MenuTutorial), ())

}  // namespace Valdrenn

// Type tables built once, in CraftTutorial.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::CraftTutorial)
