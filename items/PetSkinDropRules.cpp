// The claim road's part of the pet and skin kinds: a pulled pet or skin is
// owned (a repeat pull counts towards its conversion), pet experience reaches
// the pet, the random generators draw among the pets and skins still open.
#include "items/PetSkinDrops.h"
#include "app/gamedata/GameDataRecords.h"

#include "social/MailboxContentForm.h"
#include "platform/engine/Debug.h"
#include "playerdata/DropKindGrants.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "rewards/DropClaim.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>

namespace Valdrenn {

namespace {

// The shop's price of a rarity; 0 without an entry.
std::int64_t RarityPrice(const std::vector<VelkoCore::VelkoPair<Rarities, std::int32_t>>& prices, Rarities rarity)
{
    // The first entry of a rarity wins if the list holds it more than once.
    for (const auto& entry : prices) {
        if (entry.Key == rarity) return entry.Value;
    }
    return 0;
}

}  // namespace

// A first claim adds the pet to the purchased list and opens its record; a repeat only raises the
// counters of that record. The user record is stored at the end of both paths.
void PetDrop::Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self)
{
    // Put in the result before any check, so the claim lists the pet even when the user record is
    // not there and nothing is granted.
    claim.Result.push_back(self);
    const std::shared_ptr<UserDataSaveData> user = claim.Save.UserRecord();
    if (!user) {
        engine::Debug::LogError("A pet was claimed before the user record loaded; nothing was granted.");
        return;
    }
    // The purchased list is optional; an absent list means that no pet is owned yet.
    const bool owned = user->PurchasedPets
        && std::find(user->PurchasedPets->begin(), user->PurchasedPets->end(), PetId) != user->PurchasedPets->end();
    if (owned) {
        const std::shared_ptr<PetData> data = GetPetId().GetData();
        const DropList none;
        // A repeat counts only while the pet's definition still exists and its pull rule agrees.
        // The rule is asked with an empty batch, so no other drops of this claim weigh in.
        if (data && data->CanPull(&none) && user->UserPetDatas) {
            for (UserPetData& record : *user->UserPetDatas) {
                if (record.PetId == PetId) {
                    ++record.PetAmountPulled;
                    ++record.PetAmountConverted;
                    // Only the first record with this id is raised.
                    break;
                }
            }
        }
    } else {
        // Both lists are created on demand and extended together, so that a later repeat finds a
        // record to count on.
        if (!user->PurchasedPets) user->PurchasedPets.emplace();
        user->PurchasedPets->push_back(PetId);
        if (!user->UserPetDatas) user->UserPetDatas.emplace();
        UserPetData record;
        record.PetId = PetId;
        // The first pull counts as one in both counters. A second claim that the pull rule allows
        // makes them 2 and 2.
        record.PetAmountPulled = 1;
        record.PetAmountConverted = 1;
        user->UserPetDatas->push_back(record);
    }
    claim.Save.StoreUserRecord();
}

std::optional<Rarities> PetDrop::HeroConvertRarity() { return Rarity(); }

// Follows the same path as the pet claim: the result first, then either a new record or raised
// counters, then the store.
void SkinDrop::Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self)
{
    claim.Result.push_back(self);
    const std::shared_ptr<UserDataSaveData> user = claim.Save.UserRecord();
    if (!user) {
        engine::Debug::LogError("A skin was claimed before the user record loaded; nothing was granted.");
        return;
    }
    // One id serves the ownership test, the record search and the new record, so all of them speak
    // of the same skin.
    const std::int32_t id = GetSkinId().SkinId;
    const bool owned = user->PurchasedSkins
        && std::find(user->PurchasedSkins->begin(), user->PurchasedSkins->end(), id) != user->PurchasedSkins->end();
    if (owned) {
        const std::shared_ptr<SkinData> data = GetSkinId().GetData();
        const DropList none;
        // Without a definition, the pull rule's consent or a record list, a repeat changes no
        // counter; the user record is stored all the same.
        if (data && data->CanPull(&none) && user->UserSkinDatas) {
            for (UserSkinData& record : *user->UserSkinDatas) {
                if (record.SkinId == id) {
                    ++record.SkinAmountPulled;
                    ++record.SkinAmountConverted;
                    break;
                }
            }
        }
    } else {
        if (!user->PurchasedSkins) user->PurchasedSkins.emplace();
        user->PurchasedSkins->push_back(id);
        if (!user->UserSkinDatas) user->UserSkinDatas.emplace();
        UserSkinData record;
        record.SkinId = id;
        record.SkinAmountPulled = 1;
        record.SkinAmountConverted = 1;
        // A new skin record starts on the neutral attribute; a repeat claim leaves the selected
        // one alone.
        record.SelectedAttribute = UnitAttributeType::Neutral;
        user->UserSkinDatas->push_back(record);
    }
    claim.Save.StoreUserRecord();
}

