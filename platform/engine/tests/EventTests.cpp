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
    EXPECT_FALSE(event.AddListener(nullptr));
}

TEST(EventTest, RemovingAndAddingDuringARaiseIsSafe)
{
    Event<> event;
    std::vector<std::string> calls;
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
