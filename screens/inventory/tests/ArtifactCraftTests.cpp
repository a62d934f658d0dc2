// The artifact tab's list, texts and growing costs, and the crafting
// screen's list order, level range, opening rules and category filter, on
// the player's records without a server (the poll-gated actions run against
// the dev server in UpgradeServerTests.cpp).
#include "screens/inventory/tests/UpgradeScreenFixture.h"

#include "abilities/talents/ArtifactTalents.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "items/CurrencyKinds.h"
#include "items/records/ItemContentIds.h"
#include "items/ui/CraftRows.h"
#include "platform/engine/PlayerPrefs.h"
#include "playerdata/PlayerTables.h"
#include "screens/inventory/UpgradeRules.h"
#include "screens/inventory/ui/CraftMenu.h"
#include "screens/inventory/ui/ItemInfoPanel.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

std::shared_ptr<Currency> GoldCost(std::int32_t amount)
{
    auto gold = std::make_shared<Gold>();
    gold->Value = amount;
    return gold;
}

// The numbers here carry the cost tests: 100 gold as the base, 50 as the extra cost, and 2 as the
// effect's maximum. Changing one of them changes the table of expected prices below.
std::shared_ptr<Artifact> Recipe(std::int32_t id, std::optional<std::vector<ItemTypes>> slots, bool disabled = false)
{
    auto artifact = std::make_shared<Artifact>();
    artifact->ArtifactId = id;
    artifact->ArtifactName = "Recipe " + std::to_string(id);
    artifact->AvailableItemItems = std::move(slots);
    artifact->IsDisabled = disabled;
    artifact->ArtifactCosts = {GoldCost(100)};
    artifact->ExtraArtifactCosts = {GoldCost(50)};
    auto effect = std::make_shared<ArtifactPassiveTalentAction>();
    effect->MaxPointToApplyArtifact = 2;
    artifact->ArtifactEffect = effect;
    return artifact;
}

// Stage 1 offers recipe 5 for helmets, recipe 6 for bodies, and recipes 7 and 8 without a type, of
// which 8 is disabled. The player has a helmet, 1000 gold and the recipe ids 5 and 99. No recipe
// 99 is defined here, so the list is also built with an owned id that matches nothing.
class ArtifactTab : public UpgradeScreenFixture {
protected:
    void SetUp() override
    {
        // Runs first because the manager, user and userTable used below are not created in this
        // class.
        UpgradeScreenFixture::SetUp();
        auto dimensions = std::make_shared<DimensionManagerData>();
        // Typed recipes come first in the design order, then the untyped ones.
        dimensions->StageArtifactsItemType[VelkoDimensionStageId{1}][ItemTypes::Helmet].Artifacts = {Recipe(5, std::nullopt)};
        dimensions->StageArtifactsItemType[VelkoDimensionStageId{1}][ItemTypes::Body].Artifacts = {Recipe(6, std::nullopt)};
        dimensions->StageArtifacts[VelkoDimensionStageId{1}].Artifacts = {Recipe(7, std::nullopt), Recipe(8, std::nullopt, true)};
        manager->InternalUpdate(dimensions);
        Own({MakeHelmet()});
        user->Artifacts = std::vector<VelkoArtifactId>{VelkoArtifactId(5), VelkoArtifactId(99)};
        user->Gold = 1000;
        userTable->SaveData(user);
    }
    // Ids in display order, so a comparison with the result checks the sorting as well as the
    // filtering.
    std::vector<std::int32_t> RowIds() const
    {
        std::vector<std::int32_t> ids;
        for (const auto& row : screen->ArtifactEntries) ids.push_back(row->Data()->ArtifactId);
        return ids;
    }
    void OpenArtifacts()
    {
        Open();
        Tab("Artifact");
    }
};

