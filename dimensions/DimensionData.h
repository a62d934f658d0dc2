// DimensionData: one generated dimension as the player owns it (the active
// dimension of the dimension save record): its stage, boss, rolled modifier
// sets, rarity, level, roll, tries left, the slot currency put in and the
// reward rolls fixed at generation. Main thread only.
#pragma once

#include "combat/records/UnitAttributeType.h"
#include "dimensions/DimensionIds.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

struct DimensionStage;
struct MapParameters;
class IDropable;

struct DimensionData {
    // The stage (map) the dimension is played on.
    VelkoDimensionStageId DimensionStageId;
    // The dimension boss; 0 = none.
    VelkoDimensionBossId DimensionBossId;
    // The rolled modifier sets, in generation order.
    std::vector<VelkoMapParametersId> MapParameters;
    Rarities Rarity = Rarities::None;
    // 0: the record is empty.
    std::int32_t Level = 0;
    // The roll in the rarity's roll range; drives the modifier values.
    float RollValue = 0;
    // Tries left.
    std::int32_t Durability = 0;
    UnitAttributeType AttributeType = UnitAttributeType::None;
    // A trial run's record: it sends no leaderboard entry.
    bool IsTrial = false;
    // Class name of the currency kind put into the slot (empty: none).
    std::string DimensionSlotCurrencyName;
    std::int32_t DimensionSlotCurrencyValue = 0;
    bool DimensionSlotLocked = false;
    // Per modifier set, one roll per entry of its reward list.
    std::optional<std::vector<std::vector<float>>> RewardRolls;
    // Per modifier set, the reward sets chosen for its reward-set entries.
    std::optional<std::vector<std::vector<VelkoRewardSetId>>> RewardSetRolls;
    // The level of the reward item-level range instead of the evaluated
    // level. Only squad missions set it, on records they never store, so it
    // is not written.
    std::optional<std::int32_t> OverrideRewardLevel;

    // A record with the defaults: no sets, level 0, durability 0.
    static DimensionData Empty() { return DimensionData{}; }

    // True when Level is 0, or, with checkDurability, when Durability is below 1.
    bool IsEmpty(bool checkDurability) const { return Level == 0 || (checkDurability && Durability < 1); }
    // The class name of the slot currency kind, resolved case-insensitively;
    // none for an empty or unknown name.
    std::optional<std::string> SlotCurrencyKind() const;
    // Level plus ceil(increase × value [× item-level multiplier]) of the slot
    // currency (single precision); saturates at the int range.
    std::int32_t GetEvaluatedDimensionLevel(bool applyItemLevelMultiplier) const;
    // Fresh copies of the rolled sets with the main roll and reward rolls
    // applied (unknown ids dropped), then the slot set when the slot
    // currency has modifiers.
    std::vector<std::shared_ptr<Valdrenn::MapParameters>> GetMapParameters() const;
    // The completion rewards: the rewards of the rarity's default modifiers,
    // of the rolled reward sets and of
    // the modifier sets (grouped ones' reward members too), the guaranteed
    // item qualities as item generators at the reward level's item-level
    // range widened by the item-level increases, merged for display
    // (`forVisualization`) or for granting.
    std::vector<std::shared_ptr<IDropable>> GetRewards(bool forVisualization) const;
    // A playable copy of the dimension's stage with its sets, level, roll,
    // attribute, boss and game-over callback; none (logged) when the stage
    // id matches no dimension stage.
    std::shared_ptr<DimensionStage> ToStage() const;
    // Shows the dimension popup for this record.
    void ShowDimension() const;
};
BOOST_DESCRIBE_STRUCT(DimensionData, (),
                      (DimensionStageId, DimensionBossId, MapParameters, Rarity, Level, RollValue, Durability,
                       AttributeType, IsTrial, DimensionSlotCurrencyName, DimensionSlotCurrencyValue,
                       DimensionSlotLocked, RewardRolls, RewardSetRolls))

inline void DescribeMarks(engine::serializer::Marks<DimensionData>& m) {
    m["DimensionStageId"].JsonProperty("dsi");
    m["DimensionBossId"].JsonProperty("dmi");
    m["MapParameters"].JsonProperty("param");
    m["Rarity"].JsonProperty("rar");
    m["Level"].JsonProperty("lvl");
    m["RollValue"].JsonProperty("roll");
    m["Durability"].JsonProperty("dur");
    m["AttributeType"].JsonProperty("attr");
    m["IsTrial"].JsonProperty("tri");
    m["DimensionSlotCurrencyName"].JsonProperty("dscn");
    m["DimensionSlotCurrencyValue"].JsonProperty("dscv");
    m["DimensionSlotLocked"].JsonProperty("dsl");
    m["RewardRolls"].JsonProperty("rr2");
    m["RewardSetRolls"].JsonProperty("rsr");
}

}  // namespace Valdrenn

// Type tables built once, in DimensionData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::DimensionData)
