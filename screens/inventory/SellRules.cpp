/*
 * Turns a set of items into the amounts and strings of a sale and carries the sale over into
 * stored loadouts. SaleYieldOf sums 64-bit totals, which SaleRewards then narrows into currency
 * drops. The popup texts are layered: ItemLevelText feeds SellItemLine, which the loadout texts
 * use singly or joined one per line. AnyLoadoutHolds and UpdateLoadoutsAfterSale both parse each
 * stored record and test it with HasEquippedItem, but just the second one writes to the JSON. No
 * state is kept here between calls.
 */
#include "screens/inventory/SellRules.h"

#include "app/SubsystemSeams.h"
#include "items/Currency.h"
#include "items/CurrencyKinds.h"
#include "items/RaritiesExtensions.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/CharacterLoadouts.h"
#include "playerdata/records/CharacterLoadoutData.h"
#include "rewards/RewardServices.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Valdrenn {

namespace {

// The finiteness test and the clamp come before the cast because converting a NaN or an
// out-of-range float to an integer is undefined. 12.9 gives 12, and an infinity gives 0 rather
// than the clamp limit.
std::int64_t Whole(float value)
{
    return std::isfinite(value) ? static_cast<std::int64_t>(std::clamp(value, -2.0e9f, 2.0e9f)) : 0;
}

// Narrows without wrapping: 3000000000 becomes 2147483647 and a negative amount becomes 0.
std::int32_t Clamp32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

// The separator goes before every line but the first, so there is no trailing newline and an empty
// list gives an empty string.
std::string Joined(const std::vector<ItemData>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i == 0 ? "" : "\n") + SellItemLine(items[i]);
    }
    return text;
}

const char* Word(std::size_t count) { return count > 1 ? "items" : "item"; }

}  // namespace

SaleYield SaleYieldOf(const std::vector<ItemData>& items)
{
    IRewardServices& services = Subsystem<IRewardServices>();
    SaleYield yield;
    for (const ItemData& item : items) {
        yield.Gold += services.ItemSellPrice(item);
        // Truncated per item before it is added: two items worth 1.6 scrap each yield 2, not 3.
        yield.Scrap += Whole(services.SellScrap(item.Rarity, item.ItemLevel));
        yield.PowerCore += Whole(services.SellPowerCore(item.Rarity, item.ItemLevel));
    }
    return yield;
}

std::vector<std::shared_ptr<IDropable>> SaleRewards(const SaleYield& yield)
{
    std::vector<std::shared_ptr<IDropable>> rewards;
    auto add = [&rewards](std::shared_ptr<Currency> currency, std::int64_t amount) {
        // A currency with nothing to pay leaves no drop, so the returned list can be empty.
        if (amount <= 0) return;
        currency->Type = Currency::DropType::Fixed;
        currency->Value = Clamp32(amount);
        rewards.push_back(std::move(currency));
    };
    add(std::make_shared<Gold>(), yield.Gold);
    add(std::make_shared<Scrap>(), yield.Scrap);
    add(std::make_shared<PowerCore>(), yield.PowerCore);
    return rewards;
}

// Just the brackets go, the text between them stays: "<b>Axe" becomes "bAxe".
std::string NameForTags(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c != '<' && c != '>') out += c;
    }
    return out;
}

std::string ItemLevelText(const ItemData& item)
{
    ItemData copy = item;  // the perk level reads the item's caches
    std::string text = engine::StringFormat("Item Level {0}", item.ItemLevel);
    std::vector<std::string> bonus;
    auto add = [&bonus](std::int32_t value, const char* pattern) {
        // Parts that are 0 or below are left out here, so the slashes join what is present:
        // power-up 3 and artifact 2 read "(+3/2)", each number in its own colour.
        if (value > 0) bonus.push_back(engine::StringFormat(pattern, value));
    };
    add(item.PowerUpItemLevel, "<color=#2ae320ff>{0}</color>");
    add(item.TalentItemLevel(), "<color=#0377fcff>{0}</color>");
    add(copy.PerkItemLevel(), "<color=#03fcdfff>{0}</color>");
    add(item.ArtifactItemLevel(), "<color=#fc8403ff>{0}</color>");
    if (!bonus.empty()) {
        text += " (+";
        for (std::size_t i = 0; i < bonus.size(); ++i) text += (i == 0 ? "" : "/") + bonus[i];
        text += ")";
    }
    return text;
}

