/*
 * Both functions look the current table up anew on each call and keep no pointer to it between
 * calls.
 */
#include "dimensions/ActiveDimension.h"

#include "dimensions/UserDimensionSaveData.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"

namespace Valdrenn {

std::shared_ptr<UserDimensionSaveData> CurrentDimensionSave()
{
    const std::shared_ptr<UserDimensionDB> table = PlayerSaveData::Instance().Dimension().CurrentData();
    return table ? table->GetData(true) : nullptr;
}

bool StoreDimensionSave(const std::shared_ptr<UserDimensionSaveData>& record)
{
    const std::shared_ptr<UserDimensionDB> table = PlayerSaveData::Instance().Dimension().CurrentData();
    // Checked before the table is used; true below means only that the record was handed to it.
    if (!table || !record) return false;
    table->SaveData(record);
    return true;
}

}  // namespace Valdrenn
