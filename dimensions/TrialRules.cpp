// Today's trial, the seeded choices, the run's rewards and the objectives.
// The entry count and the stage hooks are in TrialEntry.cpp.
#include "dimensions/TrialRules.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "combat/records/UnitData.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/parameters/CustomGroupedDimensionParameter.h"
#include "dimensions/parameters/GuaranteedItemQualityDimensionParameter.h"
#include "dimensions/parameters/ItemLevelIncreaseDimensionParameter.h"
#include "dimensions/parameters/RewardDimensionParameter.h"
#include "dimensions/parameters/RewardSetDimensionParameter.h"
#include "dimensions/parameters/StatsBoostDimensionParameter.h"
#include "framework/CollectionExtensions.h"
#include "framework/MersenneTwisterRandom.h"
#include "framework/VelkoTime.h"
#include "items/DropData.h"
#include "items/IDropableExtensions.h"
#include "items/RandomItemDrop.h"
#include "playerdata/PlayerSaveData.h"
#include "platform/system/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Valdrenn {

namespace {

using VelkoCore::DropTable;
using VelkoCore::IRandomizer;


// True when the mask contains every bit of the rarity: 30 & 8 is 8, so mask 30 holds 8, while 30 &
// 1 is 0, so it does not hold 1.
bool TrialMaskHolds(Rarities mask, Rarities rarity)
{
    return (static_cast<std::int32_t>(mask) & static_cast<std::int32_t>(rarity)) == static_cast<std::int32_t>(rarity);
}

// Rounded to 2 decimals, halves to even.
float TrialRound2(double value) { return static_cast<float>(std::nearbyint(value * 100.0) / 100.0); }

// Clamped so that an interpolation using the draw cannot leave its range.
double TrialUnitDraw(IRandomizer& random) { return std::clamp(random.NextDouble(), 0.0, 1.0); }

// Draws one entry by weight, leaving out those in exclude. An empty table returns a default value
// without taking a number from the generator, so whether a table is empty affects every later draw
// from the same generator.
template <class T>
T TrialDraw(IRandomizer& random, DropTable<T>& table, const std::vector<T>* exclude = nullptr)
{
    if (table.Items.empty()) return T{};
    return table.GetNormalizedItemAs(random.NextDouble(), exclude);
}

// Without a design or a rarity table the answer is None and no random number is used.
Rarities TrialDrawRarity(IRandomizer& random, const DimensionManagerData* design)
{
    if (design == nullptr || !design->TrialDimensionParameterRarity) return Rarities::None;
    return TrialDraw(random, *design->TrialDimensionParameterRarity);
}

// Drops the fraction towards zero: 2.9 becomes 2 and -2.9 becomes -2. The upper bound is the
// largest float below 2 to the power 31; the integer maximum itself would round up as a float and
// make the cast overflow.
std::int32_t TrialTruncate(float value)
{
    if (!std::isfinite(value)) return 0;
    return static_cast<std::int32_t>(std::clamp(value, -2147483648.0f, 2147483520.0f));
}

}  // namespace

// Null when there is no data manager or it has no dimension record, so callers check the result
// before using it.
std::shared_ptr<DimensionManagerData> TrialRules::Design()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager != nullptr ? manager->DimensionManager() : nullptr;
}

engine::DateTime TrialRules::ServerToday() { return ::VelkoTime::CurrentServerTime().Date(); }

// Keeps the low 32 bits of the date's tick count. The time of day is already cut off, so the seed
// stays the same until the server date changes.
std::int32_t TrialRules::TodaySeed()
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(ServerToday().Ticks())));
}

// Null without design data, without an entry for the weekday, or when the entry itself is null.
std::shared_ptr<const TrialData> TrialRules::TodayTrialData()
{
    const std::shared_ptr<DimensionManagerData> design = TrialRules::Design();
    if (!design) return nullptr;
    const auto found = design->TrialDataByDayOfWeek.find(ServerToday().DayOfWeek());
    return found != design->TrialDataByDayOfWeek.end() ? found->second : nullptr;
}