// Recipes 5 and 7 remain for the helmet, with the owned 5 in front and selected. 1000 gold covers
// the cost of 100, so both numbers are white and the button can be used. Leaving the tab has to
// reset the selection, which the last check confirms.
TEST_F(ArtifactTab, FittingArtifactsAreListedOwnedFirstAndTheFirstOwnedIsSelected)
{
    OpenArtifacts();
    EXPECT_EQ(RowIds(), (std::vector<std::int32_t>{5, 7})) << "body-only and disabled ones are left out";
    EXPECT_EQ(TextAt("Groups/Artifact/ArtifactsText"), "Helmet Artifacts");
    ASSERT_NE(screen->SelectedArtifactEntry, nullptr);
    EXPECT_EQ(screen->SelectedArtifactEntry->ArtifactId, 5);
    EXPECT_EQ(TextAt("Groups/Artifact/ArtifactCraftButton/Text"), "Apply Artifact");
    ASSERT_EQ(screen->ArtifactCostEntries.size(), 1u);
    EXPECT_EQ(screen->ArtifactCostEntries[0]->CostText->text(), "<color=#FFFFFFFF>1000</color> / <color=#FFFFFFFF>100</color>");
    EXPECT_TRUE(Usable("Groups/Artifact/ArtifactCraftButton"));
    EXPECT_FALSE(Shown("Groups/Artifact/NoArtifacts"));
    Tab("Powerup");
    EXPECT_EQ(screen->SelectedArtifactEntry, nullptr) << "another tab clears the selection";
}

TEST_F(ArtifactTab, SelectingWithoutASoundScrollsTheRowToTheTopOfTheList)
{
    OpenArtifacts();
    engine::Transform* content = screen->ArtifactEntryContent.get();
    // Rows as a list layout would place them: 100 apart below the inset.
    for (std::size_t i = 0; i < screen->ArtifactEntries.size(); ++i) {
        screen->ArtifactEntries[i]->transform()->SetLocalPosition({0.0f, -10.0f - 100.0f * static_cast<float>(i), 0.0f});
    }
    screen->ArtifactRecipeSelect(screen->ArtifactEntries[1].get(), false);
    // The second row was placed at -10 - 100 = -110, and its distance of 110 plus the inset of 10
    // makes 120.
    EXPECT_FLOAT_EQ(content->localPosition().y, 120.0f);
    // With the content raised by 120, the row at -110 ends 10 above the scroll view's position.
    EXPECT_FLOAT_EQ(screen->ArtifactEntries[1]->transform()->position().y - screen->ArtifactScrollView->transform()->position().y, 10.0f)
        << "the row moved up by its distance from the content and the inset";
}

// Each application already made adds 50 to the base of 100, so 0, 1 and 2 applications cost 100,
// 150 and 200. With a maximum of 2 in the recipe, the third application is still priced and the
// next one is refused. An item that carries recipe 7 pays the base price again when it changes to
// recipe 5, whatever was applied before.
TEST_F(ArtifactTab, TheCostGrowsByTheExtraCostPerApplicationAndStopsAtTheMaximum)
{
    struct Case {
        std::int32_t link, applied;
        std::int32_t gold;  // -1: maxed, no cost
        const char* label;
    };
    const Case cases[] = {{0, 0, 100, "Apply Artifact"}, {5, 1, 150, "Upgrade Artifact"}, {5, 2, 200, "Upgrade Artifact"},
        {5, 3, -1, "Upgrade Artifact"}, {7, 2, 100, "Change Artifact"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.applied);
        ItemData helmet = MakeHelmet();
        helmet.ArtifactLinkId = c.link;
        helmet.AmountApplyArtifact = c.applied;
        Own({helmet});
        // Hidden before it is opened again, so each case starts from the item stored just above
        // and not from the previous case's display.
        screen->Hide();
        OpenArtifacts();
        // The item's own artifact is selected when listed, else the first owned.
        screen->ArtifactRecipeSelect(screen->ArtifactEntries[0].get(), false);
        EXPECT_EQ(TextAt("Groups/Artifact/ArtifactCraftButton/Text"), c.label);
        if (c.gold < 0) {
            EXPECT_TRUE(screen->ArtifactCostEntries.empty());
            EXPECT_FALSE(Usable("Groups/Artifact/ArtifactCraftButton"));
            EXPECT_EQ(screen->RightSideItemInfoPanel->ArtifactPreviewItemLevelText->text().find("Upgrade value"),
                std::string::npos);
            // Calls the handler directly although the button is disabled, to show that the handler
            // refuses on its own.
            screen->ArtifactCraftClicked();
            EXPECT_EQ(LastPopup()->Description, std::optional<std::string>("You've already maxed out the selected artifact."));
            // Emptied so that a popup left from this case cannot be read as the result of a later
            // one.
            ModalPopupMenu::ClearQueue();
        } else {
            const auto cost = screen->GetArtifactCost();
            ASSERT_EQ(cost.size(), 1u);
            EXPECT_EQ(cost[0]->GetValue(), c.gold);
        }
    }
}

