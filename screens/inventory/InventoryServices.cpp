/*
 * Carries analytics events from the inventory screens to the sender. SubmitInventoryAnalytics
 * looks up the installed service and contains its exceptions; the default service method turns the
 * ordered parameter list into the manager's keyed object.
 */
#include "screens/inventory/InventoryServices.h"

#include "online/AnalyticsManager.h"
#include "platform/engine/Debug.h"

#include <exception>

namespace Valdrenn {

void IInventoryServices::SubmitAnalyticsEvent(const std::string& name, const AnalyticsParameters& parameters,
    const std::vector<std::type_index>& currencyTypes)
{
    AnalyticsManager::Parameters map = AnalyticsManager::Parameters::object();
    for (const auto& [key, value] : parameters) {
        // The visit assigns the held alternative, so numbers, booleans and text keep their type. A
        // repeated key keeps its last value.
        std::visit([&map, &key](const auto& v) { map[key] = v; }, value);
    }
    AnalyticsManager::SubmitEvent(name, std::move(map), currencyTypes);
}

void SubmitInventoryAnalytics(const std::string& name, const AnalyticsParameters& parameters,
    const std::vector<std::type_index>& currencyTypes)
{
    try {
        // The service lookup is inside the try as well, so a throw from it is also only logged.
        VelkoCore::Seam<IInventoryServices>::Get().SubmitAnalyticsEvent(name, parameters, currencyTypes);
    } catch (const std::exception& error) {
        engine::Debug::LogWarning("Analytics event '" + name + "' was refused: " + error.what() + "; the action goes on.");
    } catch (...) {
        engine::Debug::LogWarning("Analytics event '" + name + "' was refused; the action goes on.");
    }
}

}  // namespace Valdrenn
