/*
 * Rolls the contents of summon chests from the craft design data and formats a rolled list as log
 * text. SimulateSummon takes each chest in turn: it draws an object count, searches for the
 * guaranteed rarities by repeated pulls, then fills the remaining places with plain pulls. The
 * caller's request is changed on the way, because its picked kind is used up by the first
 * guaranteed object accepted. Nothing is paid or granted here; the result is only a list.
 * Distribution sums such a list by group and key, and DebugSummon joins the two.
 */
#include "screens/shop/summon/SummonRoll.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/DropTable.h"
#include "framework/Logger.h"
#include "framework/MersenneTwisterRandom.h"
#include "items/Blueprint.h"
#include "items/Currency.h"
#include "items/ItemData.h"
#include "items/PetSkinDrops.h"
#include "items/RandomDrops.h"
#include "items/RandomItemDrop.h"
#include "rewards/RewardClaimSettings.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"

#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>

namespace Valdrenn {

namespace {

using DropList = SummonRoll::DropList;

// Null without a data manager; SimulateSummon then returns an empty list.
std::shared_ptr<CraftManagerData> Craft()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager ? manager->CraftManager() : nullptr;
}

// The object count of one chest: drawn by weight; a missing, empty or
// zero-sum table gives 0, a negative count counts 0.
std::int32_t ObjectCount(const CraftManagerData& craft, SummonChestType type)
{
    const auto found = craft.SummonChestDropObjectRange.find(type);
    if (found == craft.SummonChestDropObjectRange.end() || !found->second) {
        return 0;
    }
    // Only positive weights are summed, so a table in which nothing can be drawn is turned away
    // before the random draw.
    double total = 0.0;
    for (const auto& entry : found->second->Items) {
        if (entry && entry->Weight > 0) total += entry->Weight;
    }
    if (total <= 0.0) {
        return 0;
    }
    const std::int32_t count =
        VelkoCore::RandomizerExtensions::RandomItem(VelkoCore::MersenneTwisterRandom::Default(), found->second.get());
    return std::max(count, 0);
}

// Whether a pull is a guaranteed object of at least `rarity`: a drop with a
// rarity of its own whose design record exists (an item, a blueprint, a pet
// or skin with its record). Rarities compare as numbers.
bool MeetsRarity(IDropable* drop, Rarities rarity)
{
    const std::optional<DropRarity> own = drop->ObjectRarity();
    return own && own->Resolved && static_cast<std::int32_t>(own->Rarity) >= static_cast<std::int32_t>(rarity);
}

// The guaranteed object made directly when the search found none.
std::shared_ptr<IDropable> FallbackItem(Rarities rarity, const RewardClaimSettings& settings)
{
    RandomItemDrop generator;
    generator.Rarity = rarity;
    auto table = std::make_shared<VelkoCore::DropTable<Rarities>>();
    // The table holds just the wanted rarity, so the weighted choice has a single outcome.
    table->Add(rarity, 1.0);
    return generator.RandomItem(settings, table);
}

// Only the upper end is limited. A design value of 1 or less passes through and means that no
// search pull is made at all.
std::int32_t SearchCap(const CraftManagerData& craft)
{
    if (craft.SummonChestMaxIteration > SummonRoll::MaxIterationCeiling) {
        VelkoCore::Logger::Core().LogWarning(fmt::format(
            "SummonChestMaxIteration {} is above the ceiling of {} pulls per guaranteed object; {} is used.",
            craft.SummonChestMaxIteration, SummonRoll::MaxIterationCeiling, SummonRoll::MaxIterationCeiling));
        return SummonRoll::MaxIterationCeiling;
    }
    return craft.SummonChestMaxIteration;
}

}  // namespace

