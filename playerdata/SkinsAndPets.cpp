// Skins and pets: the selected and owned ones, selecting them and turning
// duplicate pulls into hero tokens. Pets are named by their PetId in every
// list and selection (the shop keeps each pet at the position of its id).
#include "playerdata/PlayerSaveData.h"

#include "app/GameDataManager.h"
#include "app/GameDataRecords.h"
#include "abilities/TalentAction.h"
#include "app/SubsystemSeams.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/shop/ShopIds.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace Valdrenn {

namespace {

// Reads and changes the skin and pet selected in the user record, turns unconverted pulls into
// hero tokens and builds the passives that a skin or pet grants. SetSkin, SetPet, ConvertSkin and
// ConvertPet change the record from UserRecord, hand it to StoreUserRecord and call SaveDirtyData
// only when asked. ConvertLoadedSkin and ConvertLoadedPet change a record passed in and leave
// storing to their caller. Both kinds of conversion go through ConvertRate and CreditTokens, so
// one rate table by rarity serves skins and pets.
bool Contains(const UserDataIntList& list, std::int32_t value)
{
    return list && std::find(list->begin(), list->end(), value) != list->end();
}

// Hero tokens per converted pull for the rarity; none without an entry.
std::optional<std::int32_t> ConvertRate(Rarities rarity)
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<ShopUIData> shop = manager ? manager->ShopUI() : nullptr;
    // A missing data manager and missing shop data both end here, and CreditTokens then adds
    // nothing.
    if (!shop) {
        return std::nullopt;
    }
    const auto it = shop->SkinExperienceConvertByRarity.find(rarity);
    return it != shop->SkinExperienceConvertByRarity.end() ? std::optional<std::int32_t>(it->second) : std::nullopt;
}

// Adds `pulls` x rate hero tokens (saturated); the tokens added.
std::int64_t CreditTokens(UserDataSaveData& user, std::int32_t pulls, std::optional<std::int32_t> rate)
{
    if (!rate) {
        return 0;
    }
    // Multiplied in 64 bits, since two 32-bit factors can overflow: 50,000 pulls at a rate of
    // 50,000 make 2,500,000,000, more than the 2,147,483,647 at which the new balance is capped.
    const std::int64_t tokens = std::int64_t{pulls} * *rate;
    user.HeroXp = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{user.HeroXp} + tokens,
        std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    return tokens;
}

// A passive as the player holds it: a copy bound to no unit and no build,
// with one point spent; none for an entry that is no talent.
std::shared_ptr<TalentAction> PassiveCopy(const std::shared_ptr<TalentAction>& design)
{
    if (!design) {
        return nullptr;
    }
    // The point is set on the clone, so the design entry, which is shared, is not marked as spent.
    std::shared_ptr<TalentAction> copy = design->Clone(engine::Ref<Unit>(), nullptr, std::nullopt);
    if (copy) {
        copy->SetTalentSpent(1);
    }
    return copy;
}

void Notify(std::int64_t tokens)
{
    Subsystem<IGameScreens>().ShowNotification(
        engine::StringFormat("Extracted <color=green>{0}</color> Hero Token!", tokens), 4.0f);
}

}  // namespace

std::int32_t PlayerSaveData::SelectedSkin() const
{
    const std::shared_ptr<UserDataSaveData> user = UserRecord();
    return user ? user->SelectedSkin : 0;
}

std::int32_t PlayerSaveData::SelectedPet() const
{
    const std::shared_ptr<UserDataSaveData> user = UserRecord();
    return user ? user->SelectedPet : 0;
}

bool PlayerSaveData::HasPet(int index) const
{
    const std::shared_ptr<UserDataSaveData> user = UserRecord();
    return user && Contains(user->PurchasedPets, index);
}

// Without an argument the selected skin is meant. The result is a copy, so changing it does not
// change the user record.
std::optional<UserSkinData> PlayerSaveData::SelectedSkinData(std::optional<std::int32_t> skin) const
{
    const std::shared_ptr<UserDataSaveData> user = UserRecord();
    if (!user) {
        return std::nullopt;
    }
    const std::int32_t id = skin.value_or(user->SelectedSkin);
    // A record of the skin is not enough, it must also be in the purchased list.
    // SelectedSkinPassives is looser and uses the record of a skin that is not owned.
    if (!Contains(user->PurchasedSkins, id) || !user->UserSkinDatas) {
        return std::nullopt;
    }
    for (const UserSkinData& record : *user->UserSkinDatas) {
        if (record.SkinId == id) {
            return record;
        }
    }
    return std::nullopt;
}

