// The pull rule of pets and skins: whether a random draw may give one more
// copy, counting the copies the player pulled and those drawn in the batch.
#include "playerdata/UserDataSaveData.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/PetSkinDrops.h"
#include "playerdata/PlayerSaveData.h"

#include <algorithm>

namespace Valdrenn {

namespace {

// Null until the save is loaded. The callers read that as a player who owns nothing and has pulled
// nothing, so they need no check of their own for the loading state.
std::shared_ptr<UserDataSaveData> User()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    return save.DataLoaded() ? save.UserRecord() : nullptr;
}

// An absent list counts as empty, so the id is then not owned.
bool Contains(const std::optional<std::vector<std::int32_t>>& list, std::int32_t id)
{
    return list && std::find(list->begin(), list->end(), id) != list->end();
}

// The member pointer selects the pet or the skin limit from the same record. Without game data the
// limit is 0, which refuses every repeat copy, while a first copy still depends on its flag alone.
std::int32_t MaxDupes(std::int32_t ShopUIData::*member)
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<ShopUIData> shop = manager ? manager->ShopUI() : nullptr;
    return shop ? (*shop).*member : 0;
}

// owned-or-drawn copies may repeat up to the limit; a new one needs the
// air-drop flag. 64-bit sums, so large counts never wrap.
bool PullRule(std::int64_t inBatch, bool owned, bool canPullNew, std::int64_t pulled, std::int32_t maxDupes)
{
    // A copy drawn earlier in the batch makes the next one a repeat even if the player does not
    // own it yet, so the flag is asked only for the first.
    if (inBatch == 0 && !owned) {
        return canPullNew;
    }
    // The 1 is the copy being asked for. With a limit of 5, one in the batch and 3 pulled give 5
    // and pass; with 4 pulled the sum is 6 and the draw is refused.
    return static_cast<std::int64_t>(maxDupes) >= inBatch + pulled + 1;
}

}  // namespace

bool PetData::CanPull(const std::vector<std::shared_ptr<IDropable>>* petAdditions) const
{
    std::int64_t inBatch = 0;
    if (petAdditions) {
        for (const auto& drop : *petAdditions) {
            // Null entries and drops that are not cosmetics add nothing. The kind is compared as
            // well as the id, because a skin may carry the same number as a pet.
            const std::optional<CosmeticRef> pet = drop ? drop->Cosmetic() : std::nullopt;
            inBatch += pet && pet->Kind == CosmeticKind::Pet && pet->Id == PetId ? 1 : 0;
        }
    }
    const std::shared_ptr<UserDataSaveData> user = User();
    // Ownership comes from the purchase list and the pulled count from the pet records. A pet that
    // was bought but has no record is therefore a repeat with 0 pulled.
    const bool owned = user && Contains(user->PurchasedPets, PetId);
    return PullRule(inBatch, owned, CanPullNewFromAirDrop, GetPullAmount(), MaxDupes(&ShopUIData::PetCanPullMaxDupeCount));
}

std::int32_t PetData::GetPullAmount() const
{
    const std::shared_ptr<UserDataSaveData> user = User();
    if (!user || !user->UserPetDatas) {
        return 0;
    }
    for (const UserPetData& record : *user->UserPetDatas) {
        // The first record with this id decides; later duplicates are not added up.
        if (record.PetId == PetId) return record.PetAmountPulled;
    }
    return 0;
}

bool SkinData::CanPull(const std::vector<std::shared_ptr<IDropable>>* skinAdditions) const
{
    std::int64_t inBatch = 0;
    if (skinAdditions) {
        for (const auto& drop : *skinAdditions) {
            const std::optional<CosmeticRef> skin = drop ? drop->Cosmetic() : std::nullopt;
            inBatch += skin && skin->Kind == CosmeticKind::Skin && skin->Id == SkinIndex ? 1 : 0;
        }
    }
    const std::shared_ptr<UserDataSaveData> user = User();
    const bool owned = user && Contains(user->PurchasedSkins, SkinIndex);
    return PullRule(inBatch, owned, CanPullNewFromAirDrop, GetPullAmount(),
                    MaxDupes(&ShopUIData::SkinCanPullMaxDupeCount));
}

std::int32_t SkinData::GetPullAmount() const
{
    const std::shared_ptr<UserDataSaveData> user = User();
    if (!user || !user->UserSkinDatas) {
        return 0;
    }
    for (const UserSkinData& record : *user->UserSkinDatas) {
        if (record.SkinId == SkinIndex) return record.SkinAmountPulled;
    }
    return 0;
}

std::int32_t PetData::GetConvertAmount() const
{
    const std::shared_ptr<UserDataSaveData> user = User();
    if (!user || !user->UserPetDatas) {
        return 0;
    }
    for (const UserPetData& record : *user->UserPetDatas) {
        if (record.PetId == PetId) return record.PetConvertAmount();
    }
    return 0;
}

// Returns a copy of the record, so changing the result does not change the save. Empty means
// either that no user data is available or that this skin has no record.
std::optional<UserSkinData> SkinData::GetUserSkinData() const
{
    const std::shared_ptr<UserDataSaveData> user = User();
    if (!user || !user->UserSkinDatas) {
        return std::nullopt;
    }
    for (const UserSkinData& record : *user->UserSkinDatas) {
        if (record.SkinId == SkinIndex) return record;
    }
    return std::nullopt;
}

std::int32_t SkinData::GetConvertAmount() const
{
    const std::optional<UserSkinData> record = GetUserSkinData();
    return record ? record->SkinConvertAmount() : 0;
}

bool SkinData::CanUpgrade(UnitAttributeType attribute, std::int32_t& maxUpgrades) const
{
    const auto sockets = SkinSocketsByAttribute.find(attribute);
    // maxUpgrades is written on every path, so the caller gets the socket count even when the
    // answer is false. An attribute with no sockets gives 0 and returns before the save is read.
    maxUpgrades = sockets != SkinSocketsByAttribute.end() ? static_cast<std::int32_t>(sockets->second.size()) : 0;
    if (maxUpgrades == 0) {
        return false;
    }
    const std::optional<UserSkinData> record = GetUserSkinData();
    // Without a record for this skin the answer is false, however many sockets it has.
    return record && record->CanUpgrade(attribute, maxUpgrades);
}

}  // namespace Valdrenn
