// The type tables of the records in ContractShopProductData.h.
#include "progression/ContractShopProductData.h"

VALDRENN_RECORD_TABLES(Valdrenn::ContractShopProductData)

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_MT(ContractShopProductData);

}  // namespace Valdrenn