// Walks through two refusals on one item: its own recipe 7, which the player does not own, and
// then a change to the owned recipe 5, which costs 100 while the balance is 10. Afterwards the
// link, the gold and the poll state must show that neither attempt had an effect.
TEST_F(ArtifactTab, RefusalsSayWhyAndSpendNothing)
{
    // The item carries an artifact whose recipe the player lacks.
    ItemData helmet = MakeHelmet();
    helmet.ArtifactLinkId = 7;
    helmet.AmountApplyArtifact = 1;
    Own({helmet});
    OpenArtifacts();
    ASSERT_NE(screen->SelectedArtifactEntry, nullptr);
    EXPECT_EQ(screen->SelectedArtifactEntry->ArtifactId, 7) << "the item's own artifact is selected";
    screen->ArtifactCraftClicked();
    EXPECT_EQ(LastPopup()->Description, std::optional<std::string>("You do not own the recipe!"));
    ModalPopupMenu::ClearQueue();

    // Changing to an owned one asks first; the balance is short.
    user->Gold = 10;
    // The changed record is saved before the next click, so the refusal is decided on a balance of
    // 10 and not on the 1000 from SetUp.
    userTable->SaveData(user);
    screen->ArtifactRecipeSelect(screen->ArtifactEntries[0].get(), false);
    screen->ArtifactCraftClicked();
    ASSERT_NE(LastPopup(), nullptr);
    EXPECT_EQ(LastPopup()->Title, std::optional<std::string>("Override Artifact?"));
    // The action is copied out and run after the queue is emptied, so the popup read next can only
    // be one that the action itself raised.
    const auto yes = LastPopup()->YesAction;
    ModalPopupMenu::ClearQueue();
    yes();
    EXPECT_EQ(LastPopup()->Description, std::optional<std::string>("Not enough resources to apply artifact."));
    EXPECT_FALSE(screen->ArtifactPollRunning());
    EXPECT_EQ(Stored().ArtifactLinkId, 7);
    EXPECT_EQ(Save().Gold().GetValue(), 10);
}

// Replaces the fixture's recipes with a single helmet recipe and shows a body item, so no row
// fits. Checks both the message in the tab and the popup raised by a click while nothing is
// selected.
TEST_F(ArtifactTab, AnItemTypeWithoutArtifactsShowsTheEmptyMessage)
{
    Own({MakeItem(55, 2, 10)});  // a body item
    // A new record instead of an edit of the fixture's, which also holds recipe 7; that one is not
    // tied to an item type and has to be gone for the list to be empty.
    auto dimensions = std::make_shared<DimensionManagerData>();
    dimensions->StageArtifactsItemType[VelkoDimensionStageId{1}][ItemTypes::Helmet].Artifacts = {Recipe(5, std::nullopt)};
    manager->InternalUpdate(dimensions);
    OpenArtifacts();
    EXPECT_TRUE(screen->ArtifactEntries.empty());
    EXPECT_TRUE(Shown("Groups/Artifact/NoArtifacts"));
    EXPECT_EQ(TextAt("Groups/Artifact/NoArtifacts/Text"),
        "No Body Artifacts obtained.\nDefeat dungeons bosses to obtain artifacts!");
    screen->ArtifactCraftClicked();
    EXPECT_EQ(LastPopup()->Description,
        std::optional<std::string>("No artifact selected to apply. Artifacts are obtained by doing dungeons."));
}