// At least 1, even if the design value is missing, 0 or negative.
std::int32_t TrialRules::MaxStage()
{
    const std::shared_ptr<DimensionManagerData> design = TrialRules::Design();
    return std::max(1, design ? design->TrialMaxStage : 1);
}

// Hashes the four numbers in this fixed order. The index separates the offers shown together and
// the level separates one choice from the next, while the run's own seed keeps runs apart.
// Changing the order or adding a number would change the offers of runs already in progress.
std::int32_t TrialRules::ChoiceSeed(const UserTrialData& run, std::int32_t index, std::int32_t todaySeed)
{
    return VelkoCore::ListExtensions::GetSequenceHashCode(
        std::vector<std::int32_t>{run.TrialSeed, run.CurrentLevel, index, todaySeed});
}

// Repeats the first draw of GenerateChoice with the same seed, so the rarity can be known without
// building the offer. This holds as long as the rarity stays the first draw in both methods.
Rarities TrialRules::ChoiceRarity(const UserTrialData& run, std::int32_t index)
{
    VelkoCore::MersenneTwisterRandom random(ChoiceSeed(run, index, TodaySeed()));
    return TrialDrawRarity(random, TrialRules::Design().get());
}

// Builds one complete offer from a single seeded generator. The draws come in a fixed order:
// rarity, base roll, modifier sets, reward sets, then a roll for each set. Adding, removing or
// moving a draw changes everything that follows it. Nothing in the run is changed; Continue does
// that once an offer is chosen.
TrialChoice TrialRules::GenerateChoice(const UserTrialData& run, std::int32_t index)
{
    const std::shared_ptr<DimensionManagerData> design = TrialRules::Design();
    VelkoCore::MersenneTwisterRandom random(ChoiceSeed(run, index, TodaySeed()));
    TrialChoice choice;
    choice.Rarity = TrialDrawRarity(random, design.get());
    if (!design) return choice;
    const auto amount = design->TrialDimensionRaritiesParamAmount.find(choice.Rarity);
    const std::int32_t count = amount != design->TrialDimensionRaritiesParamAmount.end() ? amount->second : 0;
    const auto factor = design->DimensionRollFactorByRarity.find(choice.Rarity);
    // A rarity without a factor entry uses the full range from 0 to 1.
    const glm::vec2 range = factor != design->DimensionRollFactorByRarity.end() ? factor->second : glm::vec2(0.0f, 1.0f);
    // With a range of 0.5 to 1.0 and a draw of 0.4 the base roll is 0.7.
    choice.BaseRoll = TrialRound2(range.x + (range.y - range.x) * TrialUnitDraw(random));

    // The drawn sets belong to the design data. They are copied because roll values are written
    // into their modifiers below.
    for (const auto& set : RandomParameters(random, choice.Rarity, count))
        if (std::shared_ptr<MapParameters> copy = set->Clone()) choice.Sets.push_back(std::move(copy));

    // Each set gets its own id list, even an empty one, so RewardSetRolls and Sets keep matching
    // indexes.
    for (const auto& set : choice.Sets) {
        std::vector<VelkoRewardSetId> ids;
        for (const auto& reward : set->Rewards) {
            const auto* entry = dynamic_cast<const RewardSetDimensionParameter*>(reward.get());
            if (entry == nullptr) continue;
            // A fixed reward set is taken as it is and uses no random number.
            if (entry->RewardSetId.RewardSetId != 0) {
                ids.push_back(entry->RewardSetId);
                continue;
            }
            // The modifier's own rarity picks the table if it has one; otherwise the rarity of the
            // choice does.
            const Rarities key = entry->Rarities != Rarities::None ? entry->Rarities : choice.Rarity;
            std::int32_t id = 0;
            if (const auto* table = design->RewardSetDropTable(key)) {
                // Only sets without a magic-find boost take part.
                DropTable<std::shared_ptr<DimensionRewardSet>> allowed;
                for (const auto& item : table->Items) {
                    const std::shared_ptr<DimensionRewardSet>& candidate = item->Object;
                    if (!candidate) continue;
                    const bool magicFind = std::any_of(candidate->Rewards.begin(), candidate->Rewards.end(), [](const auto& r) {
                        const auto* boost = dynamic_cast<const StatsBoostDimensionParameter*>(r.get());
                        return boost != nullptr && boost->Type == StatsBoostTypes::MagicFind;
                    });
                    if (!magicFind) allowed.Add(candidate, static_cast<double>(candidate->Weight));
                }
                // The id stays 0 when nothing could be drawn, and is still added to the list.
                if (const std::shared_ptr<DimensionRewardSet> drawn = TrialDraw(random, allowed)) id = drawn->Id;
            }
            ids.push_back(VelkoRewardSetId(id));
        }
        choice.RewardSetRolls.push_back(std::move(ids));
    }

    for (const auto& set : choice.Sets) {
        // The base roll is the lower limit for each set: with a base of 0.7, an upper end of 1.0
        // and a draw of 0.5 the set rolls 0.85. All modifiers of a set share this value, and the
        // members of a group receive it in place of the group.
        const float rolled = TrialRound2(choice.BaseRoll + (range.y - choice.BaseRoll) * TrialUnitDraw(random));
        for (const auto& parameter : set->GetAllParameters(false))
            if (parameter) parameter->RollValue = rolled;
    }
    return choice;
}

