// EquipmentTutorial: the hub tutorial at its chapter (ChapterToTrigger). It
// opens the inventory, lets the player equip a helmet when the helmet slot
// is empty, select the body item and power it up as many as three times
// while gold allows (one power-up per step: the upgrade screen's power-up
// button is made unusable after each press), then leads to the stage
// selection and into the stage with the highest level. Whatever it holds
// (the sort listener, the power-up listener and the unusable button, the
// stage selection's still scroll views) is given back when it ends or is
// stopped. Its script reaches the hub, inventory, upgrade and stage
// screens, so it lives with the screens. Main thread only.
#pragma once

#include "tutorials/Tutorial.h"

#include <cstdint>

namespace Valdrenn {

struct ItemData;

class EquipmentTutorial final : public MenuTutorial {
public:
    // The menu tutorials' test and the current chapter is ChapterToTrigger.
    bool CanTrigger() const override;
    engine::Routine StartTutorial() override;

    // Whether `body` has power-up level `level` and the player's gold holds
    // the price of its next power-up.
    static bool PowerUpPossible(ItemData& body, std::int32_t level);
};
BOOST_DESCRIBE_STRUCT(EquipmentTutorial, (MenuTutorial), ())

}  // namespace Valdrenn

// Type tables built once, in EquipmentTutorial.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::EquipmentTutorial)
