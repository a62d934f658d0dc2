// The rules of selling items from the inventory screen: what a sale yields,
// the texts of its popups, which items saved builds hold, and how the
// builds follow a sale. None shows anything; the screen (InventoryUI's sell
// mode) puts the results into its popups. Main thread only.
#pragma once

#include "items/ItemData.h"
#include "playerdata/PlayerTables.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class IDropable;

struct SaleYield {
    std::int64_t Gold = 0;
    std::int64_t Scrap = 0;
    std::int64_t PowerCore = 0;
    // Whether the sale is worth anything at all.
    bool Worthwhile() const { return Gold >= 1 || Scrap >= 1 || PowerCore >= 1; }
};

// Gold from each item's sale price, scrap and power cores from the crafting
// design's curves by rarity at the base item level (each truncated; a
// rarity without a curve or a non-finite value adds nothing).
SaleYield SaleYieldOf(const std::vector<ItemData>& items);
// The fixed Gold, Scrap and PowerCore drops of the amounts above 0, in that
// order (each clamped to the 32-bit range).
std::vector<std::shared_ptr<IDropable>> SaleRewards(const SaleYield& yield);

// A name placed inside colour tags: '<' and '>' dropped, so a name from the
// design data or a stored record can neither close nor open a tag.
std::string NameForTags(const std::string& name);
// "Item Level {0}" and, when any is above 0, " (+" the power-up, talent,
// perk and artifact levels in their colours joined by "/" + ")".
std::string ItemLevelText(const ItemData& item);
// "<color=#RRGGBBAA>" name "</color> " + ItemLevelText.
std::string SellItemLine(const ItemData& item);

// "Sell {0} {1}?" and the warning text, "item" for one and "items" else.
std::string SellTitle(std::size_t count);
std::string SellDescription(std::size_t count);

// Texts of the loadout protection popups.
std::string LoadoutItemRefusedText(const ItemData& item);
std::string LoadoutItemConfirmText(const ItemData& item);
// The confirmation's list of sell items held by builds: named up to 10,
// counted from 11.
std::string LoadoutItemsNotSoldText(const std::vector<ItemData>& inLoadouts);
std::string LoadoutProtectedSaleText(const std::vector<ItemData>& inLoadouts);
std::string LoadoutUnprotectedSaleText(const std::vector<ItemData>& inLoadouts);

// Whether any stored build of the list ("cl", may be none) names the item.
bool AnyLoadoutHolds(const std::optional<TableJson>& loadouts, const ItemData& item);

// After a sale: in every stored build that is not an empty slot, each sold
// item it names gets the instance id of the item now worn in that item's
// slot. A slot with nothing worn keeps its entry (the build's load offers
// the repair). Members of the stored builds other than the item map stay as
// they are. Returns whether any build changed.
bool UpdateLoadoutsAfterSale(TableJson& loadouts, const std::vector<ItemData>& sold,
    const std::map<ItemTypes, std::optional<ItemData>>& worn);

}  // namespace Valdrenn