// Works in two passes: first it decides how many picks each group gets, then it draws that many
// sets from the group. The returned sets are the design's own objects, so a caller that wants to
// change them must copy them first.
std::vector<std::shared_ptr<MapParameters>> TrialRules::RandomParameters(IRandomizer& random, Rarities rarity,
                                                                         std::int32_t count)
{
    std::vector<std::shared_ptr<MapParameters>> result;
    const std::shared_ptr<DimensionManagerData> design = TrialRules::Design();
    if (!design) return result;
    const auto& groups = design->MapParameterGroups;
    std::vector<const MapParameterGroup*> picked;
    bool done = false;
    // Groups are visited from last to first, so later groups claim their picks before group 0, and
    // the walk ends early once count is reached. The index is lowered inside the condition because
    // an unsigned counter cannot go below 0.
    for (std::size_t g = groups.size(); g-- > 0 && !done;) {
        const MapParameterGroup* group = groups[g].get();
        if (group == nullptr) continue;
        const auto chance = group->PickChanceByRarity.find(rarity);
        const auto amount = group->AmountRangeByRarity.find(rarity);
        // A group takes part only when it has both a chance and an amount range for this rarity.
        if (chance == group->PickChanceByRarity.end() || amount == group->AmountRangeByRarity.end()) continue;
        for (std::int32_t i = 0; i < amount->second.y; ++i) {
            bool pick = true;
            // Picks up to the minimum are certain and the rest are rolled: with a range of (1, 3)
            // and a chance of 25, the first pick is sure and the next two succeed one time in four
            // each. Group 0 skips the roll and takes its maximum, filling what is left of the
            // count.
            if (g > 0 && i >= amount->second.x) {
                DropTable<Rarities> roll;
                roll.Add(rarity, static_cast<double>(chance->second));
                // The losing entry is added only for chances below 100; at 100 or more the table
                // holds just the winning one.
                if (100.0f - chance->second > 0) roll.Add(Rarities::None, static_cast<double>(100.0f - chance->second));
                pick = TrialDraw(random, roll) == rarity;
            }
            if (pick) picked.push_back(group);
            if (static_cast<std::int32_t>(picked.size()) == count) {
                done = true;
                break;
            }
        }
    }

    std::vector<const MapParameterGroup*> order;
    // Reduces the picks to distinct groups in the order they were first picked, so each group's
    // table is built once and its picks are drawn together.
    for (const MapParameterGroup* group : picked)
        if (std::find(order.begin(), order.end(), group) == order.end()) order.push_back(group);
    for (const MapParameterGroup* group : order) {
        const auto k = std::count(picked.begin(), picked.end(), group);
        DropTable<std::shared_ptr<MapParameters>> table;
        if (group->MapParameters)
            for (const auto& set : *group->MapParameters)
                if (set && TrialMaskHolds(set->Rarities, rarity)) table.Add(set, static_cast<double>(set->DropWeight));
        // One draw per pick, also once every set is drawn (that draw gives
        // none), so later rolls of the choice keep their place in the source.
        std::vector<std::shared_ptr<MapParameters>> drawn;
        // Passing the sets drawn so far as exclusions keeps one group from giving the same set
        // twice. The exclusions start empty for each group, so a set listed in two groups can
        // still come from both.
        for (std::int64_t n = 0; n < k; ++n)
            if (std::shared_ptr<MapParameters> set = TrialDraw(random, table, &drawn)) drawn.push_back(std::move(set));
        for (auto& set : drawn) result.push_back(std::move(set));
    }
    return result;
}

