// Generation of a new item from its template: unique id, main-stat roll,
// sub-stat types and rolls, in the fixed draw order the reforge preview and
// seeded vendor stock rely on.
#include "items/records/ItemPrefabData.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/DropTable.h"
#include "framework/SeedRandom.h"
#include "framework/StringExtensions.h"
#include "items/GameHelper.h"
#include "items/ItemData.h"
#include "items/LiveGameData.h"
#include "platform/engine/Debug.h"
#include "platform/system/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace Valdrenn {

namespace {

// The roll range of a condition (when given) or of the rarity; (0, 0) when
// the Item group has no entry.
glm::vec2 RangeFor(const GameManagerData::ItemGroup* group, std::optional<ConditionTypes> condition, Rarities rarity)
{
    if (!group) {
        return {0.0f, 0.0f};
    }
    if (condition) {
        const auto it = group->ConditionRanges.find(*condition);
        return it != group->ConditionRanges.end() ? it->second : glm::vec2(0.0f, 0.0f);
    }
    const auto it = group->RollFactorByRarity.find(rarity);
    return it != group->RollFactorByRarity.end() ? it->second : glm::vec2(0.0f, 0.0f);
}

// An entry of a per-tier map for `tier`, else for tier 0.
const Statistic* TierEntry(const std::map<std::int32_t, Statistic>& tiers, std::int32_t tier)
{
    if (auto it = tiers.find(tier); it != tiers.end()) {
        return &it->second;
    }
    if (auto it = tiers.find(0); it != tiers.end()) {
        return &it->second;
    }
    return nullptr;
}

// Whether the type has a definition: the override's entry for the tier (or
// tier 0), then the template's guaranteed entry, then the Item group's
// sub-stat list of the tier (or tier 0).
bool HasSource(SubStat::SubStatTypes type, std::int32_t tier, const ItemPrefabData::GuaranteedSubStatMap& override,
               const ItemPrefabData::GuaranteedSubStatMap& guaranteed, const GameManagerData::ItemGroup* group)
{
    for (const auto* map : {&override, &guaranteed}) {
        if (auto it = map->find(type); it != map->end() && TierEntry(it->second, tier)) {
            return true;
        }
    }
    if (!group) {
        return false;
    }
    auto list = group->SubStats.find(tier);
    if (list == group->SubStats.end()) {
        list = group->SubStats.find(0);
    }
    if (list == group->SubStats.end()) {
        return false;
    }
    return std::any_of(list->second.begin(), list->second.end(),
                       [type](const SubStat& s) { return s.SubStatType == type; });
}

void GenerateSubStatsIn(const ItemPrefabData& prefab, ItemData& data, std::optional<ConditionTypes> conditionType,
                        const ItemPrefabData::GuaranteedSubStatMap* overrideGuaranteedSubStats,
                        VelkoCore::IRandomizer& randomizer, const GameManagerData::ItemGroup* group);

}  // namespace

float RollInRange(const glm::vec2& range, double draw)
{
    // Single precision, rounded to 2 decimals with halves to even (the
    // number helpers' rounding, with its scale of 100 written out).
    const float t = static_cast<float>(std::clamp(draw, 0.0, 1.0));
    const float v = range.x + (range.y - range.x) * t;
    return static_cast<float>(std::nearbyint(static_cast<double>(v) * 100.0) / 100.0);
}

std::shared_ptr<ItemData> ItemPrefabData::GenerateItemData(VelkoCore::IRandomizer& randomizer, Rarities rarity,
                                                           std::int32_t itemLevel,
                                                           std::optional<ConditionTypes> conditionType,
                                                           const GuaranteedSubStatMap* overrideGuaranteedSubStats) const
{
    if (Id == 0) {
        engine::Debug::LogError("Item '" + Name + "('" + InternalName + "')' has an id of 0, this should not happen.");
    }
    auto item = std::make_shared<ItemData>();
    // The instance id never comes from the caller's source, so a seeded
    // source gives the same item with a fresh id.
    item->UniqueInstanceId = VelkoCore::SeedRandom::Default().Next(0, 2147483647);
    item->ItemId = Id;
    item->ItemLevel = itemLevel;
    item->Rarity = rarity;
    item->AmountReforged = 0;
    item->AmountReperked = 0;
    item->ReperkIndex = -1;

    const GameManagerData::ItemGroup* group = LiveItemGroup();
    item->MainStatRollFactor = RollInRange(RangeFor(group, conditionType, rarity), randomizer.NextDouble());
    GenerateSubStatsIn(*this, *item, conditionType, overrideGuaranteedSubStats, randomizer, group);
    // A recipe of this template and rarity with a special effect links the
    // item to it; the effect's strength is the last draw of the generation.
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    if (const std::shared_ptr<CraftManagerData> craft = manager ? manager->CraftManager() : nullptr) {
        if (const std::shared_ptr<Blueprint> blueprint = craft->GetBlueprintFromItemId(Id, rarity);
            blueprint && blueprint->ItemEffectAction) {
            item->BlueprintLinkId = blueprint->InternalBlueprintId;
            item->ItemEffectRollFactor = static_cast<float>(std::nearbyint(randomizer.NextDouble() * 100.0) / 100.0);
        }
    }
    item->UpdateItemData(true, std::nullopt, nullptr);
    return item;
}

