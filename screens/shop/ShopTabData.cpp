// The type tables of ShopTabData and its copy.
#include "screens/shop/ShopTabData.h"

#include "screens/shop/ShopProductData.h"

VALDRENN_RECORD_TABLES(Valdrenn::ShopTabData, Valdrenn::ShopTabGroup, Valdrenn::LimitedPackDeal)

namespace Valdrenn {

// Fields are carried over one by one, so a new field of the struct reaches clones only with a line
// of its own here. The products stay shared: editing one through the clone also changes it for the
// source page.
std::shared_ptr<ShopTabData> ShopTabData::Clone() const
{
    auto copy = std::make_shared<ShopTabData>();
    copy->TabName = TabName;
    copy->IconAssetReference = IconAssetReference;
    copy->Priority = Priority;
    copy->Disabled = Disabled;
    copy->ShopEntries = ShopEntries;
    copy->ArchivedShopEntries = ArchivedShopEntries;
    copy->Refresh = Refresh;
    copy->RefreshCallback = RefreshCallback;
    return copy;
}

}  // namespace Valdrenn
