/*
 * Lets a new player pick a starting class, where a class is a weapon type with a default loadout
 * of items and skills. The loadouts come from the live game configuration, ClassButtons turns them
 * into button entries, and PickClass applies the chosen one to the save. PickAllowed guards that
 * step, and PickClass itself clears the flag it depends on, so a pick cannot be repeated until the
 * flag is set again. Items worn before the pick are handed back through a reward claim.
 */
#include "screens/hero/ClassPick.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/CollectionExtensions.h"
#include "framework/Logger.h"
#include "framework/VelkoTime.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "rewards/RewardMenu.h"
#include "screens/hero/SkillLoadoutData.h"

#include <algorithm>
#include <set>

namespace Valdrenn::ClassPick {

namespace {

// The mail that carries worn items the inventory had no room for.
constexpr const char* kKeptItemsTitle = "Previous equipment";

}  // namespace

// The result points into the configuration group and is not a copy, so callers should not store
// it. It is null when the group is not available.
const std::map<WeaponTypes, SkillLoadoutData>* DefaultSkillLoadouts()
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    return game ? &game->DefaultSkillLoadouts : nullptr;
}

const SkillLoadoutData* LoadoutOf(WeaponTypes weaponType)
{
    const auto* loadouts = DefaultSkillLoadouts();
    if (loadouts == nullptr) return nullptr;
    const auto it = loadouts->find(weaponType);
    return it == loadouts->end() ? nullptr : &it->second;
}

// The map is ordered by weapon type, so the buttons come out in enum order. A loadout without a
// body item still gets a button, with item id 0.
std::vector<ClassButtonEntry> ClassButtons(const std::map<WeaponTypes, SkillLoadoutData>& loadouts)
{
    std::vector<ClassButtonEntry> entries;
    for (const auto& [weapon, loadout] : loadouts) {
        switch (weapon) {
        case WeaponTypes::None:
            continue;
        case WeaponTypes::Pistol:
        case WeaponTypes::AssaultRifle:
        case WeaponTypes::Sniper:
        case WeaponTypes::Shotgun:
            break;
        default:
            VelkoCore::Logger::Game().LogError("A starting loadout is keyed by weapon type "
                + std::to_string(static_cast<std::int32_t>(weapon)) + ", which has no class button; it is skipped.");
            continue;
        }
        const auto body = loadout.StartingItemLoadout.find(ItemTypes::Body);
        entries.push_back({weapon, body == loadout.StartingItemLoadout.end() ? 0 : body->second.ItemId});
    }
    return entries;
}

bool PickAllowed(const UserDataSaveData& user)
{
    // The size test matters because all_of is true for an empty list. Skills 0,0,0,0 allow a pick;
    // 0,0,0 or 5,0,0,0 do not.
    if (!user.RequireAutoSetTalent || !user.SelectedActiveSkills || user.SelectedActiveSkills->size() != 4) {
        return false;
    }
    return std::all_of(user.SelectedActiveSkills->begin(), user.SelectedActiveSkills->end(),
        [](std::int32_t id) { return id == 0; });
}

// Replaces the equipment and skills with the loadout. All checks come before the first change, so
// a false return leaves the equipment and skills as they were.
bool PickClass(const SkillLoadoutData& loadoutData)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    const std::shared_ptr<InventoryDB> table = save.Inventory().CurrentData();
    if (!user || !table || !PickAllowed(*user)) {
        return false;
    }
    const std::shared_ptr<InventorySaveData> inventory = table->GetData(true);
    if (!inventory) {
        return false;
    }

    // Worn items are cloned before the equipment map is replaced, since their old slots are lost
    // at that point. Item id 0 counts as an empty slot.
    RewardMenu::DropList kept;
    if (inventory->EquippedItems) {
        for (const auto& [type, item] : *inventory->EquippedItems) {
            if (item && item->ItemId != 0) kept.push_back(item->Clone());
        }
    }
    // Ids are drawn while the worn items are still in the record (they stay
    // the player's); the new items are not in it yet, so their ids are
    // also kept apart from each other.
    std::map<ItemTypes, std::optional<ItemData>> equipped;
    std::set<std::int32_t> drawn;
    for (const auto& [type, design] : loadoutData.StartingItemLoadout) {
        // Works on a clone, so the shared design data does not receive this player's id or time.
        std::shared_ptr<ItemData> copy = design.Clone();
        copy->ObtainedAt = VelkoTime::CurrentServerTime();
        std::int32_t id = save.GetUniqueItemInstanceId(inventory.get());
        while (drawn.count(id) != 0) id = save.GetUniqueItemInstanceId(inventory.get());
        // If the same id is drawn for two items, the second is drawn again until it differs.
        drawn.insert(id);
        copy->UniqueInstanceId = id;
        copy->UpdateItemData(true);
        equipped[type] = *copy;
    }
    // The whole map is swapped, so a slot that the loadout does not name ends up empty.
    inventory->EquippedItems = std::move(equipped);
    table->SaveData(inventory);

    // Both skill lists are brought to four slots, the length PickAllowed expects for active
    // skills.
    user->SelectedActiveSkills = VelkoCore::ListExtensions::ListPadding(loadoutData.StartingActiveAbilities, 4);
    user->SelectedPassiveSkills = VelkoCore::ListExtensions::ListPadding(loadoutData.StartingPassivesAbilities, 4);
    user->RequireAutoSetTalent = false;
    save.StoreUserRecord();

    // Claimed last, once the new equipment and skills are stored, so the returned items are no
    // longer equipped as well.
    if (!kept.empty()) {
        RewardClaimSettings settings = RewardClaimSettings::Silent();
        settings.Title = kKeptItemsTitle;
        RewardMenu::TryClaimReward(settings, kept);
    }
    return true;
}

}  // namespace Valdrenn::ClassPick
