/*
 * Prepares a player's first session from live design data and the save: skills that suit the
 * equipped weapon, a test for default equipment, and the first stage to play. The three functions
 * keep no state of their own and do not call one another. A missing record gives false or none.
 */
#include "tutorials/StartOfPlay.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/CollectionExtensions.h"
#include "items/ItemData.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/RegionData.h"
#include "progression/stages/Stage.h"
#include "screens/hero/SkillLoadoutData.h"

namespace Valdrenn::StartOfPlay {

bool ApplyStartingSkillLoadout()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<InventoryDB> table = save.Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = table ? table->GetData(true) : nullptr;
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    // The checks that can fail come before the first assignment, so a false return leaves the
    // selected skills as they were.
    if (!inventory || !user || !inventory->EquippedItems) {
        return false;
    }
    const auto body = inventory->EquippedItems->find(ItemTypes::Body);
    if (body == inventory->EquippedItems->end() || !body->second) {
        return false;
    }
    // The cast gives null when the Body item's prefab is not a weapon body, as there is then no
    // weapon type to look up.
    const auto weapon = std::dynamic_pointer_cast<WeaponBodyItemPrefabData>(body->second->GetPrefab());
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    if (!weapon || !game) {
        return false;
    }
    const auto loadout = game->DefaultSkillLoadouts.find(weapon->WeaponType);
    if (loadout == game->DefaultSkillLoadouts.end()) {
        return false;
    }
    // Starting abilities {7, 9}, for example, are selected as {7, 9, 0, 0}.
    user->SelectedActiveSkills = VelkoCore::ListExtensions::ListPadding(loadout->second.StartingActiveAbilities, 4);
    user->SelectedPassiveSkills = VelkoCore::ListExtensions::ListPadding(loadout->second.StartingPassivesAbilities, 4);
    user->RequireAutoSetTalent = false;
    table->SaveData(inventory);
    // The selection lives in the user record: stored too, or the next save
    // would not send it.
    save.StoreUserRecord();
    return true;
}

bool HasEquippedDefaultItems()
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    // A missing Game group counts as no default items.
    return game && !game->DefaultEquippedItems.empty();
}

std::shared_ptr<Stage> FirstStoryStage()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<LevelManagerData> levels = data != nullptr ? data->LevelManager() : nullptr;
    if (!levels) {
        return nullptr;
    }
    const auto region = levels->RegionData.find(1);
    // The tests run left to right and guard one another: front() on an empty list would be
    // undefined.
    if (region == levels->RegionData.end() || !region->second || !region->second->QuestNodeDatas
        || region->second->QuestNodeDatas->empty() || !region->second->QuestNodeDatas->front()) {
        return nullptr;
    }
    // GetStage takes both flags, but nothing here reads them afterwards.
    bool available = false;
    bool story = false;
    std::shared_ptr<Stage> stage =
        region->second->QuestNodeDatas->front()->GetStage(*region->second, 0, available, story);
    if (stage) {
        stage->IncludeItemMonsterDrops = true;
    }
    return stage;
}

}  // namespace Valdrenn::StartOfPlay
