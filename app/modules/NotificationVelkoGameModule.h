// NotificationVelkoGameModule: keeps the device's scheduled local
// notifications in step with the player's timers. Other subsystems store each
// timer's due time (ticks as decimal text) under its key; every rescheduling
// cancels all pending notifications and schedules one per enabled timer whose
// due time lies ahead of the server time. Main thread only.
#pragma once

#include "app/VelkoGameModule.h"
#include "platform/services/LocalNotifications.h"

namespace Valdrenn {

// The notification texts.
class ValdrennNotifications {
public:
    static engine::services::LocalNotificationContent VendorTalent();
    static engine::services::LocalNotificationContent FreeChest();
    static engine::services::LocalNotificationContent AfkReward();
    static engine::services::LocalNotificationContent TestNotification();
};

class NotificationVelkoGameModule final : public VelkoGameModule<NotificationVelkoGameModule> {
public:
    static constexpr const char* AfkRewardKey = "notification.category.afk_reward";
    static constexpr const char* FreeChestKey = "notification.category.free_chest";
    static constexpr const char* VendorTalentKey = "notification.group.vendor_talent";
    static constexpr const char* TestNotificationKey = "notification.group.test_notification";

    void InitializeModule() override;
    void OnConsentReceived(const ValdrennAppConsent& consent) override;

    void InvokeOnLogin() { UpdateLocalNotifications(); }
    // Reschedules now when a user is signed in; otherwise registers the
    // rescheduling (once) to run after every later data load.
    void UpdateLocalNotifications();
    void Reschedule();
};

}  // namespace Valdrenn
