// Table generators: one reward picked out of weighted tables when a reward
// is claimed or a chest opened. RandomCurrencyDrop (a currency),
// RandomListDrop (any dropable), RandomArtifactDrop (an artifact the player
// does not own yet), RandomBlueprintDrop (a blueprint the player can still
// learn, at a rarity the summon kind narrows) and RandomChestItemDrop (one
// summon-chest pull: a pull kind, then that kind's generator).
//
// The batch rolls take the rewards already drawn in the same batch
// ("additions") so that one batch gives no more copies than the player may
// hold. Nothing here changes player state. Main thread only.
#pragma once

#include "dimensions/DimensionIds.h"
#include "framework/DropTable.h"
#include "framework/IRandomizer.h"
#include "items/Currency.h"
#include "items/IDropable.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"
#include "items/Fwd.h"
#include "rewards/Fwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

using DropableList = std::vector<std::shared_ptr<IDropable>>;

class RandomCurrencyDrop : public IDropable {
public:
    std::shared_ptr<VelkoCore::DropTable<std::shared_ptr<Currency>>> CurrencyDropRate =
        std::make_shared<VelkoCore::DropTable<std::shared_ptr<Currency>>>();

    // A clone of the rolled currency (the table's own are never handed
    // out), or none when the table gives none.
    std::shared_ptr<Currency> RandomCurrency(VelkoCore::IRandomizer& randomizer) const;
    std::string ToString() const;

    std::string Name() override { return "RandomCurrencyDrop"; }
    std::int32_t SortOrder() override { return 1; }

    // The claim road (items/IDropable.h).
    void ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>& self) override;
    // A killed enemy drops the currency the table rolls, if any.
    void DropFromEnemy(EnemyDrop& drop, const std::shared_ptr<IDropable>& self) override;
    std::shared_ptr<IDropable> PullFromChest(VelkoCore::IRandomizer& source, const RewardClaimSettings& settings,
        const IDropable::RarityTable& itemRarities, const IDropable::DropList& drawn) override;

    // In the mail (items/IDropable.h).
    std::shared_ptr<IDropable> ForMail(VelkoCore::IRandomizer& source, const std::shared_ptr<IDropable>& self) override;
};
BOOST_DESCRIBE_STRUCT(RandomCurrencyDrop, (IDropable), (CurrencyDropRate))

class RandomListDrop : public IDropable {
public:
    std::shared_ptr<VelkoCore::DropTable<std::shared_ptr<IDropable>>> Drops =
        std::make_shared<VelkoCore::DropTable<std::shared_ptr<IDropable>>>();
    // Display members set by design data.
    Valdrenn::AssetReference IconAsset;
    Color IconColorValue = Color::white();
    Color ObjectColorValue = Color::white();
    std::string NameValue;
    std::int32_t SortOrderValue = 0;

    // The rolled dropable itself (the claim expands a rolled generator
    // again), or none.
    std::shared_ptr<IDropable> Random(VelkoCore::IRandomizer& randomizer) const;

    Valdrenn::AssetReference IconAssetReference() override { return IconAsset; }
    Color IconColor() override { return IconColorValue; }
    Color ObjectColor() override { return ObjectColorValue; }
    std::string Name() override { return NameValue; }
    std::int32_t SortOrder() override { return SortOrderValue; }

    // The claim road (items/IDropable.h).
    void ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>& self) override;
};
BOOST_DESCRIBE_STRUCT(RandomListDrop, (IDropable),
                      (Drops, IconAsset, IconColorValue, ObjectColorValue, NameValue, SortOrderValue))
inline void DescribeMarks(engine::serializer::Marks<RandomListDrop>& m) {
    m["IconAsset"].JsonProperty("IconAssetReference");
    m["IconColorValue"].JsonProperty("IconColor");
    m["ObjectColorValue"].JsonProperty("ObjectColor");
    m["NameValue"].JsonProperty("Name");
    m["SortOrderValue"].JsonProperty("SortOrder");
}

class RandomArtifactDrop : public IDropable {
public:
    Valdrenn::AssetReference IconAsset;
    std::int32_t SortOrderValue = 0;

    // An artifact of the dimension data (of that dungeon stage when given)
    // that the player neither owns nor got earlier in the batch, by weight;
    // none when none is left.
    std::shared_ptr<Artifact> RandomArtifact(VelkoCore::IRandomizer& randomizer,
                                             std::optional<VelkoDimensionStageId> dimensionStageId,
                                             const DropableList* additions) const;
    static bool CanPullArtifact(std::optional<VelkoDimensionStageId> dimensionStageId, const DropableList* additions);
    static std::vector<std::shared_ptr<Artifact>> Candidates(std::optional<VelkoDimensionStageId> dimensionStageId,
                                                             const DropableList* additions);

    Valdrenn::AssetReference IconAssetReference() override { return IconAsset; }
    std::int32_t SortOrder() override { return SortOrderValue; }

