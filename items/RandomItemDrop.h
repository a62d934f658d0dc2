// Random item generators: RandomItemDrop makes one item (optional template,
// slot, rarity mask, level range and condition mask); MultiRandomItemDrop
// makes several from guaranteed entries, chance entries and a filler entry
// up to a rolled count. Both are dropables so that reward lists and mail
// hold them unrolled; each has a compact stored form for mail.
//
// Rolls draw from the claim settings' random source in a fixed order
// (level, widened level, condition, slot, rarity, then the template and
// item rolls), so a seeded source gives the same items again. The chance
// entries of the multiple form draw from the shared strong source instead.
//
// Main thread only.
#pragma once

#include "framework/DropTable.h"
#include "items/DropData.h"
#include "items/IDropable.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"
#include "items/Fwd.h"
#include "rewards/Fwd.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

struct SerializedRandomItemDropData;
struct SerializedMultiRandomItemDropData;

class RandomItemDrop : public IDropable {
public:
    using RarityTable = VelkoCore::DropTable<Rarities>;
    using RarityWeights = std::map<Rarities, float>;

    std::optional<std::int32_t> ItemId;
    std::optional<Valdrenn::ItemTypes> ItemTypes;
    // Rarity mask: the rarity is drawn only among the table's rarities in it.
    std::optional<Rarities> Rarity;
    // Item level drawn in x..y inclusive; absent: the reward's level draw.
    std::optional<glm::ivec2> ItemLevelRange;
    std::optional<Valdrenn::ConditionTypes> ConditionTypes;
    // Replaces any other rarity table (shared by clones, not stored).
    std::shared_ptr<RarityTable> OverrideRarityDropTableNew;
    // Replaces the caller's rarity table (shared by clones, not stored).
    std::shared_ptr<RarityWeights> OverrideRarityDropTable;
    // Adds the player's hunter craft-level bonus to the level.
    bool ScaleWithHunterUpgrades = false;
    // Re-draws the level in a range widened around it (fx, fy).
    std::optional<glm::vec2> ModifiedItemLevel;

    // One new item, or none (logged) when no template fits.
    // `dropChanceDict` none: the Item group's ItemRarityDropTable.
    std::shared_ptr<ItemData> RandomItem(const RewardClaimSettings& settings,
                                         const std::shared_ptr<RarityTable>& dropChanceDict);
    std::shared_ptr<RandomItemDrop> Clone() const;
    std::shared_ptr<DropData> ToDropData() const;
    std::optional<glm::ivec2> GetItemLevelRange() const { return ItemLevelRange; }
    SerializedRandomItemDropData ToRandomItemDropData() const;
    std::string ToString() const;

    std::string Name() override { return "RandomItemDrop"; }
    std::int32_t SortOrder() override { return 4; }

    // The claim road (items/IDropable.h).
    void ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>& self) override;
    // A killed enemy drops the rolled item while the stage's drop cap allows.
    void DropFromEnemy(EnemyDrop& drop, const std::shared_ptr<IDropable>& self) override;
    std::shared_ptr<IDropable> PullFromChest(VelkoCore::IRandomizer& source, const RewardClaimSettings& settings,
        const IDropable::RarityTable& itemRarities, const IDropable::DropList& drawn) override;
    // A bonus reward grants the item rolled on the bonus rarity table.
    void RollAsBonus(IDropable::DropList& bonus, const IDropable::RarityTable& itemRarities,
        const std::shared_ptr<IDropable>& self) override;
    void TakeFromMail(IDropable::DropList& items, const RewardClaimSettings& settings,
        const std::shared_ptr<IDropable>& self) override;
    std::shared_ptr<IDropable> WithItemRarities(const IDropable::RarityTable& rarities) override;
    std::int32_t InventorySlots() override;
    bool IsItemKind() override { return true; }

    // In the mail (items/IDropable.h).
    bool StoreInMail(MailBoxContent& content) override;
    std::optional<std::int32_t> MailRank() override;
    bool ShownInMailSlots() override { return true; }
    std::string MailName(const std::optional<std::string>& title) override;
    // Among a stage's rewards (items/IDropable.h).
    std::optional<glm::ivec2> RolledItemLevels() override;
    void RollItemLevelsIn(const glm::ivec2& range) override;

    // Summons, shop and shown lists (items/IDropable.h).
    bool GivenAsSummonGift(const SummonGiftState& owned) override;
    void MergeInto(DropList& out, const DropList& group, bool forVisualization) override;
    std::shared_ptr<IDropable> ShownAtFloor(const glm::ivec2& floorRange, const glm::vec2& defaultModifier) override;
};
BOOST_DESCRIBE_STRUCT(RandomItemDrop, (IDropable),
                      (ItemId, ItemTypes, Rarity, ItemLevelRange, ConditionTypes, OverrideRarityDropTableNew,
                       OverrideRarityDropTable, ScaleWithHunterUpgrades, ModifiedItemLevel))

