#include "screens/inventory/InventoryServices.h"

#include "screens/shop/ShopScreensPresenter.h"
#include "online/AnalyticsManager.h"
#include "platform/engine/Debug.h"

#include <exception>

namespace Valdrenn {

void IInventoryServices::SubmitAnalyticsEvent(const std::string& name, const AnalyticsParameters& parameters,
    const std::vector<std::type_index>& currencyTypes)
{
    AnalyticsManager::Parameters map = AnalyticsManager::Parameters::object();
    for (const auto& [key, value] : parameters) {
        std::visit([&map, &key](const auto& v) { map[key] = v; }, value);
    }
    AnalyticsManager::SubmitEvent(name, std::move(map), currencyTypes);
}

void IInventoryServices::FocusObjectInShop(std::type_index currencyKind)
{
    FocusRequests().push_back(currencyKind);
    ShopScreens().FocusObjectInShop(currencyKind);
}

std::vector<std::type_index>& IInventoryServices::FocusRequests()
{
    static std::vector<std::type_index> requests;
    return requests;
}

void SubmitInventoryAnalytics(const std::string& name, const AnalyticsParameters& parameters,
    const std::vector<std::type_index>& currencyTypes)
{
    try {
        VelkoCore::Seam<IInventoryServices>::Get().SubmitAnalyticsEvent(name, parameters, currencyTypes);
    } catch (const std::exception& error) {
        engine::Debug::LogWarning("Analytics event '" + name + "' was refused: " + error.what() + "; the action goes on.");
    } catch (...) {
        engine::Debug::LogWarning("Analytics event '" + name + "' was refused; the action goes on.");
    }
}

}  // namespace Valdrenn
