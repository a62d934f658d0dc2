// The layout of the inventory screen and its parts, built in code: the
// names the screen and the panel find their widgets by.
#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/assets/AssetReference.h"

#include <vector>

namespace Valdrenn {

// Puts the item information panel's widgets and component on `info`.
void BuildItemInfoPanel(engine::GameObject& info);
engine::Prefab InventoryItemSlotTemplate();
engine::Prefab InventoryUITemplate();
// The inventory's help screen (HelpMenu): a close button and one button per
// help tutorial.
engine::Prefab HelpMenuTemplate();
// One row of the inventory's stats panel (CharacterStatEntry).
engine::Prefab CharacterStatRowTemplate();
// Registers the templates of the inventory, item upgrade and crafting
// screens in the asset catalog and their types with the menu manager; the
// references for UIMenuAssetReferences.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterInventoryMenuTemplates();

}  // namespace Valdrenn
