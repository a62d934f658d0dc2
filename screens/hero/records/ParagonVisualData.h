// The paragon screen's layout records (set on its template): categories of
// attribute rows, each row's name, description ("{Value}" is replaced by
// the bonus per point), icon and how its bonus is shown.
#pragma once

#include "app/records/AssetReference.h"
#include "combat/records/ParagonStat.h"
#include "combat/records/UnitStatsData.h"
#include "platform/serializer/Describe.h"

#include <string>
#include <vector>

namespace Valdrenn {

struct ParagonVisualStat {
    ParagonStatsTypes AttributeType = ParagonStatsTypes::DamagePercentage;
    std::string AttributeName;
    std::string AttributeDescription;
    AssetReference IconAssetReference;
    Valdrenn::BoostType BoostType = Valdrenn::BoostType::Flat;
};
BOOST_DESCRIBE_STRUCT(ParagonVisualStat, (), (AttributeType, AttributeName, AttributeDescription, IconAssetReference, BoostType))

struct ParagonVisualCategory {
    std::string CategoryName;
    std::vector<ParagonVisualStat> Stats;
};
BOOST_DESCRIBE_STRUCT(ParagonVisualCategory, (), (CategoryName, Stats))

}  // namespace Valdrenn

// Type tables built once, in ParagonVisualData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ParagonVisualStat, Valdrenn::ParagonVisualCategory)
