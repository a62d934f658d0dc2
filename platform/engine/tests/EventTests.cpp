/*
 * Pins down how Event behaves when its listeners change, above all while a raise is running. A
 * listener removed before the running raise has reached it is skipped, one added in mid-raise
 * waits for the next raise, and a raise may nest inside another. AddListener hands out a token for
 * removal by hand, Subscribe an object that removes its listener when it goes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/Event.h"

using namespace engine;

TEST(EventTest, ListenersRunInSubscriptionOrderAndTokensRemoveExactlyOne)
{
    Event<int> event;
    std::vector<std::string> calls;
    auto first = event.AddListener([&](int v) { calls.push_back(fmt::format("a{}", v)); });
    event.AddListener([&](int v) { calls.push_back(fmt::format("b{}", v)); });
    auto third = event.AddListener([&](int v) { calls.push_back(fmt::format("c{}", v)); });
    event.Invoke(1);
    EXPECT_TRUE(event.RemoveListener(first));
    EXPECT_FALSE(event.RemoveListener(first));
    EXPECT_FALSE(event.RemoveListener(EventToken{}));
    event.RemoveListener(third);
    event(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1", "b2"}));
    EXPECT_EQ(event.listenerCount(), 1u);
    // An empty function yields a token that tests false.
    EXPECT_FALSE(event.AddListener(nullptr));
}

TEST(EventTest, RemovingAndAddingDuringARaiseIsSafe)
{
    Event<> event;
    std::vector<std::string> calls;
    // Both tokens are declared ahead of the listener, which captures them by reference and reads
    // them only when raised, after both have been assigned.
    EventToken self;
    EventToken later;
    self = event.AddListener([&] {
        calls.push_back("self");
        event.RemoveListener(self);   // itself
        event.RemoveListener(later);  // one not yet reached
        event.AddListener([&] { calls.push_back("added"); });
    });
    event.AddListener([&] { calls.push_back("kept"); });
    later = event.AddListener([&] { calls.push_back("later"); });
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "kept"}));
    calls.clear();
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"kept", "added"}));
}

TEST(EventTest, NestedRaiseAndRemoveAll)
{
    Event<int> event;
    std::vector<int> calls;
    event.AddListener([&](int depth) {
        calls.push_back(depth);
        if (depth == 0) {
            event.Invoke(1);
            event.RemoveAllListeners();
        }
    });
    event.AddListener([&](int depth) { calls.push_back(10 + depth); });
    event.Invoke(0);
    // The outer raise logs 0, the nested one logs 1 and 11, and then all listeners are removed.
    // The second listener is therefore never reached with depth 0, and no 10 appears.
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 11}));
    EXPECT_EQ(event.listenerCount(), 0u);
}

TEST(EventTest, SubscriptionRemovesItsListenerAndOutlivesTheEvent)
{
    int calls = 0;
    EventSubscription outer;
    {
        Event<> event;
        {
            EventSubscription sub = event.Subscribe([&] { ++calls; });
            event.Invoke();
        }
        event.Invoke();
        outer = event.Subscribe([&] { ++calls; });
        // The listener moves along with the event, so moved.Invoke() makes the second call; the
        // first came through sub while it was in scope.
        Event<> moved = std::move(event);
        moved.Invoke();
        event.Invoke(); // the moved-from event is empty
    }
    outer.reset(); // the event is gone: nothing happens
    EXPECT_EQ(calls, 2);
}

TEST(EventTest, CopiesHaveTheirOwnListeners)
{
    Event<> original;
    int calls = 0;
    original.AddListener([&] { ++calls; });
    Event<> copy = original;
    copy.RemoveAllListeners();
    original.Invoke();
    copy.Invoke();
    EXPECT_EQ(calls, 1);
}

// A listener removed while a raise runs (itself or another, also through
// RemoveAllListeners or by destroying the event) stays intact until the
// outermost raise ends: what it captured is still there when it goes on
// running, and it is destroyed once, after the raise.
TEST(EventTest, AListenerRemovedDuringARaiseLivesUntilTheRaiseEnds)
{
    // Logs its own end. With copying deleted, the one "destroyed" entry marks the moment the
    // listener's capture goes.
    struct Probe {
        Probe(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
        Probe(const Probe&) = delete;
        ~Probe() { log->push_back("destroyed " + name); }
        std::vector<std::string>* log;
        std::string name;
    };
    enum class Removal { Itself, RemoveAll, DestroyEvent };
    for (const Removal removal : {Removal::Itself, Removal::RemoveAll, Removal::DestroyEvent}) {
        std::vector<std::string> log;
        auto event = std::make_unique<Event<int>>();
        EventToken self;
        auto probe = std::make_shared<Probe>(&log, "first");
        // The pointer is moved in, so the listener alone keeps the probe alive. The log is
        // declared before the event and so outlives it.
        self = event->AddListener([&, probe = std::move(probe)](int depth) {
            log.push_back(probe->name + " " + std::to_string(depth));
            // Ends the nested call here, or the listener would raise itself without end.
            if (depth > 0) return;
            event->Invoke(1);  // nested: the listener is still there
            if (removal == Removal::Itself) event->RemoveListener(self);
            if (removal == Removal::RemoveAll) event->RemoveAllListeners();
            if (removal == Removal::DestroyEvent) event.reset();
            log.push_back(probe->name + " still runs");
        });
        event->Invoke(0);
        EXPECT_EQ(log, (std::vector<std::string>{"first 0", "first 1", "first still runs", "destroyed first"}));
        // After DestroyEvent the pointer is null and there is nothing left to raise.
        if (!event) continue;
        EXPECT_EQ(event->listenerCount(), 0u);
        event->Invoke(0);
        EXPECT_EQ(log.size(), 4u) << "removed for good";
    }
}
