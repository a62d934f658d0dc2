// The type tables of the records in UserDimensionSaveData.h.
#include "dimensions/UserDimensionSaveData.h"

namespace Valdrenn {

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

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::HunterUpgradeData, Valdrenn::UserDimensionSaveData)