void PlayerSaveData::SetSkin(int skinIndex, UnitAttributeType attributeType, bool doSave)
{
    const std::shared_ptr<UserDataSaveData> user = UserRecord();
    if (!user || !Contains(user->PurchasedSkins, skinIndex)) {
        return;
    }
    // Points into the user's own list, so the attribute set below lands in the stored entry.
    // Nothing may be added to or removed from the list while the pointer is in use.
    UserSkinData* record = nullptr;
    if (user->UserSkinDatas) {
        for (UserSkinData& entry : *user->UserSkinDatas) {
            if (entry.SkinId == skinIndex) {
                record = &entry;
                break;
            }
        }
    }
    // Stops only when nothing would change. The same skin with another attribute goes on, so this
    // method also serves to switch the attribute alone; without a record there is no attribute to
    // switch.
    if (user->SelectedSkin == skinIndex && (record == nullptr || record->SelectedAttribute == attributeType)) {
        return;
    }
    user->SelectedSkin = skinIndex;
    if (record != nullptr) {
        record->SelectedAttribute = attributeType;
    }
    StoreUserRecord();
    if (doSave) {
        SaveDirtyData();
    }
}

void PlayerSaveData::SetPet(int index, bool doSave)
{
    const std::shared_ptr<UserDataSaveData> user = UserRecord();
    // A pet has no attribute to compare, so choosing the one already selected ends here without a
    // store.
    if (!user || !Contains(user->PurchasedPets, index) || user->SelectedPet == index) {
        return;
    }
    user->SelectedPet = index;
    StoreUserRecord();
    if (doSave) {
        SaveDirtyData();
    }
}

namespace {

// Turns the unconverted pulls of the record of `id` in `records` into hero
// tokens at the rarity's rate; whether any were converted (the record and
// tokens then changed). Skins and pets share this rule.
template <class Record>
bool ConvertPulls(UserDataSaveData& user, std::optional<std::vector<Record>>& records, std::int32_t id,
    Rarities rarity, bool notify, std::int32_t Record::*recordId, std::int32_t Record::*converted,
    std::int32_t (Record::*unconverted)() const)
{
    if (!records) {
        return false;
    }
    auto record = std::find_if(records->begin(), records->end(), [&](const Record& entry) { return entry.*recordId == id; });
    if (record == records->end()) {
        return false;
    }
    // Read once, before the converted counter is raised, so that the counter and the tokens rest
    // on the same number of pulls.
    const std::int32_t pulls = ((*record).*unconverted)();
    if (pulls < 1) {
        return false;
    }
    (*record).*converted += pulls;
    // Without a rate no tokens are added and no notification is shown, but the result is still
    // true, because the counter has changed and the record has to be stored.
    const std::optional<std::int32_t> rate = ConvertRate(rarity);
    const std::int64_t tokens = CreditTokens(user, pulls, rate);
    if (rate && notify) {
        Notify(tokens);
    }
    return true;
}

}  // namespace

void PlayerSaveData::ConvertSkin(const SkinData& skinData, bool notify, bool autoSave)
{
    const std::shared_ptr<UserDataSaveData> user = UserRecord();
    // A false result means that the record is unchanged, so there is nothing to store or save.
    if (!user || !ConvertPulls(*user, user->UserSkinDatas, skinData.SkinIndex, skinData.Rarity, notify,
                               &UserSkinData::SkinId, &UserSkinData::SkinAmountConverted,
                               &UserSkinData::SkinConvertAmount)) {
        return;
    }
    StoreUserRecord();
    if (autoSave) {
        SaveDirtyData();
    }
}

// The caller already holds the entry, so there is no search by id and no notification. With 3
// unconverted pulls and a rate of 10, the counter rises by 3 and HeroXp by 30.
void PlayerSaveData::ConvertLoadedSkin(UserDataSaveData& user, UserSkinData& skin)
{
    const std::shared_ptr<SkinData> design = VelkoSkinId(skin.SkinId).GetData();
    const std::int32_t pulls = skin.SkinConvertAmount();
    // The rarity comes from the design, so without one the pulls stay unconverted.
    if (!design || pulls < 1) {
        return;
    }
    skin.SkinAmountConverted += pulls;
    CreditTokens(user, pulls, ConvertRate(design->Rarity));
}

