// The inventory screen's frame as the menu manager runs it: what opening
// shows (the player's name, the currency bar), the help button, the button
// sound of a skill click, and the recomputation of every owned item.
#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/Tooltip.h"
#include "platform/media/Audio.h"
#include "playerdata/tests/RecordRulesFixture.h"
#include "screens/hero/ui/HeroTemplates.h"
#include "screens/inventory/ui/InventoryTemplates.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "ui/menus/HelpMenu.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoSkillSlot.h"
#include "ui/widgets/CreditInfo.h"

#include <gtest/gtest.h>

#include <typeindex>
#include <vector>

namespace Valdrenn::testing {
namespace {

// Builds a GameManager, an AddressablesManager and a UIManager around the registered menu
// templates, so that the inventory screen is loaded by the menu manager instead of being made by
// hand. SetUp steps the engine until the menus are loaded; a test then calls Open when it needs
// the visible screen, or calls the screen's methods directly. Results are read from label texts,
// from the help menu, from the plays counted by the click source and from the dirty flag of the
// inventory table.
class InventoryFrame : public RecordRulesFixture {
protected:
    void SetUp() override
    {
        RecordRulesFixture::SetUp();
        // Set before the GameManager is added, so the manager meets an empty module list. The hook
        // is static and outlives the fixture, hence the reset in TearDown.
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
        engine::GameObject* root = engine::GameObject::Create("UIManager");
        // Sits on the same object as the UIManager and is there before the manager is added; the
        // sound test counts its plays.
        click = root->AddComponent<engine::AudioSource>();
        click->SetOwnedClip(engine::AudioClip::Make("click", 0.1f));
        auto references = RegisterMenuTemplates();
        // Both functions share one signature, which lets the loop walk over their addresses and
        // append what they return to the first list.
        for (auto* more : {&RegisterInventoryMenuTemplates, &RegisterHeroMenuTemplates}) {
            for (auto& reference : more()) references.push_back(std::move(reference));
        }
        ui = root->AddComponent<UIManager>();
        ui->UIMenuAssetReferences = std::move(references);
        ui->RequestLoadingOverlayPrefab = RequestOverlayTemplate();
        // Loading is spread over frames. The wait ends as soon as the menus are there, and 600
        // steps of 0.02 cap it at 12 simulated seconds. The fatal assertion after it keeps a test
        // body from running on a half-loaded manager.
        for (int i = 0; i < 600 && !ui->MenuLoaded(); ++i) engine.Step(0.02);
        ASSERT_TRUE(ui->MenuLoaded());
        screen = ui->GetMenu<InventoryUI>();
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override
    {
        RecordRulesFixture::TearDown();
        GameManager::CustomModuleList = nullptr;
    }
    // Five steps of 0.02 let a tenth of a second pass after Show, so work done in later frames has
    // a chance to finish before a test looks.
    void Open()
    {
        screen->Show();
        for (int i = 0; i < 5; ++i) engine.Step(0.02);
    }
    // False covers three cases alike: no such path, no Button on it, or a button that refuses the
    // press. Check the result, or a misspelt path goes unnoticed.
    bool Press(const std::string& path)
    {
        engine::Transform* at = screen->transform()->Find(path);
        auto* button = at != nullptr ? at->gameObject()->GetComponent<engine::ui::Button>() : nullptr;
        return button != nullptr && button->Press();
    }

    GameManager* game = nullptr;
    UIManager* ui = nullptr;
    engine::AudioSource* click = nullptr;
    InventoryUI* screen = nullptr;
};

TEST_F(InventoryFrame, OpeningShowsTheNameAndTheFourCurrenciesAndHelpOpensTheHelpScreen)
{
    // The name is the player's text: markup in it shows as typed.
    game->SetUserName("Mira <b>");
    Open();
    ASSERT_TRUE(screen->IsOpen());
    ASSERT_FALSE(screen->CharacterNameTexts.empty());
    for (const auto& label : screen->CharacterNameTexts) {
        EXPECT_EQ(label->text(), engine::ui::RichText::Escape("Mira <b>"));
    }
    ASSERT_TRUE(screen->CreditInfo);
    std::vector<std::type_index> shown;
    for (CreditInfoEntry* entry : screen->CreditInfo->Entries()) {
        if (entry->CurrentType) shown.push_back(*entry->CurrentType);
    }
    // Entries without a type were skipped above; the rest are compared as a vector, so the order
    // of the currencies counts as well.
    EXPECT_EQ(shown, (std::vector<std::type_index>{typeid(Gold), typeid(MutatedCoin), typeid(Scrap), typeid(PowerCore)}));

    // No help menu exists before the press, so the one found afterwards was created by it.
    EXPECT_EQ(ui->FindInstantiatedMenu<HelpMenu>(), nullptr);
    ASSERT_TRUE(Press("HelpButton"));
    HelpMenu* help = ui->FindInstantiatedMenu<HelpMenu>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->IsOpen());
    EXPECT_TRUE(help->CloseButton && help->CloseButton->Press());
    EXPECT_FALSE(help->IsOpen());

