// The type tables of the records in UserDimensionSaveData.h and the rules of
// the hunters' upgrade records.
#include "dimensions/UserDimensionSaveData.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "dimensions/DimensionRecords.h"

#include <algorithm>
#include <limits>

namespace Valdrenn {

namespace {

// Callers compute in 64 bits and narrow here, so a highest key of 2147483647 plus one stays at
// 2147483647 instead of overflowing.
std::int32_t SaturateHunterLevel(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::shared_ptr<DimensionManagerData> HunterDimensionDesign()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager != nullptr ? manager->DimensionManager() : nullptr;
}

}  // namespace

// The pointer leads into this record, which lets Validate lower a counter in place. It is valid
// only as long as the record lives.
std::int32_t* HunterUpgradeData::Level(HunterUpgradeType type)
{
    switch (type) {
        case HunterUpgradeType::MaxEnergy: return &UnstableEnergyMaxUpgrade;
        case HunterUpgradeType::EnergyRegeneration: return &UnstableEnergyRegenerationUpgrade;
        case HunterUpgradeType::EnergyDiscount: return &UnstableEnergyDiscountUpgrade;
        case HunterUpgradeType::MinRadiation: return &UnstableMinRadiationUpgrade;
        case HunterUpgradeType::MaxRadiation: return &UnstableMaxRadiationUpgrade;
        case HunterUpgradeType::MagicFind: return &DimensionMagicFindUpgrade;
        case HunterUpgradeType::CraftLevel: return &DimensionCraftLevelUpgrade;
        case HunterUpgradeType::ShardCapacity: return &ShardCapacityUpgrade;
    }
    return nullptr;
}

std::int32_t HunterUpgradeData::GetCurrentUpgrade(HunterUpgradeType type) const
{
    // The cast only lets the const method share the lookup; the counter is read, not written.
    const std::int32_t* level = const_cast<HunterUpgradeData*>(this)->Level(type);
    return level != nullptr ? *level : -1;
}

std::optional<std::int32_t> HunterUpgradeData::MaxLevel(HunterUpgradeType type) const
{
    const std::shared_ptr<HunterData> hunter = HunterId.GetData();
    if (!hunter) return std::nullopt;
    const auto costs = hunter->HunterUpgradeCosts.find(type);
    if (costs == hunter->HunterUpgradeCosts.end() || costs->second.empty()) return std::nullopt;
    // Cost keys count from the level being left: with a highest key of 9, the last purchase leads
    // to level 10.
    return SaturateHunterLevel(static_cast<std::int64_t>(costs->second.rbegin()->first) + 1);
}

void HunterUpgradeData::Validate(const VelkoHunterId& id)
{
    // Set before the lookup, which goes through this id. Without design data the id stays set and
    // the counters remain uncapped.
    HunterId = id;
    const std::shared_ptr<HunterData> hunter = HunterId.GetData();
    if (!hunter) return;
    for (const auto& [type, costs] : hunter->HunterUpgradeCosts) {
        // With a highest cost key of 9, a stored 12 becomes 10, while 4 and -3 stay as they are.
        std::int32_t* level = Level(type);
        if (level == nullptr || costs.empty()) continue;
        *level = std::min(*level, SaturateHunterLevel(static_cast<std::int64_t>(costs.rbegin()->first) + 1));
    }
}

std::int32_t HunterUpgradeData::HunterShopLevel() const
{
    const std::shared_ptr<DimensionManagerData> design = HunterDimensionDesign();
    if (!design) return 0;
    std::int32_t level = 0;
    // The loop does not stop at a threshold that is missed, so the last one reached decides.
    // Thresholds 100, 250, 500 and a total of 300 give level 2; a total of exactly 500 gives 3.
    const auto& thresholds = design->HunterShopThresholds;
    for (std::size_t i = 0; i < thresholds.size(); ++i)
        if (TotalSpentAntiMatter >= thresholds[i]) level = static_cast<std::int32_t>(i) + 1;
    return level;
}

std::int32_t HunterUpgradeData::HunterShopRequiredXp() const
{
    const std::shared_ptr<DimensionManagerData> design = HunterDimensionDesign();
    if (!design) return 0;
    const std::int32_t level = HunterShopLevel();
    const auto& thresholds = design->HunterShopThresholds;
    // The level is also the index of the next threshold. In the example above, level 2 reads 500
    // and leaves 200 to pay, while level 3 is past the end and gives 0. Missing design data gives
    // 0 too, so 0 alone does not prove the top level.
    if (level < 0 || static_cast<std::size_t>(level) >= thresholds.size()) return 0;
    return SaturateHunterLevel(static_cast<std::int64_t>(thresholds[static_cast<std::size_t>(level)]) - TotalSpentAntiMatter);
}

void UserDimensionSaveData::OnDeserializedMethod()
{
    // A read can leave these pointers null, and Validate is called through them, so they are
    // filled first. Validate must then run even on fresh records: the id is not stored, and
    // GetHunterUpgradeData finds a record by it.
    if (!Hunter_Victor) Hunter_Victor = std::make_shared<HunterUpgradeData>();
    if (!Hunter_q51190mn) Hunter_q51190mn = std::make_shared<HunterUpgradeData>();
    Hunter_Victor->Validate(VelkoHunterId::Victor);
    Hunter_q51190mn->Validate(VelkoHunterId::Q51190mn);
    if (!ActiveDimension) ActiveDimension = std::make_shared<DimensionData>(DimensionData::Empty());
}

// The member pointer picks the same counter in both records, so levels 3 and 4 give 7. Widening
// the first operand makes the whole addition 64-bit, which keeps two very large counters from
// overflowing before the clamp.
std::int32_t UserDimensionSaveData::Sum(std::int32_t HunterUpgradeData::*level) const
{
    const std::int64_t sum = static_cast<std::int64_t>(Hunter_Victor ? (*Hunter_Victor).*level : 0)
        + (Hunter_q51190mn ? (*Hunter_q51190mn).*level : 0);
    return SaturateHunterLevel(sum);
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::HunterUpgradeData, Valdrenn::UserDimensionSaveData)
