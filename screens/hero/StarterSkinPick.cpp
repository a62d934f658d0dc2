/*
 * Grants a starter skin by editing the live user record in place, then storing it and requesting a
 * save; repeating the call with the same index adds no duplicates.
 */
#include "screens/hero/StarterSkinPick.h"

#include "combat/records/UnitAttributeType.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "playerdata/records/UserSkinData.h"

#include <algorithm>

namespace Valdrenn::StarterSkinPick {

bool GrantStarterSkin(std::int32_t index)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    if (!user) {
        return false;
    }
    user->SelectedSkin = index;
    if (!user->PurchasedSkins) user->PurchasedSkins.emplace();
    if (std::find(user->PurchasedSkins->begin(), user->PurchasedSkins->end(), index) == user->PurchasedSkins->end()) {
        user->PurchasedSkins->push_back(index);
    }
    if (!user->UserSkinDatas) user->UserSkinDatas.emplace();
    // Ownership and skin record are checked separately, so whichever is missing gets added and an
    // existing record keeps its progress.
    const bool hasRecord = std::any_of(user->UserSkinDatas->begin(), user->UserSkinDatas->end(),
        [index](const UserSkinData& record) { return record.SkinId == index; });
    if (!hasRecord) {
        UserSkinData record;
        record.SkinId = index;
        record.SkinAmountPulled = 1;
        record.SelectedAttribute = UnitAttributeType::Neutral;
        user->UserSkinDatas->push_back(record);
    }
    user->StarterSkinPicked = true;
    // Storing comes first because it marks the table dirty; a save requested before it would not
    // include this pick.
    save.StoreUserRecord();
    save.SaveDirtyData();
    return true;
}

}  // namespace Valdrenn::StarterSkinPick
