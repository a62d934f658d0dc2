// UserDimensionSaveData: the content of the player's dimension table. Only
// the two hub hunters' upgrade records so far; energy, the active dimension
// and the trial counters join with the dimension code.
#pragma once

#include "dimensions/DimensionIds.h"
#include "platform/serializer/Describe.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>

namespace Valdrenn {

// The upgrades a hub hunter sells; each raises one level counter of the
// hunter's upgrade record.
enum class HunterUpgradeType : std::int32_t {
    MaxEnergy = 0,
    EnergyRegeneration = 1,
    EnergyDiscount = 2,
    MinRadiation = 3,
    MaxRadiation = 4,
    MagicFind = 5,
    CraftLevel = 6,
    ShardCapacity = 7,
};
BOOST_DESCRIBE_ENUM(HunterUpgradeType, MaxEnergy, EnergyRegeneration, EnergyDiscount, MinRadiation, MaxRadiation,
                    MagicFind, CraftLevel, ShardCapacity)

// The upgrade levels bought from one hub hunter.
struct HunterUpgradeData {
    // Whose record this is; not stored, set when the save record is read.
    VelkoHunterId HunterId;
    std::int32_t UnstableEnergyMaxUpgrade = 0;
    std::int32_t UnstableEnergyRegenerationUpgrade = 0;
    std::int32_t UnstableEnergyDiscountUpgrade = 0;
    std::int32_t UnstableMinRadiationUpgrade = 0;
    std::int32_t UnstableMaxRadiationUpgrade = 0;
    std::int32_t DimensionMagicFindUpgrade = 0;
    std::int32_t DimensionCraftLevelUpgrade = 0;
    std::int32_t ShardCapacityUpgrade = 0;

    // The level counter `type` raises; null for a value outside the enumeration.
    std::int32_t* Level(HunterUpgradeType type);
};
BOOST_DESCRIBE_STRUCT(HunterUpgradeData, (),
                      (UnstableEnergyMaxUpgrade, UnstableEnergyRegenerationUpgrade, UnstableEnergyDiscountUpgrade,
                       UnstableMinRadiationUpgrade, UnstableMaxRadiationUpgrade, DimensionMagicFindUpgrade,
                       DimensionCraftLevelUpgrade, ShardCapacityUpgrade))
inline void DescribeMarks(engine::serializer::Marks<HunterUpgradeData>& m) {
    m["UnstableEnergyMaxUpgrade"].JsonProperty("uemu");
    m["UnstableEnergyRegenerationUpgrade"].JsonProperty("ueru");
    m["UnstableEnergyDiscountUpgrade"].JsonProperty("uedu");
    m["UnstableMinRadiationUpgrade"].JsonProperty("ueminru");
    m["UnstableMaxRadiationUpgrade"].JsonProperty("uemaxru");
    m["DimensionMagicFindUpgrade"].JsonProperty("dmfu");
    m["DimensionCraftLevelUpgrade"].JsonProperty("clu");
    m["ShardCapacityUpgrade"].JsonProperty("sc");
}

struct UserDimensionSaveData {
    std::shared_ptr<HunterUpgradeData> Hunter_Victor = std::make_shared<HunterUpgradeData>(Hunter(VelkoHunterId::Victor));
    std::shared_ptr<HunterUpgradeData> Hunter_q51190mn =
        std::make_shared<HunterUpgradeData>(Hunter(VelkoHunterId::Q51190mn));
    // Last claim of regenerated unstable energy (ticks, UTC); 0 = never.
    std::int64_t UnstableEnergyLastClaimTicks = 0;

    // Hunter_Victor when its hunter id equals `hunterId`, else
    // Hunter_q51190mn when that one's does, else none.
    std::shared_ptr<HunterUpgradeData> GetHunterUpgradeData(const VelkoHunterId& hunterId) const {
        if (Hunter_Victor && Hunter_Victor->HunterId == hunterId) return Hunter_Victor;
        if (Hunter_q51190mn && Hunter_q51190mn->HunterId == hunterId) return Hunter_q51190mn;
        return nullptr;
    }

    // The upgrades of one kind bought from both hub hunters (0 for a hunter
    // without a record).
    std::int32_t GetUnstableEnergyMaxUpgrade() const { return Sum(&HunterUpgradeData::UnstableEnergyMaxUpgrade); }
    std::int32_t GetUnstableEnergyRegenerationUpgrade() const
    {
        return Sum(&HunterUpgradeData::UnstableEnergyRegenerationUpgrade);
    }
    std::int32_t GetUnstableEnergyDiscountUpgrade() const { return Sum(&HunterUpgradeData::UnstableEnergyDiscountUpgrade); }
    std::int32_t GetDimensionCraftLevelUpgrade() const { return Sum(&HunterUpgradeData::DimensionCraftLevelUpgrade); }
    std::int32_t GetShardCapacityUpgrade() const { return Sum(&HunterUpgradeData::ShardCapacityUpgrade); }
    // After a read: both records exist and carry their hunter's id.
    void OnDeserializedMethod() {
        if (!Hunter_Victor) Hunter_Victor = std::make_shared<HunterUpgradeData>();
        if (!Hunter_q51190mn) Hunter_q51190mn = std::make_shared<HunterUpgradeData>();
        Hunter_Victor->HunterId = VelkoHunterId::Victor;
        Hunter_q51190mn->HunterId = VelkoHunterId::Q51190mn;
    }

private:
    std::int32_t Sum(std::int32_t HunterUpgradeData::*level) const {
        return (Hunter_Victor ? (*Hunter_Victor).*level : 0) + (Hunter_q51190mn ? (*Hunter_q51190mn).*level : 0);
    }
    static HunterUpgradeData Hunter(const VelkoHunterId& id) {
        HunterUpgradeData data;
        data.HunterId = id;
        return data;
    }
};
BOOST_DESCRIBE_STRUCT(UserDimensionSaveData, (), (Hunter_Victor, Hunter_q51190mn, UnstableEnergyLastClaimTicks))

inline void DescribeMarks(engine::serializer::Marks<UserDimensionSaveData>& m) {
    m["Hunter_Victor"].JsonProperty("h_vic");
    m["Hunter_q51190mn"].JsonProperty("h_q51");
}

}  // namespace Valdrenn

// Type tables built once, in UserDimensionSaveData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::HunterUpgradeData, Valdrenn::UserDimensionSaveData)
