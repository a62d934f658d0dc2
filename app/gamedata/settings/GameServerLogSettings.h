// GameServerLogSettings, a base of the `Game` configuration group
// (GameManagerData::GameGroup). Main thread only.
#pragma once

#include "app/records/VelkoLocalizationId.h"
#include "framework/VelkoPair.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Valdrenn {

// Server log, test notifications and record keeping.
struct GameServerLogSettings {
    // log lines are uploaded to the server
    bool SendLogToServer = false;
    // user ids whose log lines are uploaded
    std::optional<std::vector<std::int32_t>> SendLogToServerUserIds;
    // schedules a test local notification
    bool TestNotification = false;
    // delay of that test notification
    float TestNotificationDelayInSeconds = 0.0f;
    // `GameSession` keeps records only when true
    bool EnableGameSession = false;
};
BOOST_DESCRIBE_STRUCT(GameServerLogSettings, (), (SendLogToServer, SendLogToServerUserIds, TestNotification, TestNotificationDelayInSeconds, EnableGameSession))

}  // namespace Valdrenn

// Type tables built once, in app/gamedata/settings/GameSettings.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::GameServerLogSettings)
