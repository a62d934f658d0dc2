/*
 * Moves a hero build between its stored JSON entry, a CharacterLoadoutData and the live player
 * records. LoadoutSlots reads entries and StoreLoadout merges one back. CheckLoad picks the
 * outcome of a load: ApplyLoadout writes the build into the records, while RepairLoadout first
 * swaps lost items for worn ones. SaveSetupInto and BoughtLoadout go the other way, from records
 * to build. Items are referred to by instance id throughout, so a build can name an item the
 * player no longer owns.
 */
#include "screens/inventory/LoadoutRules.h"

#include "abilities/TalentAction.h"
#include "abilities/records/TalentNode.h"
#include "framework/CollectionExtensions.h"
#include "playerdata/PlayerSaveData.h"
#include "platform/system/NumberFormat.h"
#include "screens/inventory/SellRules.h"

#include <boost/describe/enum_to_string.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

namespace Valdrenn {

namespace {

// The fixed order in which ApplyLoadout equips. An item type missing here would be saved in a
// build but not equipped from it.
constexpr ItemTypes kSlotOrder[] = {ItemTypes::Helmet, ItemTypes::Body, ItemTypes::Stock, ItemTypes::Loader,
    ItemTypes::Barrel, ItemTypes::Handle};

std::string DefaultName(int index) { return engine::StringFormat("Set {0}", index + 1); }

// Empty slots are left out, so a key in the result means an item is worn there.
std::map<ItemTypes, std::int32_t> WornIds(const InventorySaveData& inventory)
{
    std::map<ItemTypes, std::int32_t> ids;
    if (!inventory.EquippedItems) return ids;
    for (const auto& [slot, item] : *inventory.EquippedItems) {
        if (item) ids[slot] = item->UniqueInstanceId;
    }
    return ids;
}

bool EveryWornSlotFilled(const InventorySaveData& inventory)
{
    // A missing equipment map counts as filled; CheckLoad then takes the worn count as 0.
    if (!inventory.EquippedItems) return true;
    for (const auto& [slot, item] : *inventory.EquippedItems) {
        if (!item) return false;
    }
    return true;
}

std::vector<std::int32_t> Padded(const std::optional<std::vector<std::int32_t>>& list)
{
    return VelkoCore::ListExtensions::ListPadding(list ? &*list : nullptr, 4);
}

// Inverse of the enum_to_string call in ApplyLoadout: the name must match an enumerator exactly,
// case included, else the result is none.
std::optional<ParagonStatsTypes> ParagonNamed(const std::string& name)
{
    std::optional<ParagonStatsTypes> found;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<ParagonStatsTypes>>([&](auto e) {
        if (name == e.name) found = e.value;
    });
    return found;
}

}  // namespace

std::vector<std::optional<CharacterLoadoutData>> LoadoutSlots(const std::optional<TableJson>& stored, int maximum)
{
    // A negative maximum gives no slots. With a maximum of 5 and three stored objects, slots 3 and
    // 4 stay empty and show as locked.
    std::vector<std::optional<CharacterLoadoutData>> slots(static_cast<std::size_t>(std::max(maximum, 0)));
    if (!stored || !stored->is_array()) return slots;
    for (std::size_t i = 0; i < slots.size() && i < stored->size(); ++i) {
        const TableJson& entry = (*stored)[i];
        if (entry.is_object()) slots[i] = CharacterLoadoutData::FromStored(entry);
    }
    return slots;
}

std::string LoadoutTabLabel(const std::optional<CharacterLoadoutData>& slot)
{
    if (!slot || !slot->LoadoutName) return "Locked";
    return NameForTags(*slot->LoadoutName);
}

bool StoreLoadout(TableJson& stored, int index, const CharacterLoadoutData& build)
{
    if (!stored.is_array() || index < 0 || index >= static_cast<int>(stored.size())) return false;
    TableJson& entry = stored[static_cast<std::size_t>(index)];
    // An entry that is not an object, such as null for a locked slot, becomes one here, so storing
    // a build also unlocks the slot for LoadoutSlots.
    if (!entry.is_object()) entry = TableJson::object();
    CharacterLoadoutData::NormalizeStoredKeys(entry);
    const TableJson fresh = build.ToStored();
    for (auto it = fresh.begin(); it != fresh.end(); ++it) {
        // A null member of the fresh build removes the stored key, so an old value cannot survive
        // a field that is now unset.
        if (it.value().is_null()) {
            entry.erase(it.key());
        } else {
            entry[it.key()] = it.value();
        }
    }
    return true;
}

LoadCheck CheckLoad(const CharacterLoadoutData& build, InventorySaveData& inventory)
{
    if (!EveryWornSlotFilled(inventory)) return LoadCheck::Nothing;
    const std::size_t worn = inventory.EquippedItems ? inventory.EquippedItems->size() : 0;
    std::size_t found = 0;
    if (build.EquippedItems) {
        for (const auto& [slot, id] : *build.EquippedItems) {
            if (inventory.FindItemByInstanceId(id)) ++found;
        }
    }
    // Compares counts, not slots. With six items worn, a build naming six of which five are owned
    // gives Repair; so does a build that names only five, even if all five are owned.
    return found == worn ? LoadCheck::Apply : LoadCheck::Repair;
}

void ApplyLoadout(const CharacterLoadoutData& build, UserDataSaveData& user, UserTalentSaveData& talent,
    InventorySaveData& inventory)
{
    user.SelectedActiveSkills = Padded(build.ActiveAbilities);
    user.SelectedPassiveSkills = Padded(build.PassiveAbilities);
    user.SelectedActiveRunes = Padded(build.ActiveRunes);
    user.SelectedPassiveRunes = Padded(build.PassiveRunes);
    if (build.SelectedPet) user.SelectedPet = *build.SelectedPet;
    if (build.SelectedSkin) user.SelectedSkin = *build.SelectedSkin;
    // Starts from an empty object, so the old points are replaced as a whole; a build without
    // paragon points clears them.
    TableJson paragon = TableJson::object();
    if (build.ParagonAttributes) {
        for (const auto& [type, points] : *build.ParagonAttributes) {
            paragon[boost::describe::enum_to_string(type, "")] = points;
        }
    }
    user.ParagonAttributes = paragon;
    // The talents of the points given up forget what they cached of them.
    if (talent.SpentUtils) {
        // Must run before SpentUtils is overwritten below, because the old list is what names the
        // talents whose caches need clearing. Ids without a node or action are skipped.
        for (const auto& spent : *talent.SpentUtils) {
            const std::shared_ptr<const TalentNode> node = PlayerSaveData::Instance().GetUtilityNodeById(spent.Key);
            if (node && node->TalentAction) node->TalentAction->ClearCache();
        }
    }
    talent.SpentUtils = build.SpentUtils ? *build.SpentUtils : CharacterLoadoutData::SpentList{};
    for (ItemTypes slot : kSlotOrder) {
        if (!build.EquippedItems) break;
        const auto entry = build.EquippedItems->find(slot);
        if (entry == build.EquippedItems->end()) continue;
        // An id that is no longer owned is passed over, and the slot keeps what it wears.
        if (const std::optional<ItemData> item = inventory.FindItemByInstanceId(entry->second)) {
            inventory.TryEquipItem(*item);
        }
    }
}

bool RepairLoadout(CharacterLoadoutData& build, InventorySaveData& inventory)
{
    if (!build.EquippedItems) return false;
    // Collected apart from the build, so the early return below leaves the build untouched. If the
    // build's helmet 7 is gone and helmet 12 is worn, the helmet entry becomes 12.
    std::map<ItemTypes, std::int32_t> repaired;
    const std::map<ItemTypes, std::int32_t> worn = WornIds(inventory);
    for (const auto& [slot, id] : *build.EquippedItems) {
        if (inventory.FindItemByInstanceId(id)) {
            repaired[slot] = id;
        } else if (const auto now = worn.find(slot); now != worn.end()) {
            repaired[slot] = now->second;
        } else {
            return false;
        }
    }
    build.EquippedItems = repaired;
    return true;
}

void SaveSetupInto(CharacterLoadoutData& build, int index, const UserDataSaveData& user,
    const UserTalentSaveData& talent, const InventorySaveData& inventory)
{
    // A name already given is kept; only a missing or empty one gets the default, "Set 1" for
    // index 0.
    if (!build.LoadoutName || build.LoadoutName->empty()) build.LoadoutName = DefaultName(index);
    // Unset lists are saved as empty ones, so the build's field is always present afterwards.
    build.ActiveAbilities = user.SelectedActiveSkills.value_or(std::vector<std::int32_t>{});
    build.PassiveAbilities = user.SelectedPassiveSkills.value_or(std::vector<std::int32_t>{});
    build.ActiveRunes = user.SelectedActiveRunes.value_or(std::vector<std::int32_t>{});
    build.PassiveRunes = user.SelectedPassiveRunes.value_or(std::vector<std::int32_t>{});
    build.SelectedPet = user.SelectedPet;
    build.SelectedSkin = user.SelectedSkin;
    std::map<ParagonStatsTypes, std::int32_t> paragon;
    if (user.ParagonAttributes && user.ParagonAttributes->is_object()) {
        for (auto it = user.ParagonAttributes->begin(); it != user.ParagonAttributes->end(); ++it) {
            const std::optional<ParagonStatsTypes> type = ParagonNamed(it.key());
            // Unknown attribute names and values that are not integers are dropped from the build.
            if (type && it.value().is_number_integer()) paragon[*type] = it.value().get<std::int32_t>();
        }
    }
    build.ParagonAttributes = paragon;
    build.SpentUtils = talent.SpentUtils.value_or(CharacterLoadoutData::SpentList{});
    build.EquippedItems = WornIds(inventory);
}

CharacterLoadoutData BoughtLoadout(int index, const UserDataSaveData& user, const UserTalentSaveData& talent,
    const InventorySaveData& inventory)
{
    // Runes, pet, skin and paragon points are not copied from the player's records here, unlike in
    // SaveSetupInto.
    CharacterLoadoutData build;
    build.LoadoutName = DefaultName(index);
    build.ActiveAbilities = user.SelectedActiveSkills.value_or(std::vector<std::int32_t>{});
    build.PassiveAbilities = user.SelectedPassiveSkills.value_or(std::vector<std::int32_t>{});
    build.SpentUtils = talent.SpentUtils.value_or(CharacterLoadoutData::SpentList{});
    build.EquippedItems = WornIds(inventory);
    return build;
}

std::string SaveLoadoutText(const CharacterLoadoutData& build, int index)
{
    // The index counts from 0 but the player sees it from 1: index 2 reads "Loadout 3". A build
    // without a name shows empty quotes.
    return engine::StringFormat("Are you sure you want to save your current loadout to '{0}' (Loadout {1}).\n",
               NameForTags(build.LoadoutName.value_or(std::string())), index + 1)
        + "This will override all data on the selected loadout.";
}

}  // namespace Valdrenn
