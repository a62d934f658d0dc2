// What follows the active group of the shop: the currency bar's kinds, the
// clicked tab button's icon, the scroll to the first page that sells a
// currency the shop was opened for, the first group after a design reload,
// and the pages' layout in the scroll view's height.
#include "screens/shop/tests/ShopScreenFixture.h"

#include "app/gamedata/GameDataRecords.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/Debug.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/Tooltip.h"
#include "ui/widgets/CreditInfo.h"
#include "ui/widgets/SmallControls.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Opens the shop screen over small hand-made groups and checks what changes with the active group:
// currency bar, tab icon, scroll position and page layout. Tests fill the shop record first, then
// create the screen, set its group names where needed, and show it or press a tab. BarKinds,
// TabButton and ContentX read the state back from the live screen. Icons and scrolling settle some
// frames later, so those checks step the engine first.
class ShopGroupView : public ShopScreenFixture {
protected:
    void SetUp() override
    {
        ShopScreenFixture::SetUp();
        // Both maps are copied whole, as tests replace them outright; TearDown puts the copies
        // back.
        savedCurrencies = shop->TabCurrencyTypes;
        savedSprites = shop->TabSprites;
    }
    void TearDown() override
    {
        shop->TabCurrencyTypes = savedCurrencies;
        shop->TabSprites = savedSprites;
        ShopScreenFixture::TearDown();
    }
    // Entries without a current kind are skipped and the bar's order is kept, so comparisons are
    // order-sensitive.
    std::vector<std::type_index> BarKinds() const
    {
        std::vector<std::type_index> kinds;
        for (CreditInfoEntry* entry : screen->CreditInfo->Entries()) {
            if (entry->CurrentType) kinds.push_back(*entry->CurrentType);
        }
        return kinds;
    }
    // Buttons are matched by the group name they carry as data, and null is returned when none
    // matches. A press rebuilds the buttons, so look one up again instead of keeping the pointer.
    TabButtonEntry* TabButton(const std::string& name) const
    {
        for (const auto& button : screen->ShopTabButtons) {
            if (button && button->GetData<std::string>() == name) return button.get();
        }
        return nullptr;
    }
    // Scrolling to the right moves the content left, so the value falls below zero.
    float ContentX() const { return screen->ScrollView->content->anchoredPosition.x; }

    std::map<std::string, std::vector<std::string>> savedCurrencies;
    std::map<std::string, AssetReference> savedSprites;
};

TEST_F(ShopGroupView, TheCurrencyBarShowsTheActiveGroupsKinds)
{
    Group("Main", {Page("M", {Priced("m", Coins<Gold>(1))})});
    Group("Gems", {Page("G", {Priced("g", Coins<Gold>(1))})});
    Group("Plain", {Page("P", {Priced("p", Coins<Gold>(1))})});
    // Plain has no entry at all, and NoSuchCoin matches no currency kind.
    shop->TabCurrencyTypes = {{"Main", {"Gold", "MutatedCoin"}}, {"Gems", {"MutatedCoin", "NoSuchCoin"}}};
    // The capture has to exist before the press on Gems, whose warning it checks.
    engine::LogCapture log;
    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";
    ui.Show();
    ASSERT_TRUE(ui.CreditInfo);
    EXPECT_EQ(BarKinds(), (std::vector<std::type_index>{typeid(Gold), typeid(MutatedCoin)}));

    // The null check comes first in the condition, so a missing button fails the test instead of
    // crashing it.
    ASSERT_TRUE(TabButton("Gems") && TabButton("Gems")->Button->Press());
    EXPECT_EQ(BarKinds(), std::vector<std::type_index>{typeid(MutatedCoin)}) << "an unknown kind is left out";
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "NoSuchCoin"));

    ASSERT_TRUE(TabButton("Plain") && TabButton("Plain")->Button->Press());
    EXPECT_TRUE(BarKinds().empty()) << "a group without an entry shows no currencies";
}