// ------------------------------------------------------------- crafting

std::shared_ptr<Blueprint> MakeBlueprint(std::int32_t id, std::int32_t itemId, Rarities rarity)
{
    auto blueprint = std::make_shared<Blueprint>();
    blueprint->InternalBlueprintId = id;
    blueprint->ItemId = itemId;
    blueprint->Rarity = rarity;
    return blueprint;
}

// Provides design data for the crafting list. Ids 1, 2 and 4 are helmets, 3 is a handle and 7 a
// body; 5 has item id 0 and 6 names a template that the expected lists treat as missing, so
// neither may appear. Ids 1 to 4 are owned at the start, which leaves 7 as the one listable
// blueprint the player lacks.
class CraftScreen : public UpgradeRecordsFixture {
protected:
    void SetUp() override
    {
        UpgradeRecordsFixture::SetUp();
        // An in-memory store gives each test empty preferences, so the show-all switch saved by
        // one test does not reach the next.
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        // Template 3: a handle.
        auto handle = std::make_shared<ItemPrefabData>();
        handle->Id = 3;
        handle->Name = "Grip";
        handle->ItemType = ItemTypes::Handle;
        Item().Items[ItemTypes::Handle].push_back(handle);
        // Cleared after the handle template is added, so that a dictionary built from the earlier
        // templates is not used to look up id 3.
        Item().CachedItemDict.clear();
        Design(0);
        Own(4);
    }
    // The design data's blueprints, with `extraHelmets` Rare helmets (ids 100 on).
    void Design(std::int32_t extraHelmets)
    {
        // Each call builds a new record and so replaces the blueprints of the call before. The
        // helmets are deliberately out of id order to give the sort something to do, and other
        // tests reach id 1 as HelmetBlueprints[2], so their positions matter.
        craftData = std::make_shared<CraftManagerData>();
        // None in DefaultBlueprints: those count as owned by everyone.
        craftData->HelmetBlueprints = {MakeBlueprint(4, 1, Rarities::Legendary), MakeBlueprint(2, 1, Rarities::Mythic),
            MakeBlueprint(1, 1, Rarities::Mythic), MakeBlueprint(5, 0, Rarities::Mythic), MakeBlueprint(6, 42, Rarities::Mythic)};
        craftData->HandleBlueprints = {MakeBlueprint(3, 3, Rarities::Mythic)};
        craftData->BodyBlueprints = {MakeBlueprint(7, 2, Rarities::Common)};
        for (std::int32_t id = 100; id < 100 + extraHelmets; ++id) {
            craftData->HelmetBlueprints.push_back(MakeBlueprint(id, 1, Rarities::Rare));
        }
        manager->InternalUpdate(craftData);
    }
    void TearDown() override
    {
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        UpgradeRecordsFixture::TearDown();
    }
    // Blueprint ids 1 to `count` are owned, one copy each.
    void Own(std::int32_t count)
    {
        // emplace() starts a new list, so a call replaces the owned blueprints instead of adding
        // to them.
        craft->CraftBlueprintList.emplace();
        for (std::int32_t id = 1; id <= count; ++id) craft->CraftBlueprintList->emplace_back(id, 1);
        craftTable->SaveData(craft);
    }
    void OpenScreen()
    {
        screenObject = engine::Object::Instantiate(CraftMenuTemplate());
        // Switched off first so that it is CraftMenu::Open that brings the screen up. Open is
        // static and receives no instance, which is why InternalInit runs on this one before it.
        screenObject->SetActive(false);
        screen = screenObject->GetComponent<CraftMenu>();
        screen->InternalInit();
        CraftMenu::Open();
        engine.Step();
    }
    std::vector<std::int32_t> ListedIds() const
    {
        std::vector<std::int32_t> ids;
        for (const auto& row : screen->BlueprintEntries()) ids.push_back(row->Blueprint()->InternalBlueprintId);
        return ids;
    }
    // Gives null when no button has the type; the tests use the result without a check, so they
    // may ask just for types that have a button.
    CraftCategoryButton* Category(ItemTypes type) const
    {
        for (const auto& button : screen->CategoryButtons) {
            if (button->ItemType == type) return button.get();
        }
        return nullptr;
    }

