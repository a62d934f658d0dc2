// The inventory's stats panel on the real hero template: the worn gear
// against the gear with the selected grid item, the rows' colours, bars and
// tooltips, the power change, the two views, and the hero models loaded once.
#include "screens/inventory/tests/InventoryScreenFixture.h"

#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "combat/hero/Hero.h"
#include "combat/hero/HeroTemplate.h"
#include "items/records/Stats.h"
#include "platform/engine/TestKit.h"
#include "platform/system/NumberFormat.h"
#include "screens/inventory/ui/CharacterStatEntry.h"
#include "ui/menus/MenuTemplates.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Valdrenn::testing {
namespace {

// Opens the inventory with a real hero template and reads back the stat rows, the power texts and
// the hero models. BeforeScreen creates the managers and the hero references, which some tests set
// to null before opening. Own takes the bag, the storage and the worn items in that order, and
// OpenAndLoad then steps the engine until both hero models have arrived. The rows compare the worn
// gear with the gear as it would be with the selected grid item. The choice between simple and
// detailed view is kept in the game manager, which the screen and the item panel share.
class InventoryStats : public InventoryScreenFixture {
protected:
    void BeforeScreen() override
    {
        // Set before the manager component is added, so it is there when the manager starts.
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        game->HeroAssetAddressable = RegisterHeroTemplate();
        // Both references name the same template, yet the screen ends up with two heroes: one to
        // compute the stats and one to show.
        game->PreviewHeroAssetReference = game->HeroAssetAddressable;
        engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
    }
    void TearDown() override
    {
        InventoryScreenFixture::TearDown();
        // Static, so it is reset by hand or it would reach the next test.
        GameManager::CustomModuleList = nullptr;
    }

    // A helmet (template 1) of item level `level`: it moves the gear level.
    static ItemData Helmet(std::int32_t uid, std::int32_t level) { return MakeItem(uid, 1, level); }
    // Finds the slot by the item's id, which keeps the tests independent of grid positions. It
    // throws when no slot matches, since a reference cannot be null.
    VelkoItemSlot& SlotOf(std::int32_t uid) const
    {
        for (const auto& slot : screen->ItemSlots()) {
            if (slot && slot->Data && slot->Data->UniqueInstanceId == uid) return *slot;
        }
        throw std::runtime_error("no slot holds item " + std::to_string(uid));
    }

    // Waits for both models, so it suits only tests where both references are set. A timeout
    // returns from this helper, not from the test.
    void OpenAndLoad()
    {
        OpenScreen();
        ASSERT_TRUE(StepUntil([&] { return screen->CachedHeroPrefab && screen->PreviewHero(); })) << "the hero never loaded";
        engine.Step();
    }
    bool StepUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 120 && !done(); ++i) engine.Step();
        // Asked once more after the loop, so a condition that turns true on the 120th step still
        // counts.
        return done();
    }
    // Gives null for an unknown key or when no rows were built. The tests use the result
    // unchecked, so the stats must have loaded first.
    CharacterStatEntry* Row(const std::string& key) const
    {
        for (const auto& row : screen->statBlocks) {
            if (row && row->Key == key) return row.get();
        }
        return nullptr;
    }
    int Heroes() const { return static_cast<int>(engine::Object::FindObjectsOfType<Hero>().size()); }

    GameManager* game = nullptr;
};

