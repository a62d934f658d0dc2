// The season pass's design record and the player's draws for one pass.
#pragma once

#include "items/IDropable.h"
#include "platform/serializer/Describe.h"
#include "framework/DateTimeRange.h"
#include "screens/shop/ShopIds.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Valdrenn {

// The pets and skins drawn at the start of a pass ("sprd" of the user data).
struct SlayerPassRandomData {
    std::int32_t SlayerPassSeasonTarget = 0;
    std::vector<VelkoPetId> RandomPets;
    std::vector<VelkoSkinId> RandomSkins;
};
BOOST_DESCRIBE_STRUCT(SlayerPassRandomData, (), (SlayerPassSeasonTarget, RandomPets, RandomSkins))

class PassSeason {
public:
    bool Disabled = false;
    std::int32_t Season = 0;
    std::shared_ptr<DateTimeRange> TimeRange;
    // Index = tier; an empty slot means no reward at that tier.
    std::vector<std::shared_ptr<IDropable>> FreePassRewards;
    std::vector<std::shared_ptr<IDropable>> GoldenPassRewards;

    // The golden track as this player sees it: the k-th skin and pet drop
    // replaced by the k-th drawn skin and pet. Without a draw record of this
    // season, the design list itself.
    std::vector<std::shared_ptr<IDropable>> GetGoldenPassRewards(const SlayerPassRandomData* randomData) const;
};
BOOST_DESCRIBE_STRUCT(PassSeason, (), (Disabled, Season, TimeRange, FreePassRewards, GoldenPassRewards))

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::SlayerPassRandomData, Valdrenn::PassSeason)