    // The same record the manager was given, kept so that tests can change costs and multipliers
    // after SetUp.
    std::shared_ptr<CraftManagerData> craftData;
    // Both pointers stay null until OpenScreen runs; the list order and level range tests work
    // without a screen.
    engine::GameObject* screenObject = nullptr;
    CraftMenu* screen = nullptr;
};

// Tests CraftListRows directly. Among the Mythic blueprints the handle 3 comes before the helmets
// 1 and 2, then follow the Legendary 4 and the Common 7. Ids 5 and 6 are missing even when
// everything is shown. Id 7 is not owned, so its level is -1.
TEST_F(CraftScreen, TheListOrdersByRarityThenTypeThenIdAndDropsBlueprintsWithoutATemplate)
{
    struct Case {
        const char* what;
        bool showAll;
        std::optional<ItemTypes> category;
        std::vector<std::int32_t> ids;
        std::vector<std::int32_t> levels;
    };
    const Case cases[] = {
        {"owned, every type", false, std::nullopt, {3, 1, 2, 4}, {1, 1, 1, 1}},
        {"owned helmets", false, ItemTypes::Helmet, {1, 2, 4}, {1, 1, 1}},
        {"all, every type", true, std::nullopt, {3, 1, 2, 4, 7}, {1, 1, 1, 1, -1}},
        {"all bodies", true, ItemTypes::Body, {7}, {-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rows = CraftListRows(craftData->AllBlueprints(), craft.get(), c.showAll, c.category);
        std::vector<std::int32_t> ids, levels;
        for (const auto& row : rows) {
            ids.push_back(row.Blueprint->InternalBlueprintId);
            levels.push_back(row.Level);
            // Every owned blueprint here has one copy, so a positive level and ownership have to
            // agree.
            EXPECT_EQ(row.Owned, row.Level > 0);
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(levels, c.levels);
    }
}

TEST_F(CraftScreen, TheLevelRangeEndsStayWithinOneAndTheMaximumItemLevel)
{
    struct Case {
        std::int32_t stage, maxLevel, copies, multiplier, bonus;
        glm::ivec2 expected;
    };
    // Stage s gives (max(1, floor(factor x s)), s); copies past the first add
    // copies-1 times the multiplier, plus the flat bonus.
    const Case cases[] = {{20, 100, 1, 5, 0, {10, 20}}, {20, 100, 3, 5, 0, {20, 30}}, {20, 25, 3, 5, 0, {20, 25}},
        {0, 100, 1, 1, 0, {1, 1}}, {90, 100, 1, 1, 30, {75, 100}}};
    // Two cases reach a limit from opposite sides: stage 0 gives an upper end of 0, which is
    // raised to 1, and stage 90 with a bonus of 30 gives 120, which is cut to the maximum of 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        user->CurrentStageLevel = c.stage;
        userTable->SaveData(user);
        Game().MaxItemLevel = c.maxLevel;
        craftData->DupeLevelMultiplier = {{Rarities::Mythic, c.multiplier}};
        craftData->IncreasedItemLevelByRarity = {{Rarities::Mythic, c.bonus}};
        (*craft->CraftBlueprintList)[0].Value = c.copies;
        craftTable->SaveData(craft);
        // Index 2 is blueprint id 1, the same id as the first owned pair, whose copy count was set
        // above.
        const glm::ivec2 range = CraftLevelRange(*craftData->HelmetBlueprints[2]);
        EXPECT_GE(range.x, 1);
        EXPECT_LE(range.y, c.maxLevel);
        EXPECT_EQ(range.y, c.expected.y);
    }
}

// With 4 owned blueprints the screen opens unfiltered and with show-all off, even though the
// stored switch is on, and it must not overwrite that switch. With 30 the stored switch applies
// and the helmet category is selected from the start.
TEST_F(CraftScreen, BelowThirtyOwnedTheListShowsEveryTypeFromThirtyItOpensOnHelmets)
{
    // Stored before the screen opens, so the first part can prove that the switch is ignored
    // rather than merely unset.
    engine::PlayerPrefs::SetInt(CraftMenu::ShowAllBlueprintKey(), 1);
    OpenScreen();
    EXPECT_EQ(screen->ActiveTab, std::optional<CraftMenu::Tabs>(CraftMenu::Tabs::Crafting));
    EXPECT_EQ(ListedIds(), (std::vector<std::int32_t>{3, 1, 2, 4}));
    EXPECT_FALSE(screen->ShowAllToggle->isOn());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(CraftMenu::ShowAllBlueprintKey()), 1) << "the stored switch is left as it was";
    for (const auto& button : screen->CategoryButtons) EXPECT_FALSE(button->IsSelected());
    // The first screen is destroyed before OpenScreen creates another, so that two menus do not
    // exist side by side.
    engine::Object::DestroyImmediate(screenObject);

    // 30 owned pairs that name design blueprints.
    Design(26);
    // Ids 100 to 125 are 26 further pairs, which together with the 4 from SetUp make exactly 30,
    // the lowest count that opens on helmets.
    for (std::int32_t id = 100; id < 126; ++id) craft->CraftBlueprintList->emplace_back(id, 1);
    craftTable->SaveData(craft);
    OpenScreen();
    EXPECT_TRUE(screen->ShowAllToggle->isOn()) << "the stored switch applies";
    EXPECT_EQ(screen->LastSelectedCategory(), std::optional<ItemTypes>(ItemTypes::Helmet));
    EXPECT_TRUE(Category(ItemTypes::Helmet)->IsSelected());
    for (const auto& row : screen->BlueprintEntries()) {
        EXPECT_EQ(row->Blueprint()->GetItemPrefab()->ItemType, ItemTypes::Helmet);
    }
}

// Three presses cover the three transitions: none to Handle, Handle to Helmet, and Helmet to none.
// The mark on the buttons has to follow the filter each time.
TEST_F(CraftScreen, PressingTheMarkedCategoryClearsTheFilter)
{
    OpenScreen();
    Category(ItemTypes::Handle)->Button->Press();
    EXPECT_EQ(ListedIds(), (std::vector<std::int32_t>{3}));
    EXPECT_TRUE(Category(ItemTypes::Handle)->IsSelected());
    Category(ItemTypes::Helmet)->Button->Press();
    EXPECT_EQ(ListedIds(), (std::vector<std::int32_t>{1, 2, 4}));
    EXPECT_FALSE(Category(ItemTypes::Handle)->IsSelected());
    Category(ItemTypes::Helmet)->Button->Press();
    EXPECT_EQ(ListedIds(), (std::vector<std::int32_t>{3, 1, 2, 4}));
    for (const auto& button : screen->CategoryButtons) EXPECT_FALSE(button->IsSelected());
    // Show-all redraws with the last filter and stores the switch.
    screen->ShowAllToggle->SetIsOn(true);
    // Id 7 joins the list because it is the one listable blueprint that is not owned; the filter
    // was cleared before, so all types are shown.
    EXPECT_EQ(ListedIds(), (std::vector<std::int32_t>{3, 1, 2, 4, 7}));
    EXPECT_EQ(engine::PlayerPrefs::GetInt(CraftMenu::ShowAllBlueprintKey()), 1);
}

TEST_F(CraftScreen, ANotOwnedBlueprintShowsItsPreviewWithTheCraftButtonDisabled)
{
    OpenScreen();
    screen->ShowAllToggle->SetIsOn(true);
    // The last row is id 7: Common is the lowest rarity in the list, and rarity is the first sort
    // key.
    BlueprintPanelEntry* notOwned = screen->BlueprintEntries().back().get();
    ASSERT_FALSE(notOwned->HasBlueprintOwned());
    EXPECT_EQ(notOwned->BlueprintLevel(), -1);
    notOwned->EntryButton->Press();
    EXPECT_EQ(screen->PreviewCanvasGroup->alpha(), 1.0f);
    EXPECT_FALSE(screen->CraftButton->interactable());
    // Called directly, past the disabled button, to check that the handler itself names the
    // missing ownership as the reason.
    screen->CraftClicked();
    EXPECT_EQ(LastPopup()->Description,
        std::optional<std::string>("Couldn't craft the selected blueprint. Reason: Player doesn't own the blueprint!"));
}

// Separates what a hide resets from what it keeps. The active tab is cleared, so reopening lands
// on Crafting and not on Utility, while the list filtered to the handle stays. A logout is what
// empties the rows.
TEST_F(CraftScreen, ReopeningAfterAHideStartsOnTheFirstTabWithTheRowsKept)
{
    OpenScreen();
    Category(ItemTypes::Handle)->Button->Press();
    screen->SetTab(nullptr, CraftMenu::Tabs::Utility);
    EXPECT_FALSE(screenObject->transform()->Find("Groups/Crafting")->gameObject()->activeSelf());
    screen->Hide();
    EXPECT_FALSE(screen->ActiveTab.has_value());
    CraftMenu::Open();
    EXPECT_EQ(screen->ActiveTab, std::optional<CraftMenu::Tabs>(CraftMenu::Tabs::Crafting));
    EXPECT_EQ(ListedIds(), (std::vector<std::int32_t>{3})) << "the rows survive a hide";
    screen->OnLogout();
    EXPECT_TRUE(screen->BlueprintEntries().empty());
}

}  // namespace
}  // namespace Valdrenn::testing

