// ItemPrefabData: the template of an item kind (design data; the Item group
// keeps the templates per slot). Polymorphic: the weapon body template
// derives from it. GenerateItemData makes a new item from it (ItemGeneration.cpp).
//
// Templates are immutable design data. Main thread only.
#pragma once

#include "app/records/AssetReference.h"
#include "framework/IRandomizer.h"
#include "items/records/ItemEnums.h"
#include "items/records/Stats.h"
#include "platform/serializer/Describe.h"
#include "items/Fwd.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class ItemPrefabData {
public:
    // Sub-stat type -> (tier -> stat definition); tier 0 serves every tier.
    using GuaranteedSubStatMap = std::map<SubStat::SubStatTypes, std::map<std::int32_t, Statistic>>;

    virtual ~ItemPrefabData() = default;
    // Unique over all slots; 0 is invalid.
    std::int32_t Id = 0;
    std::string Name;
    // Key of the item's icon among the screen manager's sprites.
    std::string InternalName;
    std::string Description;
    // Item levels (x = min, y = max, inclusive) at which the template drops.
    glm::ivec2 MinMaxItemLevel{0, 0};
    // May be chosen by random drops.
    bool CanDrop = false;
    ItemTypes ItemType = ItemTypes::Helmet;
    // Carried; no rule reads it.
    std::vector<std::string> TalentReferences;
    // The item's 3D model ("Items" asset group): the battle pickup shows it,
    // and weapon visuals build gun parts and helmets from it.
    AssetReference ItemAssetReferenceGameObject;
    // The template's own main stat; none: the Item group's main stat of the type.
    std::shared_ptr<Valdrenn::MainStat> MainStat;
    // Rarities the template may drop in (flags): Common, Rare, Epic, Legendary.
    Rarities AvailableRarities = static_cast<Rarities>(15);
    // Sub stats every item of the template gets, with optional ranges per tier.
    GuaranteedSubStatMap GuaranteedSubStats;
    // Weight among the templates of a slot.
    float DropWeight = 1.0f;
    float Scale = 1.2f;

    std::string GetItemName() const { return Name.empty() ? std::string("UNNAMED") : Name; }
    bool IsInLevelRange(std::int32_t itemLevel) const
    {
        return MinMaxItemLevel.x <= itemLevel && itemLevel <= MinMaxItemLevel.y;
    }

    // A new item of this template. Draw order on `randomizer`: main-stat
    // roll, the random sub-stat types, one roll per created sub stat, then
    // the item-effect roll; the unique instance id comes from the shared
    // SeedRandom::Default() instead. `conditionType` picks the roll range
    // (else the rarity's); `overrideGuaranteedSubStats` (a blueprint's) comes
    // before the template's own guaranteed sub stats.
    std::shared_ptr<ItemData> GenerateItemData(VelkoCore::IRandomizer& randomizer, Rarities rarity,
                                               std::int32_t itemLevel,
                                               std::optional<ConditionTypes> conditionType = std::nullopt,
                                               const GuaranteedSubStatMap* overrideGuaranteedSubStats = nullptr) const;
    // Appends rolled sub stats to `data` (at most GetStatCount(rarity)).
    void GenerateSubStats(ItemData& data, std::optional<ConditionTypes> conditionType,
                          const GuaranteedSubStatMap* overrideGuaranteedSubStats,
                          VelkoCore::IRandomizer& randomizer) const;
};
BOOST_DESCRIBE_STRUCT(ItemPrefabData, (),
                      (Id, Name, InternalName, Description, MinMaxItemLevel, CanDrop, ItemType, TalentReferences,
                       ItemAssetReferenceGameObject, MainStat, AvailableRarities, GuaranteedSubStats, DropWeight, Scale))

// Rolling in a range (a, b): a + (b − a)·clamp01(draw), rounded to 2 decimals
// with halves to even. Single precision, as the item rules store rolls.
float RollInRange(const glm::vec2& range, double draw);

}  // namespace Valdrenn

// Type tables built once, in ItemPrefabData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ItemPrefabData)
