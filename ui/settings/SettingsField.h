// SettingsField<T>: one local setting bound to its member of the settings
// record: SetValue writes through the setter and tells every listener.
// Listeners are kept in a list that is replaced whole on every change, so a
// subscription from another thread never disturbs an announcement under way;
// values are read, written and announced on the main thread.
#pragma once

#include "framework/GetSetT.h"
#include "platform/engine/Event.h"

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Valdrenn {

// The framework's getter and setter pair, bound here to one member.
template <class T>
using GetSetT = ::GetSetT<T>;

template <class T>
class SettingsField {
public:
    using Listener = std::function<void(T)>;

    SettingsField() = default;
    explicit SettingsField(GetSetT<T> getSet) : GetSetValue(std::move(getSet)) {}

    GetSetT<T> GetSetValue;

    // Adds a listener of the new value; the token removes exactly it.
    int AddListener(Listener listener)
    {
        std::lock_guard lock(_mutex);
        auto next = std::make_shared<std::vector<Entry>>(_listeners ? *_listeners : std::vector<Entry>{});
        const int token = ++_nextToken;
        next->push_back({token, std::move(listener)});
        _listeners = std::move(next);
        return token;
    }
    void RemoveListener(int token)
    {
        std::lock_guard lock(_mutex);
        if (!_listeners) return;
        auto next = std::make_shared<std::vector<Entry>>(*_listeners);
        std::erase_if(*next, [token](const Entry& e) { return e.Token == token; });
        _listeners = std::move(next);
    }
    std::size_t ListenerCount() const
    {
        std::lock_guard lock(_mutex);
        return _listeners ? _listeners->size() : 0;
    }

    // Unforced: nothing when the current value already equals `value`.
    // Otherwise (or forced) the setter writes it and every listener hears it.
    void SetValue(T value, bool forced)
    {
        if (!forced && GetSetValue.GetFunc() && GetSetValue.GetFunc()() == value) return;
        if (GetSetValue.SetFunc()) GetSetValue.SetFunc()(value);
        std::shared_ptr<const std::vector<Entry>> listeners;
        {
            std::lock_guard lock(_mutex);
            listeners = _listeners;
        }
        if (!listeners) return;
        for (const Entry& entry : *listeners)
            if (entry.Callback) entry.Callback(value);
    }

private:
    struct Entry {
        int Token = 0;
        Listener Callback;
    };
    mutable std::mutex _mutex;
    std::shared_ptr<const std::vector<Entry>> _listeners;
    int _nextToken = 0;
};

}  // namespace Valdrenn
