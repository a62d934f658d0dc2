// CraftManager: lookups over the crafting design record (blueprints by id
// or by template and rarity, their item effects, effect descriptions) and
// the developer check for duplicate blueprint ids. Stateless: every call
// reads the live record. Main thread only.
#pragma once

#include "items/records/ItemEnums.h"
#include "abilities/Fwd.h"
#include "app/Fwd.h"
#include "items/Fwd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Valdrenn {

class CraftManager {
public:
    // The first blueprint with this InternalBlueprintId; none for 0 or a miss.
    static std::shared_ptr<Blueprint> GetBlueprintFromId(std::int32_t id);
    // The first blueprint making template `itemId` in exactly `rarity`;
    // none for item id 0.
    static std::shared_ptr<Blueprint> GetBlueprintFromItemId(std::int32_t itemId, Rarities rarity);
    // The item effect of the blueprint an item links to; none for 0 or a miss.
    static std::shared_ptr<ItemEffectAction> GetBlueprintItemEffect(std::int32_t itemInfoBlueprintLinkId);
    // The description of an item-effect kind (its registered type name):
    // UnknownItemEffectDescription without a localized entry; else the
    // localized text when not empty, else the plain entry, else "".
    static std::string GetItemEffectDescription(std::string_view effectTypeName);
    // Logs every blueprint id held by more than one blueprint of
    // AllBlueprints (all but the last holder, last first) between a start
    // and an end line. Changes nothing; for the design-data tools.
    static void CheckForDuplicate(const CraftManagerData& data);
};

}  // namespace Valdrenn