void ItemPrefabData::GenerateSubStats(ItemData& data, std::optional<ConditionTypes> conditionType,
                                      const GuaranteedSubStatMap* overrideGuaranteedSubStats,
                                      VelkoCore::IRandomizer& randomizer) const
{
    GenerateSubStatsIn(*this, data, conditionType, overrideGuaranteedSubStats, randomizer, LiveItemGroup());
}

namespace {

// GenerateSubStats on the Item group the caller has looked up.
void GenerateSubStatsIn(const ItemPrefabData& prefab, ItemData& data, std::optional<ConditionTypes> conditionType,
                        const ItemPrefabData::GuaranteedSubStatMap* overrideGuaranteedSubStats,
                        VelkoCore::IRandomizer& randomizer, const GameManagerData::ItemGroup* group)
{
    using GuaranteedSubStatMap = ItemPrefabData::GuaranteedSubStatMap;
    const GuaranteedSubStatMap& templateGuaranteed = prefab.GuaranteedSubStats;
    const glm::vec2 range = RangeFor(group, conditionType, data.Rarity);
    const std::optional<std::int32_t> count = GameHelper::GetStatCount(data.Rarity);
    if (!count) {
        // An unknown rarity (logged by GetStatCount): no sub stats are rolled.
        return;
    }
    const std::int32_t n = *count;

    static const GuaranteedSubStatMap none;
    const GuaranteedSubStatMap& override = overrideGuaranteedSubStats ? *overrideGuaranteedSubStats : none;
    const auto isGuaranteed = [&templateGuaranteed](SubStat::SubStatTypes type) {
        return type != SubStat::SubStatTypes::REMOVED && templateGuaranteed.contains(type);
    };
    const auto guaranteedCount = static_cast<std::int32_t>(
        templateGuaranteed.size() - (templateGuaranteed.contains(SubStat::SubStatTypes::REMOVED) ? 1 : 0));

    // The random types: the weighted sub-stat types in neither map, drawn
    // without repeats, one draw each, as the drop table's RandomItems does.
    // Scratch lists reused across calls (main thread only): generating many
    // items then allocates nothing here.
    static std::vector<SubStat::SubStatTypes> types;
    static std::vector<double> weights;
    static std::vector<SubStat::SubStatTypes> randomTypes;
    static std::vector<SubStat::SubStatTypes> order;
    types.clear();
    weights.clear();
    randomTypes.clear();
    order.clear();
    if (group) {
        for (const auto& [type, weight] : group->SubstatTypeDropChance) {
            if (!isGuaranteed(type) && !override.contains(type)) {
                types.push_back(type);
                weights.push_back(weight);
            }
        }
    }
    const std::int32_t randomCount = n - guaranteedCount - static_cast<std::int32_t>(override.size());
    for (std::int32_t i = 0; i < randomCount; ++i) {
        const double roll = randomizer.NextDouble();
        // Every draw is made (the draw order stays), but an exhausted table
        // gives nothing: a type the table never offered is never added.
        const int picked = GameHelper::PickWeightedIndex(roll, weights);
        if (picked >= 0) {
            randomTypes.push_back(types[static_cast<std::size_t>(picked)]);
            types.erase(types.begin() + picked);
            weights.erase(weights.begin() + picked);
        }
    }

    const auto push = [](SubStat::SubStatTypes type) {
        if (std::find(order.begin(), order.end(), type) == order.end()) {
            order.push_back(type);
        }
    };
    for (const auto& entry : override) push(entry.first);
    for (const auto& entry : templateGuaranteed) {
        if (entry.first != SubStat::SubStatTypes::REMOVED) push(entry.first);
    }
    for (const auto type : randomTypes) push(type);

    static const GuaranteedSubStatMap noGuaranteed;
    const std::int32_t tier = data.ItemLevel / 10 + 1;
    data.SubStats.reserve(data.SubStats.size() + order.size());
    for (const auto type : order) {
        const bool found = isGuaranteed(type) ? HasSource(type, tier, override, templateGuaranteed, group)
                                              : HasSource(type, tier, override, noGuaranteed, group);
        if (!found) {
            engine::Debug::LogError(engine::StringFormat("Substat type {0} not found", static_cast<std::int32_t>(type)));
            continue;
        }
        SubStat stat;
        stat.SubStatType = type;
        stat.RollFactor = RollInRange(range, randomizer.NextDouble());
        data.SubStats.push_back(stat);
    }
    if (n >= 0 && data.SubStats.size() > static_cast<std::size_t>(n)) {
        data.SubStats.resize(static_cast<std::size_t>(n));
    }
}

}  // namespace

}  // namespace Valdrenn