class MultiRandomItemDrop : public IDropable {
public:
    using RarityTable = RandomItemDrop::RarityTable;
    using RarityWeights = RandomItemDrop::RarityWeights;

    // Each entry gives Value items.
    std::optional<std::vector<std::shared_ptr<DropDataInt>>> GuaranteedDrops =
        std::vector<std::shared_ptr<DropDataInt>>{};
    // Each entry gives one item with chance Value (0..1).
    std::optional<std::vector<std::shared_ptr<DropDataFloat>>> RandomDrops =
        std::vector<std::shared_ptr<DropDataFloat>>{};
    // The items that fill up to the rolled count; a new generator's filler
    // has every filter absent (any item).
    std::shared_ptr<DropData> FillerDrops = std::make_shared<DropData>();
    // The total count is drawn in x..y inclusive.
    glm::ivec2 MinMaxDropAmount{0, 0};
    std::shared_ptr<RarityTable> OverrideRarityDropTableNew;
    std::shared_ptr<RarityWeights> OverrideRarityDropTable;
    bool ScaleWithHunterUpgrades = false;
    // Used for an entry without a ModifiedItemLevel of its own.
    std::optional<glm::vec2> ModifiedItemLevel;

    // Most items one roll may make. Counts come from stored forms (mail
    // content, design-data rows); a generator whose guaranteed counts or
    // count range ask for more is refused whole.
    static constexpr std::int32_t MaxItemsPerRoll = 1000;

    // The rolled items in order (failed rolls left out, but counted against
    // the filler). A generator that asks for more than MaxItemsPerRoll items
    // (CountWithinLimit) rolls nothing: it logs an error and gives an empty
    // list, drawing nothing from the source.
    std::vector<std::shared_ptr<ItemData>> RandomItems(const RewardClaimSettings& settings,
                                                       const std::shared_ptr<RarityTable>& dropChanceDict);
    // The largest number of items one roll can give: max(count range max,
    // guaranteed values + chance entries).
    std::int32_t DropCount() const;
    // Whether the counts stay within MaxItemsPerRoll: the count range's
    // maximum and the sum of the guaranteed counts each (negative counts give
    // nothing and pass).
    bool CountWithinLimit() const;
    // The range of the entry with the greatest middle (guaranteed, chance,
    // filler; the earliest of equal middles); none when no entry has one.
    std::optional<glm::ivec2> GetItemLevelRange() const;
    // Entries and filler cloned; the override tables shared.
    std::shared_ptr<MultiRandomItemDrop> Clone() const;
    SerializedMultiRandomItemDropData ToMultiRandomItemDropData() const;
    std::string ToString() const;

    std::int32_t SortOrder() override { return 4; }

private:
    std::shared_ptr<RandomItemDrop> EntryGenerator(const DropData& entry) const;

public:
    // The claim road (items/IDropable.h).
    void ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>& self) override;
    // A killed enemy drops the rolled items while the stage's drop cap allows.
    void DropFromEnemy(EnemyDrop& drop, const std::shared_ptr<IDropable>& self) override;
    // Taken out of the mail: every rolled item, in order.
    void TakeFromMail(IDropable::DropList& items, const RewardClaimSettings& settings,
        const std::shared_ptr<IDropable>& self) override;
    std::shared_ptr<IDropable> WithItemRarities(const IDropable::RarityTable& rarities) override;
    std::int32_t InventorySlots() override;
    bool IsItemKind() override { return true; }

    // In the mail (items/IDropable.h).
    bool StoreInMail(MailBoxContent& content) override;
    std::optional<std::int32_t> MailRank() override;
    bool ShownInMailSlots() override { return true; }
    std::string MailName(const std::optional<std::string>& title) override;
    // Among a stage's rewards (items/IDropable.h).
    std::optional<glm::ivec2> RolledItemLevels() override;
    void RollItemLevelsIn(const glm::ivec2& range) override;

    // Summons, shop and shown lists (items/IDropable.h).
    void MergeInto(DropList& out, const DropList& group, bool forVisualization) override;
    std::shared_ptr<IDropable> ShownAtFloor(const glm::ivec2& floorRange, const glm::vec2& defaultModifier) override;
};
BOOST_DESCRIBE_STRUCT(MultiRandomItemDrop, (IDropable),
                      (GuaranteedDrops, RandomDrops, FillerDrops, MinMaxDropAmount, OverrideRarityDropTableNew,
                       OverrideRarityDropTable, ScaleWithHunterUpgrades, ModifiedItemLevel))

