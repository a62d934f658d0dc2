// GameSaveSettings, a base of the `Game` configuration group
// (GameManagerData::GameGroup). Main thread only.
#pragma once

#include "app/records/GameConfigEnums.h"
#include "app/records/VelkoLocalizationId.h"
#include "framework/VelkoPair.h"
#include "platform/serializer/Describe.h"
#include "playerdata/records/DeepCloneType.h"

#include <cstdint>
#include <optional>

namespace Valdrenn {

// REST, saving, compression and loading.
struct GameSaveSettings {
    // when above 0, stored as the device preference of the web-request time-out when the record loads
    std::int32_t RESTRequestTimeout = 30;
    // consecutive failed saves of the player's tables after which the request overlay blocks input
    std::int32_t RESTNumBlockFail = 10;
    // REST responses and saves are prepared on worker threads (the REST switch)
    bool SaveDataWithThreads = true;
    // the pending-change journal is written on a worker thread
    bool SavePlayerPrefsWithThreads = false;
    // a failed threaded save is retried without threads
    bool SaveDataCanFallbackToNoThreads = true;
    // when set, the value that `SaveDataWithThreads` takes after `SaveDataFallbackAtFailCount` failed threaded
    // saves
    std::optional<bool> SaveDataOverrideFallbackWithThreads;
    // failed threaded saves before that switch
    std::int32_t SaveDataFallbackAtFailCount = 3;
    // time-out of worker-thread work (REST parse time-out; journal writing)
    float SaveDataWithThreadsTimeoutInSeconds = 5.0f;
    // tolerance in seconds when a loaded table's update time is compared with the save time of its pending-change
    // journal entry
    float SaveDataCompensationTime = -60.0f;
    // how a table's record is copied before it is serialised for a save
    DeepCloneType SaveDataDeepCloneType = DeepCloneType::Disabled;
    // least seconds between two saves of one table
    float SaveDataRequestLimitationTime = 0.0f;
    // zlib level of save bodies
    std::int32_t ZlibCompressionLevel = 5;
    std::int32_t ZstdCompressionLevel = 3;
    // LZ4 level of save bodies
    LZ4Level Lz4CompressionLevel = LZ4Level::L00_FAST;
    // compression of save bodies and the one asked for in table loads
    VelkoCompressionType PreferredCompression = VelkoCompressionType::None;
    // sign-in loads the remote asset catalog
    bool UseRemoteCatalog = false;
    // map parts created by concurrently running routines when a map loads (routines at once)
    std::int32_t ConcurrentCoroutineSteps = 50;
};
BOOST_DESCRIBE_STRUCT(GameSaveSettings, (), (RESTRequestTimeout, RESTNumBlockFail, SaveDataWithThreads, SavePlayerPrefsWithThreads, SaveDataCanFallbackToNoThreads, SaveDataOverrideFallbackWithThreads, SaveDataFallbackAtFailCount, SaveDataWithThreadsTimeoutInSeconds, SaveDataCompensationTime, SaveDataDeepCloneType, SaveDataRequestLimitationTime, ZlibCompressionLevel, ZstdCompressionLevel, Lz4CompressionLevel, PreferredCompression, UseRemoteCatalog, ConcurrentCoroutineSteps))

}  // namespace Valdrenn

// Type tables built once, in app/gamedata/settings/GameSettings.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::GameSaveSettings)