TEST_F(InventoryStats, WithNothingSelectedEveryRowIsNeutralAndFullAndTheChangeIsHidden)
{
    Own({Helmet(2, 40)}, {}, {Helmet(1, 10)});
    OpenAndLoad();
    ASSERT_TRUE(screen->LastUnitStats.has_value());
    std::vector<std::string> keys;
    for (const auto& row : screen->statBlocks) keys.push_back(row->Key);
    const std::vector<std::string> expected{"Damage", "Toughness", "Health", "Health Regen", "Armor", "Shield", "Energy",
        "Energy Regen", "Min Damage", "Max Damage", "Fire Rate", "Crit Rate", "Crit DMG", "Movement Speed",
        "Cooldown Reduction", "Magic Find", "Gold Find", "Gear Level"};
    // The order is part of the check: this is how the rows follow one another on the panel.
    EXPECT_EQ(keys, expected);
    // The rows are split over two containers: Damage sits among the main stats, Health in the
    // longer list.
    EXPECT_EQ(Row("Damage")->transform()->parent(), screen->CharacterMainStatContentRectTransform.get());
    EXPECT_EQ(Row("Health")->transform()->parent(), screen->CharacterStatContentRectTransform.get());
    for (const auto& row : screen->statBlocks) {
        EXPECT_FALSE(row->Tooltip()->enabled()) << row->Key;
        EXPECT_FLOAT_EQ(row->ProgressBar->fillAmount(), 1.0f) << row->Key << ": equal values fill the bar";
        EXPECT_EQ(row->ValueText->color(), row->Neutral) << row->Key;
    }
    EXPECT_FALSE(screen->PowerLevelChangeText->gameObject()->activeSelf());
    EXPECT_FALSE(screen->PowerLevelChangeMainText->gameObject()->activeSelf());
    const std::string power = screen->PowerLevelText->text();
    // The helmet is the only worn item, so the player's power is exactly that item's power.
    EXPECT_EQ(power, engine::StringFormat("{0}", Helmet(1, 10).GetPowerLevel()));
    EXPECT_EQ(screen->PowerLevelPlayerStatsText->text(), power);

    // Rows are made once and reused.
    const std::size_t rows = screen->statBlocks.size();
    // A second update must find its rows by key again; adding new ones would double the list.
    screen->UpdateStats();
    EXPECT_EQ(screen->statBlocks.size(), rows);
}

TEST_F(InventoryStats, AGridItemPreviewsItsStatsAndAnEquipmentSlotPreviewsNothing)
{
    Own({Helmet(2, 40), Helmet(3, 4)}, {}, {Helmet(1, 10)});
    OpenAndLoad();
    // A copy, not a reference, so the later comparison shows whether a preview overwrote the worn
    // gear's stats.
    const UnitStatsData worn = *screen->LastUnitStats;

    Click(SlotOf(2));
    CharacterStatEntry* row = Row("Gear Level");
    // With a single helmet worn, the gear level is that helmet's level. Item 2 would raise it from
    // 10 to 40, hence the +30 in the tooltip.
    EXPECT_EQ(row->ValueText->text(), "40");
    EXPECT_EQ(row->ValueText->color(), row->Up);
    EXPECT_EQ(row->ProgressBarColorImage->color(), row->Up);
    EXPECT_TRUE(row->Tooltip()->enabled());
    EXPECT_EQ(row->Tooltip()->leftText, "<b>Gear Level</b> is increased by <color=#00ff00ff>+30</color>");
    EXPECT_EQ(row->Tooltip()->gameObject(), row->gameObject()) << "the row's own hover tooltip";
    engine.StepFrames(15);
    // The bar runs from full down to the smaller value over the larger, 10 / 40 = 0.25. After 15
    // frames it must still be above that.
    EXPECT_GT(row->ProgressBar->fillAmount(), 10.0f / 40.0f) << "the bar is on its way";
    engine.StepFrames(30);
    EXPECT_FLOAT_EQ(row->ProgressBar->fillAmount(), 10.0f / 40.0f) << "after half a second";
    EXPECT_EQ(*screen->LastUnitStats, worn) << "the worn gear's stats";
    EXPECT_TRUE(screen->PowerLevelChangeMainText->gameObject()->activeSelf());
    EXPECT_TRUE(screen->PowerLevelChangeText->gameObject()->activeSelf());

    Click(SlotOf(3));
    // Level 4 against the worn 10 gives the -6 below and the other colour.
    EXPECT_EQ(row->ValueText->text(), "4");
    EXPECT_EQ(row->ValueText->color(), row->Down);
    EXPECT_EQ(row->Tooltip()->leftText, "<b>Gear Level</b> is decreased by <color=#e32d2dff>-6</color>");

    Click(*screen->EquipmentSlotFor(ItemTypes::Helmet));
    EXPECT_FALSE(row->Tooltip()->enabled()) << "an equipment slot previews nothing";
    EXPECT_EQ(row->ValueText->color(), row->Neutral);
    EXPECT_FALSE(screen->PowerLevelChangeText->gameObject()->activeSelf());
}

