// Drop kinds: grantable rewards that each carry one fixed grant (experience
// of some sort, inventory or storage slots, a subscription card, a story
// advance, a blueprint, an artifact) or only show something (a chat colour,
// a mystery reward, an empty placeholder). Authored in design data and
// written into JSON records under the short names given here; every
// computed member reads the player's data at the moment of the call.
//
// Main thread only.
#pragma once

#include "dimensions/DimensionIds.h"
#include "dimensions/UserDimensionSaveData.h"
#include "items/IDropable.h"
#include "items/records/ItemContentIds.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"
#include "screens/shop/ShopIds.h"
#include "items/Fwd.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {

// How an experience amount scales with the player (three enumerations of
// the kinds share these members and values).
enum class XpAmountType : std::int32_t {
    Fixed = 0,
    FixedCurrentStageLevel = 1,
    FixedCurrentChapter = 2,
    FixedCurrentLevel = 3,
    FixedCurrentParagonLevel = 4,
    FixedCurrentTotalLevel = 5,
};
BOOST_DESCRIBE_ENUM(XpAmountType, Fixed, FixedCurrentStageLevel, FixedCurrentChapter, FixedCurrentLevel,
                    FixedCurrentParagonLevel, FixedCurrentTotalLevel)

// `amount` times the player value `type` names (saturated at the int32
// limits): Fixed needs no player data; the others give 0 before the
// player's data has loaded or without a game manager; a value outside the
// enumeration gives `amount`.
std::int32_t ScaledXpAmount(std::int32_t amount, XpAmountType type);
// The first word when `amount` is greater than 1, else the second.
const char* Plural(std::int32_t amount, const char* many, const char* one);

class XpDrop : public IDropable {
public:
    using XpDropType = XpAmountType;
    std::int32_t Amount = 0;
    XpDropType Type = XpDropType::Fixed;

    std::int32_t GetXpValue() const { return ScaledXpAmount(Amount, Type); }
    AssetReference IconAssetReference() override;
    std::string Name() override;
    std::int32_t SortOrder() override { return 2; }
    std::string GetRuntimeTooltipLeft() override;

    // The claim road (items/IDropable.h).
    void Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self) override;
    DropGrantResult GrantTo(PlayerSaveData& save, const RewardClaimSettings& settings) override;

    // In the mail (items/IDropable.h).
    bool StoreInMail(MailBoxContent& content) override;
    std::optional<std::int32_t> MailRank() override;
    bool ShownInMailSlots() override { return true; }
    std::string MailName(const std::optional<std::string>& title) override;

    // Summons, shop and shown lists (items/IDropable.h).
    void MergeInto(DropList& out, const DropList& group, bool forVisualization) override;
    std::optional<std::shared_ptr<IDropable>> StackedOnto(const std::shared_ptr<IDropable>& shown,
                                                          const std::shared_ptr<IDropable>& self) override;
};
BOOST_DESCRIBE_STRUCT(XpDrop, (IDropable), (Amount, Type))

class RestedXpDrop : public IDropable {
public:
    std::int32_t Amount = 0;
    XpDrop::XpDropType Type = XpDrop::XpDropType::Fixed;

    std::int32_t GetXpValue() const { return ScaledXpAmount(Amount, Type); }
    AssetReference IconAssetReference() override;
    Color IconColor() override { return {0, 1, 0, 1}; }
    Color ObjectColor() override { return {0, 1, 0, 1}; }
    std::string Name() override;
    std::int32_t SortOrder() override { return 2; }
    std::string GetRuntimeTooltipLeft() override;

    // The claim road (items/IDropable.h).
    DropGrantResult GrantTo(PlayerSaveData& save, const RewardClaimSettings& settings) override;

    // In the mail (items/IDropable.h).
    bool StoreInMail(MailBoxContent& content) override;
    std::optional<std::int32_t> MailRank() override;
    bool ShownInMailSlots() override { return true; }
    std::string MailName(const std::optional<std::string>& title) override;
};
BOOST_DESCRIBE_STRUCT(RestedXpDrop, (IDropable), (Amount, Type))