// Collects the modifiers of the rolled reward sets and of the modifier sets, then turns them into
// droppable rewards in three steps: direct rewards, rewards inside groups, and guaranteed-quality
// items. The result is merged at the end.
std::vector<std::shared_ptr<IDropable>> TrialRules::GetRewards(const std::vector<std::shared_ptr<MapParameters>>& sets,
                                                               const std::vector<std::vector<VelkoRewardSetId>>& rolls,
                                                               bool forVisualization)
{
    std::vector<std::shared_ptr<DimensionParameter>> all;
    for (const auto& ids : rolls)
        for (const VelkoRewardSetId& id : ids)
            if (const std::shared_ptr<DimensionRewardSet> set = id.GetData())
                for (const auto& reward : set->Rewards) all.push_back(reward);
    for (const auto& set : sets)
        if (set)
            for (auto& parameter : set->GetAllParameters(false)) all.push_back(std::move(parameter));

    std::vector<std::shared_ptr<IDropable>> rewards;
    // Plain pointers are enough here, because the list of all modifiers keeps the groups and their
    // members alive until the method returns.
    std::vector<const RewardDimensionParameter*> grouped;
    for (const auto& parameter : all) {
        if (const auto* reward = dynamic_cast<const RewardDimensionParameter*>(parameter.get())) {
            // Sets are already expanded by GetAllParameters, but modifiers from reward sets are
            // added as they are, so a group can still appear here. Its rewards are held back and
            // placed after the direct ones.
            if (reward->RewardObject) rewards.push_back(reward->RewardObject);
        } else if (const auto* group = dynamic_cast<const CustomGroupedDimensionParameter*>(parameter.get())) {
            for (const auto& member : group->DimensionParameters)
                if (const auto* reward = dynamic_cast<const RewardDimensionParameter*>(member.get()))
                    grouped.push_back(reward);
        }
    }
    for (const RewardDimensionParameter* reward : grouped)
        if (reward->RewardObject) rewards.push_back(reward->RewardObject);

    glm::ivec2 range = PlayerSaveData::Instance().GetItemLevelRangeFromProgression();
    std::int64_t low = range.x;
    std::int64_t high = range.y;
    // All level increases are summed before the first guaranteed item is built, so an increase
    // counts wherever it stands in the list. Each value is truncated before it is added: a range
    // of 10 to 20 with two increases of 1 to 2.9 becomes 12 to 24.
    for (const auto& parameter : all)
        if (const auto* increase = dynamic_cast<const ItemLevelIncreaseDimensionParameter*>(parameter.get())) {
            low += TrialTruncate(increase->Value.MinValue);
            high += TrialTruncate(increase->Value.MaxValue);
        }
    // The sums are kept in 64 bits and brought back into the 32-bit range only here.
    const auto clampInt = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                                  std::numeric_limits<std::int32_t>::max()));
    };
    for (const auto& parameter : all)
        if (const auto* guaranteed = dynamic_cast<const GuaranteedItemQualityDimensionParameter*>(parameter.get())) {
            // Each such modifier gives its own drop with exactly one guaranteed entry, no random
            // ones and no filler.
            auto drop = std::make_shared<MultiRandomItemDrop>();
            drop->GuaranteedDrops = std::vector<std::shared_ptr<DropDataInt>>{guaranteed->ToDropData(clampInt(low), clampInt(high))};
            drop->RandomDrops = std::vector<std::shared_ptr<DropDataFloat>>{};
            drop->FillerDrops = nullptr;
            rewards.push_back(std::move(drop));
        }
    return IDropableExtensions::MergeObjectsTogether(rewards, forVisualization);
}

