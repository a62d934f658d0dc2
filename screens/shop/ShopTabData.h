// ShopTabData: one page of the shop (a tab group's page): its title, icon,
// order, size override and products. Part of the shop design data and also
// built at run time; held by reference, so what the shop screen writes into a
// page's entries changes the record in memory. Main thread only.
#pragma once

#include "app/records/AssetReference.h"
#include "framework/DateTimeRange.h"
#include "framework/VelkoPair.h"
#include "platform/serializer/Describe.h"
#include "screens/shop/Fwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

struct ShopTabData {
    // Page title and identity (pages are found by it).
    std::string TabName = "Tab name";
    AssetReference IconAssetReference;
    // Pages above 0 move to the front, highest first.
    std::int32_t Priority = 0;
    // Never drawn; its products are found by no lookup.
    bool Disabled = false;
    // (tile width factor, rows) of this page, or the screen's default.
    std::optional<VelkoCore::VelkoPair<float, std::int32_t>> CellSizeFactorOverride;
    std::vector<std::shared_ptr<ShopProductData>> ShopEntries;
    std::vector<std::shared_ptr<ShopProductData>> ArchivedShopEntries;
    // The page shows a refresh button, which runs RefreshCallback.
    bool Refresh = false;
    std::function<void()> RefreshCallback;

    // A new page with the same values and new entry lists holding the same
    // products; the size override is not copied.
    std::shared_ptr<ShopTabData> Clone() const;
};
BOOST_DESCRIBE_STRUCT(ShopTabData, (),
                      (TabName, IconAssetReference, Priority, Disabled, CellSizeFactorOverride, ShopEntries,
                       ArchivedShopEntries, Refresh))

// A tab group of the shop: its name and its pages in display order. Stored
// as a (Key, Value) pair; compared by content, page by page.
struct ShopTabGroup {
    std::string Key;
    std::vector<std::shared_ptr<ShopTabData>> Value;
};
BOOST_DESCRIBE_STRUCT(ShopTabGroup, (), (Key, Value))

// A dated limited deal: its window and its products. Stored as a (Key,
// Value) pair; compared by content.
struct LimitedPackDeal {
    DateTimeRange Key;
    std::vector<std::shared_ptr<ShopProductData>> Value;
};
BOOST_DESCRIBE_STRUCT(LimitedPackDeal, (), (Key, Value))

}  // namespace Valdrenn

// Type tables built once, in ShopTabData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ShopTabData, Valdrenn::ShopTabGroup, Valdrenn::LimitedPackDeal)