class HeroXpDrop : public IDropable {
public:
    using XpDropType = XpAmountType;
    // The skin whose record gets the tokens when the player owns it.
    VelkoSkinId TargetSkin;
    std::int32_t Amount = 0;
    XpDropType Type = XpDropType::Fixed;

    std::int32_t GetXpValue() const { return ScaledXpAmount(Amount, Type); }
    AssetReference IconAssetReference() override;
    std::string Name() override;
    std::int32_t SortOrder() override { return 2; }
    std::string GetRuntimeTooltipLeft() override;

    // The claim road (items/IDropable.h).
    DropGrantResult GrantTo(PlayerSaveData& save, const RewardClaimSettings& settings) override;

    // In the mail (items/IDropable.h).
    bool StoreInMail(MailBoxContent& content) override;
    std::optional<std::int32_t> MailRank() override;
    std::string MailName(const std::optional<std::string>& title) override;

    // Summons, shop and shown lists (items/IDropable.h).
    void MergeInto(DropList& out, const DropList& group, bool forVisualization) override;
};
BOOST_DESCRIBE_STRUCT(HeroXpDrop, (IDropable), (TargetSkin, Amount, Type))

class PassXpDrop : public IDropable {
public:
    using PassXpDropType = XpAmountType;
    std::int32_t Amount = 0;
    PassXpDropType Type = PassXpDropType::Fixed;

    std::int32_t GetPassXpValue() const { return ScaledXpAmount(Amount, Type); }
    AssetReference IconAssetReference() override;
    std::string Name() override;
    std::int32_t SortOrder() override { return 2; }
    std::string GetRuntimeTooltipLeft() override;

    // The claim road (items/IDropable.h).
    void Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self) override;
};
BOOST_DESCRIBE_STRUCT(PassXpDrop, (IDropable), (Amount, Type))

class InventorySlotDrop : public IDropable {
public:
    std::int32_t Amount = 0;

    // The unlocked count after granting: current + Amount, limited to
    // 0..maximum (the excess is lost; never wraps).
    std::int32_t SlotsAfterGrant(std::int32_t current, std::int32_t maximum) const;
    AssetReference IconAssetReference() override;
    std::string Name() override;
    std::int32_t SortOrder() override { return 2; }
    std::string GetRuntimeTooltipLeft() override;

    // The claim road (items/IDropable.h).
    void Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self) override;
    DropGrantResult GrantTo(PlayerSaveData& save, const RewardClaimSettings& settings) override;

    // In the mail (items/IDropable.h).
    bool StoreInMail(MailBoxContent& content) override;
    std::optional<std::int32_t> MailRank() override;
    bool ShownInMailSlots() override { return true; }
    std::string MailName(const std::optional<std::string>& title) override;

    // Summons, shop and shown lists (items/IDropable.h).
    std::int64_t MutatedValueCount() override;
};
BOOST_DESCRIBE_STRUCT(InventorySlotDrop, (IDropable), (Amount))

class StorageSlotDrop : public IDropable {
public:
    std::int32_t Amount = 0;

    std::int32_t SlotsAfterGrant(std::int32_t current, std::int32_t maximum) const;
    AssetReference IconAssetReference() override;
    std::string Name() override;
    std::int32_t SortOrder() override { return 2; }
    std::string GetRuntimeTooltipLeft() override;

    // The claim road (items/IDropable.h).
    void Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self) override;
    DropGrantResult GrantTo(PlayerSaveData& save, const RewardClaimSettings& settings) override;

    // In the mail (items/IDropable.h).
    bool StoreInMail(MailBoxContent& content) override;
    std::optional<std::int32_t> MailRank() override;
    bool ShownInMailSlots() override { return true; }
    std::string MailName(const std::optional<std::string>& title) override;

    // Summons, shop and shown lists (items/IDropable.h).
    std::int64_t MutatedValueCount() override;
};
BOOST_DESCRIBE_STRUCT(StorageSlotDrop, (IDropable), (Amount))

