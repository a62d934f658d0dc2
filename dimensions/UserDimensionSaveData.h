// UserDimensionSaveData: the content of the player's dimension table: both
// hub hunters' upgrade levels, the unstable-energy claim time, the active
// dimension and the trial counters.
#pragma once

#include "dimensions/DimensionData.h"
#include "dimensions/DimensionIds.h"
#include "platform/serializer/Describe.h"
#include "platform/serializer/Json.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <optional>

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
    // Anti-matter paid at this hunter so far; sets the shop level.
    std::int32_t TotalSpentAntiMatter = 0;

    // The level counter `type` raises; null for a value outside the enumeration.
    std::int32_t* Level(HunterUpgradeType type);
    // The counter of `type`; -1 for a value outside the enumeration.
    std::int32_t GetCurrentUpgrade(HunterUpgradeType type) const;
    // The highest level of `type` at this hunter (one more than the highest
    // cost key); none without design data or a cost map for the type.
    std::optional<std::int32_t> MaxLevel(HunterUpgradeType type) const;
    // Sets HunterId, then lowers every counter above its highest level
    // (types without a cost map and negative counters are kept).
    void Validate(const VelkoHunterId& id);
    // 0-based shop level: the highest 1-based index of the shop thresholds
    // the anti-matter total reaches (0 for none).
    std::int32_t HunterShopLevel() const;
    // Anti-matter still needed for the next shop level; 0 at the top.
    std::int32_t HunterShopRequiredXp() const;
};
BOOST_DESCRIBE_STRUCT(HunterUpgradeData, (),
                      (UnstableEnergyMaxUpgrade, UnstableEnergyRegenerationUpgrade, UnstableEnergyDiscountUpgrade,
                       UnstableMinRadiationUpgrade, UnstableMaxRadiationUpgrade, DimensionMagicFindUpgrade,
                       DimensionCraftLevelUpgrade, ShardCapacityUpgrade, TotalSpentAntiMatter))
inline void DescribeMarks(engine::serializer::Marks<HunterUpgradeData>& m) {
    m["UnstableEnergyMaxUpgrade"].JsonProperty("uemu");
    m["UnstableEnergyRegenerationUpgrade"].JsonProperty("ueru");
    m["UnstableEnergyDiscountUpgrade"].JsonProperty("uedu");
    m["UnstableMinRadiationUpgrade"].JsonProperty("ueminru");
    m["UnstableMaxRadiationUpgrade"].JsonProperty("uemaxru");
    m["DimensionMagicFindUpgrade"].JsonProperty("dmfu");
    m["DimensionCraftLevelUpgrade"].JsonProperty("clu");
    m["ShardCapacityUpgrade"].JsonProperty("sc");
    m["TotalSpentAntiMatter"].JsonProperty("TotalSpentAntiMatter");
}

struct UserDimensionSaveData {
    std::shared_ptr<HunterUpgradeData> Hunter_Victor = std::make_shared<HunterUpgradeData>(Hunter(VelkoHunterId::Victor));
    std::shared_ptr<HunterUpgradeData> Hunter_q51190mn =
        std::make_shared<HunterUpgradeData>(Hunter(VelkoHunterId::Q51190mn));
    // Last claim of regenerated unstable energy (ticks, UTC); 0 = never.
    std::int64_t UnstableEnergyLastClaimTicks = 0;
    // The dimension the player owns; an empty record when none.
    std::shared_ptr<DimensionData> ActiveDimension = std::make_shared<DimensionData>();
    // A trial run kept with the record; carried as stored.
    std::optional<engine::serializer::Json> ActiveTrial;
    // Trial entries made on the day of TrialTodayTicks (midnight, ticks).
    std::int32_t TrialCountToday = 0;
    std::int64_t TrialTodayTicks = 0;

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
    std::int32_t GetUnstableEnergyMinRadiationUpgrade() const { return Sum(&HunterUpgradeData::UnstableMinRadiationUpgrade); }
    std::int32_t GetUnstableEnergyMaxRadiationUpgrade() const { return Sum(&HunterUpgradeData::UnstableMaxRadiationUpgrade); }
    std::int32_t GetDimensionMagicFindUpgrade() const { return Sum(&HunterUpgradeData::DimensionMagicFindUpgrade); }
    std::int32_t GetDimensionCraftLevelUpgrade() const { return Sum(&HunterUpgradeData::DimensionCraftLevelUpgrade); }
    std::int32_t GetShardCapacityUpgrade() const { return Sum(&HunterUpgradeData::ShardCapacityUpgrade); }
    // After a read: both hunter records exist, carry their hunter's id and
    // are capped to their highest levels; a missing active dimension is an
    // empty one.
    void OnDeserializedMethod();

private:
    // Saturates at the int range: stored counters come from the server.
    std::int32_t Sum(std::int32_t HunterUpgradeData::*level) const;
    static HunterUpgradeData Hunter(const VelkoHunterId& id) {
        HunterUpgradeData data;
        data.HunterId = id;
        return data;
    }
};
BOOST_DESCRIBE_STRUCT(UserDimensionSaveData, (),
                      (Hunter_Victor, Hunter_q51190mn, UnstableEnergyLastClaimTicks, ActiveDimension, ActiveTrial,
                       TrialCountToday, TrialTodayTicks))

inline void DescribeMarks(engine::serializer::Marks<UserDimensionSaveData>& m) {
    m["Hunter_Victor"].JsonProperty("h_vic");
    m["Hunter_q51190mn"].JsonProperty("h_q51");
    m["UnstableEnergyLastClaimTicks"].JsonProperty("lct");
    m["ActiveDimension"].JsonProperty("ad");
    m["ActiveTrial"].JsonProperty("at");
    m["TrialCountToday"].JsonProperty("tct");
    m["TrialTodayTicks"].JsonProperty("ttt");
}

}  // namespace Valdrenn

// Type tables built once, in UserDimensionSaveData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::HunterUpgradeData, Valdrenn::UserDimensionSaveData)
