// The event subscriptions a widget holds. They end with the widget (RAII);
// a copy of the widget (Instantiate) starts with none, since the copy's
// listeners are its own. Main thread only.
#pragma once

#include "platform/engine/Event.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Valdrenn {

class WidgetSubscriptions {
public:
    WidgetSubscriptions() = default;
    WidgetSubscriptions(const WidgetSubscriptions&) {}
    WidgetSubscriptions& operator=(const WidgetSubscriptions&) { return *this; }
    WidgetSubscriptions(WidgetSubscriptions&&) = default;
    WidgetSubscriptions& operator=(WidgetSubscriptions&&) = default;

    void Add(engine::EventSubscription subscription) { _list.push_back(std::move(subscription)); }
    void Clear() { _list.clear(); }
    std::size_t size() const { return _list.size(); }

private:
    std::vector<engine::EventSubscription> _list;
};

}  // namespace Valdrenn
