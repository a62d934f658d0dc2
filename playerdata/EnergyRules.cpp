// Energy, tickets and dimension costs: the unstable-energy cap and refill
// period from the hunter upgrades, the shard capacity and craft level, the
// summon cost, and the three refills of what regenerated since the last
// claim (against server time).
#include "playerdata/PlayerSaveData.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "items/CurrencyKinds.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Valdrenn {

namespace {

// Falls back to a default-constructed design when the manager or its data is absent, so the result
// is never null and the callers read it without a check.
std::shared_ptr<DimensionManagerData> DimensionDesign()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    std::shared_ptr<DimensionManagerData> data = manager ? manager->DimensionManager() : nullptr;
    return data ? data : std::make_shared<DimensionManagerData>();
}

// base + per * (offset + upgrades), saturated at the int range: the stored
// upgrade counters come from the server.
std::int32_t Linear(std::int64_t base, std::int64_t per, std::int64_t offset, std::int64_t upgrades)
{
    // Computed in 64 bits, so the clamp sees the total before it is narrowed. Base 100, 10 per
    // upgrade, offset 1 and 4 upgrades give 150.
    const std::int64_t total = base + per * (offset + upgrades);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        total, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// A record passed in takes the place of the live one, and upgradeOffset is added to the stored
// upgrades: 1 asks for the cap one upgrade further on. Gives 0 until the data is loaded or without
// a user; a missing dimension record only counts as no upgrades.
std::int32_t PlayerSaveData::GetUserMaxUnstableEnergy(const UserDataSaveData* userData,
    const UserDimensionSaveData* dimensionData, std::int32_t upgradeOffset) const
{
    const std::shared_ptr<UserDataSaveData> liveUser = UserRecord();
    const UserDimensionDB* table = _dimension.CurrentData().get();
    // The shared pointer is held in a local so that the raw pointer chosen below stays valid until
    // the function returns.
    const std::shared_ptr<UserDimensionSaveData> liveDimension = table ? table->Cached : nullptr;
    const UserDataSaveData* user = userData ? userData : liveUser.get();
    const UserDimensionSaveData* dimension = dimensionData ? dimensionData : liveDimension.get();
    if (!_dataLoaded || user == nullptr) {
        return 0;
    }
    const std::shared_ptr<DimensionManagerData> design = DimensionDesign();
    // The level bonus is an integer division, so only full steps count, and the max keeps a design
    // value of 0 from dividing by zero. A start of 100, level 25 with 10 levels per point, and 3
    // upgrades of 5 give 100 + 2 + 15 = 117.
    return Linear(std::int64_t{design->StartingUnstableEnergy} + user->Level / std::max(1, design->UnstableEnergyPerAccountLevel),
        design->UnstableEnergyMaxPerUpgrade, upgradeOffset, dimension ? dimension->GetUnstableEnergyMaxUpgrade() : 0);
}

// The refill period in seconds, which each upgrade shortens by a fixed amount: 300 seconds with 4
// upgrades of 10 give 260. It is 0 until the data is loaded.
float PlayerSaveData::GetUserUnstableEnergyRegenSeconds(const UserDimensionSaveData* dimensionData,
    std::int32_t upgradeOffset) const
{
    const UserDimensionDB* table = _dimension.CurrentData().get();
    const std::shared_ptr<UserDimensionSaveData> live = table ? table->Cached : nullptr;
    const UserDimensionSaveData* dimension = dimensionData ? dimensionData : live.get();
    if (!_dataLoaded) {
        return 0.0f;
    }
    const std::shared_ptr<DimensionManagerData> design = DimensionDesign();
    const std::int32_t upgrades = upgradeOffset + (dimension ? dimension->GetUnstableEnergyRegenerationUpgrade() : 0);
    return design->UnstableEnergyInSeconds - design->UnstableEnergyRegenerationPerUpgrade * static_cast<float>(upgrades);
}

// The start capacity plus the hunter part, which arrives already saturated and is added with a
// factor of 1. A start of 50 and 3 upgrades of 10 give 80.
std::int32_t PlayerSaveData::GetUserMaxShardCapacity(const UserDimensionSaveData* dimensionData,
    std::int32_t upgradeOffset) const
{
    if (!_dataLoaded) {
        return 0;
    }
    return Linear(DimensionDesign()->StartShardCapacity, 1, 0, GetUserHunterShardCapacity(dimensionData, upgradeOffset));
}

// Only the part that comes from upgrades, without the start capacity. Without a dimension record
// the offset alone counts.
std::int32_t PlayerSaveData::GetUserHunterShardCapacity(const UserDimensionSaveData* dimensionData,
    std::int32_t upgradeOffset) const
{
    const UserDimensionDB* table = _dimension.CurrentData().get();
    const std::shared_ptr<UserDimensionSaveData> live = table ? table->Cached : nullptr;
    const UserDimensionSaveData* dimension = dimensionData ? dimensionData : live.get();
    if (!_dataLoaded) {
        return 0;
    }
    return Linear(0, DimensionDesign()->ShardCapacityPerUpgrade, upgradeOffset,
        dimension ? dimension->GetShardCapacityUpgrade() : 0);
}

// Follows the same pattern as the hunter shard capacity: no base, so no upgrades and an offset of
// 0 give level 0.
std::int32_t PlayerSaveData::GetUserHunterCraftLevel(const UserDimensionSaveData* dimensionData,
    std::int32_t upgradeOffset) const
{
    const UserDimensionDB* table = _dimension.CurrentData().get();
    const std::shared_ptr<UserDimensionSaveData> live = table ? table->Cached : nullptr;
    const UserDimensionSaveData* dimension = dimensionData ? dimensionData : live.get();
    if (!_dataLoaded) {
        return 0;
    }
    return Linear(0, DimensionDesign()->CraftLevelPerUpgrade, upgradeOffset,
        dimension ? dimension->GetDimensionCraftLevelUpgrade() : 0);
}

// Unlike the other getters this one does not wait for the data to be loaded: without a dimension
// record it gives the design cost, less the discount for the offset.
std::int32_t PlayerSaveData::GetUserDimensionSummonCost(const UserDimensionSaveData* saveData,
    std::int32_t upgradeOffset) const
{
    const UserDimensionDB* table = _dimension.CurrentData().get();
    const std::shared_ptr<UserDimensionSaveData> live = table ? table->Cached : nullptr;
    const UserDimensionSaveData* dimension = saveData ? saveData : live.get();
    const std::shared_ptr<DimensionManagerData> design = DimensionDesign();
    // The discount goes in as a negative amount per upgrade, and the cost stops at 0. A cost of 30
    // with a discount of 2 is 22 after 4 upgrades, and 0 after 20, where the sum would be -10.
    return std::max(Linear(design->UnstableEnergySummonCost, -std::int64_t{design->UnstableEnergyDiscountPerUpgrade},
                        upgradeOffset, dimension ? dimension->GetUnstableEnergyDiscountUpgrade() : 0),
        0);
}

// Returns without running any of the four actions when the data is not loaded or there is no
// dimension record.
void PlayerSaveData::TryFetchUnstableEnergy(Action preTryClaimAction, Action rewardClaimAction,
    Action inventoryFullAction, Action noClaimAction)
{
    UserDimensionDB* table = _dimension.CurrentData().get();
    const std::shared_ptr<UserDimensionSaveData> dimension = table ? table->Cached : nullptr;
    if (!_dataLoaded || !dimension) {
        return;
    }
    // The stamp lives in the dimension record: the accessors act on it and
    // the record is stored back when the stamp moved.
    bool stamped = false;
    // Both accessors ignore the user record they are handed and share the captured dimension
    // record. The flag is captured by reference and read straight after the call, so the setter
    // has to run before TryFetchCurrency returns.
    TryFetchCurrency<Valdrenn::UnstableEnergy>([dimension](const UserDataSaveData&) { return dimension->UnstableEnergyLastClaimTicks; },
        [dimension, &stamped](UserDataSaveData&, std::int64_t ticks) {
            dimension->UnstableEnergyLastClaimTicks = ticks;
            stamped = true;
        },
        GetUserMaxUnstableEnergy(), std::move(preTryClaimAction), std::move(rewardClaimAction),
        std::move(inventoryFullAction), std::move(noClaimAction), GetUserUnstableEnergyRegenSeconds());
    // Without a new stamp the dimension table is not written.
    if (stamped) {
        table->SaveData(dimension);
    }
}

// The stamp of the arena tickets is a field of the user record that the accessors are given, so
// they capture nothing and no second table has to be stored here, as the energy needs.
void PlayerSaveData::TryFetchArenaTicket(Action preTryClaimAction, Action rewardClaimAction,
    Action inventoryFullAction, Action noClaimAction)
{
    const GameManagerData::GameGroup& game = LiveGameGroup();
    // Cap and period come straight from the game settings; no upgrade changes them.
    TryFetchCurrency<Valdrenn::ArenaTicket>([](const UserDataSaveData& r) { return r.ArenaTimeLastClaimTicks; },
        [](UserDataSaveData& r, std::int64_t ticks) { r.ArenaTimeLastClaimTicks = ticks; }, game.MaxArenaTickets,
        std::move(preTryClaimAction), std::move(rewardClaimAction), std::move(inventoryFullAction),
        std::move(noClaimAction), static_cast<float>(game.ArenaTicketInSeconds));
}

// Works like the arena tickets but with its own stamp, cap and period, so a claim of one ticket
// kind does not move the timer of the other.
void PlayerSaveData::TryFetchEventTicket(Action preTryClaimAction, Action rewardClaimAction,
    Action inventoryFullAction, Action noClaimAction)
{
    const GameManagerData::GameGroup& game = LiveGameGroup();
    TryFetchCurrency<Valdrenn::EventTicket>([](const UserDataSaveData& r) { return r.EventTimeLastClaimTicks; },
        [](UserDataSaveData& r, std::int64_t ticks) { r.EventTimeLastClaimTicks = ticks; }, game.MaxEventTickets,
        std::move(preTryClaimAction), std::move(rewardClaimAction), std::move(inventoryFullAction),
        std::move(noClaimAction), static_cast<float>(game.EventTicketInSeconds));
}

}  // namespace Valdrenn
