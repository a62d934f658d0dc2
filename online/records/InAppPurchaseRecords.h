// VelkoIAPProduct: one store product as the purchase manager keeps it: the
// per-product settings (name, store product id) and the store's details for
// display (availability, localised price, currency). Queued purchases are
// stored on the device as a JSON list of these.
#pragma once

#include "platform/serializer/Describe.h"

#include <optional>
#include <string>

namespace Valdrenn {

struct VelkoIAPProduct {
    std::string Name;
    std::string ProductId;
    bool IsAvailable = true;
    std::optional<std::string> LocalizedPrice;
    std::string CurrencyCode = "USD";
    std::string CurrencySymbol = "$";
    // The store transaction of a queued purchase (none when the store gave none).
    std::optional<std::string> TransactionId;
};
BOOST_DESCRIBE_STRUCT(VelkoIAPProduct, (),
                      (Name, ProductId, IsAvailable, LocalizedPrice, CurrencyCode, CurrencySymbol, TransactionId))

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::VelkoIAPProduct)
