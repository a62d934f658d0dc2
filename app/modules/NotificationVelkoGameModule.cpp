/*
 * Rebuilds the device's pending notifications from due times kept in PlayerPrefs. Data loads and
 * changed notification settings both lead to UpdateLocalNotifications, which calls Reschedule at
 * once or leaves it to a data load. Reschedule walks one table that ties each timer's key to its
 * settings flag and its text, so a timer needs a row there to be scheduled.
 */
#include "app/modules/NotificationVelkoGameModule.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/VelkoTime.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "app/PlayerRecord.h"

#include <fmt/format.h>

#include <charconv>

namespace Valdrenn {

using engine::services::LocalNotificationContent;
using engine::services::LocalNotifications;

// The third value of each content is the key under which that timer's due time is stored.
LocalNotificationContent ValdrennNotifications::VendorTalent()
{
    return {"Valdrenn", "The vendor has a new talent point for sale.", NotificationVelkoGameModule::VendorTalentKey};
}
LocalNotificationContent ValdrennNotifications::FreeChest()
{
    return {"Valdrenn", "A free chest is available! Claim it now.", NotificationVelkoGameModule::FreeChestKey};
}
LocalNotificationContent ValdrennNotifications::AfkReward()
{
    return {"Valdrenn", "Your survivor has collected a lot of items while you were away. Go claim them!",
        NotificationVelkoGameModule::AfkRewardKey};
}
LocalNotificationContent ValdrennNotifications::TestNotification()
{
    return {"Valdrenn", "This is a test notification.", NotificationVelkoGameModule::TestNotificationKey};
}

void NotificationVelkoGameModule::InitializeModule()
{
    // The callbacks find the module through Active() when they run, so they hold no pointer that
    // could outlive it.
    Subsystem<ILocalSettings>().OnNotificationSettingsChanged([](bool) {
        if (NotificationVelkoGameModule* module = Active()) {
            module->UpdateLocalNotifications();
        }
    });
    LocalNotifications::ClearDeliveredNotifications();
    PlayerRecord().InvokeOnDataLoaded([] {
        if (NotificationVelkoGameModule* module = Active()) {
            module->InvokeOnLogin();
        }
    });
}

void NotificationVelkoGameModule::OnConsentReceived(const ValdrennAppConsent& consent)
{
    (void)consent;
    // The content of the answer plays no part; its arrival starts the initialisation.
    LocalNotifications::Initialize();
}

void NotificationVelkoGameModule::UpdateLocalNotifications()
{
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr && manager->User()) {
        Reschedule();
        return;
    }
    PlayerRecord().InvokeOnDataLoaded(
        [] {
            if (NotificationVelkoGameModule* module = Active()) {
                module->Reschedule();
            }
        },
        true, "NotificationVelkoGameModule.Reschedule");
}

void NotificationVelkoGameModule::Reschedule()
{
    // Cancelling first keeps a timer that was switched off or has passed from staying scheduled,
    // and a running one from being scheduled twice.
    LocalNotifications::CancelAllPending();
    auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    auto enabled = [](const char* flag) { return Subsystem<ILocalSettings>().NotificationEnabled(flag); };

    // The content is a function pointer, so a text is built only for a timer that is really
    // scheduled.
    struct Timer {
        const char* key;
        const char* flag;  // none: the test timer
        LocalNotificationContent (*content)();
    };
    static constexpr Timer timers[] = {
        {AfkRewardKey, "NotificationAfkReward", &ValdrennNotifications::AfkReward},
        {FreeChestKey, "NotificationFreeChest", &ValdrennNotifications::FreeChest},
        {VendorTalentKey, "NotificationVendorTalent", &ValdrennNotifications::VendorTalent},
        {TestNotificationKey, nullptr, &ValdrennNotifications::TestNotification},
    };
    for (const Timer& timer : timers) {
        if (timer.flag != nullptr && !enabled(timer.flag)) {
            continue;
        }
        if (timer.flag == nullptr) {
            // The test timer writes its own due time and then takes the same path as the others.
            // Each rescheduling moves it: with a delay of 30 it is due 30 seconds from now.
            // Without the game group it is skipped.
            if (!game || !game->TestNotification) {
                continue;
            }
            const engine::DateTime due = ::VelkoTime::CurrentServerTime().AddSeconds(game->TestNotificationDelayInSeconds);
            engine::PlayerPrefs::SetString(timer.key, std::to_string(due.Ticks()));
        }
        if (!engine::PlayerPrefs::HasKey(timer.key)) {
            continue;
        }
        const std::string text = engine::PlayerPrefs::GetString(timer.key);
        std::int64_t ticks = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
        // The whole text must be a number within the DateTime range. Empty text or a number too
        // big for 64 bits sets the error, and "123x" stops before the end; such a timer is skipped
        // and the loop goes on.
        if (error != std::errc() || end != text.data() + text.size() || ticks < 0 || ticks > engine::DateTime::MaxTicks) {
            continue;
        }
        const engine::DateTime due(ticks, engine::DateTimeKind::Utc);
        const engine::DateTime now = ::VelkoTime::CurrentServerTime();
        // A due time equal to now counts as passed.
        if (due > now) {
            // A tick is 100 nanoseconds, so 900,000,000 ticks ahead come out as 90 seconds.
            const double seconds = static_cast<double>(due.Ticks() - now.Ticks()) / 10'000'000.0;
            LocalNotifications::Schedule(timer.content(), seconds);
            engine::Debug::Log(fmt::format("[{0}] Rescheduling notification (in {1:.1f} seconds)", timer.key, seconds));
        } else {
            engine::Debug::Log(std::string("[") + timer.key + "] Notification time already passed the cooldown time.");
        }
    }
}

}  // namespace Valdrenn