std::optional<Rarities> SkinDrop::HeroConvertRarity() { return Rarity(); }

// The experience goes straight into the save, and the answer is Granted whatever the amount; the
// claim settings play no part.
DropGrantResult PetXpDrop::GrantTo(PlayerSaveData& save, const RewardClaimSettings&)
{
    save.AddPetXp(*this);
    return DropGrantResult::Granted;
}

void RandomPetDrop::ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>&)
{
    // The output collected so far doubles as the batch, so pets drawn earlier in the same
    // expansion count against the pull rules. The draw finishes before push_back changes the list
    // it reads.
    expansion.Output.push_back(RandomPet(expansion.Source, &expansion.Output));
}

// The chest's settings and rarity table are ignored: the rarity comes from this drop's own table
// or the Item group's. The result is null when no pet is open.
std::shared_ptr<IDropable> RandomPetDrop::PullFromChest(
    VelkoCore::IRandomizer& source, const RewardClaimSettings&, const IDropable::RarityTable&, const IDropable::DropList& drawn)
{
    return RandomPet(source, &drawn);
}

void RandomSkinDrop::ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>&)
{
    // As with pets, earlier skins in the output limit this draw.
    expansion.Output.push_back(RandomSkin(expansion.Source, &expansion.Output));
}

std::shared_ptr<IDropable> RandomSkinDrop::PullFromChest(
    VelkoCore::IRandomizer& source, const RewardClaimSettings&, const IDropable::RarityTable&, const IDropable::DropList& drawn)
{
    // The drops already drawn from the chest are the batch; RandomSkin counts just the skins among
    // them.
    return RandomSkin(source, &drawn);
}

bool SkinDrop::StoreInMail(MailBoxContent& content)
{
    return StoreMailForm(content, MailBoxContent::ContentType::SkinDrop, *this);
}
VALDRENN_REGISTER_MAIL_FORM(SkinDrop, &ReadMailDrop<SkinDrop>);

// The rank is fixed for the kind and does not depend on the skin's rarity.
std::optional<std::int32_t> SkinDrop::MailRank() { return 150; }

std::string SkinDrop::MailName(const std::optional<std::string>&) { return "Skin: " + Name(); }

// Rarity() falls back to Epic for an unknown skin, so the second value tells a real Epic from an
// id without a definition.
std::optional<DropRarity> SkinDrop::ObjectRarity() { return DropRarity{Rarity(), GetSkinId().GetData() != nullptr}; }

std::optional<SummonTally> SkinDrop::TallyInSummon()
{
    // The tally key is the enumerator's name. A value that matches no single enumerator, such as a
    // combination of flags, is tallied as None.
    return SummonTally{SummonTallyGroup::Skins, std::string(boost::describe::enum_to_string(Rarity(), "None"))};
}

std::optional<CosmeticRef> SkinDrop::Cosmetic() { return CosmeticRef{CosmeticKind::Skin, GetSkinId().SkinId}; }

std::int64_t SkinDrop::PurchaseValue(const ShopUIData* shop)
{
    // The value is 0 both without a shop and for a rarity the shop has no price for.
    return shop ? RarityPrice(shop->SkinRarityPrice, Rarity()) : 0;
}

bool PetDrop::StoreInMail(MailBoxContent& content)
{
    return StoreMailForm(content, MailBoxContent::ContentType::PetDrop, *this);
}
VALDRENN_REGISTER_MAIL_FORM(PetDrop, &ReadMailDrop<PetDrop>);

std::optional<std::int32_t> PetDrop::MailRank() { return 170; }

std::string PetDrop::MailName(const std::optional<std::string>&) { return "Pet: " + Name(); }

// The flag is false when the pet id has no definition, in which case the rarity beside it is only
// the Epic fallback.
std::optional<DropRarity> PetDrop::ObjectRarity() { return DropRarity{Rarity(), GetPetId().GetData() != nullptr}; }

std::optional<SummonTally> PetDrop::TallyInSummon()
{
    return SummonTally{SummonTallyGroup::Pets, std::string(boost::describe::enum_to_string(Rarity(), "None"))};
}

std::optional<CosmeticRef> PetDrop::Cosmetic() { return CosmeticRef{CosmeticKind::Pet, PetId}; }

std::int64_t PetDrop::PurchaseValue(const ShopUIData* shop)
{
    // Pets are valued from their own price list, not the skins' one, so the same rarity can have
    // two values.
    return shop ? RarityPrice(shop->PetRarityPrice, Rarity()) : 0;
}

// Holds for 0 or 1 pets in the given state and stops at 2.
bool RandomPetDrop::GivenAsSummonGift(const SummonGiftState& owned) { return owned.Pets < 2; }

// Skins have the same limit, counted apart from pets.
bool RandomSkinDrop::GivenAsSummonGift(const SummonGiftState& owned) { return owned.Skins < 2; }

}  // namespace Valdrenn
