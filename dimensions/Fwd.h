// Forward declarations of the types of dimensions and trials (dimensions/) that
// other headers only pass along: classes, ids and the enums of its records.
#pragma once

#include <cstdint>

namespace Valdrenn {

enum class HunterUpgradeType : std::int32_t;

struct DimensionData;
class DimensionParameter;
struct UserDimensionSaveData;
class VelkoDimensionBossId;
class VelkoDimensionStageId;
class VelkoHunterId;
class VelkoMapParametersId;
class VelkoRewardSetId;

}  // namespace Valdrenn
