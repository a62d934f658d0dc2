// The inventory screen over the player's records without a server: the
// records of RecordRulesFixture (helmet template 1, body template 2, 20
// inventory and 20 storage slots at most, 3 and 2 unlocked), the screen
// built from its layout and set up as the menu manager sets up a screen.
// Tests press its controls by name and step frames for the deferred grid.
#pragma once

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "playerdata/tests/RecordRulesFixture.h"
#include "screens/inventory/ui/InventoryTemplates.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/slots/VelkoItemSlot.h"
#include "ui/slots/VelkoSkillSlot.h"

#include <string>
#include <vector>

namespace Valdrenn::testing {

class InventoryScreenFixture : public RecordRulesFixture {
protected:
    void SetUp() override
    {
        RecordRulesFixture::SetUp();
        ModalPopupMenu::ClearQueue();
        BeforeScreen();
        screenObject = engine::Object::Instantiate(InventoryUITemplate());
        screenObject->SetActive(false);
        screen = screenObject->GetComponent<InventoryUI>();
        screen->InternalInit();
        panel = screen->ItemInfoPanel.get();
    }

    // Managers the screen finds when it is set up.
    virtual void BeforeScreen() {}

    void TearDown() override
    {
        ModalPopupMenu::ClearQueue();
        RecordRulesFixture::TearDown();
    }

    // Puts the lists and the worn items into the cached record (clean).
    void Own(std::vector<ItemData> bag, std::vector<ItemData> storage = {}, std::vector<ItemData> worn = {})
    {
        inventory->SetInventory(bag);
        inventory->SetStorage(storage);
        inventory->EquippedItems.emplace();
        for (const ItemData& item : worn) (*inventory->EquippedItems)[*InventorySaveData::SlotOf(item)] = item;
        inventoryTable->SaveData(inventory);
        CleanTables();
    }

    void OpenScreen()
    {
        screen->Show();
        engine.Step();
    }

    engine::ui::Button* Button(const std::string& path) const
    {
        engine::Transform* at = screenObject->transform()->Find(path);
        return at == nullptr ? nullptr : at->gameObject()->GetComponent<engine::ui::Button>();
    }
    void Press(const std::string& path)
    {
        engine::ui::Button* button = Button(path);
        ASSERT_NE(button, nullptr) << path;
        EXPECT_TRUE(button->Press()) << path << " was not usable";
    }
    bool Shown(const std::string& path) const
    {
        engine::Transform* at = screenObject->transform()->Find(path);
        return at != nullptr && at->gameObject()->activeSelf();
    }
    VelkoItemSlot& Slot(std::size_t index) const { return *screen->ItemSlots().at(index); }
    void Click(VelkoItemSlot& slot) { slot.OnPointerClick(engine::ui::PointerEventData{}); }
    void Click(VelkoEquipSlot& slot) { slot.OnPointerClick(engine::ui::PointerEventData{}); }
    std::vector<std::int32_t> GridUids() const
    {
        std::vector<std::int32_t> uids;
        for (const auto& slot : screen->ItemSlots()) {
            if (slot && slot->Data) uids.push_back(slot->Data->UniqueInstanceId);
        }
        return uids;
    }
    std::string PanelName() const { return panel->ItemNameText->text(); }
    bool PanelVisible() const { return screen->ItemInfoPanelCanvasGroup->alpha() == 1.0f; }
    std::shared_ptr<InventorySaveData> Record() const { return inventoryTable->GetData(true); }

    engine::GameObject* screenObject = nullptr;
    InventoryUI* screen = nullptr;
    ItemInfoPanel* panel = nullptr;
};

}  // namespace Valdrenn::testing
