// DimensionManagerData's generation of new dimensions: the rarity draw, the
// walk over the modifier groups, the sets, rolls, stage, attribute, reward
// rolls and the level offset, each draw from one source in that order.
#include "app/SubsystemSeams.h"
#include "app/gamedata/GameDataRecords.h"
#include "dimensions/DimensionData.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/DimensionStage.h"
#include "dimensions/DungeonFloor.h"
#include "dimensions/MapParameters.h"
#include "dimensions/UserDimensionSaveData.h"
#include "dimensions/parameters/RewardSetDimensionParameter.h"
#include "dimensions/parameters/StageDimensionParameter.h"
#include "framework/StrongRandom.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Valdrenn {

namespace {

using VelkoCore::DropTable;
using VelkoCore::IRandomizer;

std::int32_t GenBits(Rarities r) { return static_cast<std::int32_t>(r); }

// The mask holds every bit of `rarity` (None: any mask).
bool GenMaskHolds(Rarities mask, Rarities rarity) { return (GenBits(mask) & GenBits(rarity)) == GenBits(rarity); }

// Limits which rarities a summon type can draw. A rarity refused here gets no entry in the table
// at all, so the remaining weights share the whole draw: for Ancient only the Legendary and Mythic
// weights compete.
bool GenAvailable(SummonTypes summonType, Rarities rarity)
{
    switch (summonType) {
    case SummonTypes::Unknown: return rarity == Rarities::Epic || rarity == Rarities::Legendary || rarity == Rarities::Mythic;
    case SummonTypes::Ancient: return rarity == Rarities::Legendary || rarity == Rarities::Mythic;
    case SummonTypes::Masterwork: return rarity == Rarities::Mythic;
    case SummonTypes::MasterworkPicker: return false;
    case SummonTypes::Unstable:
        return rarity == Rarities::Rare || rarity == Rarities::Epic || rarity == Rarities::Legendary
            || rarity == Rarities::Mythic;
    }
    // Reached for a value outside the cases; it allows no rarity, as MasterworkPicker does.
    return false;
}

// Rounded to 2 decimals, halves to even (the default rounding mode).
float GenRound2(float value) { return static_cast<float>(std::nearbyint(static_cast<double>(value) * 100.0) / 100.0); }

// Both ends are reachable: a double just below 1 can become 1.0f in the cast, so a roll can hit
// the exact top of its range.
float GenUnitDraw(IRandomizer& random) { return std::clamp(static_cast<float>(random.NextDouble()), 0.0f, 1.0f); }

// One draw; an empty table takes nothing from the source and gives T{}.
template <class T>
T GenDraw(IRandomizer& random, DropTable<T>& table)
{
    // How many draws a generation takes thus depends on the data. With a repeatable source,
    // filling a table that was empty shifts every later result.
    if (table.Items.empty()) return T{};
    return table.GetNormalizedItemAs(random.NextDouble(), nullptr);
}

std::int32_t GenMagicFindLevel()
{
    const std::shared_ptr<UserDimensionSaveData> save = Subsystem<IDimensionSaveTable>().CurrentDimensionSaveData();
    return save ? save->GetDimensionMagicFindUpgrade() : 0;
}

// Weight is base + perLevel * (saved magic find level + upgradeOffset). With base 10, perLevel
// 0.5, level 4 and offset 2 it is 0.5 * 6 + 10 = 13.
DropTable<Rarities> GenRarityTable(const DimensionManagerData& design, const std::map<Rarities, float>& base,
                                SummonTypes summonType, std::int32_t upgradeOffset)
{
    DropTable<Rarities> table;
    // Summed in 64 bits, as two large 32-bit values could overflow before the conversion to float.
    const float level = static_cast<float>(static_cast<std::int64_t>(GenMagicFindLevel()) + upgradeOffset);
    for (const auto& [rarity, weight] : base) {
        if (!GenAvailable(summonType, rarity)) continue;
        const auto find = design.DimensionRaritiesMagicFind.find(rarity);
        // A rarity without a magic find entry keeps its base weight at every level.
        const float perLevel = find != design.DimensionRaritiesMagicFind.end() ? find->second : 0.0f;
        const float total = perLevel * level + weight;
        table.Add(rarity, static_cast<double>(total));
    }
    return table;
}

}  // namespace

// Uses the designed weights only, without the weight override a generation may get in its
// settings. A nonzero upgradeOffset gives the table as it would be at another magic find level;
// generation itself passes 0.
DropTable<Rarities> DimensionManagerData::GetDimensionDropTable(SummonTypes summonType, std::int32_t upgradeOffset) const
{
    return GenRarityTable(*this, DimensionRaritiesDropWeight, summonType, upgradeOffset);
}

