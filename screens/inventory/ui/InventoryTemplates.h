// The layout of the inventory screen and its parts, built in code: the
// names the screen and the panel find their widgets by.
#pragma once

#include "platform/engine/Prefab.h"
#include "platform/engine/assets/AssetReference.h"

#include <vector>

namespace Valdrenn {

engine::Prefab InventoryItemSlotTemplate();
engine::Prefab InventoryUITemplate();
// Registers the inventory screen's template in the asset catalog and its
// type with the menu manager; the references for UIMenuAssetReferences.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterInventoryMenuTemplates();

}  // namespace Valdrenn