enum class ProductResetTimeType : std::int32_t {
    None = 0, Daily = 1, ThreeDays = 2, Weekly = 3, Monthly = 4, Quarterly = 5, HalfYearly = 6, Yearly = 7,
};
BOOST_DESCRIBE_ENUM(ProductResetTimeType, None, Daily, ThreeDays, Weekly, Monthly, Quarterly, HalfYearly, Yearly)

class SubscriptionCardDrop : public IDropable {
public:
    enum class CardType : std::int32_t { Basic = 0, Deluxe = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(CardType, Basic, Deluxe)

    std::int32_t SubscriptionId = 0;
    CardType SubscriptionCardType = CardType::Basic;
    ProductResetTimeType ProductResetTime = ProductResetTimeType::None;

    AssetReference IconAssetReference() override;
    Color ObjectColor() override;
    std::string Name() override;
    std::int32_t SortOrder() override { return 2; }
    std::string GetRuntimeTooltipLeft() override;

    // The claim road (items/IDropable.h).
    DropGrantResult GrantTo(PlayerSaveData& save, const RewardClaimSettings& settings) override;

    // In the mail (items/IDropable.h).
    bool StoreInMail(MailBoxContent& content) override;
    std::optional<std::int32_t> MailRank() override;
    std::string MailName(const std::optional<std::string>& title) override;
};
BOOST_DESCRIBE_STRUCT(SubscriptionCardDrop, (IDropable), (SubscriptionId, SubscriptionCardType, ProductResetTime))

class AdvanceChapterDrop : public IDropable {
public:
    static constexpr const char* Title = "The next chapter";
    static constexpr const char* Description = "Advance the story";
    AssetReference IconAssetReference() override;
    std::string Name() override { return Title; }
    std::int32_t SortOrder() override { return 3; }
    std::string GetRuntimeTooltipLeft() override;

    // The claim road (items/IDropable.h).
    void Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self) override;
};
BOOST_DESCRIBE_STRUCT(AdvanceChapterDrop, (IDropable), ())

class AdvanceRegionDrop : public IDropable {
public:
    static constexpr const char* Title = "The next region";
    static constexpr const char* Description = "Advance to the next region";
    AssetReference IconAssetReference() override;
    std::string Name() override { return Title; }
    std::int32_t SortOrder() override { return 3; }
    std::string GetRuntimeTooltipLeft() override;

    // The claim road (items/IDropable.h).
    void Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self) override;
};
BOOST_DESCRIBE_STRUCT(AdvanceRegionDrop, (IDropable), ())

class ChatColorDrop : public IDropable {
public:
    std::string ColorName;
    // Design data only (written under the display members' names).
    Valdrenn::AssetReference IconAsset;
    Color IconColorValue = Color::white();
    Color ObjectColorValue = Color::white();
    std::int32_t SortOrderValue = 0;

    Valdrenn::AssetReference IconAssetReference() override { return IconAsset; }
    Color IconColor() override { return IconColorValue; }
    Color ObjectColor() override { return ObjectColorValue; }
    std::string Name() override { return ColorName.empty() ? std::string("?") : ColorName; }
    std::int32_t SortOrder() override { return SortOrderValue; }
    std::string GetRuntimeTooltipLeft() override;

    // The claim road (items/IDropable.h).
    DropGrantResult GrantTo(PlayerSaveData& save, const RewardClaimSettings& settings) override;
};
BOOST_DESCRIBE_STRUCT(ChatColorDrop, (IDropable), (ColorName, IconAsset, IconColorValue, ObjectColorValue, SortOrderValue))

class MysteryReward : public IDropable {
public:
    std::string CustomToolTipTitleText;
    std::string CustomToolTipDescriptionText;

    AssetReference IconAssetReference() override;
    std::string Name() override;
    std::string GetRuntimeTooltipLeft() override;

    // The claim road (items/IDropable.h).
    DropGrantResult GrantTo(PlayerSaveData& save, const RewardClaimSettings& settings) override;
};
BOOST_DESCRIBE_STRUCT(MysteryReward, (IDropable), (CustomToolTipTitleText, CustomToolTipDescriptionText))

