// AnalyticsManager: the one sender of custom analytics events. Callers give
// an event name and their own parameters; the manager adds the player's
// user parameters (while the map holds fewer than 10 entries), honours the
// player's opt-out and hands the event to the analytics event service
// (platform/services/AnalyticsEvents.h). It also reports screens shown and
// hidden and every product bought. One live instance, created with the
// other managers. Main thread only.
#pragma once

#include "framework/MonoSingleton.h"
#include "platform/engine/Event.h"
#include "platform/services/AnalyticsEvents.h"

#include <cstdint>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace Valdrenn {

class ShopProductData;
class UIMenu;

class AnalyticsManager final : public VelkoCore::MonoSingleton<AnalyticsManager> {
public:
    using Parameters = engine::services::AnalyticsParameters;
    // The user parameters are added only below this many entries.
    static constexpr std::size_t kUserParameterLimit = 10;

    // Subscribes to purchases and to screens shown and hidden.
    void Initialize() override;

    // Sends one event: nothing when the player opted out; the caller's
    // parameters pass unchanged; once the player's data is loaded, "user_id",
    // "user_stagelvl", "user_level" and "user_<currency>" for each listed
    // currency type are added, each only while fewer than 10 entries are held.
    static void SubmitEvent(const std::string& name, std::optional<Parameters> parameters,
                            const std::vector<std::type_index>& currencyTypes = {});
    static void SubmitEvent(const std::string& name, const std::vector<std::type_index>& currencyTypes);
    // Gives the service the user id (nothing when opted out) and logs the result.
    static void SetUserid(const std::string& userId);

    // Integer values respect the entry limit: nothing when the map already
    // holds more than 9 entries. Other kinds are set without the limit.
    static void AddOrReplace(Parameters& parameters, const std::string& key, std::int32_t value);
    static void AddOrReplace(Parameters& parameters, const std::string& key, float value);
    static void AddOrReplace(Parameters& parameters, const std::string& key, bool value);
    static void AddOrReplace(Parameters& parameters, const std::string& key, const std::string& value);
    static void AddOrReplace(Parameters& parameters, const std::string& key, const char* value);

    // The name the "menu_name" parameter and currency keys use: the class
    // name without its namespace.
    static std::string ClassName(std::type_index type);

private:
    void OnMenuShow(UIMenu* menu);
    void OnMenuHide(UIMenu* menu);
    void SaveDataOnProductPurchaseEvent(ShopProductData& product);

    std::vector<engine::EventSubscription> _subscriptions;
};

}  // namespace Valdrenn
