// One floor of a dimension dungeon as the dungeon screen's row plays it:
// the battle stage built from the dungeon stage and the floor, the floor's
// rewards (a preview with explicit item levels, or one battle's rolls), the
// map load in Dungeon mode and the clear record that only rises. Main
// thread only.
#pragma once

#include "dimensions/DimensionIds.h"
#include "framework/IRandomizer.h"
#include "items/IDropable.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Valdrenn {

struct DimensionDungeon;
struct DimensionStage;
struct StageClearData;
struct UserDataSaveData;

struct DungeonFloor {
    VelkoDimensionStageId DataStage;
    std::shared_ptr<const DimensionDungeon> DataDungeon;
    // 1-based among the dungeon's enabled floors.
    std::int32_t FloorLevel = 0;
    bool CanEnterStage = false;

    // The enabled floors of a dungeon stage, numbered from 1 in list order;
    // none for an unknown stage or one without floors.
    static std::vector<DungeonFloor> EnabledFloors(const VelkoDimensionStageId& stage);
    // The clear records of `user`'s list read typed, in list order; an entry
    // that does not read as a record is left out with a log line. Empty
    // without a user or a list.
    static std::vector<StageClearData> ClearRecords(const UserDataSaveData* user);
    // Whether the player cleared this floor or a higher one.
    bool IsCleared() const;
    // Cleared, or the floor right above the highest cleared one, or the
    // first floor of a dungeon without a clear record. Also sets CanEnterStage.
    bool UpdateCanEnter();

    // The battle stage of this floor (a copy of the dungeon stage with the
    // floor's level, cost, boss, attribute, modifiers, rolled rewards, a
    // reroll before the battle ends and the clear record on victory); none
    // (logged) for an unknown stage or a row without a floor.
    std::shared_ptr<DimensionStage> GetStage(VelkoCore::IRandomizer* random = nullptr) const;
    // The floor's rewards. For the preview: fixed rewards and the rewards of
    // the shown tables with random item levels made explicit; for a battle:
    // each table rolled from `random` (the shared strong source when none).
    std::vector<std::shared_ptr<IDropable>> GenerateRewards(bool forVisualization,
                                                            VelkoCore::IRandomizer* random = nullptr) const;
    // Loads `stage` in Dungeon mode as a routine on the level manager.
    static void LoadStage(const std::shared_ptr<DimensionStage>& stage);
    // On victory raises the first valid clear record of this dungeon to
    // FloorLevel (or adds one), stores the user record and saves; never
    // lowers it. Entries that do not read as records are kept as they are.
    void RecordClear(bool victory) const;
};

}  // namespace Valdrenn
