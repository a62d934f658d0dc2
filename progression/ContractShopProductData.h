// ContractShopProductData: one offer of the contract shop. So far only what
// makes it an A/B test variable: its VariableId (IVelkoMT). Its prices and
// rewards join with the contract board.
#pragma once

#include "app/VelkoMTTypes.h"
#include "platform/serializer/Describe.h"

namespace Valdrenn {

class ContractShopProductData : public VelkoCore::IVelkoMT {};
BOOST_DESCRIBE_STRUCT(ContractShopProductData, (VelkoCore::IVelkoMT), ())

}  // namespace Valdrenn

// Type tables built once, in ContractShopProductData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ContractShopProductData)
