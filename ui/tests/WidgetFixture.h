// The menu fixture with the player's tables made locally: a user record (and
// an inventory when asked), the data-loaded step, and the chapter count of
// the unlock rule. Widgets of the tests live on plain objects. Bodies in
// WidgetFixture.cpp; a test unit includes the record headers it uses
// (playerdata/PlayerSaveData.h for Save(), app/gamedata/GameDataAccessors.h, ...).
#pragma once

#include "ui/tests/MenuFixture.h"

#include <cstdint>

namespace Valdrenn {
struct InventorySaveData;
class PlayerSaveData;
struct UserDataSaveData;
}  // namespace Valdrenn

namespace Valdrenn::testing {

class WidgetFixture : public MenuFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    PlayerSaveData& Save();
    // The live user record, made (clean) when none is held.
    UserDataSaveData& User();
    InventorySaveData& Inventory();
    // Sign-in: the user record exists and the data-loaded actions run.
    void LoadData();

    std::int32_t chapters = 3;
};

}  // namespace Valdrenn::testing