// Merges a second time after appending the extra rewards, since the first merge inside GetRewards
// has not seen them.
std::vector<std::shared_ptr<IDropable>> TrialRules::GetRewardsDropable(const UserTrialData& run, bool forVisualization)
{
    std::vector<std::shared_ptr<IDropable>> all = GetRewards(run.Parameters, run.RewardSets, forVisualization);
    all.insert(all.end(), run.ExtraRewards.begin(), run.ExtraRewards.end());
    return IDropableExtensions::MergeObjectsTogether(all, forVisualization);
}

// Looks up the level the run currently stands on. Returns nothing for a run without a definition
// or a level without an entry. The rewards are shared with the definition, not copied.
std::vector<std::shared_ptr<IDropable>> TrialRules::ExtraRewardsOfLevel(const UserTrialData& run)
{
    if (!run.TrialData) return {};
    const auto found = run.TrialData->TrialExtraRewards.find(run.CurrentLevel);
    if (found == run.TrialData->TrialExtraRewards.end()) return {};
    std::vector<std::shared_ptr<IDropable>> rewards;
    for (const auto& reward : found->second)
        if (reward) rewards.push_back(reward);
    return rewards;
}

// Adds the chosen offer to the run's records and then to the running stage. The extra rewards are
// looked up by CurrentLevel, which is not advanced here, so a caller must raise the level after
// this call and not before.
void TrialRules::Continue(UserTrialData& run, const TrialChoice& choice)
{
    run.Parameters.insert(run.Parameters.end(), choice.Sets.begin(), choice.Sets.end());
    run.RewardSets.insert(run.RewardSets.end(), choice.RewardSetRolls.begin(), choice.RewardSetRolls.end());
    const std::vector<std::shared_ptr<IDropable>> extra = ExtraRewardsOfLevel(run);
    run.ExtraRewards.insert(run.ExtraRewards.end(), extra.begin(), extra.end());
    // Only the new sets are applied, as passing all of Parameters would add the earlier ones to
    // the stage again. The run and the stage share the same set objects.
    run.ApplyDimensionalParameters(choice.Sets);
}

// The survival line is always present. The boss line needs a definition, an entry for the current
// level and at least one unit of type Elite or Boss; once one qualifies, every unit of the level
// is named, as in "Defeat the A | B trial bosses".
std::vector<std::string> TrialRules::Objectives(const UserTrialData& run)
{
    const std::shared_ptr<DimensionManagerData> design = TrialRules::Design();
    const float timer = design ? design->TrialSurviveTimer : 0.0f;
    std::vector<std::string> lines{"• Survive for " + engine::FormatNumber(timer, "F0") + "s"};
    if (!run.TrialData) return lines;
    const auto bosses = run.TrialData->TrailBossByWave.find(run.CurrentLevel);
    if (bosses == run.TrialData->TrailBossByWave.end()) return lines;
    bool named = false;
    std::string names;
    for (std::size_t i = 0; i < bosses->second.size(); ++i) {
        const std::shared_ptr<UnitData> data = bosses->second[i].GetData();
        if (data && (data->UnitType == UnitType::Elite || data->UnitType == UnitType::Boss)) named = true;
        if (i > 0) names += " | ";
        // A unit without data adds an empty name but still counts towards the plural.
        names += "<color=#fc3d03>" + (data ? data->FriendlyName : std::string()) + "</color>";
    }
    if (named)
        lines.push_back("• Defeat the " + names + " trial " + (bosses->second.size() > 1 ? "bosses" : "boss"));
    return lines;
}

}  // namespace Valdrenn
