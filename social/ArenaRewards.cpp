/*
 * Claims arena rating rewards and keeps the choice of the defending loadout, both on records that
 * PlayerSaveData holds. A claim writes its threshold to the user record first and opens the reward
 * screen afterwards. The loadout methods fetch the inventory record afresh on each call, change it
 * in place and hand it back through StoreInventory. A missing record leads to a plain default such
 * as 0, false or an empty list.
 */
#include "social/ArenaRewards.h"

#include "framework/StrongRandom.h"
#include "items/IDropable.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "playerdata/records/CharacterLoadoutData.h"
#include "rewards/RewardClaimSettings.h"
#include "rewards/RewardMenu.h"
#include "social/ArenaRules.h"

#include <fmt/format.h>

#include <algorithm>

namespace Valdrenn {

namespace {

std::shared_ptr<InventorySaveData> Inventory()
{
    auto table = PlayerSaveData::Instance().Inventory().CurrentData();
    return table ? table->GetData(true) : nullptr;
}

void StoreInventory(const std::shared_ptr<InventorySaveData>& inventory)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (auto table = save.Inventory().CurrentData()) table->SaveData(inventory);
    save.SaveDirtyData();
}

}  // namespace

std::int32_t ArenaRewards::CurrentThreshold(const std::map<std::int32_t, RewardList>& rewards, std::int32_t rating)
{
    // With thresholds 1000, 1200 and 1500, a rating of 1300 gives 1200.
    const auto* entry = FindRatingEntry(rewards, rating);
    return entry ? entry->first : 0;
}

bool ArenaRewards::Claimed(std::int32_t threshold)
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    if (!user || !user->ArenaClaimedEntries) return false;
    const auto& claimed = *user->ArenaClaimedEntries;
    return std::find(claimed.begin(), claimed.end(), threshold) != claimed.end();
}

void ArenaRewards::ClaimRatingReward(std::int32_t threshold, const RewardList& rewards, std::function<void()> done)
{
    if (rewards.empty()) return;
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (const std::shared_ptr<UserDataSaveData> user = save.UserRecord(); user && !Claimed(threshold)) {
        // The list is optional and must be created before the first threshold can be added.
        if (!user->ArenaClaimedEntries) user->ArenaClaimedEntries.emplace();
        user->ArenaClaimedEntries->push_back(threshold);
        save.StoreUserRecord();
    }
    RewardClaimSettings settings;
    settings.Title = fmt::format("Arena Reward - {0}", threshold);
    settings.ClaimType = RewardClaimSettings::RewardClaimType::Default;
    // The pointer shares ownership with an empty shared_ptr, so it never deletes the randomizer,
    // which belongs to StrongRandom.
    settings.Randomizer =
        std::shared_ptr<VelkoCore::IRandomizer>(std::shared_ptr<void>(), &VelkoCore::StrongRandom::Default());
    // Calling an empty std::function throws, and `done` is empty by default, hence the wrapper.
    RewardMenu::Action finished = [done] {
        if (done) done();
    };
    RewardMenu::TryClaimReward(settings, rewards, finished, finished);
}

std::vector<std::string> ArenaDefence::LoadoutOptions()
{
    std::vector<std::string> options;
    const std::shared_ptr<InventorySaveData> inventory = Inventory();
    if (!inventory || !inventory->CharacterLoadouts || !inventory->CharacterLoadouts->is_array()) return options;
    for (const auto& stored : *inventory->CharacterLoadouts) {
        const CharacterLoadoutData loadout = CharacterLoadoutData::FromStored(stored);
        // Labels count from 1 while positions count from 0, so "[Loadout 1]" is the option at
        // index 0.
        options.push_back(fmt::format("[Loadout {0}] {1}", options.size() + 1, loadout.LoadoutName.value_or("")));
    }
    return options;
}

std::int32_t ArenaDefence::EnsureChoice()
{
    const std::shared_ptr<InventorySaveData> inventory = Inventory();
    if (!inventory) return 0;
    if (!inventory->ArenaDefenseLoadout) {
        inventory->ArenaDefenseLoadout = 0;
        StoreInventory(inventory);
    }
    return *inventory->ArenaDefenseLoadout;
}

bool ArenaDefence::Choose(std::int32_t index)
{
    const std::shared_ptr<InventorySaveData> inventory = Inventory();
    // An unset choice equals no index, so Choose(0) still stores 0 for a player who never chose.
    if (!inventory || inventory->ArenaDefenseLoadout == index) return false;
    inventory->ArenaDefenseLoadout = index;
    StoreInventory(inventory);
    return true;
}

}  // namespace Valdrenn
