// UserDimensionSaveData: the content of the player's dimension table. Only
// the two hub hunters' upgrade records so far; energy, the active dimension
// and the trial counters join with the dimension code.
#pragma once

#include "dimensions/DimensionIds.h"
#include "platform/serializer/Describe.h"

#include <memory>

namespace Valdrenn {

// The upgrade levels bought from one hub hunter.
struct HunterUpgradeData {
    // Whose record this is; not stored, set when the save record is read.
    VelkoHunterId HunterId;
};
BOOST_DESCRIBE_STRUCT(HunterUpgradeData, (), ())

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

    // After a read: both records exist and carry their hunter's id.
    void OnDeserializedMethod() {
        if (!Hunter_Victor) Hunter_Victor = std::make_shared<HunterUpgradeData>();
        if (!Hunter_q51190mn) Hunter_q51190mn = std::make_shared<HunterUpgradeData>();
        Hunter_Victor->HunterId = VelkoHunterId::Victor;
        Hunter_q51190mn->HunterId = VelkoHunterId::Q51190mn;
    }

private:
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
