// The type tables of the records in ShopProductData.h.
#include "screens/shop/ShopProductData.h"

VALDRENN_RECORD_TABLES(Valdrenn::ShopProductData)
