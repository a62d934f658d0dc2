// engine::Event<Args...>: a list of listeners raised in subscription order.
// AddListener returns a token that removes exactly that listener; Subscribe
// returns an RAII subscription that removes it when it goes out of scope
// (also safe when the event is gone first).
//
// During Invoke, listeners may add or remove listeners (themselves included)
// and raise the event again: a listener added during a raise is first called
// by the next raise; one removed during a raise is not called afterwards,
// even by the raise in progress. A listener removed while a raise runs is
// kept alive (set aside) until the outermost raise ends, so a raise calls
// each listener in place without taking a reference to it. Copying an event
// copies its listeners (with new tokens). Main thread only; not thread-safe.
// An event that never had a listener holds no state: raising it or asking
// its listener count reads only the event itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

struct EventToken {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(EventToken a, EventToken b) { return a.id == b.id; }
};

namespace detail {
class EventStateBase {
public:
    virtual ~EventStateBase() = default;
    virtual bool Remove(EventToken token) = 0;
};
} // namespace detail

// Removes its listener when destroyed or reset. Move-only.
class EventSubscription {
public:
    EventSubscription() = default;
    EventSubscription(std::weak_ptr<detail::EventStateBase> state, EventToken token)
        : _state(std::move(state)), _token(token)
    {
    }
    EventSubscription(EventSubscription&& other) noexcept
        : _state(std::move(other._state)), _token(std::exchange(other._token, EventToken{}))
    {
    }
    EventSubscription& operator=(EventSubscription&& other) noexcept
    {
        if (this != &other) {
            reset();
            _state = std::move(other._state);
            _token = std::exchange(other._token, EventToken{});
        }
        return *this;
    }
    EventSubscription(const EventSubscription&) = delete;
    EventSubscription& operator=(const EventSubscription&) = delete;
    ~EventSubscription() { reset(); }

    void reset()
    {
        if (auto state = _state.lock()) {
            state->Remove(_token);
        }
        _state.reset();
        _token = EventToken{};
    }
    EventToken token() const { return _token; }
    explicit operator bool() const { return static_cast<bool>(_token); }

private:
    std::weak_ptr<detail::EventStateBase> _state;
    EventToken _token;
};

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    Event(const Event& other)
    {
        if (!other._state) {
            return;
        }
        for (const auto& entry : other._state->entries) {
            if (entry.listener) {
                AddListener(*entry.listener);
            }
        }
    }
    Event& operator=(const Event& other)
    {
        if (this != &other) {
            Event copy(other);
            std::swap(_state, copy._state);
        }
        return *this;
    }
    // Moving keeps the listeners and their subscriptions; the moved-from
    // event is left empty and usable.
    Event(Event&& other) noexcept : _state(std::exchange(other._state, nullptr)) {}
    Event& operator=(Event&& other) noexcept
    {
        if (this != &other) {
            _state = std::exchange(other._state, nullptr);
        }
        return *this;
    }

    // A null listener is not added (the result is an empty token).
    EventToken AddListener(Listener listener)
    {
        if (!listener) {
            return EventToken{};
        }
        if (!_state) {
            _state = std::make_shared<State>();
        }
        EventToken token{++_state->lastId};
        _state->entries.push_back(Entry{token, std::make_unique<Listener>(std::move(listener))});
        ++_state->liveCount;
        return token;
    }
    EventSubscription Subscribe(Listener listener)
    {
        EventToken token = AddListener(std::move(listener));
        return token ? EventSubscription(_state, token) : EventSubscription();
    }
    // False when no listener has that token (already removed, or another event's).
    bool RemoveListener(EventToken token) { return _state && _state->Remove(token); }
    void RemoveAllListeners()
    {
        if (!_state) {
            return;
        }
        for (auto& entry : _state->entries) {
            _state->Release(entry);
        }
        _state->liveCount = 0;
        _state->Compact();
    }
    std::size_t listenerCount() const { return _state ? _state->liveCount : 0; }

    // Calls the listeners present when the raise began, in order, skipping
    // those removed meanwhile. An exception from a listener propagates to the
    // caller after the bookkeeping is restored; later listeners are not called.
    void Invoke(Args... args) const
    {
        if (!_state || _state->entries.empty()) {
            return; // nothing to call, nothing to compact
        }
        std::shared_ptr<State> state = _state; // the event may be destroyed by a listener
        const std::size_t count = state->entries.size();
        ++state->raiseDepth;
        struct DepthGuard {
            State& s;
            ~DepthGuard()
            {
                if (--s.raiseDepth == 0) {
                    s.Compact();
                }
            }
        } guard{*state};
        for (std::size_t i = 0; i < count; ++i) {
            // The listener object stays where it is while it runs: one that
            // removes itself (or is removed) is only set aside until the
            // outermost raise ends, and entries added meanwhile may move the
            // entry, not the listener.
            if (Listener* call = state->entries[i].listener.get()) {
                (*call)(args...);
            }
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Entry {
        EventToken token;
        std::unique_ptr<Listener> listener; // null once removed
    };
    struct State final : detail::EventStateBase {
        std::vector<Entry> entries;
        // Listeners removed during a raise, destroyed when the outermost ends.
        std::vector<std::unique_ptr<Listener>> removed;
        // Some entry lost its listener since the last compaction.
        bool hasRemoved = false;
        std::uint64_t lastId = 0;
        std::size_t liveCount = 0;
        int raiseDepth = 0;

        bool Remove(EventToken token) override
        {
            if (!token) {
                return false;
            }
            for (auto& entry : entries) {
                if (entry.token == token && entry.listener) {
                    Release(entry);
                    --liveCount;
                    Compact();
                    return true;
                }
            }
            return false;
        }
        // Takes the listener out of its entry; during a raise it may be
        // running, so it is set aside instead of destroyed.
        void Release(Entry& entry)
        {
            if (!entry.listener) {
                return;
            }
            hasRemoved = true;
            if (raiseDepth > 0) {
                removed.push_back(std::move(entry.listener));
            } else {
                entry.listener.reset();
            }
        }
        void Compact()
        {
            if (raiseDepth == 0 && hasRemoved) {
                hasRemoved = false;
                std::erase_if(entries, [](const Entry& e) { return !e.listener; });
                // Destroying them may run code that touches this event again.
                auto done = std::move(removed);
                removed.clear();
            }
        }
    };
    std::shared_ptr<State> _state; // none until the first listener
};

} // namespace engine
