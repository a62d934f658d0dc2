// TableSaveSettings: the few settings of the game configuration that the
// table helpers read, copied out of the live design data once per load or
// save (Current()), so the helpers need none of the configuration's headers.
#pragma once

#include "app/GameConfigEnums.h"

#include <cstdint>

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

    // The values of the live Game group of the design data, or its built-in
    // defaults without a running design-data manager. Main thread.
    static TableSaveSettings Current();
};

}  // namespace Valdrenn
