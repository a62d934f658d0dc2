// BlueprintTutorial: the hub tutorial that teaches the summon of a common
// chest with a common key (the hub's blueprint button opens the summon
// screen), then queues the listed crafting tutorial. Its script reaches the
// hub, stage-selection, chat and summon screens, so it lives with the
// screens. Main thread only.
#pragma once

#include "items/IDropable.h"
#include "tutorials/Tutorial.h"

#include <cstdint>
#include <memory>
#include <typeindex>
#include <vector>

namespace Valdrenn {

class BlueprintTutorial final : public MenuTutorial {
public:
    // What the tutorial's summon grants (the summon screen reads it).
    std::vector<std::shared_ptr<IDropable>> SummonItems;

    // In this order: the menu tutorials' test; the hub's blueprint button
    // unlocked; a common key held; one pull of the common chest
    // affordable; the contract board not open.
    bool CanTrigger() const override;
    // The hub at its home view, the chat hidden; steps "OpenAirDrop" (the
    // hub's blueprint button, while the summon screen is closed),
    // "SelectKey" (the first common row) and "OpenChest" (the open
    // button); then the summon waited for and the listed CraftTutorial
    // queued when it can trigger.
    engine::Routine StartTutorial() override;

    // True without chest data for `chestType` or without a cost; otherwise
    // whether the player holds `pullAmount` times the cost (a negative cost
    // is refused).
    static bool HasEnoughCurrencyX1(std::type_index chestType, std::int32_t pullAmount);
};
BOOST_DESCRIBE_STRUCT(BlueprintTutorial, (MenuTutorial), (SummonItems))

}  // namespace Valdrenn

// Type tables built once, in BlueprintTutorial.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::BlueprintTutorial)
