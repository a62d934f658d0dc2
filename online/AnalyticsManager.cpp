/*
 * Turns purchases and menu changes into custom analytics events and adds the player's own figures
 * to them. Initialize subscribes to the purchase, menu-show and menu-hide events; each handler
 * builds a JSON map and passes it to SubmitEvent, which other code can also call directly.
 * SubmitEvent stops at an opt-out, merges the user parameters once the save data is loaded, then
 * hands the map to the current analytics service and logs the result. Integers pass an entry limit
 * while other kinds are set directly, so the order of adding decides which integers still fit.
 */
#include "online/AnalyticsManager.h"

#include "app/GameManager.h"
#include "items/Currency.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/shop/ShopProductData.h"
#include "ui/menus/UIManager.h"
#include "ui/menus/UIMenu.h"

#include <boost/core/demangle.hpp>

#include <algorithm>
#include <cctype>

namespace Valdrenn {

namespace {

using engine::services::IAnalyticsEvents;

// True from 10 entries on: with 9 held one more integer still goes in, with 10 none does.
bool Limited(const AnalyticsManager::Parameters& parameters)
{
    return parameters.size() > AnalyticsManager::kUserParameterLimit - 1;
}

std::string Lower(std::string text)
{
    // The unsigned char parameter matters, because std::tolower has undefined behaviour for a
    // negative char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::string AnalyticsManager::ClassName(std::type_index type)
{
    // The cut falls after the last "::", so Valdrenn::Currency gives "Currency"; a name without a
    // namespace stays whole.
    std::string name = boost::core::demangle(type.name());
    const std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void AnalyticsManager::Initialize()
{
    VelkoCore::MonoSingleton<AnalyticsManager>::Initialize();
    // Emptying the list first keeps a single set of subscriptions when this runs again.
    _subscriptions.clear();
    _subscriptions.push_back(PlayerSaveData::Instance().ProductPurchaseEvent.Subscribe(
        [this](ShopProductData& product) { SaveDataOnProductPurchaseEvent(product); }));
    // Without a UIManager at this moment purchases are still reported, but menus are not.
    if (UIManager* ui = UIManager::Instance()) {
        _subscriptions.push_back(ui->MenuShowEvent.Subscribe([this](UIMenu* menu) { OnMenuShow(menu); }));
        _subscriptions.push_back(ui->MenuHideEvent.Subscribe([this](UIMenu* menu) { OnMenuHide(menu); }));
    }
}

void AnalyticsManager::AddOrReplace(Parameters& parameters, const std::string& key, std::int32_t value)
{
    // The test looks only at the size, so in a full map even a key already present keeps its old
    // value.
    if (Limited(parameters)) {
        return;
    }
    parameters[key] = value;
}

void AnalyticsManager::AddOrReplace(Parameters& parameters, const std::string& key, float value) { parameters[key] = value; }

void AnalyticsManager::AddOrReplace(Parameters& parameters, const std::string& key, bool value) { parameters[key] = value; }

void AnalyticsManager::AddOrReplace(Parameters& parameters, const std::string& key, const std::string& value)
{
    parameters[key] = value;
}

// Needed for string literals: without this overload a const char* would convert to bool rather
// than to std::string. A null pointer is stored as empty text.
void AnalyticsManager::AddOrReplace(Parameters& parameters, const std::string& key, const char* value)
{
    parameters[key] = std::string(value != nullptr ? value : "");
}

void AnalyticsManager::SubmitEvent(const std::string& name, std::optional<Parameters> parameters,
                                   const std::vector<std::type_index>& currencyTypes)
{
    IAnalyticsEvents& service = IAnalyticsEvents::Current();
    if (service.OptedOut()) {
        return;
    }
    // A missing map, or JSON that is not an object, becomes an empty object, so that string keys
    // can be set on it.
    Parameters map = parameters && parameters->is_object() ? std::move(*parameters) : Parameters::object();
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (save.DataLoaded()) {
        const GameManager* game = GameManager::Instance();
        const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
        const std::int32_t userId = game != nullptr && game->User() ? game->User()->id : 0;
        // With 8 entries from the caller, user_id and user_stagelvl bring the map to 10 and
        // user_level is left out.
        AddOrReplace(map, "user_id", userId);
        AddOrReplace(map, "user_stagelvl", user ? user->CurrentStageLevel : 0);
        AddOrReplace(map, "user_level", user ? user->Level : 0);
        if (!currencyTypes.empty()) {
            for (const ICurrencySaveDataHelper* currency : save.Currencies()) {
                const std::type_index type = currency->GetCurrencyType();
                if (std::find(currencyTypes.begin(), currencyTypes.end(), type) != currencyTypes.end()) {
                    AddOrReplace(map, "user_" + Lower(ClassName(type)), currency->GetValue());
                }
            }
        }
    }
    const engine::services::AnalyticsResult result = service.CustomEvent(name, map);
    engine::Debug::Log("[AnalyticsManager] " + name + ": " + engine::services::ToString(result));
}

void AnalyticsManager::SubmitEvent(const std::string& name, const std::vector<std::type_index>& currencyTypes)
{
    if (IAnalyticsEvents::Current().OptedOut()) {
        return;
    }
    SubmitEvent(name, Parameters::object(), currencyTypes);
}

void AnalyticsManager::SetUserid(const std::string& userId)
{
    IAnalyticsEvents& service = IAnalyticsEvents::Current();
    if (service.OptedOut()) {
        return;
    }
    const engine::services::AnalyticsResult result = service.SetUserId(userId);
    engine::Debug::Log("[AnalyticsManager] SetUserId (" + userId + "): " + engine::services::ToString(result));
}

void AnalyticsManager::OnMenuShow(UIMenu* menu)
{
    if (menu == nullptr || !PlayerSaveData::Instance().DataLoaded() || !menu->ReportAnalytics()) {
        return;
    }
    Parameters parameters = Parameters::object();
    AddOrReplace(parameters, "menu_name", ClassName(typeid(*menu)));
    SubmitEvent("menu_show", std::move(parameters), {});
}

void AnalyticsManager::OnMenuHide(UIMenu* menu)
{
    if (menu == nullptr || !PlayerSaveData::Instance().DataLoaded() || !menu->ReportAnalytics()) {
        return;
    }
    Parameters parameters = Parameters::object();
    AddOrReplace(parameters, "menu_name", ClassName(typeid(*menu)));
    // Real seconds on screen: shown at 12.0 and hidden at 15.5 gives 3.5.
    AddOrReplace(parameters, "menu_show_time", engine::Time::realtimeSinceStartup() - menu->LastShowTime);
    SubmitEvent("menu_hide", std::move(parameters), {});
}

void AnalyticsManager::SaveDataOnProductPurchaseEvent(ShopProductData& product)
{
    Parameters parameters = Parameters::object();
    if (product.ProductGuid) {
        AddOrReplace(parameters, "product_guid", *product.ProductGuid);
    } else {
        // An explicit null keeps the key in the event for products without a guid.
        parameters["product_guid"] = nullptr;
    }
    AddOrReplace(parameters, "product_name", product.ProductName);
    AddOrReplace(parameters, "product_iap", product.ProductId.has_value());
    std::vector<std::type_index> currencyTypes;
    if (const std::shared_ptr<Currency>& currency = product.Currency) {
        const Currency& price = *currency;
        AddOrReplace(parameters, "product_currency_name", ClassName(typeid(price)));
        parameters["product_currency_cost"] = currency->GetValue();
        // Listing the price's type makes SubmitEvent add the player's holding of that currency.
        // Five product entries, three user entries and this one make 9, which fits the limit.
        currencyTypes.emplace_back(typeid(price));
    } else {
        AddOrReplace(parameters, "product_currency_name", "null");
        parameters["product_currency_cost"] = 0;
    }
    SubmitEvent("purchase_product", std::move(parameters), currencyTypes);
}

}  // namespace Valdrenn