// Follows the same steps as ConvertLoadedSkin, with the pet's own counter and the rarity from the
// pet's design.
void PlayerSaveData::ConvertLoadedPet(UserDataSaveData& user, UserPetData& pet)
{
    const std::shared_ptr<PetData> design = VelkoPetId(pet.PetId).GetData();
    const std::int32_t pulls = pet.PetConvertAmount();
    if (!design || pulls < 1) {
        return;
    }
    pet.PetAmountConverted += pulls;
    CreditTokens(user, pulls, ConvertRate(design->Rarity));
}

void PlayerSaveData::ConvertPet(const PetData& petData, bool notify, bool autoSave)
{
    const std::shared_ptr<UserDataSaveData> user = UserRecord();
    if (!user || !ConvertPulls(*user, user->UserPetDatas, petData.PetId, petData.Rarity, notify, &UserPetData::PetId,
                               &UserPetData::PetAmountConverted, &UserPetData::PetConvertAmount)) {
        return;
    }
    StoreUserRecord();
    if (autoSave) {
        SaveDirtyData();
    }
}

// The order of the result is fixed: the skin's own passive, the open sockets from the first on,
// then the resistance passive. A record passed in takes the place of the player's own.
std::vector<std::shared_ptr<TalentAction>> PlayerSaveData::SelectedSkinPassives(std::optional<std::int32_t> skinId,
    const UserSkinData* userSkinData) const
{
    std::vector<std::shared_ptr<TalentAction>> passives;
    const std::int32_t id = skinId.value_or(SelectedSkin());
    const std::shared_ptr<SkinData> skin = VelkoSkinId(id).GetData();
    if (!skin) {
        return passives;
    }
    // Empty design entries are skipped, so the list holds no null, and a position in it does not
    // tell the socket number.
    auto add = [&passives](const std::shared_ptr<TalentAction>& design) {
        if (std::shared_ptr<TalentAction> copy = PassiveCopy(design)) {
            passives.push_back(std::move(copy));
        }
    };
    add(skin->SkinPassive);
    // Declared outside the block because userSkinData may point into it until the method returns.
    std::optional<UserSkinData> own;
    if (userSkinData == nullptr) {
        // The player's record of the skin, owned or not.
        if (const std::shared_ptr<UserDataSaveData> user = UserRecord(); user && user->UserSkinDatas) {
            for (const UserSkinData& record : *user->UserSkinDatas) {
                if (record.SkinId == skin->SkinIndex) {
                    own = record;
                    break;
                }
            }
        }
        userSkinData = own ? &*own : nullptr;
    }
    // Sockets and resistance depend on the attribute in the record, so without one only the skin's
    // own passive is given.
    if (userSkinData == nullptr) {
        return passives;
    }
    const UnitAttributeType attribute = userSkinData->GetSelectedAttribute();
    if (const auto sockets = skin->SkinSocketsByAttribute.find(attribute); sockets != skin->SkinSocketsByAttribute.end()) {
        // The level is the number of open sockets: with 5 sockets, level 3 adds the first three
        // and level 9 adds all 5. A negative level is raised to 0 before the cast, which would
        // otherwise turn it into a huge count and open every socket.
        const auto level = static_cast<std::size_t>(std::max(0, userSkinData->GetLevel()));
        for (std::size_t i = 0; i < std::min(level, sockets->second.size()); ++i) {
            add(sockets->second[i]);
        }
    }
    // The resistance passive depends on the attribute alone, so it is added at level 0 too.
    if (const auto resistance = skin->ResistanceSkinByAttribute.find(attribute);
        resistance != skin->ResistanceSkinByAttribute.end()) {
        add(resistance->second);
    }
    return passives;
}

std::shared_ptr<TalentAction> PlayerSaveData::SelectedPetsPassive(std::optional<std::int32_t> petId) const
{
    const std::int32_t id = petId.value_or(SelectedPet());
    if (id < 0 || !_dataLoaded) {
        return nullptr;
    }
    // Found by its PetId, the number every pet list and selection holds.
    const std::shared_ptr<PetData> pet = VelkoPetId(id).GetData();
    if (!pet || pet->Passives.empty()) {
        return nullptr;
    }
    // Only the first passive of the design is used, even when it lists several.
    return PassiveCopy(pet->Passives.front());
}

}  // namespace Valdrenn
