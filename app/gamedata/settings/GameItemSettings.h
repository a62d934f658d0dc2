// GameItemSettings, a base of the `Game` configuration group
// (GameManagerData::GameGroup). Main thread only.
#pragma once

#include "app/records/AnimationCurve.h"
#include "app/records/VelkoLocalizationId.h"
#include "framework/VelkoPair.h"
#include "items/ItemData.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"
#include "framework/DateTimeRange.h"
#include "app/records/Color.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

// Items, inventory, loadouts and drops.
struct GameItemSettings {
    // item-level distance (either way) within which a stage node shows the normal colour
    std::int32_t NormalItemLevelRange = 3;
    // distance within which a stage node below the player's item level shows the easy colour
    std::int32_t EasyItemLevelRange = 7;
    // distance beyond which a stage node above the player's item level shows the hardest colour
    std::int32_t HardItemLevelRange = 7;
    // highest item level of drops, crafting and level ranges
    std::int32_t MaxItemLevel = 0;
    // highest base crafting level
    std::int32_t MaxBaseCraftingItemLevel = 0;
    // upper bound of the player's item-level range by progression
    std::shared_ptr<AnimationCurve> HighestItemLevelScale;
    // crafting item level by progression, per rarity
    std::optional<std::map<Rarities, std::shared_ptr<AnimationCurve>>> HighestItemLevelScaleCrafting;
    // inventory slots of a new account
    std::int32_t StartingInventorySlots = 20;
    // storage slots of a new account
    std::int32_t StartingStorageSlots = 5;
    // most inventory slots that can be bought
    std::int32_t MaxInventorySlots = 20;
    // slots per purchasable inventory group
    std::int32_t InventoryGroupsCount = 10;
    // slots per purchasable storage group
    std::int32_t StorageGroupsCount = 20;
    // most storage slots that can be bought
    std::int32_t MaxStorageSlots = 5;
    // price of one inventory slot group
    std::int32_t InventorySlotPrice = 250;
    // price of one storage slot group
    std::int32_t StorageSlotPrice = 250;
    // most saved loadouts
    std::int32_t MaximumLoadouts = 5;
    // saved loadouts of a new account
    std::int32_t StartingLoadouts = 2;
    // items given to a new account
    std::vector<std::shared_ptr<ItemData>> DefaultInventory;
    // items equipped on a new account, by slot
    std::map<ItemTypes, std::shared_ptr<ItemData>> DefaultEquippedItems;
    // items above item level 160 obtained within this window are lowered to level 160 when the inventory loads
    std::shared_ptr<DateTimeRange> DeleteItemsBeforeDate;
    // seconds between vendor stock refreshes
    std::int32_t VendorItemRefreshTimeSeconds = 3600;
    // base number of drops a stage may give (utility talents add to it)
    std::int32_t MaxDropsPerStage = 5;
    // drop types that the reward screens do not show
    std::vector<std::string> IgnoreVisualizeDropTypes;
    // colour of each rarity (`GetColor`)
    std::map<Rarities, Color> RarityColors;
    // shop colour of each rarity (`GetShopColor`)
    std::map<Rarities, Color> ShopRarityColors;
    std::map<ItemTypes, Color> SlotColors;
};
BOOST_DESCRIBE_STRUCT(GameItemSettings, (), (NormalItemLevelRange, EasyItemLevelRange, HardItemLevelRange, MaxItemLevel, MaxBaseCraftingItemLevel, HighestItemLevelScale, HighestItemLevelScaleCrafting, StartingInventorySlots, StartingStorageSlots, MaxInventorySlots, InventoryGroupsCount, StorageGroupsCount, MaxStorageSlots, InventorySlotPrice, StorageSlotPrice, MaximumLoadouts, StartingLoadouts, DefaultInventory, DefaultEquippedItems, DeleteItemsBeforeDate, VendorItemRefreshTimeSeconds, MaxDropsPerStage, IgnoreVisualizeDropTypes, RarityColors, ShopRarityColors, SlotColors))

}  // namespace Valdrenn

// Type tables built once, in app/gamedata/settings/GameSettings.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::GameItemSettings)
