#include "screens/shop/ui/ShopScreens.h"

#include "app/PopupNotices.h"
#include "items/Currency.h"
#include "screens/shop/ShopProductData.h"

#include <cstring>

namespace Valdrenn {

std::vector<std::string>& ShopUI::ShopFocusRequests()
{
    static std::vector<std::string> requests;
    return requests;
}

void ShopUI::InsufficientFunds(const ShopProductData& product, bool showPopup)
{
    if (!showPopup) return;
    const std::string kind = product.Currency ? product.Currency->KindName() : "currency";
    PopupNotices().ShowOk("Insufficient funds", "Not enough " + kind + " to purchase " + product.ProductName + ".", "Ok",
        [kind] {
            if (kind == "MutatedCoin" || kind == "Gold" || kind == "ContractToken") ShopFocusRequests().push_back(kind);
        });
}

void ShopUI::InsufficientFunds(const Currency& currency, const std::string& actionText, std::function<void()> okAction)
{
    PopupNotices().ShowOk("Insufficient funds", std::string("Not enough ") + currency.KindName() + " to " + actionText,
        "Ok", std::move(okAction));
}

} // namespace Valdrenn
