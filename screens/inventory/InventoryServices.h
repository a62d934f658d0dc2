// IInventoryServices: what the upgrade and crafting screens reach in other
// subsystems: the analytics sender of the online services. Reached through
// VelkoCore::Seam<IInventoryServices>::Get(). The default sends to the
// analytics manager. Main thread only.
#pragma once

#include "framework/Seam.h"

#include <cstdint>
#include <string>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

namespace Valdrenn {

// One analytics parameter value: integer, float, boolean or text.
using AnalyticsValue = std::variant<std::int64_t, double, bool, std::string>;
// An event's parameters in the order the caller added them.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

class IInventoryServices {
public:
    static constexpr const char* AnsweredBy = "the analytics manager";

    virtual ~IInventoryServices() = default;
    // AnalyticsManager.SubmitEvent (the default sends it there): the event
    // with its own parameters and the currency kinds whose balances go with
    // it. Fire and forget.
    virtual void SubmitAnalyticsEvent(const std::string& name, const AnalyticsParameters& parameters,
        const std::vector<std::type_index>& currencyTypes);
};

// Submits through the installed service; an event the service refuses
// (throws) is logged and never stops the caller's action.
void SubmitInventoryAnalytics(const std::string& name, const AnalyticsParameters& parameters,
    const std::vector<std::type_index>& currencyTypes);

}  // namespace Valdrenn
