/*
 * Prepares the player data that widget tests read, entirely in memory. Records are created on
 * first request and stay in the PlayerSaveData singleton. The unlock rule reads its chapter count
 * from the running fixture through a static hook.
 */
#include "ui/tests/WidgetFixture.h"

#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/LevelUnlock.h"

#include <memory>

namespace Valdrenn::testing {

void WidgetFixture::SetUp()
{
    MenuFixture::SetUp();
    LevelUnlock::ChapterCount() = [this] { return chapters; };
}

void WidgetFixture::TearDown()
{
    // The hook captures this fixture, so it must be cleared before the fixture is destroyed.
    LevelUnlock::ChapterCount() = nullptr;
    MenuFixture::TearDown();
}

PlayerSaveData& WidgetFixture::Save() { return PlayerSaveData::Instance(); }

UserDataSaveData& WidgetFixture::User()
{
    if (Save().UserData_() == nullptr) {
        auto table = std::make_shared<UserDataDB>();
        table->SaveData(std::make_shared<UserDataSaveData>());
        // The table starts clean, so a test that checks for unsaved changes sees only its own.
        table->SetDirty(false);
        Save().UserData().SetCurrentData(table);
    }
    return *Save().UserRecord();
}

InventorySaveData& WidgetFixture::Inventory()
{
    if (!Save().Inventory().CurrentData()) {
        auto table = std::make_shared<InventoryDB>();
        table->SaveData(std::make_shared<InventorySaveData>());
        table->SetDirty(false);
        Save().Inventory().SetCurrentData(table);
    }
    return *Save().Inventory().CurrentData()->GetData(true);
}

void WidgetFixture::LoadData()
{
    // The record is made first so that the actions run by the next call find a user.
    User();
    Save().InvokeDataLoaded();
}

}  // namespace Valdrenn::testing