    // The claim road (items/IDropable.h).
    void ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>& self) override;
    std::shared_ptr<IDropable> PullFromChest(VelkoCore::IRandomizer& source, const RewardClaimSettings& settings,
        const IDropable::RarityTable& itemRarities, const IDropable::DropList& drawn) override;

    // Summons, shop and shown lists (items/IDropable.h).
    bool IsArtifactKind() override { return true; }
};
BOOST_DESCRIBE_STRUCT(RandomArtifactDrop, (IDropable), (IconAsset, SortOrderValue))
inline void DescribeMarks(engine::serializer::Marks<RandomArtifactDrop>& m) {
    m["IconAsset"].JsonProperty("IconAssetReference");
    m["SortOrderValue"].JsonProperty("SortOrder");
}

class RandomBlueprintDrop : public IDropable {
public:
    std::optional<ItemTypes> ItemType;
    SummonTypes SummonType = SummonTypes::Unknown;
    // none: the crafting record's BlueprintDropTable.
    std::shared_ptr<VelkoCore::DropTable<Rarities>> BlueprintDropRate;

    // A blueprint the player may still learn, at a rarity the summon kind
    // allows, by weight; none when none is left at the rolled rarity.
    std::shared_ptr<Blueprint> RandomBlueprint(VelkoCore::IRandomizer& randomizer, const DropableList* additions) const;
    static bool CanPullBlueprint(std::optional<ItemTypes> itemType, std::optional<Rarities> rarity,
                                 const DropableList* additions);
    // The blueprints of the crafting record with an item id (of the slot
    // when given) that are below their stack limit counting the batch.
    static std::vector<std::shared_ptr<Blueprint>> Available(std::optional<ItemTypes> itemType,
                                                             const DropableList* additions);

    std::int32_t SortOrder() override { return 4; }

    // The claim road (items/IDropable.h).
    void ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>& self) override;
    // A killed enemy's roll is collected for the claim, not granted; a roll
    // that finds no blueprint left collects nothing.
    void DropFromEnemy(EnemyDrop& drop, const std::shared_ptr<IDropable>& self) override;
    std::shared_ptr<IDropable> PullFromChest(VelkoCore::IRandomizer& source, const RewardClaimSettings& settings,
        const IDropable::RarityTable& itemRarities, const IDropable::DropList& drawn) override;

    // In the mail (items/IDropable.h).
    bool StoreInMail(MailBoxContent& content) override;
    std::optional<std::int32_t> MailRank() override;
    std::string MailName(const std::optional<std::string>& title) override;
};
BOOST_DESCRIBE_STRUCT(RandomBlueprintDrop, (IDropable), (ItemType, SummonType, BlueprintDropRate))
inline void DescribeMarks(engine::serializer::Marks<RandomBlueprintDrop>& m) {
    m["ItemType"].JsonProperty("it");
    m["SummonType"].JsonProperty("smn_type");
}

class RandomChestItemDrop : public IDropable {
public:
    // Failed pulls a batch may make per requested pull before it stops and
    // returns what it has drawn (a generator that keeps giving none, or a
    // kind set whose item pulls find no template).
    static constexpr std::int32_t MaxFailedPullsPerDrop = 8;

    SummonChestType ChestType = SummonChestType::Common;
    Valdrenn::AssetReference IconAsset;
    std::int32_t SortOrderValue = 0;
    // The kind a player picked on the summon screen; replaces the kind roll.
    std::optional<SummonChestDropType> SelectedPickerType;

    // The dropables of `numDrops` pulls (empty for 0 or fewer), drawn with
    // the settings' source; `chestDropReference` is not read. Stops early,
    // logged, after MaxFailedPullsPerDrop × numDrops failed pulls.
    DropableList RandomChestDrops(const RewardClaimSettings& settings, std::int32_t numDrops,
                                  IDropable* chestDropReference = nullptr) const;
    // The first result of one pull, or none.
    std::shared_ptr<IDropable> RandomChestDrop(const RewardClaimSettings& settings,
                                               IDropable* chestDropReference = nullptr) const;

    Valdrenn::AssetReference IconAssetReference() override { return IconAsset; }
    std::int32_t SortOrder() override { return SortOrderValue; }
    std::string GetRuntimeTooltipLeft() override { return "RandomChestItemDrop"; }
};
BOOST_DESCRIBE_STRUCT(RandomChestItemDrop, (IDropable), (ChestType, IconAsset, SortOrderValue))
inline void DescribeMarks(engine::serializer::Marks<RandomChestItemDrop>& m) {
    m["ChestType"].JsonProperty("sct");
    m["IconAsset"].JsonProperty("IconAssetReference");
    m["SortOrderValue"].JsonProperty("SortOrder");
}

}  // namespace Valdrenn

// Type tables built once, in RandomDrops.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::RandomCurrencyDrop, Valdrenn::RandomListDrop, Valdrenn::RandomArtifactDrop,
                        Valdrenn::RandomBlueprintDrop, Valdrenn::RandomChestItemDrop)
