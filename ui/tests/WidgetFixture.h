// The menu fixture with the player's tables made locally: a user record (and
// an inventory when asked), the data-loaded step, and the chapter count of
// the unlock rule. Widgets of the tests live on plain objects.
#pragma once

#include "app/GameDataAccessors.h"
#include "playerdata/PlayerSaveData.h"
#include "ui/LevelUnlock.h"
#include "ui/tests/MenuFixture.h"

#include <memory>

namespace Valdrenn::testing {

class WidgetFixture : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        LevelUnlock::ChapterCount() = [this] { return chapters; };
    }
    void TearDown() override
    {
        LevelUnlock::ChapterCount() = nullptr;
        MenuFixture::TearDown();
    }

    PlayerSaveData& Save() { return PlayerSaveData::Instance(); }
    // The live user record, made (clean) when none is held.
    UserDataSaveData& User()
    {
        if (Save().UserData_() == nullptr) {
            auto table = std::make_shared<UserDataDB>();
            table->SaveData(std::make_shared<UserDataSaveData>());
            table->SetDirty(false);
            Save().UserData().SetCurrentData(table);
        }
        return *Save().UserRecord();
    }
    InventorySaveData& Inventory()
    {
        if (!Save().Inventory().CurrentData()) {
            auto table = std::make_shared<InventoryDB>();
            table->SaveData(std::make_shared<InventorySaveData>());
            table->SetDirty(false);
            Save().Inventory().SetCurrentData(table);
        }
        return *Save().Inventory().CurrentData()->GetData(true);
    }
    // Sign-in: the user record exists and the data-loaded actions run.
    void LoadData()
    {
        User();
        Save().InvokeDataLoaded();
    }

    std::int32_t chapters = 3;
};

}  // namespace Valdrenn::testing
