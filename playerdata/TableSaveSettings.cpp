#include "playerdata/TableSaveSettings.h"

#include "playerdata/LiveGameGroup.h"

namespace Valdrenn {

TableSaveSettings TableSaveSettings::Current()
{
    const GameManagerData::GameGroup& game = LiveGameGroup();
    TableSaveSettings settings;
    settings.SaveDataCompensationTime = game.SaveDataCompensationTime;
    settings.SaveDataRequestLimitationTime = game.SaveDataRequestLimitationTime;
    settings.PreferredCompression = game.PreferredCompression;
    settings.ZlibCompressionLevel = game.ZlibCompressionLevel;
    settings.Lz4CompressionLevel = game.Lz4CompressionLevel;
    return settings;
}

}  // namespace Valdrenn