// The empty outcome of weighted tables; removed before granting.
class NullDrop : public IDropable {
public:
    // The claim road (items/IDropable.h): expands to nothing, grants nothing.
    void ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>& self) override;
    DropGrantResult GrantTo(PlayerSaveData& save, const RewardClaimSettings& settings) override;
    // A killed enemy drops nothing.
    void DropFromEnemy(EnemyDrop& drop, const std::shared_ptr<IDropable>& self) override;
};
BOOST_DESCRIBE_STRUCT(NullDrop, (IDropable), ())

class XpBoostDrop : public IDropable {
public:
    VelkoXpBoostId XpBoostId;

    // The boost's duration in full words without seconds ("2 hours").
    std::string GetBoostDurationText() const;
    AssetReference IconAssetReference() override;
    Color IconColor() override { return {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}; }
    // The boost's name, "Xp Boost" when it has none (or does not resolve).
    std::string Name() override;
    std::int32_t SortOrder() override { return 2; }
    std::string GetRuntimeTooltipLeft() override;

    // The claim road (items/IDropable.h).
    void Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self) override;
    DropGrantResult GrantTo(PlayerSaveData& save, const RewardClaimSettings& settings) override;

    // In the mail (items/IDropable.h).
    bool StoreInMail(MailBoxContent& content) override;
    std::optional<std::int32_t> MailRank() override;
    bool ShownInMailSlots() override { return true; }
    std::string MailName(const std::optional<std::string>& title) override;
};
BOOST_DESCRIBE_STRUCT(XpBoostDrop, (IDropable), (XpBoostId))

class HunterUpgradeDrop : public IDropable {
public:
    VelkoHunterId HunterId;
    HunterUpgradeType UpgradeType = HunterUpgradeType::MaxEnergy;

    // Raises the upgrade's level by one in the hunter's record of
    // `saveData`; nothing without a record (still true: nothing to raise).
    // A type outside the enumeration is logged, changes nothing and gives
    // false, so the grant can refuse the reward.
    bool ApplyUpgrade(UserDimensionSaveData& saveData) const;
    // The dimension record's icon of the upgrade; none when absent.
    AssetReference IconAssetReference() override;
    std::string Name() override { return "Hunter Upgrade"; }

    // The claim road (items/IDropable.h).
    void Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self) override;
    DropGrantResult GrantTo(PlayerSaveData& save, const RewardClaimSettings& settings) override;
};
BOOST_DESCRIBE_STRUCT(HunterUpgradeDrop, (IDropable), (HunterId, UpgradeType))

class BlueprintDrop : public IDropable {
public:
    VelkoBlueprintId BlueprintId;

    // The resolved blueprint, or none.
    std::shared_ptr<Blueprint> GetData() const { return BlueprintId.GetData(); }
    // The blueprint's rarity; Epic when the reference resolves to nothing.
    Rarities Rarity() const;
    // Whether a pull may still give this blueprint: false once the player
    // owns as many copies as the crafting record's stack limit for its
    // rarity (a rarity without a limit never blocks; no craft record yet:
    // nothing owned). A reference that resolves to no blueprint cannot be
    // pulled.
    bool CanPull() const;
    Color ObjectColor() override;
    std::string Name() override;
    std::int32_t SortOrder() override { return 2; }
    std::string GetRuntimeTooltipLeft() override;
    std::string ToString();

    // The claim road (items/IDropable.h).
    DropGrantResult GrantTo(PlayerSaveData& save, const RewardClaimSettings& settings) override;

    // In the mail (items/IDropable.h).
    bool StoreInMail(MailBoxContent& content) override;
    std::optional<std::int32_t> MailRank() override;
    std::string MailName(const std::optional<std::string>& title) override;

    // Summons, shop and shown lists (items/IDropable.h).
    std::optional<DropRarity> ObjectRarity() override;
};
BOOST_DESCRIBE_STRUCT(BlueprintDrop, (IDropable), (BlueprintId))