DropList SummonRoll::SimulateSummon(RandomChestItemDrop& chestItemDrop, std::int32_t iteration, bool& success)
{
    DropList result;
    // An empty list from a chest count of 0 or less, or from missing design data, still counts as
    // a success; only an unmet pick clears the flag.
    success = true;
    const std::shared_ptr<CraftManagerData> craft = Craft();
    if (iteration <= 0 || !craft) {
        return result;
    }
    const SummonChestType type = chestItemDrop.ChestType;
    const auto listed = craft->SummonChestDropGuaranteeRarity.find(type);
    const std::vector<Rarities> guarantees =
        listed != craft->SummonChestDropGuaranteeRarity.end() ? listed->second : std::vector<Rarities>{};
    const std::int32_t cap = SearchCap(*craft);
    const RewardClaimSettings settings = RewardClaimSettings::Global();

    for (std::int32_t chest = 0; chest < iteration; ++chest) {
        const std::int32_t count = ObjectCount(*craft, type);
        DropList objects;
        for (const Rarities rarity : guarantees) {
            // The object count wins over the guarantees: with a count of 2 and three listed
            // rarities, the third is never searched for, and a count of 0 gives an empty chest.
            if (static_cast<std::int32_t>(objects.size()) >= count) {
                break;
            }
            bool accepted = false;
            // Counting starts at 1, so a cap of 5 allows at most 4 pulls. Pulls that miss the
            // rarity are thrown away and do not enter the list.
            for (std::int32_t tries = 1; tries < cap; ++tries) {
                std::shared_ptr<IDropable> pull = chestItemDrop.RandomChestDrop(settings);
                if (pull && MeetsRarity(pull.get(), rarity)) {
                    objects.push_back(std::move(pull));
                    // The picked kind is honoured once per request. Clearing it in the caller's
                    // object means later guarantees and later chests roll without it.
                    chestItemDrop.SelectedPickerType.reset();
                    accepted = true;
                    break;
                }
            }
            if (accepted) {
                continue;
            }
            // A pick still set here has not been honoured, and the fallback below knows only the
            // rarity, not the picked kind. The roll therefore fails instead of substituting an
            // object.
            if (chestItemDrop.SelectedPickerType) {
                success = false;
                result.insert(result.end(), objects.begin(), objects.end());
                return result;
            }
            // If the fallback makes nothing, the place stays open and the plain pulls below fill
            // it.
            if (std::shared_ptr<IDropable> item = FallbackItem(rarity, settings)) {
                objects.push_back(std::move(item));
            }
        }
        // Counts attempts, not results: a count of 5 with 2 guaranteed objects gives 3 pulls, and
        // a pull that returns null leaves the chest one short.
        for (std::int32_t left = count - static_cast<std::int32_t>(objects.size()); left > 0; --left) {
            if (std::shared_ptr<IDropable> pull = chestItemDrop.RandomChestDrop(settings)) {
                objects.push_back(std::move(pull));
            }
        }
        result.insert(result.end(), objects.begin(), objects.end());
    }
    return result;
}

// Collects all drops in one pass and only then writes the lines, so the groups come out in a fixed
// order however the drops were mixed.
std::string SummonRoll::Distribution(const DropList& drops)
{
    // Groups in the order their key first occurs.
    struct Group {
        // The map sorts by key, so this list keeps the order of first occurrence: drops B, A, B
        // are written as B, then A.
        std::vector<std::string> keys;
        // Holds the summed amount first and the summed sell price second. Prices are added as the
        // tallies give them: amounts 1 and 2 with prices 10 and 30 give 3 (sell=40).
        std::map<std::string, std::pair<std::int64_t, std::int64_t>> values;
        void Add(const std::string& key, std::int64_t count, std::int64_t extra = 0)
        {
            if (!values.contains(key)) keys.push_back(key);
            values[key].first += count;
            values[key].second += extra;
        }
    };
    // One group per SummonTallyGroup, in the log's order.
    Group groups[5];
    for (const auto& drop : drops) {
        if (!drop) continue;
        const std::optional<SummonTally> tally = drop->TallyInSummon();
        // A drop without a tally gets the array size as its group, one past the last index, so the
        // bounds check below skips it along with any group value outside the array.
        const auto group = tally ? static_cast<std::size_t>(tally->Group) : std::size(groups);
        if (group < std::size(groups)) groups[group].Add(tally->Key, tally->Amount, tally->SellPrice);
    }
    Group& items = groups[static_cast<std::size_t>(SummonTallyGroup::Items)];
    Group& pets = groups[static_cast<std::size_t>(SummonTallyGroup::Pets)];
    Group& skins = groups[static_cast<std::size_t>(SummonTallyGroup::Skins)];
    Group& blueprints = groups[static_cast<std::size_t>(SummonTallyGroup::Blueprints)];
    Group& currencies = groups[static_cast<std::size_t>(SummonTallyGroup::Currencies)];
    std::vector<std::string> lines;
    for (const auto& key : items.keys) {
        lines.push_back(fmt::format("[Items] {} = {} (sell={})", key, items.values[key].first, items.values[key].second));
    }
    for (const auto& key : pets.keys) lines.push_back(fmt::format("[Pets] {} = {}", key, pets.values[key].first));
    for (const auto& key : skins.keys) lines.push_back(fmt::format("[Skins] {} = {}", key, skins.values[key].first));
    for (const auto& key : blueprints.keys) {
        lines.push_back(fmt::format("[Blueprint] {} = {}", key, blueprints.values[key].first));
    }
    for (const auto& key : currencies.keys) {
        lines.push_back(fmt::format("[Currency] {} = {}", key, currencies.values[key].first));
    }
    std::string text;
    for (const auto& line : lines) {
        // The break goes only between lines, so the text has none at its end, and an empty list
        // gives an empty text.
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

// Uses a request of its own, so no caller's picked kind is touched.
void SummonRoll::DebugSummon(SummonChestType chestType, std::int32_t iteration)
{
    RandomChestItemDrop request;
    request.ChestType = chestType;
    bool success = false;
    const DropList drops = SimulateSummon(request, iteration, success);
    VelkoCore::Logger::Core().Log(Distribution(drops));
}

}  // namespace Valdrenn