TEST_F(ShopGroupView, TheClickedGroupsTabShowsItsIconOrNone)
{
    engine::AssetCatalog::RegisterAsset("tab-gems-icon", "Icons/TabGems",
                                        [] { return engine::Asset::Create<engine::Sprite>("TabGems"); });
    Group("Main", {Page("M", {Priced("m", Coins<Gold>(1))})});
    Group("Gems", {Page("G", {Priced("g", Coins<Gold>(1))})});
    Group("Plain", {Page("P", {Priced("p", Coins<Gold>(1))})});
    AssetReference gems;
    // The reference holds only the guid; the sprite is found through the catalogue entry
    // registered above.
    gems.AssetGUID = "tab-gems-icon";
    shop->TabSprites = {{"Gems", gems}};
    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";
    ui.Show();

    ASSERT_TRUE(TabButton("Gems") && TabButton("Gems")->Button->Press());
    // The icon is not there at once; two frames let it arrive before it is read.
    engine.StepFrames(2);
    // The press rebuilds the tab buttons; the group's new button carries the icon.
    TabButtonEntry* clicked = TabButton("Gems");
    ASSERT_NE(clicked, nullptr);
    ASSERT_NE(clicked->Icon->sprite(), nullptr);
    EXPECT_EQ(clicked->Icon->sprite()->name(), "TabGems");
    EXPECT_TRUE(clicked->Icon->gameObject()->activeSelf());

    // Plain is pressed after Gems, so this also shows that the earlier group's icon does not stay
    // behind.
    ASSERT_TRUE(TabButton("Plain") && TabButton("Plain")->Button->Press());
    engine.StepFrames(2);
    TabButtonEntry* plain = TabButton("Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Icon->sprite(), nullptr);
    EXPECT_FALSE(plain->Icon->gameObject()->activeSelf()) << "a group without an icon hides it";
}

TEST_F(ShopGroupView, OpeningTheShopForACurrencyScrollsToTheFirstPageSellingIt)
{
    Group("Main", {Page("M", {Priced("m", Coins<Gold>(1))})});
    // The first page takes gold as its price but grants mutated coins, so a search by price would
    // stop too early. Bags and More both grant gold, and Bags comes first.
    Group("Gold", {Page("Coins", {Offer("coins", {Coins<MutatedCoin>(5)}, Coins<Gold>(10))}),
                   Page("Bags", {Offer("bag", {Coins<Gold>(500)}, Coins<MutatedCoin>(5))}),
                   Page("More", {Offer("more", {Coins<Gold>(900)}, Coins<MutatedCoin>(8))})});
    // Ties gold to its group. The shop starts on Main, so focusing gold has to switch groups
    // before it can scroll.
    shop->CurrencyTabNames = {{Coins<Gold>(1)->KindName(), "Gold"}};
    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";

    ShopUI::FocusObjectInShop(typeid(Gold));
    ASSERT_TRUE(ui.IsOpen());
    ASSERT_EQ(PageNames(), (std::vector<std::string>{"Coins", "Bags", "More"}));
    // The layout places the pages side by side.
    for (std::size_t i = 0; i < ui.GeneratedShopTabs.size(); ++i) {
        // The three pages stand at 0, 900 and 1800. They are placed by hand before the delayed
        // scroll reads their positions.
        ui.GeneratedShopTabs[i]->transform()->SetLocalPosition({900.0f * static_cast<float>(i), 0.0f, 0.0f});
    }
    engine.Step();
    EXPECT_FLOAT_EQ(ContentX(), 0.0f) << "the scroll waits two frames";
    // Together with the single step above this makes four frames, past the wait of two. Bags
    // stands at 900, so the content moves to -900.
    engine.StepFrames(3);
    EXPECT_FLOAT_EQ(ContentX(), -900.0f) << "the first page selling gold is the second";

    // A kind no drawn page sells leaves the scroll where it is.
    ShopUI::FocusObjectInShop(typeid(Scrap));
    engine.StepFrames(4);
    EXPECT_FLOAT_EQ(ContentX(), -900.0f);
}

TEST_F(ShopGroupView, ADesignReloadMakesTheFirstGroupMainAndActiveAgain)
{
    Group("First", {Page("F", {Priced("f", Coins<Gold>(1))})});
    Group("Second", {Page("S", {Priced("s", Coins<Gold>(1))})});
    shop->SetIsLoaded(true);  // as after a patch: the reload hook reaches it
    ShopUI& ui = Screen();
    // The test sets neither name before this; creating the screen already took the first group.
    EXPECT_EQ(ui.MainTabName, "First");
    EXPECT_EQ(ui.ActiveTabName, "First");
    // Moves the active group away from the main one, so the reload has something to undo.
    ui.ActiveTabName = "Second";
    manager->InvokePatchLoaded();
    EXPECT_EQ(ui.ActiveTabName, "First") << "a reload opens the main group";
    // With the groups swapped, the next reload must take the main name from the new order, not
    // keep the old one.
    std::swap(shop->TabData[0], shop->TabData[1]);
    manager->InvokePatchLoaded();
    EXPECT_EQ(ui.MainTabName, "Second");
    EXPECT_EQ(ui.ActiveTabName, "Second");
}

TEST_F(ShopGroupView, PagesLayTheirTilesOutInTheHeightOfTheScrollView)
{
    engine::AssetCatalog::RegisterAsset("page-icon", "Icons/Page", [] { return engine::Asset::Create<engine::Sprite>("Page"); });
    auto plain = Page("Plain", {Priced("a", Coins<Gold>(1))});
    auto wide = Page("Wide", {Priced("b", Coins<Gold>(1))});
    // The pair is a width factor of 1.5 and one row, replacing the 0.8 and two rows expected of
    // the other pages.
    wide->CellSizeFactorOverride = VelkoCore::VelkoPair<float, std::int32_t>{1.5f, 1};
    auto first = Page("First", {Priced("c", Coins<Gold>(1))}, 2);
    first->IconAssetReference.AssetGUID = "page-icon";
    Group("Main", {plain, wide, first});
    ShopUI& ui = Screen();
    ui.MainTabName = ui.ActiveTabName = "Main";
    // The scroll view is 760 high; the container sits 10 up with 20 and 40 of padding.
    auto* container = ui.TabEntryContentTransform->gameObject();
    container->GetComponent<engine::ui::RectTransform>()->anchoredPosition.y = 10.0f;
    auto* layout = container->AddComponent<engine::ui::HorizontalLayoutGroup>();
    layout->padding.top = 20;
    layout->padding.bottom = 40;
    // 760 + 10 - 20 - 40 = 710.
    EXPECT_FLOAT_EQ(ui.AvailablePageHeight(), 710.0f);
    // The padding and offset are in place before the pages are generated, since cell sizes follow
    // from the available height.
    ui.Show();
    engine.StepFrames(3);

    // Two rows give 710 / 2 = 355, less 5 for half the spacing, so a cell is 350 high and 0.8 *
    // 350 = 280 wide. One row has no spacing to share: 710 high and 1.5 * 710 = 1065 wide.
    struct Case {
        const char* page;
        int rows;
        glm::vec2 cell;
        bool tinted, icon;
    } cases[] = {
        {"Plain", 2, {0.8f * 350.0f, 350.0f}, false, false},  // 710 / 2 rows less half the spacing
        {"Wide", 1, {1.5f * 710.0f, 710.0f}, false, false},
        {"First", 2, {0.8f * 350.0f, 350.0f}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ShopTab* page = ui.FindGeneratedShopTabByName(c.page);
        ASSERT_NE(page, nullptr);
        auto* grid = page->ShopEntryContentTransform->gameObject()->GetComponent<engine::ui::GridLayoutGroup>();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->constraintCount, c.rows);
        EXPECT_FLOAT_EQ(grid->cellSize.x, c.cell.x);
        EXPECT_FLOAT_EQ(grid->cellSize.y, c.cell.y);
        // Compares two truths, so an untinted page must also differ from its own PriorityColor.
        EXPECT_EQ(page->TabImage->color() == page->PriorityColor, c.tinted);
        EXPECT_EQ(page->Icon->gameObject()->activeSelf(), c.icon);
        if (c.icon) {
            ASSERT_NE(page->Icon->sprite(), nullptr);
            EXPECT_EQ(page->Icon->sprite()->name(), "Page");
        }
    }
}

}  // namespace
}  // namespace Valdrenn::testing
