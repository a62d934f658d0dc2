// TableSaveSettings: the few settings of the game configuration that the
// table helpers read, copied out of the live design data once per load or
// save (Current()), so the helpers need none of the configuration's headers.
#pragma once

#include "app/records/GameConfigEnums.h"

#include "playerdata/records/DeepCloneType.h"

#include <cstdint>
#include <optional>

namespace Valdrenn {

struct TableSaveSettings {
    // Seconds: a journal entry saved up to this long after (or, negative,
    // before) the loaded table's update time counts as covered by it.
    double SaveDataCompensationTime = -60.0;
    // Least seconds between two save posts of one table.
    double SaveDataRequestLimitationTime = 0.0;
    // Compression of save bodies and the one asked for in table loads.
    VelkoCompressionType PreferredCompression = VelkoCompressionType::None;
    std::int32_t ZlibCompressionLevel = 5;
    LZ4Level Lz4CompressionLevel = LZ4Level::L00_FAST;
    // Saves prepare their JSON and form on a worker thread.
    bool SaveDataWithThreads = true;
    // Seconds a worker job of a save may take before the save gives up on it.
    double SaveDataWithThreadsTimeoutInSeconds = 5.0;
    // How the worker-thread save copies the record before the job reads it.
    DeepCloneType SaveDataDeepCloneType = DeepCloneType::Disabled;
    // A failed worker-thread save runs again on the main thread.
    bool SaveDataCanFallbackToNoThreads = true;
    // When set: SaveDataWithThreads takes this value after
    // SaveDataFallbackAtFailCount failed worker-thread saves.
    std::optional<bool> SaveDataOverrideFallbackWithThreads;
    std::int32_t SaveDataFallbackAtFailCount = 3;

    // The values of the live Game group of the design data, or its built-in
    // defaults without a running design-data manager. Main thread.
    static TableSaveSettings Current();
    // Sets SaveDataWithThreads in the live design data (nothing without one).
    static void SetSaveDataWithThreads(bool value);
};

}  // namespace Valdrenn
