// The A/B tests record, the fifteenth design-data kind.
#pragma once

#include "app/GameData.h"

namespace Valdrenn {

class MultivariateTestingData : public GameDataGeneric<MultivariateTestingData> {
public:
};
BOOST_DESCRIBE_STRUCT(MultivariateTestingData, (GameDataGeneric<MultivariateTestingData>), ())

}  // namespace Valdrenn