namespace Valdrenn::testing {
namespace {

// Extends the crafting fixture with one price: blueprint 1 costs 30 scrap and the player has 40.
// The screen is already open when a test body starts.
class CraftCosts : public CraftScreen {
protected:
    void SetUp() override
    {
        CraftScreen::SetUp();
        auto scrap = std::make_shared<Scrap>();
        scrap->Value = 30;
        // Set before OpenScreen so that the price is in place when the rows are built.
        craftData->HelmetBlueprints[2]->OverrideCosts = std::vector<std::shared_ptr<Currency>>{scrap};  // id 1
        user->Scrap = 40;
        userTable->SaveData(user);
        OpenScreen();
    }
    // Null when the id is not listed. The row belongs to the screen, so the pointer must not be
    // kept after the rows are cleared.
    BlueprintPanelEntry* Row(std::int32_t id) const
    {
        for (const auto& row : screen->BlueprintEntries()) {
            if (row->Blueprint()->InternalBlueprintId == id) return row.get();
        }
        return nullptr;
    }
};

// The row has to update without another press. 40 - 15 = 25 falls short of 30 and turns both
// numbers red; adding 5 gives exactly 30, which is enough again and turns them white.
TEST_F(CraftCosts, ACostRowFollowsTheBalanceWhileTheScreenIsOpen)
{
    Row(1)->EntryButton->Press();
    ASSERT_EQ(screen->CostEntries().size(), 1u);
    // Reads the entry anew on each call, since a string taken once would not show later changes.
    const auto text = [&] { return screen->CostEntries()[0]->CostText->text(); };
    EXPECT_EQ(text(), "<color=#FFFFFFFF>40</color> / <color=#FFFFFFFF>30</color>");
    Save().Scrap().Consume(15);
    EXPECT_EQ(text(), "<color=#FF0000FF>25</color> / <color=#FF0000FF>30</color>");
    Save().Scrap().Add(5);
    EXPECT_EQ(text(), "<color=#FFFFFFFF>30</color> / <color=#FFFFFFFF>30</color>");
}

// Row 1 sorts before row 2, so it is found first while its 30 scrap can be paid. With the scrap
// used up it is passed over and row 2 takes its place. The design data of this fixture has no Rare
// blueprint, so that search gives null.
TEST_F(CraftCosts, TheTutorialFindsTheFirstAffordableOwnedRowOfARarity)
{
    EXPECT_EQ(screen->GetFirstBlueprintByRarity(Rarities::Mythic, ItemTypes::Helmet), Row(1));
    EXPECT_EQ(screen->GetFirstBlueprintByRarity(Rarities::Mythic, ItemTypes::Handle), Row(3));
    EXPECT_EQ(screen->GetFirstBlueprintByRarity(Rarities::Rare, std::nullopt), nullptr);
    Save().Scrap().Consume(40);
    EXPECT_EQ(screen->GetFirstBlueprintByRarity(Rarities::Mythic, ItemTypes::Helmet), Row(2)) << "row 1 is short now";
    EXPECT_EQ(screen->GetPanelEntryFromBlueprint(*craftData->HandleBlueprints[0]), Row(3));
}

// Checks two refusals in turn, and that neither starts the poll. The full inventory is tested
// while 40 scrap would cover the price of 30, so the first popup cannot stem from the balance.
TEST_F(CraftCosts, RefusalsBeforeThePollSpendNothing)
{
    // A full inventory leads to the inventory's manage view.
    inventory->InventorySlotsUnlocked = 0;
    inventoryTable->SaveData(inventory);
    Row(1)->EntryButton->Press();
    screen->CraftClicked();
    ASSERT_NE(LastPopup(), nullptr);
    EXPECT_EQ(LastPopup()->Title, std::optional<std::string>("Inventory is full."));
    EXPECT_TRUE(LastPopup()->OkAction);
    EXPECT_FALSE(screen->PollRunning());
    ModalPopupMenu::ClearQueue();

    // Makes room again so that the second click gets past the inventory check and reaches the one
    // for the balance.
    inventory->InventorySlotsUnlocked = 10;
    inventoryTable->SaveData(inventory);
    // Leaves 20 of 40 scrap, below the price of 30. Blueprint 1 is still selected from the press
    // above.
    Save().Scrap().Consume(20);
    screen->CraftClicked();
    EXPECT_EQ(LastPopup()->Title, std::optional<std::string>("Insufficient funds"));
    EXPECT_EQ(LastPopup()->Description, std::optional<std::string>("Not enough resources to craft blueprint."));
    EXPECT_FALSE(screen->PollRunning());
    // The 20 missing from the original 40 were consumed by the test itself, so the refused craft
    // took nothing.
    EXPECT_EQ(Save().Scrap().GetValue(), 20);
}

// Compares the row objects and not their ids, so a redraw that built an equal list from new rows
// would fail too.
TEST_F(CraftCosts, ReselectingTheActiveTabRedrawsNothing)
{
    const auto before = screen->BlueprintEntries();
    screen->SetTab(nullptr, CraftMenu::Tabs::Crafting);
    EXPECT_EQ(screen->BlueprintEntries(), before);
    screen->SetTab(nullptr, CraftMenu::Tabs::Slayer);
    screen->SetTab(nullptr, CraftMenu::Tabs::Crafting);
    EXPECT_EQ(screen->BlueprintEntries(), before) << "the rows survive a tab switch";
}

}  // namespace
}  // namespace Valdrenn::testing
