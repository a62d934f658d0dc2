/*
 * Copies the save settings out of the live game configuration and writes one of them back. A copy
 * from Current does not follow later changes; SetSaveDataWithThreads changes the live record, so
 * only copies taken afterwards show it.
 */
#include "playerdata/TableSaveSettings.h"

#include "app/GameDataManager.h"
#include "playerdata/LiveGameGroup.h"

namespace Valdrenn {

TableSaveSettings TableSaveSettings::Current()
{
    const GameManagerData::GameGroup& game = LiveGameGroup();
    // Starts from the struct's defaults, so a setting added there keeps its default until it gets
    // a line of its own below.
    TableSaveSettings settings;
    settings.SaveDataCompensationTime = game.SaveDataCompensationTime;
    settings.SaveDataRequestLimitationTime = game.SaveDataRequestLimitationTime;
    settings.PreferredCompression = game.PreferredCompression;
    settings.ZlibCompressionLevel = game.ZlibCompressionLevel;
    settings.Lz4CompressionLevel = game.Lz4CompressionLevel;
    settings.SaveDataWithThreads = game.SaveDataWithThreads;
    settings.SaveDataWithThreadsTimeoutInSeconds = game.SaveDataWithThreadsTimeoutInSeconds;
    settings.SaveDataDeepCloneType = game.SaveDataDeepCloneType;
    settings.SaveDataCanFallbackToNoThreads = game.SaveDataCanFallbackToNoThreads;
    settings.SaveDataOverrideFallbackWithThreads = game.SaveDataOverrideFallbackWithThreads;
    settings.SaveDataFallbackAtFailCount = game.SaveDataFallbackAtFailCount;
    return settings;
}

void TableSaveSettings::SetSaveDataWithThreads(bool value)
{
    if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
        // The record or its Game group may be absent; the call then changes nothing.
        if (const std::shared_ptr<GameManagerData> record = data->GameManager(); record && record->Game) {
            record->Game->SaveDataWithThreads = value;
        }
    }
}

}  // namespace Valdrenn
