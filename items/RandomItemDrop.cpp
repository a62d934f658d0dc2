/*
 * Rolls item drops and prepares them for shown lists. A RandomItemDrop settles level, condition,
 * type and rarity from its filters and the game data, then has GameHelper generate the item. A
 * MultiRandomItemDrop turns its entries into such generators and runs guaranteed, chance and
 * filler entries in that order, because the filler count depends on what came before. The rest
 * clones both kinds, converts them to and from serialized forms, groups equal entries and works
 * out level ranges for a floor. Clones share the rarity override tables with their source, while
 * the serialized forms leave them out.
 */
#include "items/RandomItemDrop.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/JsonExtensions.h"
#include "framework/StrongRandom.h"
#include "framework/VelkoTime.h"
#include "items/Currency.h"
#include "items/GameHelper.h"
#include "items/ItemData.h"
#include "items/LiveGameData.h"
#include "playerdata/PlayerSaveData.h"
#include "platform/engine/Debug.h"
#include "platform/system/NumberFormat.h"
#include "rewards/RewardClaimSettings.h"

#include <boost/describe/enum_to_string.hpp>

#include <glm/vec2.hpp>

#include <algorithm>
#include <iterator>
#include <limits>

namespace Valdrenn {

namespace {

// Whether `value` has no bit outside `mask`.
template <class E>
bool InsideMask(E value, E mask)
{
    // With mask 6 (bits 2 and 4), the values 2, 4 and 6 pass and 1 or 5 fail. The value 0 has no
    // bits and so passes under every mask.
    return (static_cast<std::int32_t>(value) & ~static_cast<std::int32_t>(mask)) == 0;
}

std::shared_ptr<RandomItemDrop::RarityTable> TableOf(const RandomItemDrop::RarityWeights& weights)
{
    // Builds a new table on each call, so a roll with a weights override never alters the shared
    // weights.
    auto table = std::make_shared<RandomItemDrop::RarityTable>();
    for (const auto& [rarity, weight] : weights) {
        table->Add(rarity, weight);
    }
    return table;
}

// The rarity table a roll uses: the caller's table, replaced by the weights
// override, both replaced by the table override.
std::shared_ptr<RandomItemDrop::RarityTable> RarityTableFor(
    std::shared_ptr<RandomItemDrop::RarityTable> table, const std::shared_ptr<RandomItemDrop::RarityWeights>& weights,
    const std::shared_ptr<RandomItemDrop::RarityTable>& replacement)
{
    // The weights are turned into a table even when `replacement` then wins. The result is null
    // only when all three inputs are absent.
    if (weights) {
        table = TableOf(*weights);
    }
    return replacement ? replacement : table;
}

}  // namespace

std::int32_t NextInclusive(VelkoCore::IRandomizer& randomizer, std::int32_t lo, std::int32_t hi)
{
    if (hi < lo) {
        engine::Debug::LogWarning(engine::StringFormat("[RandomItemDrop] range {0}-{1} is inverted; {0} taken", lo, hi));
        return lo;
    }
    // The upper bound of Next is exclusive, hence the hi + 1 below. At the largest int32 that sum
    // would overflow, so hi itself is passed and can come out only when lo equals it.
    if (hi == std::numeric_limits<std::int32_t>::max()) {
        return lo == hi ? hi : randomizer.Next(lo, hi);
    }
    return randomizer.Next(lo, hi + 1);
}

// ----------------------------------------------------------- RandomItemDrop ---

std::shared_ptr<ItemData> RandomItemDrop::RandomItem(const RewardClaimSettings& settings,
                                                     const std::shared_ptr<RarityTable>& dropChanceDict)
{
    // Level, condition, type and rarity are drawn one after another from the same source. Adding,
    // removing or reordering a draw changes what a given sequence of random numbers produces.
    VelkoCore::IRandomizer& source = settings.Source();
    const std::shared_ptr<GameManagerData> data = LiveGameManagerData();
    GameManagerData::ItemGroup* group = data ? data->Item.get() : nullptr;

    // The game data's table is only a fallback for a caller that passes none; this drop's own
    // overrides beat both. Without game data and overrides `rarities` stays null.
    std::shared_ptr<RarityTable> table = dropChanceDict;
    if (!table && group) {
        table = group->ItemRarityDropTable;
    }
    const std::shared_ptr<RarityTable> rarities =
        RarityTableFor(table, OverrideRarityDropTable, OverrideRarityDropTableNew);

    // Both ends of the range can be rolled: 10-12 gives 10, 11 or 12. Without a range the level
    // comes from the claim settings.
    std::int32_t level = ItemLevelRange ? NextInclusive(source, ItemLevelRange->x, ItemLevelRange->y)
                                        : GameHelper::RandomItemLevel(settings);
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (ScaleWithHunterUpgrades) {
        level = CurrencyMath::SaturatingAdd(level, save.GetUserHunterCraftLevel());
    }
    // The level reached so far goes in as a range of one value, and a second draw picks from the
    // range that comes back. This follows the hunter bonus, so the modifier works on the raised
    // level.
    if (ModifiedItemLevel) {
        const glm::ivec2 widened = PlayerSaveData::GetItemLevelRangeWithUtilityBoost({level, level}, ModifiedItemLevel);
        level = NextInclusive(source, widened.x, widened.y);
    }
    // The qualifier is needed because the member ConditionTypes hides the enum of that name inside
    // this class. The value stays unset when there is no filter, which differs from a filter that
    // matches nothing.
    std::optional<Valdrenn::ConditionTypes> condition;
    if (ConditionTypes) {
        VelkoCore::DropTable<Valdrenn::ConditionTypes> conditions;
        if (group) {
            for (const auto& [kind, chance] : group->ItemConditionDropChance) {
                if (InsideMask(kind, *ConditionTypes)) {
                    conditions.Add(kind, chance);
                }
            }
        }
        // An empty selection rolls the value 0.
        condition = VelkoCore::RandomizerExtensions::RandomItem(source, &conditions);
    }
    // Clamping comes last so that neither the hunter bonus nor the modifier can lift the level
    // past the cap: with a cap of 100, level 130 becomes 100. The inner max keeps the upper bound
    // at 0 or more, as std::clamp needs it not below the lower one. Without game data the level is
    // 0.
    level = std::clamp(level, 0, std::max(0, data && data->Game ? data->Game->MaxItemLevel : 0));

    std::shared_ptr<ItemData> item;
    std::string typeText;
    // One filter is enough to take this branch, and the missing half is then rolled here. With
    // neither filter set, GenerateItemDrop receives the whole rarity table instead of a settled
    // rarity, and `typeText` stays empty in the error log.
    if (ItemTypes || Rarity) {
        // A type filter is passed on as it stands; a type is rolled only when there is no filter.
        const Valdrenn::ItemTypes type = ItemTypes ? *ItemTypes : GameHelper::RandomItemType(source);
        typeText = boost::describe::enum_to_string(type, "");
        Rarities rarity = Rarities::None;
        if (Rarity) {
            // A masked draw is a plain roll: magic find does not apply.
            RarityTable masked;
            if (rarities) {
                for (const auto& entry : rarities->Items) {
                    // Entries that pass keep their weights, so their proportions hold. From
                    // weights 70, 20 and 10 with only the last two allowed, the roll is 20 against
                    // 10, or two to one.
                    if (InsideMask(entry->Object, *Rarity)) {
                        masked.Add(entry->Object, entry->Weight);
                    }
                }
            }
            rarity = VelkoCore::RandomizerExtensions::RandomItem(source, &masked);
        } else {
            rarity = GameHelper::RandomRarity(rarities, source);
        }
        item = GameHelper::GenerateItemDrop(source, ItemId, type, rarity, level, condition);
    } else {
        item = GameHelper::GenerateItemDrop(source, rarities, ItemId, level, condition);
    }
    // A failed roll is logged and returned as null, so callers must check for it.
    // MultiRandomItemDrop::RandomItems counts such a result and removes it at the end.
    if (!item) {
        engine::Debug::LogError(
            engine::StringFormat("There are no available drops with item level {0} ({1}).", level, typeText));
        return nullptr;
    }
    item->IsNew = true;
    item->ObtainedAt = VelkoTime::CurrentServerTime();
    return item;
}

// The copy is memberwise. ShownAtFloor may therefore set the clone's level range freely, but a
// change made inside an override table through a clone would show in the source too.
std::shared_ptr<RandomItemDrop> RandomItemDrop::Clone() const
{
    return std::make_shared<RandomItemDrop>(*this);  // the override tables are shared
}

// Keeps just the five filters, which is the form the merge step compares. Hunter scaling, the
// level modifier and the override tables are not carried over.
std::shared_ptr<DropData> RandomItemDrop::ToDropData() const
{
    auto entry = std::make_shared<DropData>();
    entry->ItemId = ItemId;
    entry->ItemTypes = ItemTypes;
    entry->Rarity = Rarity;
    entry->ItemLevelRange = ItemLevelRange;
    entry->ConditionTypes = ConditionTypes;
    return entry;
}

// Carries the five filters, hunter scaling and the level modifier. A new field that must survive
// storage has to be added here and in ToRandomItemDrop alike.
SerializedRandomItemDropData RandomItemDrop::ToRandomItemDropData() const
{
    SerializedRandomItemDropData data;
    data.ConditionTypes = ConditionTypes;
    data.ItemId = ItemId;
    data.ItemLevelRange = ItemLevelRange;
    data.ItemTypes = ItemTypes;
    data.Rarity = Rarity;
    data.ScaleWithHunterUpgrades = ScaleWithHunterUpgrades;
    data.ModifiedItemLevel = ModifiedItemLevel;
    return data;
}

// The override tables keep the state of a newly made drop, as the serialized form has none to
// restore.
std::shared_ptr<RandomItemDrop> SerializedRandomItemDropData::ToRandomItemDrop() const
{
    auto drop = std::make_shared<RandomItemDrop>();
    drop->ConditionTypes = ConditionTypes;
    drop->ItemId = ItemId;
    drop->ItemLevelRange = ItemLevelRange;
    drop->ItemTypes = ItemTypes;
    drop->Rarity = Rarity;
    drop->ScaleWithHunterUpgrades = ScaleWithHunterUpgrades;
    drop->ModifiedItemLevel = ModifiedItemLevel;
    return drop;
}

std::string RandomItemDrop::ToString() const
{
    return "[RandomItemDrop]\n" + VelkoCore::JsonExtensions::SerializeToJson(*this, true, true);
}

// ------------------------------------------------------ MultiRandomItemDrop ---

std::shared_ptr<RandomItemDrop> MultiRandomItemDrop::EntryGenerator(const DropData& entry) const
{
    // The generator gets no override tables of its own. RandomItems resolves the multi drop's
    // overrides once and hands the result to each roll, where a null table still falls back to the
    // game data.
    auto drop = std::make_shared<RandomItemDrop>();
    drop->ItemId = entry.ItemId;
    drop->ItemTypes = entry.ItemTypes;
    drop->Rarity = entry.Rarity;
    drop->ItemLevelRange = entry.ItemLevelRange;
    drop->ConditionTypes = entry.ConditionTypes;
    drop->ScaleWithHunterUpgrades = ScaleWithHunterUpgrades;
    // The entry's modifier replaces that of the multi drop; the two are not combined. Hunter
    // scaling, in contrast, is taken from the multi drop alone.
    drop->ModifiedItemLevel = entry.ModifiedItemLevel ? entry.ModifiedItemLevel : ModifiedItemLevel;
    return drop;
}

std::vector<std::shared_ptr<ItemData>> MultiRandomItemDrop::RandomItems(
    const RewardClaimSettings& settings, const std::shared_ptr<RarityTable>& dropChanceDict)
{
    // Checked before the first draw, so a refused drop takes nothing from the random source and
    // generates no item.
    if (!CountWithinLimit()) {
        engine::Debug::LogError(engine::StringFormat(
            "[MultiRandomItemDrop] refused: it asks for up to {0} items (count range {1}-{2}), more than the {3} one "
            "roll may make; nothing rolled. {4}",
            DropCount(), MinMaxDropAmount.x, MinMaxDropAmount.y, MaxItemsPerRoll, ToString()));
        return {};
    }
    VelkoCore::IRandomizer& source = settings.Source();
    // This count matters only to the filler step. Guaranteed and chance entries are neither cut
    // back nor skipped because of it.
    const std::int32_t n = NextInclusive(source, MinMaxDropAmount.x, MinMaxDropAmount.y);
    const std::shared_ptr<RarityTable> rarities =
        RarityTableFor(dropChanceDict, OverrideRarityDropTable, OverrideRarityDropTableNew);

    // Failed rolls stay in as none so that they count against the filler.
    std::vector<std::shared_ptr<ItemData>> results;
    if (GuaranteedDrops) {
        for (const auto& entry : *GuaranteedDrops) {
            if (!entry) {
                continue;
            }
            const std::shared_ptr<RandomItemDrop> generator = EntryGenerator(*entry);
            // Value is a number of separate rolls, so an entry with 3 can give three different
            // items. Zero or a negative value gives none.
            for (std::int32_t i = 0; i < entry->Value; ++i) {
                results.push_back(generator->RandomItem(settings, rarities));
            }
        }
    }
    if (RandomDrops) {
        for (const auto& entry : *RandomDrops) {
            if (!entry) {
                continue;
            }
            // The chance draw is never seeded: it comes from the shared strong source.
            const double r = VelkoCore::StrongRandom::Default().NextDouble();
            // Value is the threshold for a single roll: at 0.25 a draw of 0.2 adds an item and 0.3
            // does not. A missed chance adds nothing to `results`, so the filler can make up for
            // it, unlike a roll that was made and failed.
            if (r <= static_cast<double>(entry->Value)) {
                results.push_back(EntryGenerator(*entry)->RandomItem(settings, rarities));
            }
        }
    }
    // If 5 were rolled and 3 results exist, the filler makes 2; with 6 results k is -1 and nothing
    // is added or removed. The subtraction is signed 64-bit because the unsigned size would wrap
    // below zero.
    const std::int64_t k = static_cast<std::int64_t>(n) - static_cast<std::int64_t>(results.size());
    if (k > 0 && FillerDrops) {
        const std::shared_ptr<RandomItemDrop> generator = EntryGenerator(*FillerDrops);
        for (std::int64_t i = 0; i < k; ++i) {
            results.push_back(generator->RandomItem(settings, rarities));
        }
    }
    // Must stay after the filler step. Removed earlier, failed rolls would be replaced by filler.
    // As it is, the returned list holds no nulls but may be shorter than the rolled count.
    std::erase(results, nullptr);
    return results;
}

// Counts each chance entry as if it hit. With a range of 2-4, guaranteed counts 3 and 2 and one
// chance entry, the sum is 6 and beats the 4. The additions saturate, so large counts cannot wrap
// to a small number.
std::int32_t MultiRandomItemDrop::DropCount() const
{
    std::int32_t sum = 0;
    if (GuaranteedDrops) {
        for (const auto& entry : *GuaranteedDrops) {
            sum = CurrencyMath::SaturatingAdd(sum, entry ? entry->Value : 0);
        }
    }
    if (RandomDrops) {
        sum = CurrencyMath::SaturatingAdd(sum, static_cast<std::int32_t>(RandomDrops->size()));
    }
    return std::max(MinMaxDropAmount.y, sum);
}

bool MultiRandomItemDrop::CountWithinLimit() const
{
    if (MinMaxDropAmount.y > MaxItemsPerRoll) {
        return false;
    }
    // The sum is 64-bit so that large counts cannot wrap back under the limit. Negative counts are
    // skipped, since they roll nothing and would otherwise offset real ones.
    std::int64_t guaranteed = 0;
    if (GuaranteedDrops) {
        for (const auto& entry : *GuaranteedDrops) {
            if (entry && entry->Value > 0) guaranteed += entry->Value;
        }
    }
    return guaranteed <= MaxItemsPerRoll;
}

// Picks the entry range with the highest middle, or none when no entry has a range. Between 10-20
// (middle 15) and 5-30 (35 / 2 = 17) the second wins.
std::optional<glm::ivec2> MultiRandomItemDrop::GetItemLevelRange() const
{
    std::optional<glm::ivec2> chosen;
    std::int64_t best = 0;
    const auto consider = [&](const DropData* entry) {
        if (!entry || !entry->ItemLevelRange) {
            return;
        }
        // Integer division of the sum, as 64-bit so that the sum never wraps.
        const std::int64_t middle =
            (static_cast<std::int64_t>(entry->ItemLevelRange->x) + entry->ItemLevelRange->y) / 2;
        // The test on `chosen` lets the first range in even when its middle is 0 or less. The
        // strict comparison keeps the earlier entry on a tie, in the order guaranteed, chance,
        // filler.
        if (!chosen || middle > best) {
            chosen = entry->ItemLevelRange;
            best = middle;
        }
    };
    if (GuaranteedDrops) {
        for (const auto& entry : *GuaranteedDrops) consider(entry.get());
    }
    if (RandomDrops) {
        for (const auto& entry : *RandomDrops) consider(entry.get());
    }
    consider(FillerDrops.get());
    return chosen;
}

// Entries are copied one by one because MergeMultiDropsInto sums counts inside the clone's entries
// and ShownAtFloor rewrites their ranges. Sharing them would change the source drop.
std::shared_ptr<MultiRandomItemDrop> MultiRandomItemDrop::Clone() const
{
    auto copy = std::make_shared<MultiRandomItemDrop>();
    if (GuaranteedDrops) {
        copy->GuaranteedDrops.emplace();
        for (const auto& entry : *GuaranteedDrops) {
            // Null entries are kept as nulls so that positions match the source list; ShownAtFloor
            // pairs the two lists by index.
            copy->GuaranteedDrops->push_back(entry ? std::static_pointer_cast<DropDataInt>(entry->Clone()) : nullptr);
        }
    } else {
        // An absent list has to stay absent rather than become empty, whatever a new object starts
        // with.
        copy->GuaranteedDrops.reset();
    }
    if (RandomDrops) {
        copy->RandomDrops.emplace();
        for (const auto& entry : *RandomDrops) {
            copy->RandomDrops->push_back(entry ? std::static_pointer_cast<DropDataFloat>(entry->Clone()) : nullptr);
        }
    } else {
        copy->RandomDrops.reset();
    }
    copy->FillerDrops = FillerDrops ? FillerDrops->Clone() : nullptr;
    copy->MinMaxDropAmount = MinMaxDropAmount;
    copy->OverrideRarityDropTableNew = OverrideRarityDropTableNew;
    copy->OverrideRarityDropTable = OverrideRarityDropTable;
    copy->ScaleWithHunterUpgrades = ScaleWithHunterUpgrades;
    copy->ModifiedItemLevel = ModifiedItemLevel;
    return copy;
}

SerializedMultiRandomItemDropData MultiRandomItemDrop::ToMultiRandomItemDropData() const
{
    SerializedMultiRandomItemDropData data;
    if (GuaranteedDrops) {
        data.GuaranteedDrops.emplace();
        for (const auto& entry : *GuaranteedDrops) {
            // Null entries are dropped here, unlike in Clone, so positions in the serialized list
            // can differ from those in the source.
            if (entry) data.GuaranteedDrops->push_back(entry->ToSerializedDropDataInt());
        }
    } else {
        data.GuaranteedDrops.reset();
    }
    if (RandomDrops) {
        data.RandomDrops.emplace();
        for (const auto& entry : *RandomDrops) {
            if (entry) data.RandomDrops->push_back(entry->ToSerializedDropDataFloat());
        }
    } else {
        data.RandomDrops.reset();
    }
    if (FillerDrops) {
        data.FillerDrops = FillerDrops->ToSerializedDropData();
    }
    data.MinMaxDropAmount = MinMaxDropAmount;
    data.ScaleWithHunterUpgrades = ScaleWithHunterUpgrades;
    data.ModifiedItemLevel = ModifiedItemLevel;
    return data;
}

// Rebuilds each entry as a new object and keeps absent lists apart from empty ones. The rarity
// overrides stay as a new drop has them.
std::shared_ptr<MultiRandomItemDrop> SerializedMultiRandomItemDropData::ToMultiRandomItemDrop() const
{
    auto drop = std::make_shared<MultiRandomItemDrop>();
    if (GuaranteedDrops) {
        drop->GuaranteedDrops.emplace();
        for (const auto& entry : *GuaranteedDrops) drop->GuaranteedDrops->push_back(entry.ToDropData());
    } else {
        drop->GuaranteedDrops.reset();
    }
    if (RandomDrops) {
        drop->RandomDrops.emplace();
        for (const auto& entry : *RandomDrops) drop->RandomDrops->push_back(entry.ToDropData());
    } else {
        drop->RandomDrops.reset();
    }
    drop->FillerDrops = FillerDrops ? FillerDrops->ToDropDataBase() : nullptr;
    drop->MinMaxDropAmount = MinMaxDropAmount;
    drop->ScaleWithHunterUpgrades = ScaleWithHunterUpgrades;
    drop->ModifiedItemLevel = ModifiedItemLevel;
    return drop;
}

std::string MultiRandomItemDrop::ToString() const
{
    return VelkoCore::JsonExtensions::SerializeToJson(*this, true, true);
}

// ------------------------------------------------------------ shown lists ---

namespace {

// Entries grouped by entry equality (class and filters), in order of first
// appearance.
std::vector<std::vector<std::shared_ptr<DropData>>> GroupEqualEntries(std::vector<std::shared_ptr<DropData>> entries)
{
    std::vector<std::vector<std::shared_ptr<DropData>>> groups;
    for (auto& entry : entries) {
        // Comparing with the first member is enough because a group holds only equal entries. The
        // entry is dereferenced, so callers must leave nulls out, and it may be moved only after
        // this search.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.front()->Equals(*entry); });
        if (it == groups.end()) {
            groups.emplace_back();
            it = std::prev(groups.end());
        }
        it->push_back(std::move(entry));
    }
    return groups;
}

// The entries of cloned multi drops, one new multi drop per entry group:
// guaranteed counts summed into the first entry, chance entries kept side by
// side, each plain (filler) entry on its own.
void MergeMultiDropsInto(IDropable::DropList& out, const IDropable::DropList& group)
{
    std::vector<std::shared_ptr<DropData>> entries;
    for (const auto& entry : group) {
        // The cast is unchecked: the group may hold nothing but multi drops. Working on clones
        // keeps the count sums below out of the source drops.
        const std::shared_ptr<MultiRandomItemDrop> clone = static_cast<const MultiRandomItemDrop&>(*entry).Clone();
        if (clone->GuaranteedDrops) {
            for (const auto& e : *clone->GuaranteedDrops) {
                if (e) entries.push_back(e);
            }
        }
        if (clone->RandomDrops) {
            for (const auto& e : *clone->RandomDrops) {
                if (e) entries.push_back(e);
            }
        }
        // With a 0-0 range the rolled count is 0 and the filler would never run, so it is not
        // shown.
        if (clone->FillerDrops && clone->MinMaxDropAmount != glm::ivec2(0, 0)) {
            entries.push_back(clone->FillerDrops);
        }
    }
    for (auto& same : GroupEqualEntries(std::move(entries))) {
        // Each result holds entries of one kind only. The count range, the override tables and the
        // multi drop's modifier are not copied from the source drops.
        auto merged = std::make_shared<MultiRandomItemDrop>();
        merged->GuaranteedDrops.reset();
        merged->RandomDrops.reset();
        merged->FillerDrops = nullptr;
        if (auto first = std::dynamic_pointer_cast<DropDataInt>(same.front())) {
            for (std::size_t i = 1; i < same.size(); ++i) {
                // Two equal entries with counts 2 and 3 become one with 5. The cast relies on the
                // grouping, which puts only entries of one class together.
                first->Value = CurrencyMath::SaturatingAdd(first->Value, static_cast<const DropDataInt&>(*same[i]).Value);
            }
            merged->GuaranteedDrops = std::vector<std::shared_ptr<DropDataInt>>{std::move(first)};
        } else if (std::dynamic_pointer_cast<DropDataFloat>(same.front())) {
            // Chances are not added up: two entries at 0.5 can give no item, one or two, which a
            // single entry at 1.0 would not express.
            merged->RandomDrops.emplace();
            for (const auto& e : same) merged->RandomDrops->push_back(std::static_pointer_cast<DropDataFloat>(e));
        } else {
            for (std::size_t i = 0; i < same.size(); ++i) {
                auto single = i == 0 ? merged : std::make_shared<MultiRandomItemDrop>();
                single->GuaranteedDrops.reset();
                single->RandomDrops.reset();
                single->FillerDrops = same[i];
                out.push_back(std::move(single));
            }
            // The first filler entry already went out in `merged` itself, so falling through to
            // the push below would list that drop twice.
            continue;
        }
        out.push_back(std::move(merged));
    }
}

// Random item drops reduced to their five filters and reordered so that equal
// drops stand together; nothing is summed.
void MergeRandomItemDropsInto(IDropable::DropList& out, const IDropable::DropList& group)
{
    // The output has as many drops as the input, so A, B, A comes out as A, A, B. The cast
    // requires that the group holds only RandomItemDrop objects.
    std::vector<std::shared_ptr<DropData>> entries;
    for (const auto& entry : group) {
        entries.push_back(static_cast<const RandomItemDrop&>(*entry).Clone()->ToDropData());
    }
    for (const auto& same : GroupEqualEntries(std::move(entries))) {
        for (const auto& e : same) {
            auto drop = std::make_shared<RandomItemDrop>();
            drop->ItemId = e->ItemId;
            drop->ItemTypes = e->ItemTypes;
            drop->Rarity = e->Rarity;
            drop->ItemLevelRange = e->ItemLevelRange;
            drop->ConditionTypes = e->ConditionTypes;
            out.push_back(std::move(drop));
        }
    }
}

}  // namespace

void RandomItemDrop::MergeInto(DropList& out, const DropList& group, bool) { MergeRandomItemDropsInto(out, group); }

void MultiRandomItemDrop::MergeInto(DropList& out, const DropList& group, bool) { MergeMultiDropsInto(out, group); }

// An unset HoldsItems counts as holding none, so the gift is given in that case.
bool RandomItemDrop::GivenAsSummonGift(const SummonGiftState& owned) { return !owned.HoldsItems.value_or(false); }

std::shared_ptr<IDropable> RandomItemDrop::ShownAtFloor(const glm::ivec2& floorRange, const glm::vec2& defaultModifier)
{
    std::shared_ptr<RandomItemDrop> clone = Clone();
    // A drop with its own range and no modifier is shown unchanged, and the default modifier is
    // not applied. In the other cases a missing range falls back to the floor's and a missing
    // modifier to the default.
    if (!(ItemLevelRange && !ModifiedItemLevel)) {
        const glm::vec2 modifier = ModifiedItemLevel.value_or(defaultModifier);
        const glm::ivec2 base = ItemLevelRange.value_or(floorRange);
        clone->ItemLevelRange = PlayerSaveData::GetItemLevelRangeWithUtilityBoost(base, modifier);
        // The modifier is already part of the new range; left in place it would be applied again
        // by a later roll or display.
        clone->ModifiedItemLevel.reset();
    }
    return clone;
}

std::shared_ptr<IDropable> MultiRandomItemDrop::ShownAtFloor(const glm::ivec2& floorRange,
                                                             const glm::vec2& defaultModifier)
{
    std::shared_ptr<MultiRandomItemDrop> clone = Clone();
    // Entry clones do not copy their modifier: read it from the source entry.
    const auto fix = [&](const DropData* source, DropData* target) {
        if (source == nullptr || target == nullptr) return;
        // The entry's own modifier comes first, then the multi drop's, then the default. Unlike in
        // RandomItemDrop::ShownAtFloor, an entry with its own range is widened as well.
        const glm::vec2 modifier =
            source->ModifiedItemLevel ? *source->ModifiedItemLevel : ModifiedItemLevel.value_or(defaultModifier);
        target->ItemLevelRange =
            PlayerSaveData::GetItemLevelRangeWithUtilityBoost(source->ItemLevelRange.value_or(floorRange), modifier);
        target->ModifiedItemLevel.reset();
    };
    // Index pairing works because Clone keeps the length and order of both lists, nulls included;
    // `fix` skips those.
    if (GuaranteedDrops && clone->GuaranteedDrops)
        for (std::size_t i = 0; i < GuaranteedDrops->size() && i < clone->GuaranteedDrops->size(); ++i)
            fix((*GuaranteedDrops)[i].get(), (*clone->GuaranteedDrops)[i].get());
    if (RandomDrops && clone->RandomDrops)
        for (std::size_t i = 0; i < RandomDrops->size() && i < clone->RandomDrops->size(); ++i)
            fix((*RandomDrops)[i].get(), (*clone->RandomDrops)[i].get());
    fix(FillerDrops.get(), clone->FillerDrops.get());
    // Cleared for the same reason as in the entries, since EntryGenerator would otherwise hand it
    // to entries whose ranges already include it.
    clone->ModifiedItemLevel.reset();
    return clone;
}

}  // namespace Valdrenn

// The type tables of the records in RandomItemDrop.h.
VALDRENN_RECORD_TABLES(Valdrenn::RandomItemDrop, Valdrenn::MultiRandomItemDrop, Valdrenn::SerializedRandomItemDropData,
                       Valdrenn::SerializedMultiRandomItemDropData)

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_TYPE(RandomItemDrop, IDropable);
VALDRENN_REGISTER_TYPE(MultiRandomItemDrop, IDropable);

}  // namespace Valdrenn
