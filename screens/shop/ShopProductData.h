// ShopProductData: one shop offer of the shop design data. So far only what
// makes it an A/B test variable: its VariableId (IVelkoMT). The prices,
// rewards and cooldown rules join with the shop screens.
#pragma once

#include "app/VelkoMTTypes.h"
#include "platform/serializer/Describe.h"

namespace Valdrenn {

class ShopProductData : public VelkoCore::IVelkoMT {};
BOOST_DESCRIBE_STRUCT(ShopProductData, (VelkoCore::IVelkoMT), ())

}  // namespace Valdrenn

// Type tables built once, in ShopProductData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ShopProductData)