TEST_F(InventoryStats, TheHeroModelsLoadOnceOverTwoOpenings)
{
    Own({}, {}, {Helmet(1, 10)});
    OpenAndLoad();
    Hero* stats = screen->CachedHeroPrefab.get();
    Hero* preview = screen->PreviewHero();
    EXPECT_NE(stats, preview) << "the template computes, the instance is shown";
    EXPECT_EQ(stats->gameObject()->name(), "InventoryHero");
    EXPECT_EQ(preview->transform()->parent(), screen->heroPositionTransform.get());
    // Counts the heroes in the whole scene, so a second load on reopening would show even if the
    // screen kept its old pointers.
    const int heroes = Heroes();
    screen->Hide();
    OpenScreen();
    engine.StepFrames(10);
    EXPECT_EQ(screen->CachedHeroPrefab.get(), stats);
    EXPECT_EQ(screen->PreviewHero(), preview);
    EXPECT_EQ(Heroes(), heroes);
}

TEST_F(InventoryStats, WithoutAPreviewReferenceTheErrorIsLoggedAndTheStatsStillFill)
{
    // Cleared before the screen opens, because opening is what starts the load. The log capture
    // must also exist by then to catch the error.
    game->PreviewHeroAssetReference = nullptr;
    Own({}, {}, {Helmet(1, 10)});
    engine::LogCapture logs;
    OpenScreen();
    // Waits for the computing hero alone; OpenAndLoad would time out here, as no preview hero ever
    // comes.
    ASSERT_TRUE(StepUntil([&] { return screen->CachedHeroPrefab.get() != nullptr; }));
    engine.StepFrames(3);
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, "Spawn PreviewHeroAssetReference is null"));
    EXPECT_EQ(screen->PreviewHero(), nullptr);
    EXPECT_TRUE(screen->LastUnitStats.has_value());
}

TEST_F(InventoryStats, WithoutAHeroTemplateThePanelStaysEmpty)
{
    game->HeroAssetAddressable = nullptr;
    Own({Helmet(2, 40)}, {}, {Helmet(1, 10)});
    OpenScreen();
    // A fixed number of frames, since there is no load whose end could be waited for.
    engine.StepFrames(10);
    Click(SlotOf(2));
    EXPECT_FALSE(screen->LastUnitStats.has_value());
    EXPECT_TRUE(screen->statBlocks.empty());
    EXPECT_TRUE(PanelVisible()) << "the rest of the screen works";
}

TEST_F(InventoryStats, TheViewButtonsSwitchTheViewsAndKeepThePreference)
{
    Own({}, {}, {Helmet(1, 10)});
    OpenAndLoad();
    EXPECT_TRUE(screen->SimpleStatsRoot->activeSelf());
    EXPECT_FALSE(screen->DetailsStatsRoot->activeSelf());
    // The view buttons sit under the details part of the screen, which this button opens first.
    Press("OpenStatsInfoButton");
    Press("StatsDetails/DetailedStatsButton");
    EXPECT_FALSE(screen->SimpleStatsRoot->activeSelf());
    EXPECT_TRUE(screen->DetailsStatsRoot->activeSelf());
    EXPECT_EQ(game->DetailedStats(), 1);
    screen->UpdateStats();
    EXPECT_TRUE(screen->DetailsStatsRoot->activeSelf()) << "an update keeps the stored view";
    // No button is pressed: the screen has to react to the stored value itself.
    game->SetDetailedStats(0);  // changed elsewhere (the item panel's buttons)
    EXPECT_TRUE(screen->SimpleStatsRoot->activeSelf());
    Press("StatsDetails/DetailedStatsButton");
    Press("StatsDetails/SimpleStatsButton");
    EXPECT_EQ(game->DetailedStats(), 0);
    EXPECT_FALSE(screen->DetailsStatsRoot->activeSelf());
}