class ArtifactDrop : public IDropable {
public:
    VelkoArtifactId ArtifactId;

    std::shared_ptr<Artifact> GetData() const { return ArtifactId.GetData(); }
    std::string Name() override;
    std::string GetRuntimeTooltipLeft() override;
    // "<color=#17fc03>All</color> Items", or the listed item types when the
    // artifact limits them to fewer or more than all six.
    std::string ApplicabilityText() const;

    // The claim road (items/IDropable.h).
    void ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>& self) override;
    void Claim(DropClaim& claim, const std::shared_ptr<IDropable>& self) override;

    // In the mail (items/IDropable.h).
    bool StoreInMail(MailBoxContent& content) override;
    std::optional<std::int32_t> MailRank() override;
    std::string MailName(const std::optional<std::string>& title) override;

    // Summons, shop and shown lists (items/IDropable.h).
    bool IsArtifactKind() override { return true; }
};
BOOST_DESCRIBE_STRUCT(ArtifactDrop, (IDropable), (ArtifactId))

inline void DescribeMarks(engine::serializer::Marks<XpDrop>& m) {
    m["Amount"].JsonProperty("amt");
    m["Type"].JsonProperty("type");
}
inline void DescribeMarks(engine::serializer::Marks<RestedXpDrop>& m) {
    m["Amount"].JsonProperty("amt");
    m["Type"].JsonProperty("type");
}
inline void DescribeMarks(engine::serializer::Marks<HeroXpDrop>& m) {
    m["TargetSkin"].JsonProperty("ts");
    m["Amount"].JsonProperty("amt");
    m["Type"].JsonProperty("type");
}
inline void DescribeMarks(engine::serializer::Marks<PassXpDrop>& m) {
    m["Amount"].JsonProperty("amt");
    m["Type"].JsonProperty("type");
}
inline void DescribeMarks(engine::serializer::Marks<InventorySlotDrop>& m) { m["Amount"].JsonProperty("amt"); }
inline void DescribeMarks(engine::serializer::Marks<StorageSlotDrop>& m) { m["Amount"].JsonProperty("amt"); }
inline void DescribeMarks(engine::serializer::Marks<SubscriptionCardDrop>& m) {
    m["SubscriptionId"].JsonProperty("sid");
    m["SubscriptionCardType"].JsonProperty("mct");
    m["ProductResetTime"].JsonProperty("prt");
}
inline void DescribeMarks(engine::serializer::Marks<ChatColorDrop>& m) {
    m["IconAsset"].JsonProperty("IconAssetReference");
    m["IconColorValue"].JsonProperty("IconColor");
    m["ObjectColorValue"].JsonProperty("ObjectColor");
    m["SortOrderValue"].JsonProperty("SortOrder");
}
inline void DescribeMarks(engine::serializer::Marks<BlueprintDrop>& m) { m["BlueprintId"].JsonProperty("bp_id"); }
inline void DescribeMarks(engine::serializer::Marks<XpBoostDrop>& m) { m["XpBoostId"].JsonProperty("xpbid"); }
inline void DescribeMarks(engine::serializer::Marks<HunterUpgradeDrop>& m) {
    m["HunterId"].JsonProperty("hid");
    m["UpgradeType"].JsonProperty("ut");
}

}  // namespace Valdrenn

// Type tables built once, in DropKinds.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::XpDrop, Valdrenn::RestedXpDrop, Valdrenn::HeroXpDrop, Valdrenn::PassXpDrop,
                        Valdrenn::InventorySlotDrop, Valdrenn::StorageSlotDrop, Valdrenn::SubscriptionCardDrop,
                        Valdrenn::AdvanceChapterDrop, Valdrenn::AdvanceRegionDrop, Valdrenn::ChatColorDrop,
                        Valdrenn::MysteryReward, Valdrenn::NullDrop, Valdrenn::BlueprintDrop, Valdrenn::ArtifactDrop,
                        Valdrenn::XpBoostDrop, Valdrenn::HunterUpgradeDrop)