// Stored form of a single generator: {"ct","ii","ilr","it","ra","shu","mil"}.
struct SerializedRandomItemDropData {
    std::optional<Valdrenn::ConditionTypes> ConditionTypes;
    std::optional<std::int32_t> ItemId;
    std::optional<glm::ivec2> ItemLevelRange;
    std::optional<Valdrenn::ItemTypes> ItemTypes;
    std::optional<Rarities> Rarity;
    bool ScaleWithHunterUpgrades = false;
    std::optional<glm::vec2> ModifiedItemLevel;

    // A generator with these fields and no override tables.
    std::shared_ptr<RandomItemDrop> ToRandomItemDrop() const;
};
BOOST_DESCRIBE_STRUCT(SerializedRandomItemDropData, (),
                      (ConditionTypes, ItemId, ItemLevelRange, ItemTypes, Rarity, ScaleWithHunterUpgrades,
                       ModifiedItemLevel))
inline void DescribeMarks(engine::serializer::Marks<SerializedRandomItemDropData>& m) {
    m["ConditionTypes"].JsonProperty("ct");
    m["ItemId"].JsonProperty("ii");
    m["ItemLevelRange"].JsonProperty("ilr");
    m["ItemTypes"].JsonProperty("it");
    m["Rarity"].JsonProperty("ra");
    m["ScaleWithHunterUpgrades"].JsonProperty("shu");
    m["ModifiedItemLevel"].JsonProperty("mil");
}

// Stored form of a multiple generator: {"gd","rd","fd","mda","swhu","mil"}.
// The entries' own widened-level pairs are not stored.
struct SerializedMultiRandomItemDropData {
    std::optional<std::vector<SerializedDropDataInt>> GuaranteedDrops = std::vector<SerializedDropDataInt>{};
    std::optional<std::vector<SerializedDropDataFloat>> RandomDrops = std::vector<SerializedDropDataFloat>{};
    std::optional<SerializedDropData> FillerDrops;
    glm::ivec2 MinMaxDropAmount{0, 0};
    bool ScaleWithHunterUpgrades = false;
    std::optional<glm::vec2> ModifiedItemLevel;

    // A missing list or filler stays missing.
    std::shared_ptr<MultiRandomItemDrop> ToMultiRandomItemDrop() const;
};
BOOST_DESCRIBE_STRUCT(SerializedMultiRandomItemDropData, (),
                      (GuaranteedDrops, RandomDrops, FillerDrops, MinMaxDropAmount, ScaleWithHunterUpgrades,
                       ModifiedItemLevel))
inline void DescribeMarks(engine::serializer::Marks<SerializedMultiRandomItemDropData>& m) {
    m["GuaranteedDrops"].JsonProperty("gd");
    m["RandomDrops"].JsonProperty("rd");
    m["FillerDrops"].JsonProperty("fd");
    m["MinMaxDropAmount"].JsonProperty("mda");
    m["ScaleWithHunterUpgrades"].JsonProperty("swhu");
    m["ModifiedItemLevel"].JsonProperty("mil");
}

// An integer drawn in lo..hi inclusive from `randomizer`. An inverted range
// draws nothing and gives lo; hi at the int32 maximum never wraps the
// exclusive bound.
std::int32_t NextInclusive(VelkoCore::IRandomizer& randomizer, std::int32_t lo, std::int32_t hi);

}  // namespace Valdrenn

// Type tables built once, in RandomItemDrop.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::RandomItemDrop, Valdrenn::MultiRandomItemDrop, Valdrenn::SerializedRandomItemDropData,
                        Valdrenn::SerializedMultiRandomItemDropData)
