// The item upgrade screen's frame and power-up tab: it always opens on the
// power-up tab with the new item, the tabs switch their groups, a power-up
// spends gold and is saved at once only when it unlocks a perk slot, the
// maximum disables the button, and a gold shortfall opens the shop on the
// page that sells gold.
#include "screens/inventory/tests/UpgradeScreenFixture.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/Debug.h"
#include "platform/engine/ui/Effects.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "screens/shop/ui/ShopScreens.h"
#include "ui/widgets/SmallControls.h"

#include <gtest/gtest.h>

#include <map>

namespace Valdrenn::testing {
namespace {

using Tabs = PowerUpUI::Tabs;

// Presses the item upgrade screen by object paths and compares its texts and visible groups with
// the stored item, the gold and the save requests. Tests prepare the records and design data first
// and then call Open, because the price, the button text and the limit are read from them. Stored
// gives the item as saved, which is how a test tells a real power-up from a change on the screen
// alone.
class PowerUpScreen : public UpgradeScreenFixture {};

TEST_F(PowerUpScreen, EveryOpeningStartsOnThePowerUpTabWithTheNewItem)
{
    // The second argument is the power-up level. The number given to Open picks an item from this
    // list.
    Own({MakeHelmet(1234), MakeHelmet(99, 0)});
    Open(0);
    // The screen is left on another tab, so a tab remembered from the last opening would show up
    // in the checks below.
    Tab("Reforge");
    EXPECT_EQ(screen->ActiveTab, Tabs::Reforge);
    screen->Hide();
    Open(1);
    EXPECT_EQ(screen->ActiveTab, Tabs::Powerup);
    EXPECT_EQ(screen->PowerUpItem->UniqueInstanceId, 99);
    EXPECT_EQ(screen->ItemInfoPanelMain->Data->UniqueInstanceId, 99);
    EXPECT_EQ(TextAt("Tabs/Powerup/Text"), "Power-up");
    EXPECT_EQ(TextAt("Tabs/Reperk/Text"), "Reperk");
}

TEST_F(PowerUpScreen, EachTabShowsOnlyItsGroupAndMarksOnlyItsButton)
{
    Open();
    struct Case {
        const char* tab;
        Tabs active;
        bool mainView, rightPanel;
    };
    // Powerup comes last because the screen already opens on it; by then its group has been hidden
    // and must come back. Artifact is the one tab that swaps the item view for the right side
    // panel.
    const Case cases[] = {{"Reforge", Tabs::Reforge, true, false}, {"Reperk", Tabs::Reperk, true, false},
        {"Artifact", Tabs::Artifact, false, true}, {"Powerup", Tabs::Powerup, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        Tab(c.tab);
        engine.Step();
        EXPECT_EQ(screen->ActiveTab, c.active);
        // All four groups and markers are checked for each tab, so one left over from the previous
        // row is found.
        for (const char* other : {"Powerup", "Reforge", "Reperk", "Artifact"}) {
            const bool mine = std::string(other) == c.tab;
            EXPECT_EQ(Shown(std::string("Groups/") + other), mine) << other;
            EXPECT_EQ(Shown(std::string("Tabs/") + other + "/Selected"), mine) << other;
        }
        EXPECT_EQ(Shown("ItemView"), c.mainView);
        EXPECT_EQ(Shown("RightSidePanel"), c.rightPanel);
    }
}

TEST_F(PowerUpScreen, OutlinesMarkEveryDirectChildAndGoAgain)
{
    Open();
    ItemInfoPanel* panel = screen->ItemInfoPanelMain.get();
    screen->DrawOutline(panel);
    EXPECT_TRUE(panel->SelectionBorder->activeSelf());
    int outlined = 0;
    for (int i = 0; i < panel->transform()->childCount(); ++i) {
        auto* outline = panel->transform()->GetChild(i)->gameObject()->GetComponent<engine::ui::Outline>();
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->effectColor.g, 1.0f);
        EXPECT_EQ(outline->effectDistance, glm::vec2(3.0f, -3.0f));
        // The count guards against a panel without children, for which both loops would pass
        // without checking anything.
        ++outlined;
    }
    EXPECT_GT(outlined, 0);
    screen->RemoveOutline(panel);
    EXPECT_FALSE(panel->SelectionBorder->activeSelf());
    // No frame runs between the removal and this loop, so the outlines must be gone at once.
    for (int i = 0; i < panel->transform()->childCount(); ++i) {
        EXPECT_EQ(panel->transform()->GetChild(i)->gameObject()->GetComponent<engine::ui::Outline>(), nullptr);
    }
}

TEST_F(PowerUpScreen, APowerUpSpendsGoldAndSavesAtOnceOnlyWhenItUnlocksAPerkSlot)
{
    struct Case {
        std::int32_t powerUps;
        bool savedAtOnce;
        std::size_t perksAfter;
    };
    // Level 5 -> 6 keeps one slot; level 9 -> 10 opens the second.
    const Case cases[] = {{5, false, 1}, {9, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.powerUps);
        Own({MakeHelmet(1234, c.powerUps)});
        user->Gold = 100000;
        userTable->SaveData(user);
        Save().SetAllowSaveData(false);
        Open();
        // The price is read before the press because it belongs to the current level; afterwards
        // it would be that of the next one.
        const std::int32_t price = item->GetPowerUpPrice();
        ASSERT_GT(price, 0);
        EXPECT_EQ(TextAt("Groups/Powerup/PowerUpButton/Text"), "Power Up");
        EXPECT_EQ(TextAt("Groups/Powerup/Cost/Text"), std::to_string(price));
        // Save requests are compared as differences, so earlier ones do not matter. From level 5
        // the press adds 0 and closing brings it to 1; from level 9 the press adds 1 and closing
        // makes it 2.
        const int saves = Save().SaveRequestCount();
        Press("Groups/Powerup/PowerUpButton");
        EXPECT_EQ(Stored().PowerUpItemLevel, c.powerUps + 1);
        EXPECT_EQ(Stored().ItemPerks.size(), c.perksAfter);
        EXPECT_EQ(Save().Gold().GetValue(), 100000 - price);
        EXPECT_EQ(Save().SaveRequestCount() - saves, c.savedAtOnce ? 1 : 0);
        // The pointer is checked before it is read. The event reports the level after the
        // power-up, 6 or 10, as a 64-bit integer.
        ASSERT_NE(services.Parameter("game_powerup_item", "powerup_puilvl"), nullptr);
        EXPECT_EQ(std::get<std::int64_t>(*services.Parameter("game_powerup_item", "powerup_puilvl")), c.powerUps + 1);
        EXPECT_EQ(services.events.back().currencies, std::vector<std::type_index>{typeid(Gold)});
        screen->Hide();
        EXPECT_EQ(Save().SaveRequestCount() - saves, c.savedAtOnce ? 2 : 1) << "closing sends the rest";
    }
}

TEST_F(PowerUpScreen, ShortGoldOpensTheShopOnItsGoldPageAndSpendsNothing)
{
    const std::shared_ptr<ShopUIData> design = GameDataManager::RuntimeInstance()->ShopUI();
    ASSERT_NE(design, nullptr);
    // The design data is shared by the running game, so the tab names are copied here and put back
    // by the destructor, even when an ASSERT leaves the test early. The design member must stay
    // first, because the copy beside it is initialised from it.
    struct Restore {
        std::shared_ptr<ShopUIData> design;
        std::map<std::string, std::string> tabs = design->CurrencyTabNames;
        ~Restore() { design->CurrencyTabNames = tabs; }
    } restore{design};
    // The page name is found through the kind name of the currency, so this entry decides which
    // page the shop opens on.
    design->CurrencyTabNames[std::make_shared<Gold>()->KindName()] = "GoldOffers";
    engine::GameObject* shopObject = engine::Object::Instantiate(ShopScreenTemplate());
    shopObject->SetActive(false);
    ShopUI* shop = shopObject->GetComponent<ShopUI>();
    // The shop must be initialised before the press below, which opens it.
    shop->InternalInit();

    // One gold is less than the price, so the same button offers more gold instead of the
    // power-up.
    user->Gold = 1;
    userTable->SaveData(user);
    Open();
    EXPECT_EQ(TextAt("Groups/Powerup/PowerUpButton/Text"), "Get More!");
    Press("Groups/Powerup/PowerUpButton");
    EXPECT_TRUE(shop->IsOpen());
    EXPECT_EQ(shop->ActiveTabName, "GoldOffers");
    shop->Hide();
    // The shop is destroyed and a frame is run so that the destruction takes effect before the
    // item and gold are checked.
    engine::Object::Destroy(shopObject);
    engine.Step();
    EXPECT_EQ(Stored().PowerUpItemLevel, 5);
    EXPECT_EQ(Save().Gold().GetValue(), 1);
}

TEST_F(PowerUpScreen, AFreePowerUpProceedsAndTheMaximumDisablesTheButton)
{
    Item().PowerUpCostItemLevelCurve = nullptr;  // every step costs 0
    // Level 9 is one step below the maximum, so a single press covers both the free power-up and
    // the disabled button.
    Own({MakeHelmet(1234, 9)});
    Open();
    EXPECT_EQ(TextAt("Groups/Powerup/PowerUpButton/Text"), "Power Up") << "0 gold covers a price of 0";
    Press("Groups/Powerup/PowerUpButton");
    EXPECT_EQ(Stored().PowerUpItemLevel, 10);
    EXPECT_EQ(TextAt("Groups/Powerup/PowerUpButton/Text"), "MAX!");
    EXPECT_FALSE(Usable("Groups/Powerup/PowerUpButton"));
    EXPECT_FALSE(Shown("Groups/Powerup/Cost"));
}

TEST_F(PowerUpScreen, AMaximumOfZeroMeansNoMaximum)
{
    // If 0 were taken as a real limit, any item would already be at its maximum and the button
    // would be disabled.
    Game().MaxUpgradePowerLevel = 0;
    Item().PowerUpCostItemLevelCurve = nullptr;
    Open();
    EXPECT_NE(TextAt("Groups/Powerup/PowerUpButton/Text"), "MAX!");
    EXPECT_TRUE(Usable("Groups/Powerup/PowerUpButton"));
}

TEST_F(PowerUpScreen, ARefusedAnalyticsEventNeverBlocksThePowerUp)
{
    services.refuse = true;
    user->Gold = 100000;
    userTable->SaveData(user);
    Open();
    // The capture starts after Open, so the single warning counted below comes from the press.
    engine::LogCapture log;
    Press("Groups/Powerup/PowerUpButton");
    EXPECT_EQ(Stored().PowerUpItemLevel, 6);
    // The power-up still has to cost gold when its event is refused.
    EXPECT_LT(Save().Gold().GetValue(), 100000);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "refused"), 1);
}

TEST_F(PowerUpScreen, ThePanelPreviewsOneMorePowerUpLevel)
{
    Own({MakeHelmet(1234, 9)});
    Open();
    // One perk now; the next level opens the second slot as a placeholder.
    const auto& rows = screen->ItemInfoPanelMain->PerkRows();
    // The size is asserted first because the rows are then read by index. From level 9 the preview
    // shows level 10, which has two perk slots, though the item holds one perk.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0]->Perk, nullptr);
    EXPECT_EQ(rows[1]->Perk, nullptr);
}

}  // namespace
}  // namespace Valdrenn::testing