// Gives the story level or, with dungeon scaling on, the higher of it and the scaled best cleared
// floor. With a best floor level of 41, a factor of 0.5 and story level 18, 20.5 rounds to the
// even 20, which wins over 18.
std::int32_t DimensionManagerData::GetDimensionLevel() const
{
    UserDataDB* table = PlayerSaveData::Instance().UserData_();
    const std::shared_ptr<UserDataSaveData> user = table ? table->GetData(true) : nullptr;
    const std::int32_t story = user ? user->CurrentStageLevel : 0;
    if (!ScaleDimensionLevelWithDungeon) return story;
    // The best level among the cleared floors; a record counts floors the way
    // the dungeon screen numbers them (enabled floors from 1), and one of an
    // unknown dungeon or floor counts 0.
    std::int32_t best = 0;
    for (const StageClearData& clear : DungeonFloor::ClearRecords(user.get())) {
        VelkoDimensionStageId id;
        id.DimensionStageId = clear.StageId;
        const auto found = Dungeons.find(id);
        if (found == Dungeons.end() || clear.FloorLevel < 1) continue;
        std::int32_t number = 0;
        for (const std::shared_ptr<DimensionDungeon>& floor : found->second) {
            // Skipped floors take no number: with the second of three floors disabled, a record of
            // floor 2 means the third. Records are matched against the current list, so disabling
            // or reordering floors changes which level an old record counts for.
            if (!floor || floor->Disabled) continue;
            if (++number == clear.FloorLevel) {
                best = std::max(best, floor->Level);
                break;
            }
        }
    }
    // Single precision as the factor is stored, then to the nearest integer
    // with halves to even (the default rounding mode).
    const float scaled = static_cast<float>(best) * DimensionLevelDungeonFactor;
    // NaN and infinity have no integer value, so the story level stands alone.
    if (!std::isfinite(scaled)) return story;
    const double rounded = std::nearbyint(static_cast<double>(scaled));
    // Clamped while still a double, which holds both 32-bit limits exactly; casting an
    // out-of-range double to an integer is undefined.
    const double clamped = std::clamp(rounded, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                      static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    return std::max(story, static_cast<std::int32_t>(clamped));
}

// The pointer leads into this object's own map. OnAllDataLoaded clears that map, so the pointer
// must not be kept across a reload.
const DropTable<std::shared_ptr<DimensionRewardSet>>* DimensionManagerData::RewardSetDropTable(Rarities rarity) const
{
    const auto found = rewardSetDropTables.find(rarity);
    return found != rewardSetDropTables.end() ? &found->second : nullptr;
}

// Rebuilds what is derived from the loaded data. Clearing first keeps a second load from adding
// the same sets again.
void DimensionManagerData::OnAllDataLoaded()
{
    rewardSetDropTables.clear();
    for (const auto& [rarity, sets] : DimensionDifficultyRewardSets) {
        // The entry is created even if the list holds no usable set, so a found table can still be
        // empty and callers have to check Items as well.
        DropTable<std::shared_ptr<DimensionRewardSet>>& table = rewardSetDropTables[rarity];
        for (const auto& set : sets)
            if (set) table.Add(set, static_cast<double>(set->Weight));
    }
    allArtifacts.clear();
    GetAllArtifacts();
}

// Builds one dimension and returns it by value without storing it. The rarity comes first because
// the modifier amounts, sets, roll range, stage, durability and level offset are all looked up by
// it. Inserting, removing or moving a draw changes the results a repeatable source gives from that
// point on.
DimensionData DimensionManagerData::GenerateNewDimension(SummonTypes summonType,
                                                         const DimensionGenerationSettings& settings,
                                                         IRandomizer* randomizer) const
{
    IRandomizer& random = randomizer != nullptr ? *randomizer : VelkoCore::StrongRandom::Default();

    // 1. Rarity.
    Rarities rarity = Rarities::None;
    // An override takes no draw and is not checked against the summon type.
    if (settings.OverrideRarity) {
        rarity = *settings.OverrideRarity;
    } else {
        // A non-empty override replaces the designed weights as a whole; the two are not merged.
        // Summon type and magic find still apply to it.
        const auto& base = settings.OverrideDimensionRaritiesDropWeight.empty()
            ? DimensionRaritiesDropWeight : settings.OverrideDimensionRaritiesDropWeight;
        DropTable<Rarities> table = GenRarityTable(*this, base, summonType, 0);
        rarity = GenDraw(random, table);
    }

    // 2-3. The group walk, last group first.
    const auto amount = DimensionRaritiesParamAmount.find(rarity);
    const std::int32_t limit = amount != DimensionRaritiesParamAmount.end() ? amount->second : 0;
    // Holds a group once for each set it is to supply, such as [C, C, A] for two sets from C and
    // one from A.
    std::vector<const MapParameterGroup*> picked;
    bool done = false;
    // The test lowers g before the body runs, so g goes from size - 1 down to 0. Later groups
    // claim their places first and group 0 gets what is left of the limit.
    for (std::size_t g = MapParameterGroups.size(); g-- > 0 && !done;) {
        const MapParameterGroup* group = MapParameterGroups[g].get();
        if (group == nullptr) continue;
        const auto chance = group->PickChanceByRarity.find(rarity);
        const auto range = group->AmountRangeByRarity.find(rarity);
        // A group needs both a chance and an amount range for this rarity; otherwise it is passed
        // over without a draw.
        if (chance == group->PickChanceByRarity.end() || range == group->AmountRangeByRarity.end()) continue;
        for (std::int32_t i = 0; i < range->second.y; ++i) {
            bool pick = true;
            // The first x tries succeed outright and the rest up to y are rolled. With range (1,
            // 3) and chance 40, one pick is certain and two more are rolled at 40 against 60.
            // Group 0 never rolls, so it fills places up to its y.
            if (g > 0 && i >= range->second.x) {
                DropTable<Rarities> roll;
                roll.Add(rarity, static_cast<double>(chance->second));
                const float none = 100.0f - chance->second;
                // At a chance of 100 or more there is no losing entry, but the draw is still
                // taken.
                if (none > 0) roll.Add(Rarities::None, static_cast<double>(none));
                pick = GenDraw(random, roll) == rarity;
            }
            if (pick) picked.push_back(group);
            if (static_cast<std::int32_t>(picked.size()) == limit) {
                // The limit counts picks of all groups together. The break leaves only the inner
                // loop, so the flag is needed to end the outer one too.
                done = true;
                break;
            }
        }
    }

    // 4. Sets per group, in order of first pick, without repeats.
    std::vector<std::shared_ptr<Valdrenn::MapParameters>> selected;
    std::vector<const MapParameterGroup*> order;
    for (const MapParameterGroup* group : picked)
        if (std::find(order.begin(), order.end(), group) == order.end()) order.push_back(group);
    for (const MapParameterGroup* group : order) {
        const auto n = std::count(picked.begin(), picked.end(), group);
        DropTable<std::shared_ptr<Valdrenn::MapParameters>> table;
        if (group->MapParameters)
            for (const auto& set : *group->MapParameters)
                if (set && GenMaskHolds(set->Rarities, rarity)) table.Add(set, static_cast<double>(set->DropWeight));
        // Places of a group without a fitting set stay unfilled; they are not handed to another
        // group.
        if (table.Items.empty()) continue;
        std::vector<std::shared_ptr<Valdrenn::MapParameters>> drawn;
        for (std::int64_t k = 0; k < n; ++k) {
            // The exclusion list is per group, so a set listed in two groups can still be selected
            // twice. Each try takes a draw, even one that yields no set.
            std::shared_ptr<Valdrenn::MapParameters> set = table.GetNormalizedItemAs(random.NextDouble(), &drawn);
            if (set) drawn.push_back(std::move(set));
        }
        for (auto& set : drawn) selected.push_back(std::move(set));
    }

    // 5. Roll value.
    const auto factor = DimensionRollFactorByRarity.find(rarity);
    const glm::vec2 rollRange = factor != DimensionRollFactorByRarity.end() ? factor->second : glm::vec2(0.0f, 1.0f);
    // With range (0.2, 0.8) and a draw of 0.255 the value is 0.353, kept as 0.35.
    const float roll = GenRound2(rollRange.x + (rollRange.y - rollRange.x) * GenUnitDraw(random));

    // 6. Stage: forced by a stage modifier, else drawn.
    VelkoDimensionStageId stageId;
    VelkoDimensionBossId bossId;
    const StageDimensionParameter* forced = nullptr;
    for (const auto& set : selected) {
        for (const auto& parameter : set->GetAllParameters(false))
            if ((forced = dynamic_cast<const StageDimensionParameter*>(parameter.get())) != nullptr) break;
        if (forced != nullptr) break;
    }
    // A forced stage bypasses the rarity mask, CanBeRandomlyPicked and the draw. The first one in
    // selection order wins.
    if (forced != nullptr) {
        stageId = forced->DimensionStageId;
        // The lookup goes through the current game data record. If it finds nothing, the stage id
        // is kept and the boss id stays 0.
        if (const std::shared_ptr<DimensionStage> stage = stageId.GetData()) bossId = stage->BossId;
    } else {
        DropTable<std::shared_ptr<DimensionStage>> stages;
        for (const auto& stage : DimensionStages)
            if (stage && GenMaskHolds(stage->Rarities, rarity) && stage->CanBeRandomlyPicked)
                stages.Add(stage, static_cast<double>(stage->DropWeight));
        // If no stage fits, both ids stay 0 and no draw is taken.
        if (const std::shared_ptr<DimensionStage> stage = GenDraw(random, stages)) {
            stageId.DimensionStageId = stage->Id;
            bossId = stage->BossId;
        }
    }

    // 7. The record.
    DimensionData dimension;
    dimension.DimensionStageId = stageId;
    dimension.DimensionBossId = bossId;
    dimension.Rarity = rarity;
    // An overridden level is still shifted by the offset of step 12 unless DisableRandomLevelRange
    // is set.
    dimension.Level = settings.OverrideStageLevel ? *settings.OverrideStageLevel : GetDimensionLevel();
    dimension.RollValue = roll;
    const auto durability = DimensionDurabilityByRarity.find(rarity);
    dimension.Durability = durability != DimensionDurabilityByRarity.end() ? durability->second
                                                                          : std::numeric_limits<std::int32_t>::max();

    // 8. Attribute.
    if (DimensionAttributeDropTable) dimension.AttributeType = GenDraw(random, *DimensionAttributeDropTable);

    // 9. Set ids.
    for (const auto& set : selected) dimension.MapParameters.push_back(VelkoMapParametersId{set->Id});

    // 10. Reward rolls, between the roll and the top of the range.
    std::vector<std::vector<float>> rewardRolls;
    // One inner list per selected set, in the order of MapParameters, and empty for a set without
    // rewards. With roll 0.6, top 1 and draw 0.5 a reward gets 0.8.
    for (const auto& set : selected) {
        std::vector<float> rolls;
        for (std::size_t j = 0; j < set->Rewards.size(); ++j)
            rolls.push_back(GenRound2(roll + (rollRange.y - roll) * GenUnitDraw(random)));
        rewardRolls.push_back(std::move(rolls));
    }
    dimension.RewardRolls = std::move(rewardRolls);

    // 11. Reward sets of the reward-set entries.
    std::vector<std::vector<VelkoRewardSetId>> rewardSets;
    // The outer index matches MapParameters, but the inner one counts reward-set entries only: a
    // set with one other reward followed by two reward-set entries has three RewardRolls and two
    // ids here.
    for (const auto& set : selected) {
        std::vector<VelkoRewardSetId> ids;
        for (const auto& reward : set->Rewards) {
            const auto* entry = dynamic_cast<const RewardSetDimensionParameter*>(reward.get());
            if (entry == nullptr) continue;
            // A fixed id is copied without a draw.
            if (entry->RewardSetId.RewardSetId != 0) {
                ids.push_back(entry->RewardSetId);
                continue;
            }
            const Rarities of = entry->Rarities == Rarities::None ? rarity : entry->Rarities;
            std::int32_t id = 0;
            if (const auto* table = RewardSetDropTable(of); table != nullptr && !table->Items.empty()) {
                const std::shared_ptr<DimensionRewardSet> drawn
                    = const_cast<DropTable<std::shared_ptr<DimensionRewardSet>>*>(table)->GetNormalizedItemAs(
                        random.NextDouble(), nullptr);
                if (drawn) id = drawn->Id;
            }
            // Id 0 is stored when nothing could be drawn, so later ids keep their positions.
            ids.push_back(VelkoRewardSetId(id));
        }
        rewardSets.push_back(std::move(ids));
    }
    dimension.RewardSetRolls = std::move(rewardSets);

    // 12. Level offset (upper bound exclusive), saturating.
    if (!settings.DisableRandomLevelRange) {
        // This is the last draw, so turning it off leaves all the other results unchanged. A range
        // of (-2, 4) on level 50 gives 48 to 53.
        const glm::ivec2 range = GetLevelRange(rarity, 0, 0);
        const std::int64_t level = static_cast<std::int64_t>(dimension.Level) + random.Next(range.x, range.y);
        dimension.Level = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            level, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    }
    return dimension;
}

}  // namespace Valdrenn
