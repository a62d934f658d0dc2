// The type tables of the records in ContractShopProductData.h.
#include "progression/ContractShopProductData.h"

VALDRENN_RECORD_TABLES(Valdrenn::ContractShopProductData)
