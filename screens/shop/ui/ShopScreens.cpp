// The shop's services for other screens: insufficient-funds notices and
// their routing, the focus on the page selling a currency, the purchase
// popup by product id, the scrap conversion and the energy refill offer.
#include "screens/shop/ui/ShopScreens.h"

#include "app/GameDataManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/Currency.h"
#include "items/CurrencyKinds.h"
#include "items/IDropable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ShopPurchase.h"
#include "screens/shop/ShopTabData.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "ui/widgets/SmallControls.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace Valdrenn {

using engine::Ref;

namespace shop_svc {

// Null when no GameDataManager is running, so callers test the result before reading any design
// data.
std::shared_ptr<ShopUIData> SvcDesign()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager ? manager->ShopUI() : nullptr;
}

// Turns a currency's runtime type into its name by asking the save helper registered for that type
// for a default instance. A missing helper or instance gives an empty string rather than an error.
std::string KindName(std::type_index kind)
{
    ICurrencySaveDataHelper* helper = PlayerSaveData::Instance().GetCurrency(kind);
    const auto instance = helper ? helper->GetDefaultInstance() : nullptr;
    return instance ? instance->KindName() : std::string();
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    // The size test must come first: this form of std::equal reads as many characters from b as a
    // has, so a shorter b would be read past its end. The lambda takes unsigned char because
    // std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The gold of `amount` scrap at `perScrap` gold each, within the balance's range.
std::int32_t ScrapGold(std::int32_t amount, std::int32_t perScrap)
{
    // Multiplying in 64 bits keeps the product exact before it is clamped. For example, 50000
    // scrap at 50000 gold gives 2500000000, which doesn't fit in 32 bits and is returned as
    // 2147483647. A negative product becomes 0.
    const std::int64_t gold = static_cast<std::int64_t>(amount) * static_cast<std::int64_t>(perScrap);
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(gold, 0, std::numeric_limits<std::int32_t>::max()));
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // An empty search string matches at every position, so the loop would never run out of
    // matches.
    if (from.empty()) return text;
    // The search resumes behind the inserted text, so a replacement that itself contains the
    // search string isn't expanded again and the loop ends.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace shop_svc
using namespace shop_svc;

// ------------------------------------------------------ insufficient funds

void ShopUI::InsufficientFunds(const Currency& currency, const std::string& actionText, Action okAction)
{
    PopupNotices().ShowOk("Insufficient funds", std::string("Not enough ") + currency.KindName() + " to " + actionText,
                          "Ok", std::move(okAction));
}

// Offers the way to the shop page for the currency the product is priced in. With showModal the
// jump waits for the notice's Ok; without it the jump happens at once and no notice appears.
void ShopUI::InsufficientFunds(const ShopProductData& product, bool showModal)
{
    std::optional<std::type_index> route;
    if (const auto& price = product.Currency) {
        // typeid on the dereferenced pointer gives the dynamic type, which is what the comparisons
        // below and the later reward search rely on.
        const std::type_index kind = typeid(*price);
        if (kind == typeid(MutatedCoin) || kind == typeid(Gold) || kind == typeid(ContractToken)) route = kind;
    }
    // The route is captured by value because the popup may run this after the function has
    // returned. With a price of another kind, or no price, the route stays empty and Ok does
    // nothing further.
    const auto go = [route] {
        if (route) FocusObjectInShop(*route);
    };
    if (!showModal) {
        go();
        return;
    }
    const std::string kind = product.Currency ? product.Currency->KindName() : std::string("currency");
    PopupNotices().ShowOk("Insufficient funds", "Not enough " + kind + " to purchase " + product.ProductName + ".", "Ok",
                          go);
}

// Picks the tab in three steps: main tab by default, then the designed tab for this currency's
// name, then a redraw only if that tab isn't already active. The page search afterwards works on
// the tabs drawn for it.
void ShopUI::FocusObjectInShop(std::type_index kind)
{
    ShopUI* shop = Current();
    if (!shop) return;
    if (!shop->IsOpen()) shop->Show();
    std::string target = shop->MainTabName;
    if (const auto design = SvcDesign()) {
        if (const auto found = design->CurrencyTabNames.find(KindName(kind)); found != design->CurrencyTabNames.end()) {
            target = found->second;
        }
    }
    if (!SameIgnoringCase(shop->ActiveTabName, target)) {
        // The name is set before the content is generated, since generation takes no argument
        // telling it which tab to draw.
        shop->ActiveTabName = target;
        shop->GenerateActiveTabContent();
        for (const Ref<TabButtonEntry>& button : shop->ShopTabButtons) {
            if (TabButtonEntry* live = button.get()) live->SetSelected(live->GetData<std::string>() == target);
        }
    }
    // The first drawn page selling the kind scrolls into view; without one
    // the scroll position stays.
    for (const Ref<ShopTab>& page : shop->GeneratedShopTabs) {
        ShopTab* tab = page.get();
        if (tab == nullptr || !tab->TabData) continue;
        const bool sells = std::any_of(tab->TabData->ShopEntries.begin(), tab->TabData->ShopEntries.end(),
                                       [kind](const std::shared_ptr<ShopProductData>& product) {
                                           if (!product) return false;
                                           for (const auto& reward : product->GetPurchaseRewards()) {
                                               // Compares the exact dynamic type, so a reward whose
                                               // class merely derives from the wanted kind doesn't
                                               // count.
                                               if (reward && std::type_index(typeid(*reward)) == kind) return true;
                                           }
                                           return false;
                                       });
        if (sells) {
            shop->FocusShopTab(tab);
            return;
        }
    }
}

void ShopUI::AskToOpenShop(std::type_index kind)
{
    PopupNotices().ShowYesNo("View in shop?", "Do you want me to open the shop for you?", "Open Shop", "Cancel",
                             [kind] { FocusObjectInShop(kind); }, nullptr);
}

// --------------------------------------------------- purchase by product id

void ShopUI::ShowPurchaseModalByProductId(const std::string& productId)
{
    const auto design = SvcDesign();
    if (!design) return;
    std::shared_ptr<ShopProductData> product;
    // Walks groups, pages and entries in design order and stops at the first matching id; the
    // break after each inner loop carries that stop outwards. An unknown id opens no popup.
    for (const ShopTabGroup& group : design->TabData) {
        for (const auto& page : group.Value) {
            if (!page) continue;
            for (const auto& entry : page->ShopEntries) {
                if (entry && entry->ProductGuid == productId) {
                    product = entry;
                    break;
                }
            }
            if (product) break;
        }
        if (product) break;
    }
    if (!product) return;
    const bool energy = productId == UnstableEnergyRefreshGuid;
    // Refreshes price and description before the popup is built from them. There is no shop tile
    // to redraw here, hence the null entry.
    if (energy) UpdateUnstableEnergyShopEntry(product, nullptr);
    PurchasePopupMenu::ShowPurchaseModal(
        product,
        [product, energy] {
            // A completed energy purchase changes the player's energy, so the offer is
            // recalculated afterwards. A refusal leads to the funds notice, and other results need
            // no action here.
            ShopPurchase::Buy(product, 0, [product, energy](ShopPurchase::Result result) {
                if (result == ShopPurchase::Result::Purchased && energy) UpdateUnstableEnergyShopEntry(product, nullptr);
                if (result == ShopPurchase::Result::Refused) InsufficientFunds(*product, true);
            });
        },
        [] {});
}

// ------------------------------------------------------------ scrap to gold

void ShopUI::ShowScrapConvert()
{
    const auto design = SvcDesign();
    if (!design || !design->ScrapConvertShopProduct || !design->ScrapConvertShopProduct->Currency
        || !design->ScrapConvertGoldCurrency) {
        return;
    }
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (!save.DataLoaded()) return;
    auto product = design->ScrapConvertShopProduct->Clone();
    // Kept apart because each slider move overwrites the product's description; after the first
    // write the placeholders would be gone.
    const std::string templateText = product->ProductDescription;
    auto scrapPrice = product->Currency->Clone();
    auto goldPerScrap = design->ScrapConvertGoldCurrency->Clone();
    const std::int32_t owned = save.Scrap().GetValue();
    const std::int32_t perScrap = goldPerScrap->GetValue();
    const std::string goldName = goldPerScrap->KindName();
    // Starts at one scrap, or at zero when the player owns none, in which case the popup isn't
    // shown.
    auto amount = std::make_shared<std::int32_t>(std::min(owned, 1));
    if (*amount <= 0) return;
    // Product and slider code now share this price object, so writing its Value below changes what
    // the product costs.
    product->Currency = scrapPrice;
    // Rebuilds text and price from the current amount. With amount 3 and 20 gold per scrap, the
    // text gets "3 scraps" and 60 gold, and the price becomes 3.
    const auto write = [product, scrapPrice, templateText, perScrap, goldName, amount] {
        std::string text = ReplaceAll(templateText, "{SCRAP}",
                                      fmt::format("{} {}", *amount, *amount < 2 ? "scrap" : "scraps"));
        text = ReplaceAll(text, "{GOLD}",
                          fmt::format("+<color=#FFD700>{} {}</color>", ScrapGold(*amount, perScrap), goldName));
        product->ProductDescription = text;
        scrapPrice->Value = *amount;
    };
    write();
    PurchasePopupMenu::ShowPurchaseModal(
        product,
        [product, amount, perScrap] {
            // Nothing to convert: no payment and no purchase event.
            if (*amount <= 0) {
                PurchasePopupMenu::HideSlider();
                return;
            }
            PlayerSaveData& live = PlayerSaveData::Instance();
            // The gold is granted only in the success callback, after the scrap has been paid; a
            // failed payment shows the funds notice instead.
            live.TryConsume(
                product.get(), 0,
                [product, amount, perScrap] {
                    PlayerSaveData& paid = PlayerSaveData::Instance();
                    paid.InvokePurchaseData(*product);
                    paid.Gold().Add(ScrapGold(*amount, perScrap));
                    // Saving comes last so that the added gold is part of what is written.
                    paid.SaveDirtyData();
                },
                [product] { InsufficientFunds(*product, true); });
            PurchasePopupMenu::HideSlider();
        },
        [] { PurchasePopupMenu::HideSlider(); });
    PurchasePopupMenu::ShowSlider(static_cast<float>(*amount), {0.0f, static_cast<float>(owned)}, true,
                                  [product, amount, write](float value) {
                                      *amount = std::max(0, static_cast<std::int32_t>(value));
                                      write();
                                      PurchasePopupMenu::UpdateVisuals(product);
                                  });
}

// ------------------------------------------------------ unstable energy refill

void ShopUI::UpdateUnstableEnergyShopEntry(const std::shared_ptr<ShopProductData>& productData, ShopEntry* entry)
{
    if (!productData) return;
    ShopProductData& product = *productData;
    product.AlwaysRequireUpdate = true;
    product.CustomGoldCostText = "Already Maxed!";
    // The designed price and text are kept once; every refresh starts from
    // them, so repeated refreshes never build on their own output.
    if (!product.StoredCurrency && product.Currency) product.StoredCurrency = product.Currency->Clone();
    if (product.StoredProductDescription.empty()) product.StoredProductDescription = product.ProductDescription;
    // The product itself stores the refresh function, so a shared pointer captured in it would
    // form a cycle and the product would never be freed.
    std::weak_ptr<ShopProductData> weak = productData;
    Ref<ShopEntry> tile(entry);
    const auto refresh = [weak, tile]() -> std::shared_ptr<ShopProductData> {
        const std::shared_ptr<ShopProductData> live = weak.lock();
        if (!live) return nullptr;
        PlayerSaveData& save = PlayerSaveData::Instance();
        const std::int32_t current = save.DataLoaded() ? save.UnstableEnergy().GetValue() : 0;
        GameDataManager* manager = GameDataManager::RuntimeInstance();
        const auto dimensions = manager ? manager->DimensionManager() : nullptr;
        // The offer's threshold is the design's, not the player's maximum
        // (without dimension design data nothing is offered).
        const std::int32_t max = dimensions ? dimensions->MaxUnstableEnergy : 0;
        const std::shared_ptr<Currency> before = live->Currency;
        // Below the threshold the product gets a fresh copy of the designed price. At or above it
        // the price is null, which takes the offer off sale while StoredCurrency keeps the design
        // value for later.
        live->Currency = current < max && live->StoredCurrency ? live->StoredCurrency->Clone() : nullptr;
        const bool hadPrice = before != nullptr;
        const bool hasPrice = live->Currency != nullptr;
        // Dirty when a price appears, disappears or changes value. If the first test is false and
        // hasPrice is true, both pointers are set, so the value comparison can't dereference null.
        live->IsProductDirty = hadPrice != hasPrice || (hasPrice && before->GetValue() != live->Currency->GetValue());
        if (live->IsProductDirty) {
            if (ShopEntry* drawn = tile.get()) drawn->DrawPrice();
        }
        std::int32_t amount = 0;
        if (dimensions) {
            // The design chooses between refilling by the player's own maximum and by a fixed
            // amount.
            amount = dimensions->RefreshUnstableEnergyByUserMaxTotalEnergy ? save.GetUserMaxUnstableEnergy()
                                                                           : dimensions->RefreshUnstableEnergyAmount;
        }
        if (!live->StoredProductDescription.empty()) {
            std::string text = ReplaceAll(live->StoredProductDescription, "{RefreshUnstableEnergyAmount}", std::to_string(amount));
            text = ReplaceAll(text, "{From}", std::to_string(current));
            // The sum is widened to 64 bits so it can't overflow. With 30 energy and a refill of
            // 50, {From} becomes 30 and {To} becomes 80.
            text = ReplaceAll(text, "{To}", std::to_string(static_cast<std::int64_t>(current) + amount));
            if (current >= max) text += "\n\nYou have reached the maximum amount of energy!";
            live->ProductDescription = text;
        }
        return live;
    };
    product.ShopProductUpdateFunc = refresh;
    // Runs once right away so price and text are current when this function returns, without
    // waiting for the first update call.
    refresh();
}

}  // namespace Valdrenn
