// The player's dimension save record as the dimension rules reach it: read
// from the dimension table's cache and stored back into it.
#pragma once

#include "app/SubsystemSeams.h"

#include <memory>

namespace Valdrenn {

// The record of the player's dimension table; none before it is loaded.
std::shared_ptr<UserDimensionSaveData> CurrentDimensionSave();
// Stores `record` back into the dimension table (sent by the next save);
// false when the table does not exist.
bool StoreDimensionSave(const std::shared_ptr<UserDimensionSaveData>& record);

// The dimension table answer of the IDimensionSaveTable seam.
class PlayerDimensionSaveTable final : public IDimensionSaveTable {
public:
    std::shared_ptr<UserDimensionSaveData> CurrentDimensionSaveData() override { return CurrentDimensionSave(); }
};

}  // namespace Valdrenn
