// Pet and skin rewards: one pet, one skin, pet experience, and the two
// generators that draw a pet or skin the player may still receive (the
// summon chests' skin and pet pulls). Granting belongs to the player's
// data; these only show and draw. Main thread only.
#pragma once

#include "framework/DropTable.h"
#include "framework/IRandomizer.h"
#include "items/DropKinds.h"
#include "items/IDropable.h"
#include "items/records/ItemEnums.h"
#include "items/RandomDrops.h"
#include "platform/serializer/Describe.h"
#include "screens/shop/ShopIds.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class PetDrop : public IDropable {
public:
    std::int32_t PetId = 0;

    VelkoPetId GetPetId() const { return VelkoPetId(PetId); }
    // The pet's rarity; Epic when the id resolves to nothing. Not stored.
    Rarities Rarity() const;
    AssetReference IconAssetReference() override;
    Color ObjectColor() override;
    // PetName, "Unnamed Pet" when unresolved or unnamed.
    std::string Name() override;
    std::int32_t SortOrder() override { return 2; }
    std::string GetRuntimeTooltipLeft() override;
    std::string ToString();

    // The claim road (items/IDropable.h).
    void Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self) override;
    std::optional<Rarities> HeroConvertRarity() override;

    // In the mail (items/IDropable.h).
    bool StoreInMail(MailBoxContent& content) override;
    std::optional<std::int32_t> MailRank() override;
    std::string MailName(const std::optional<std::string>& title) override;

    // Summons, shop and shown lists (items/IDropable.h).
    std::optional<DropRarity> ObjectRarity() override;
    std::optional<SummonTally> TallyInSummon() override;
    std::optional<CosmeticRef> Cosmetic() override;
    std::int64_t PurchaseValue(const ShopUIData* shop) override;
};
BOOST_DESCRIBE_STRUCT(PetDrop, (IDropable), (PetId))
inline void DescribeMarks(engine::serializer::Marks<PetDrop>& m) { m["PetId"].JsonProperty("pet_id"); }

class SkinDrop : public IDropable {
public:
    // The older stored form of the id; SkinIdNew wins when present.
    std::int32_t SkinId = 0;
    std::optional<VelkoSkinId> SkinIdNew;

    VelkoSkinId GetSkinId() const { return SkinIdNew ? *SkinIdNew : VelkoSkinId(SkinId); }
    Rarities Rarity() const;
    // The skin's picture, else the screen manager's generic skin icon.
    AssetReference IconAssetReference() override;
    Color ObjectColor() override;
    std::string Name() override;
    std::int32_t SortOrder() override { return 2; }
    std::string GetRuntimeTooltipLeft() override;
    std::string ToString();

    // The claim road (items/IDropable.h).
    void Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self) override;
    std::optional<Rarities> HeroConvertRarity() override;

    // In the mail (items/IDropable.h).
    bool StoreInMail(MailBoxContent& content) override;
    std::optional<std::int32_t> MailRank() override;
    std::string MailName(const std::optional<std::string>& title) override;

    // Summons, shop and shown lists (items/IDropable.h).
    std::optional<DropRarity> ObjectRarity() override;
    std::optional<SummonTally> TallyInSummon() override;
    std::optional<CosmeticRef> Cosmetic() override;
    std::int64_t PurchaseValue(const ShopUIData* shop) override;
};
BOOST_DESCRIBE_STRUCT(SkinDrop, (IDropable), (SkinId, SkinIdNew))
inline void DescribeMarks(engine::serializer::Marks<SkinDrop>& m) {
    m["SkinId"].JsonProperty("skin_id");
    m["SkinIdNew"].JsonProperty("sid");
}

class PetXpDrop : public IDropable {
public:
    using XpDropType = XpAmountType;
    VelkoPetId TargetPet;
    std::int32_t Amount = 0;
    XpDropType Type = XpDropType::Fixed;

    std::int32_t GetXpValue() const { return ScaledXpAmount(Amount, Type); }
    AssetReference IconAssetReference() override;
    std::string Name() override;
    std::int32_t SortOrder() override { return 2; }
    std::string GetRuntimeTooltipLeft() override;

    // The claim road (items/IDropable.h).
    DropGrantResult GrantTo(PlayerSaveData& save, const RewardClaimSettings& settings) override;
};
BOOST_DESCRIBE_STRUCT(PetXpDrop, (IDropable), (TargetPet, Amount, Type))
inline void DescribeMarks(engine::serializer::Marks<PetXpDrop>& m) {
    m["TargetPet"].JsonProperty("tp");
    m["Amount"].JsonProperty("amt");
    m["Type"].JsonProperty("type");
}

class RandomPetDrop : public IDropable {
public:
    // Empty: the Item group's PetRarityDropTable.
    std::shared_ptr<VelkoCore::DropTable<Rarities>> RarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();

    // A pet of the shop list that may still be pulled counting the pet
    // drops of `additions`: a rarity drawn (one NextDouble) among the
    // table's rarities some available pet has, then a uniform pick (one
    // Next) among the available pets of that rarity, or among all of them
    // when none has it. None, with no draw, when no pet is available.
    std::shared_ptr<PetDrop> RandomPet(VelkoCore::IRandomizer& randomizer, const DropableList* additions) const;
    // Whether some shop pet can be pulled given the batch, within the
    // rarity flags when given.
    static bool CanPullPet(std::optional<Rarities> rarity, const DropableList* additions);

    AssetReference IconAssetReference() override;
    Color IconColor() override { return {0, 0, 0, 1}; }
    std::string GetRuntimeTooltipLeft() override;

    // The claim road (items/IDropable.h).
    void ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>& self) override;
    std::shared_ptr<IDropable> PullFromChest(VelkoCore::IRandomizer& source, const RewardClaimSettings& settings,
        const IDropable::RarityTable& itemRarities, const IDropable::DropList& drawn) override;

    // Summons, shop and shown lists (items/IDropable.h).
    bool GivenAsSummonGift(const SummonGiftState& owned) override;
};
BOOST_DESCRIBE_STRUCT(RandomPetDrop, (IDropable), (RarityDropTable))

class RandomSkinDrop : public IDropable {
public:
    // Empty: the Item group's SkinRarityDropTable.
    std::shared_ptr<VelkoCore::DropTable<Rarities>> RarityDropTable = std::make_shared<VelkoCore::DropTable<Rarities>>();

    // RandomPet's rule on the shop's skins.
    std::shared_ptr<SkinDrop> RandomSkin(VelkoCore::IRandomizer& randomizer, const DropableList* additions) const;
    static bool CanPullSkin(std::optional<Rarities> rarity, const DropableList* additions);

    AssetReference IconAssetReference() override;
    Color IconColor() override { return {0, 0, 0, 1}; }
    std::string GetRuntimeTooltipLeft() override;

    // The claim road (items/IDropable.h).
    void ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>& self) override;
    std::shared_ptr<IDropable> PullFromChest(VelkoCore::IRandomizer& source, const RewardClaimSettings& settings,
        const IDropable::RarityTable& itemRarities, const IDropable::DropList& drawn) override;

    // Summons, shop and shown lists (items/IDropable.h).
    bool GivenAsSummonGift(const SummonGiftState& owned) override;
};
BOOST_DESCRIBE_STRUCT(RandomSkinDrop, (IDropable), (RarityDropTable))

}  // namespace Valdrenn

// Type tables built once, in PetSkinDrops.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::PetDrop, Valdrenn::SkinDrop, Valdrenn::PetXpDrop, Valdrenn::RandomPetDrop,
                        Valdrenn::RandomSkinDrop)
