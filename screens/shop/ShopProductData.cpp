// The type tables of the records in ShopProductData.h.
#include "screens/shop/ShopProductData.h"

VALDRENN_RECORD_TABLES(Valdrenn::ShopProductData)

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_MT(ShopProductData);

}  // namespace Valdrenn
