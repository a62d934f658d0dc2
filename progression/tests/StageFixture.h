// A booted engine with the design-data manager, a configuration record
// with unit kinds, a stage design record and a quest record, and the
// player's user record held in memory (no server): the world the stage and
// quest-node rules read. Main thread only.
#pragma once

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "combat/records/UnitData.h"
#include "platform/engine/TestKit.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/stages/Stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Valdrenn::testing {

class StageWorldData : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        configuration = std::make_shared<GameManagerData>();
        manager->InternalUpdate(configuration);
        levels = std::make_shared<LevelManagerData>();
        manager->InternalUpdate(levels);
        quests = std::make_shared<QuestManagerData>();
        manager->InternalUpdate(quests);
        PlayerSaveData::DestroyInstance();
        table = std::make_shared<UserDataDB>();
        table->Cache();
        table->SetDirty(false);
        PlayerSaveData::Instance().UserData().SetCurrentData(table);
        PlayerSaveData::Instance().SetDataLoaded(true);
    }
    void TearDown() override { PlayerSaveData::DestroyInstance(); }

    UserDataSaveData& User() { return *table->Cached; }

    // A unit kind of `score` points, available above `availableAbove`.
    VelkoUnitId AddUnit(const std::string& guid, float score, std::int32_t availableAbove)
    {
        UnitData data;
        data.FriendlyName = guid;
        data.UnitScore = score;
        configuration->Unit->UnitDataList.emplace_back(guid, VelkoCore::VelkoMTVariableWrapperT<UnitData>(data));
        VelkoUnitId id(guid);
        levels->UnitLevelAvailability[id] = availableAbove;
        return id;
    }

    engine::ScopedEngine engine;
    GameDataManager* manager = nullptr;
    std::shared_ptr<GameManagerData> configuration;
    std::shared_ptr<LevelManagerData> levels;
    std::shared_ptr<QuestManagerData> quests;
    std::shared_ptr<UserDataDB> table;
};

}  // namespace Valdrenn::testing