TEST_F(InventoryStats, HoldingCompareShowsTheWornItemReadOnlyAndReleasingRestoresTheShownOne)
{
    Own({Helmet(2, 40)}, {}, {Helmet(1, 10)});
    OpenAndLoad();
    Click(SlotOf(2));
    ASSERT_TRUE(Shown("ItemInfo/Buttons/PreviewEquippedButton")) << "a worn item of the type exists";
    // Press would send a full click, while the comparison depends on down and up arriving
    // separately, so the component is called directly.
    auto* compare = screenObject->transform()->Find("ItemInfo/Buttons/PreviewEquippedButton")->gameObject()->GetComponent<ItemInfoPreviewEquipped>();
    ASSERT_NE(compare, nullptr);

    compare->OnPointerDown(engine::ui::PointerEventData{});
    EXPECT_TRUE(panel->IsPreviewing);
    // The panel's own data is swapped while the button is held: item 1 instead of the selected
    // item 2.
    EXPECT_EQ(panel->Data->UniqueInstanceId, 1) << "the worn helmet";
    EXPECT_FALSE(Shown("ItemInfo/Buttons/EquipItemButton")) << "read-only";
    EXPECT_FALSE(Shown("ItemInfo/Buttons/LockButton"));
    EXPECT_TRUE(Shown("ItemInfo/Buttons/PreviewEquippedButton")) << "stays while held";

    compare->OnPointerUp(engine::ui::PointerEventData{});
    EXPECT_FALSE(panel->IsPreviewing);
    EXPECT_EQ(panel->Data->UniqueInstanceId, 2);
    EXPECT_TRUE(Shown("ItemInfo/Buttons/EquipItemButton")) << "the remembered settings";
    EXPECT_TRUE(panel->EquipItemButton->interactable());
    // Compares the slot's address, so the restored settings must name the very slot the item was
    // opened from.
    EXPECT_EQ(panel->Settings.FromSlot.get(), &SlotOf(2));

    // The worn item itself offers no comparison.
    screen->ShowSelectedItem(screen->EquipmentSlotFor(ItemTypes::Helmet));
    EXPECT_EQ(panel->Data->UniqueInstanceId, 1);
    EXPECT_FALSE(Shown("ItemInfo/Buttons/PreviewEquippedButton"));
}

TEST_F(InventoryStats, ThePanelsDetailButtonsSwitchEveryViewThroughThePreference)
{
    Own({Helmet(2, 40)}, {}, {Helmet(1, 10)});
    OpenAndLoad();
    Click(SlotOf(2));
    EXPECT_FALSE(Shown("ItemInfo/SubStats")) << "the simple view by default";
    EXPECT_TRUE(Shown("ItemInfo/SimpleStats"));
    Press("ItemInfo/Buttons/DetailsStatsButton");
    EXPECT_TRUE(Shown("ItemInfo/SubStats"));
    EXPECT_TRUE(Shown("ItemInfo/DetailedStats"));
    EXPECT_TRUE(screen->DetailsStatsRoot->activeSelf()) << "the screen's stats follow";
    // After two more clicks on the slot the item is shown again, and its view now comes from the
    // stored value, not from the button press.
    Click(SlotOf(2));
    Click(SlotOf(2));
    EXPECT_TRUE(Shown("ItemInfo/SubStats")) << "a later item keeps the stored view";
    Press("ItemInfo/Buttons/SimpleStatsButton");
    EXPECT_FALSE(Shown("ItemInfo/SubStats"));
    EXPECT_FALSE(screen->DetailsStatsRoot->activeSelf());
}

TEST_F(InventoryStats, StatRowsCountThroughTheItemStatsCountingText)
{
    // The stats rows and the item stats share one counting text: the same
    // value counts to the same text, and the count outlives a hidden screen.
    engine::GameObject* texts = engine::GameObject::Create("Texts");
    auto& row = TemplateLabel(*texts, "Row", {0, 0}, {100, 40});
    auto& item = TemplateLabel(*texts, "Item", {0, 0}, {100, 40});
    auto& pair = TemplateLabel(*texts, "Pair", {0, 0}, {100, 40});
    SubStat crit;
    crit.SubStatType = SubStat::SubStatTypes::CriticalChance;
    crit.StatValue = 12.5f;
    // Both calls get the same value and duration through different entry points, one by plain
    // arguments and one by the sub stat itself.
    CharacterStatEntry::TextLerpValue(&row, 0.5f, crit.StatValue, crit.GetRoundBy(), "");
    crit.TextLerpValue(&item, 0.5f);
    // The pair version counts both numbers and lets the caller format them. The suffix is added
    // once after the formatted text, giving "3 - 9%" and not "3% - 9%".
    CharacterStatEntry::TextLerpValue(&pair, 0.5f, glm::vec2(3, 9),
        [](glm::vec2 v) { return engine::FormatNumber(v.x, "F0") + " - " + engine::FormatNumber(v.y, "F0"); }, "%");
    // Hidden right after the counts start, so they must finish without the screen being active.
    screenObject->SetActive(false);
    engine.StepFrames(60);
    EXPECT_EQ(row.text(), "12.5");
    EXPECT_EQ(row.text(), item.text());
    EXPECT_EQ(pair.text(), "3 - 9%");
}

}  // namespace
}  // namespace Valdrenn::testing