    // Without a signed-in name the labels are empty.
    game->SetUserName("");
    Open();
    EXPECT_EQ(screen->CharacterNameTexts.front()->text(), "");
}

TEST_F(InventoryFrame, ASkillClickPlaysTheButtonSoundOnlyForAnOpenSlot)
{
    Open();
    ASSERT_FALSE(screen->ActiveSkillSlots.empty());
    VelkoSkillSlot* slot = screen->ActiveSkillSlots.front().get();
    slot->SetUnlockLevel(LevelUnlock::None());
    ASSERT_TRUE(slot->Unlocked);
    engine.Step(0.5);  // past the button sound's repeat guard
    // Opening the screen may already have played sounds, so later counts are compared with this
    // starting value.
    const std::size_t before = click->plays().size();
    screen->OnClickSkill(slot, true);
    EXPECT_EQ(click->plays().size(), before + 1);

    // Waits again: otherwise the repeat guard could be what silences the second click, and the
    // test would prove nothing about the closed slot.
    engine.Step(0.5);
    slot->Unlocked = false;
    screen->OnClickSkill(slot, true);
    EXPECT_EQ(click->plays().size(), before + 1) << "a closed slot does nothing";
}

TEST_F(InventoryFrame, UpdateAllItemsRecomputesWornInventoryAndStorageItems)
{
    // The power-up level above the design maximum is what the recomputation
    // visibly mends, on every item the player owns.
    const std::int32_t cap = Game().MaxUpgradePowerLevel;
    // Gives an item five levels too many: with a cap of 20, say, it starts at 25 and must end at
    // 20.
    auto over = [cap](std::int32_t uid, std::int32_t itemId) {
        ItemData item = MakeItem(uid, itemId);
        item.PowerUpItemLevel = cap + 5;
        return item;
    };
    inventory->SetInventory({over(1, 1), over(2, 2)});
    inventory->SetStorage({over(3, 1)});
    (*inventory->EquippedItems)[ItemTypes::Body] = over(4, 2);
    inventoryTable->SaveData(inventory);
    // Clears the dirty flag after the save, so the later check speaks for UpdateAllItems alone.
    CleanTables();

    screen->UpdateAllItems();
    const auto record = inventoryTable->GetData(true);
    for (const ItemData& item : record->GetAllItems()) {
        EXPECT_EQ(item.PowerUpItemLevel, cap) << item.ToString();
    }
    // Two in the inventory, one in storage and one worn make four. Without this count a record
    // that had lost its items would pass the loop above.
    EXPECT_EQ(record->GetAllItems().size(), 4u);
    EXPECT_TRUE(inventoryTable->GetDirty()) << "a stored member changed";

    // Nothing more to mend: the table stays clean.
    CleanTables();
    screen->UpdateAllItems();
    EXPECT_FALSE(inventoryTable->GetDirty());
}

}  // namespace
}  // namespace Valdrenn::testing
