// LocalNotifications: the device's local-notification service as the game
// sees it (initialise, clear delivered, cancel pending, schedule after a
// delay). The stand-in records what is scheduled; tests read it.
// Main thread only.
#pragma once

#include <string>
#include <vector>

namespace engine::services {

struct LocalNotificationContent {
    std::string Title;
    std::string Body;
    std::string CategoryId;
};

struct ScheduledNotification {
    LocalNotificationContent Content;
    double DelaySeconds = 0.0;
};

class LocalNotifications {
public:
    static void Initialize() { _initialized = true; }
    static bool IsInitialized() { return _initialized; }
    static void ClearDeliveredNotifications() { ++_clearedDelivered; }
    static int ClearedDeliveredCount() { return _clearedDelivered; }
    static void CancelAllPending() { _pending.clear(); }
    static void Schedule(LocalNotificationContent content, double delaySeconds)
    {
        _pending.push_back({std::move(content), delaySeconds});
    }
    static const std::vector<ScheduledNotification>& Pending() { return _pending; }
    static void Reset()
    {
        _initialized = false;
        _clearedDelivered = 0;
        _pending.clear();
    }

private:
    static inline bool _initialized = false;
    static inline int _clearedDelivered = 0;
    static inline std::vector<ScheduledNotification> _pending;
};

} // namespace engine::services
