// ContractShop: the contract board's product rules over the design tabs
// (QuestManagerData.ContractShopTabs): the products a Products tab lists,
// the contract product a store purchase belongs to, and the purchase
// offset that follows it. Main thread only.
#pragma once

#include "progression/ContractShopProductData.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class ShopProductData;

struct ContractPurchaseMatch {
    std::shared_ptr<ContractShopProductData> Record;
    // The current offer of the record, matched by the store product.
    std::shared_ptr<ShopProductData> Product;
};

class ContractShop {
public:
    // The enabled tabs, in order; none without design data.
    static std::vector<std::shared_ptr<ContractShopTabData>> Tabs();
    // The offers a tab lists now (its products not disabled, unlocked and
    // offering an element), paired with their records. Only Products tabs
    // list any; a tab kind outside the four known ones is an argument error.
    static std::vector<ContractPurchaseMatch> ListedProducts(const ContractShopTabData& tab);
    // The contract product whose current offer sells `storeProductId` and
    // whose windows (if any) hold the server time; none when no tile sells it.
    static std::optional<ContractPurchaseMatch> FindStorePurchase(const std::string& storeProductId);
    // After a completed purchase of the match: the purchase offset is moved
    // on (NextIndexOnPurchase) and the user record stored. True when it moved.
    static bool RecordPurchase(const ContractPurchaseMatch& match);
};

}  // namespace Valdrenn
