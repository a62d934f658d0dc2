/*
 * Answers two questions about the contract board's design tabs: which offers a tab shows now, and
 * which record a store purchase belongs to. After a purchase, the match from FindStorePurchase
 * goes to RecordPurchase. The match has to be found first, because recording moves the record's
 * offset on and its current offer may then be a different one.
 */
#include "progression/contracts/ContractShop.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/DateTimeRange.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/shop/ShopProductData.h"

#include <fmt/format.h>

#include <stdexcept>

namespace Valdrenn {

namespace {

// A missing or empty list means no time limit. Otherwise one range holding the server time is
// enough; the ranges need not all hold.
bool WindowsHold(const ShopProductData& product)
{
    if (!product.TimeRange || product.TimeRange->empty()) {
        return true;
    }
    for (const DateTimeRange& range : *product.TimeRange) {
        if (range.InBetweenServerTime()) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<std::shared_ptr<ContractShopTabData>> ContractShop::Tabs()
{
    std::vector<std::shared_ptr<ContractShopTabData>> tabs;
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<QuestManagerData> design = manager != nullptr ? manager->QuestManager() : nullptr;
    if (!design || !design->ContractShopTabs) {
        return tabs;
    }
    for (const std::shared_ptr<ContractShopTabData>& tab : *design->ContractShopTabs) {
        if (tab && !tab->Disabled) {
            // The pointer is shared with the design data, so callers must not change the tab.
            tabs.push_back(tab);
        }
    }
    return tabs;
}

std::vector<ContractPurchaseMatch> ContractShop::ListedProducts(const ContractShopTabData& tab)
{
    switch (tab.TabAction) {
    case ContractShopTabAction::Contract:
    case ContractShopTabAction::SeasonPass:
    case ContractShopTabAction::Monthly:
        return {};
    case ContractShopTabAction::Products:
        // The one kind that goes on to list products; a new kind needs its own case here or it
        // ends in the exception below.
        break;
    default:
        throw std::invalid_argument(fmt::format("tab \"{}\" has an unknown kind {}", tab.TabName,
            static_cast<std::int32_t>(tab.TabAction)));
    }
    std::vector<ContractPurchaseMatch> listed;
    if (!tab.ShopProducts) {
        return listed;
    }
    for (const std::shared_ptr<ContractShopProductData>& record : *tab.ShopProducts) {
        if (!record || record->Disabled || !record->UnlockType.IsUnlocked()) {
            continue;
        }
        if (std::shared_ptr<ShopProductData> product = record->GetProductData()) {
            listed.push_back({record, std::move(product)});
        }
    }
    return listed;
}

std::optional<ContractPurchaseMatch> ContractShop::FindStorePurchase(const std::string& storeProductId)
{
    for (const std::shared_ptr<ContractShopTabData>& tab : Tabs()) {
        if (tab->TabAction != ContractShopTabAction::Products || !tab->ShopProducts) {
            continue;
        }
        // Unlike ListedProducts, this does not test Disabled or the unlock condition, so a
        // purchase still finds its record when the tile is no longer listed. The time windows are
        // tested here instead. The first match in tab and record order wins.
        for (const std::shared_ptr<ContractShopProductData>& record : *tab->ShopProducts) {
            if (!record) {
                continue;
            }
            const std::shared_ptr<ShopProductData> product = record->GetProductData();
            if (!product || !WindowsHold(*product)) {
                continue;
            }
            // An offer without a store product can never match, whatever id is asked for.
            const ShopProductData::StoreProductPtr store = product->InAppProduct();
            if (store && store->ProductId == storeProductId) {
                return ContractPurchaseMatch{record, product};
            }
        }
    }
    return std::nullopt;
}

bool ContractShop::RecordPurchase(const ContractPurchaseMatch& match)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    // The tests run left to right, so the record changes the user data only once both user and
    // record are known to exist. When it reports no change, nothing is stored.
    if (!user || !match.Record || !match.Record->RecordPurchase(*user)) {
        return false;
    }
    save.StoreUserRecord();
    return true;
}

}  // namespace Valdrenn
