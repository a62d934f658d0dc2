// The layout of the inventory screen and its parts, built in code: the
// names the screen and the panel find their widgets by.
#pragma once

#include "platform/engine/Prefab.h"
#include "platform/engine/assets/AssetReference.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace Valdrenn {

engine::Prefab InventoryItemSlotTemplate();
engine::Prefab InventoryUITemplate();
// Lays the item details panel (ItemInfoPanel and its named parts) out on
// `info`; other screens that show an item's details use it.
void LayoutItemInfoPanel(engine::GameObject& info);
// Registers the inventory screen's template in the asset catalog and its
// type with the menu manager; the references for UIMenuAssetReferences.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterInventoryMenuTemplates();

}  // namespace Valdrenn