std::string SellItemLine(const ItemData& item)
{
    return "<color=#" + RaritiesExtensions::ColorHex(item.Rarity) + ">" + NameForTags(item.GetItemName()) + "</color> "
        + ItemLevelText(item);
}

std::string SellTitle(std::size_t count) { return engine::StringFormat("Sell {0} {1}?", count, Word(count)); }

std::string SellDescription(std::size_t count)
{
    return std::string("You wont be able to reverse this operation and your ") + Word(count)
        + " will be permanently removed.";
}

std::string LoadoutItemRefusedText(const ItemData& item)
{
    return "Unable to sell item " + SellItemLine(item) + " is used in one of your loadout.";
}

std::string LoadoutItemConfirmText(const ItemData& item)
{
    return "The item " + SellItemLine(item)
        + " is used in one of your loadout. Are you sure you want to select it to sell?";
}

std::string LoadoutItemsNotSoldText(const std::vector<ItemData>& inLoadouts)
{
    // Ten items are still named one per line; the eleventh switches to the count, which keeps the
    // popup's length bounded.
    if (inLoadouts.size() <= 10) return "The following items are not sold:\n" + Joined(inLoadouts);
    return engine::StringFormat("There are {0} items selected from loadout. These items are ignored on sell.",
        inLoadouts.size());
}

std::string LoadoutProtectedSaleText(const std::vector<ItemData>& inLoadouts)
{
    return "Unable to sell an item that is used by a loadout." + LoadoutItemsNotSoldText(inLoadouts)
        + "\nThis can be disabled in the inventory settings.";
}

std::string LoadoutUnprotectedSaleText(const std::vector<ItemData>& inLoadouts)
{
    return "There are items some items selected from your loadout.\nAre you sure you want to sell the following "
           "items:\n"
        + Joined(inLoadouts) + "\nYour loadout(s) will be updated with your current equipped item.";
}

bool AnyLoadoutHolds(const std::optional<TableJson>& loadouts, const ItemData& item)
{
    // Absent data and data that is not a list both count as no loadouts.
    if (!loadouts || !loadouts->is_array()) return false;
    for (const TableJson& stored : *loadouts) {
        if (HasEquippedItem(CharacterLoadoutData::FromStored(stored), item)) return true;
    }
    return false;
}

// The replacement id is looked up in `worn` by the sold item's slot, so `worn` has to describe the
// equipment after the sale. If helmet 11 was sold and helmet 42 is worn now, a build naming 11
// names 42 afterwards.
bool UpdateLoadoutsAfterSale(TableJson& loadouts, const std::vector<ItemData>& sold,
    const std::map<ItemTypes, std::optional<ItemData>>& worn)
{
    if (!loadouts.is_array()) return false;
    const char* key = CharacterLoadoutData::ShortKey("EquippedItems");
    bool changed = false;
    for (TableJson& stored : loadouts) {
        const CharacterLoadoutData build = CharacterLoadoutData::FromStored(stored);
        // Empty slots are passed over before the keys are normalized, so their JSON stays
        // untouched.
        if (build.IsNull() || build.EquippedItems->empty()) continue;
        // Stored under the member name by an earlier client: short keys first.
        CharacterLoadoutData::NormalizeStoredKeys(stored);
        if (!stored.contains(key) || !stored[key].is_object()) continue;
        for (const ItemData& item : sold) {
            // Tested against the parsed `build`, not against `stored`, whose entries this loop
            // overwrites.
            if (!HasEquippedItem(build, item)) continue;
            const std::optional<ItemTypes> slot = InventorySaveData::SlotOf(item);
            if (!slot) continue;
            const auto now = worn.find(*slot);
            if (now == worn.end() || !now->second) continue;  // nothing worn there: the entry stays
            // The enumerator's name is the JSON key of the slot inside the item map.
            stored[key][boost::describe::enum_to_string(*slot, "")] = now->second->UniqueInstanceId;
            // Set just for a replaced id; normalizing the keys is not reported as a change.
            changed = true;
        }
    }
    return changed;
}

}  // namespace Valdrenn
