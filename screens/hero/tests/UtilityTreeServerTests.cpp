// The talent-point tree against the dev server, driven like a player: two
// tabs, points spent through the node popup (the new-ability question
// answered both ways), a reset bought through the purchase popup, the
// screen closed; a fresh load from the server shows what was spent.
#include "abilities/talents/StatsUnitTalentAction.h"
#include "app/GameDataManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/Seam.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/tests/PlayerDataFixture.h"
#include "screens/hero/tests/HeroScreenFixture.h"
#include "screens/hero/tests/TestUtilityTree.h"
#include "screens/hero/tests/UtilityTreeFixture.h"
#include "screens/hero/ui/HeroTemplates.h"
#include "screens/hero/ui/PointEntryPopupMenu.h"
#include "screens/hero/ui/UtilityTreeUI.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "screens/inventory/ui/InventoryTemplates.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "ui/menus/UIManager.h"

#include <gtest/gtest.h>

#include <utility>

namespace Valdrenn::testing {
namespace {

// Spends talent points through the node popup, closes the tree, and checks that a fresh load from
// the server gives the same numbers. SetUp stores a player with six earned points and nothing
// spent, then builds the tree, the node popup and the purchase popup. Spend drives one purchase of
// points; Reload drops the local player data, loads it again and rebuilds the screens. Questions
// raised on the way wait in answers until the test replies. The derived fixture lets the menu
// manager create the tree and popup instead.
class UtilityTreeAgainstServer : public PlayerDataFixture {
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        manager->InternalUpdate(std::make_shared<GameManagerData>());
        tree.emplace();
        tree->Add("stat", std::make_shared<StatsUnitTalentAction>(), 5, "Main");
        tree->Add("skill", std::make_shared<TestSkill>(), 3, "Other");
        notices.emplace(answers);
        ASSERT_TRUE(Load());
        Save().SetAllowSaveData(true);
        std::shared_ptr<UserTalentSaveData> talent = Save().Talent().CurrentData()->GetData(true);
        talent->MaxUtilityPoints = 6;
        talent->SpentUtils.emplace();
        Save().Talent().CurrentData()->SaveData(talent);
        // Writes the starting record to the server before any screen exists, so a later load that
        // shows different points can only reflect what the test did.
        SaveAndWait();
        BuildScreens();
    }
    // The screens subscribe to the player data's events: they are made
    // again for every load.
    void BuildScreens()
    {
        screenObject = Build(UtilityTreeUITemplate());
        screen = screenObject->GetComponent<UtilityTreeUI>();
        popupObject = Build(UtilityEntryPopupMenuTemplate());
        popup = popupObject->GetComponent<UtilityEntryPopupMenu>();
        purchaseObject = Build(PurchasePopupTemplate());
        purchase = purchaseObject->GetComponent<PurchasePopupMenu>();
    }
    // Can be called repeatedly: the object pointers are cleared, so a second call finds nothing to
    // destroy. The derived SetUp relies on this, since TearDown calls it again. The component
    // pointers screen, popup and purchase are not cleared and must be set anew before use.
    void DestroyScreens()
    {
        for (engine::GameObject* object : {purchaseObject, popupObject, screenObject}) {
            if (object) engine::Object::DestroyImmediate(object);
        }
        purchaseObject = popupObject = screenObject = nullptr;
    }
    void TearDown() override
    {
        DestroyScreens();
        tree.reset();
        notices.reset();
        PlayerDataFixture::TearDown();
    }
    static engine::GameObject* Build(engine::Prefab layout)
    {
        engine::GameObject* object = engine::Object::Instantiate(layout);
        object->SetActive(false);
        // Initialised through the common menu base, so the same helper serves every layout; the
        // object stays inactive until the menu is shown.
        object->GetComponent<UIMenu>()->InternalInit();
        return object;
    }
    UtilityTreeEntryWidget* Widget(const std::string& id) const
    {
        for (const auto& widget : screen->GeneratedTalentEntries()) {
            if (widget && widget->Data && widget->Data->TalentId == id) return widget.get();
        }
        return nullptr;
    }
    // Adds points to a node and does not set its total: spending 1 twice on the skill node ends at
    // 2. The tests show the node's tab before calling it. A failed assertion leaves only this
    // helper, and the test goes on.
    void Spend(const std::string& id, float points)
    {
        PointEntryPopupMenu::ShowTalentEntry(Widget(id), popup);
        ASSERT_TRUE(popup->IsOpen()) << id;
        popup->PointSlider->SetValue(points);
        engine::ui::Button* select = popupObject->transform()->Find("SelectButton")->gameObject()->GetComponent<engine::ui::Button>();
        ASSERT_TRUE(select->Press()) << id;
    }
    std::shared_ptr<UserTalentSaveData> Talent() { return Save().Talent().CurrentData()->GetData(true); }
    // The order matters. Pending saves must finish before the player data is dropped, or the load
    // could read an older state. The screens go before the data whose events they subscribe to,
    // and are rebuilt only once the new data is loaded.
    void Reload()
    {
        WaitForSaves();
        DestroyScreens();
        PlayerSaveData::DestroyInstance();
        ASSERT_TRUE(Load());
        Save().SetAllowSaveData(true);
        BuildScreens();
    }

    GameDataManager* manager = nullptr;
    std::optional<TestUtilityTree> tree;
    RecordingNotices answers;
    std::optional<VelkoCore::ScopedSeam<IPopupNotices>> notices;
    engine::GameObject *screenObject = nullptr, *popupObject = nullptr, *purchaseObject = nullptr;
    UtilityTreeUI* screen = nullptr;
    UtilityEntryPopupMenu* popup = nullptr;
    PurchasePopupMenu* purchase = nullptr;
};

// Runs two rounds on one player. The first spends 3 and 1 + 1 points and reloads; the second
// resets, spends 1 and reloads again, which shows that the server keeps the reset as well as the
// spending.
TEST_F(UtilityTreeAgainstServer, SpentPointsAndAResetReachTheServerOnClose)
{
    screen->Show();
    screen->ShowTab("Main");
    Spend("stat", 3);
    EXPECT_EQ(Save().GetUtilityPointSpend("stat"), 3);
    screen->ShowTab("Other");
    EXPECT_EQ(screen->CurrentSelectedTab(), "Other");

    // A new ability asks once; "no" keeps the point, as "yes" would.
    Spend("skill", 1);
    // The question is recorded once the point has been selected, and nothing answers it until the
    // test does.
    ASSERT_EQ(answers.questions.size(), 1u);
    EXPECT_EQ(answers.questions[0].title, "New Ability Unlocked");
    answers.questions[0].no();
    Spend("skill", 1);
    EXPECT_EQ(answers.questions.size(), 1u) << "a node holding points asks no more";
    ASSERT_TRUE(screen->CloseButton->Press());
    Reload();
    EXPECT_EQ(Save().GetUtilityPointSpend("stat"), 3);
    EXPECT_EQ(Save().GetUtilityPointSpend("skill"), 2);
    // Spending leaves the earned total alone: 5 of the 6 points are in use, but the maximum still
    // reads 6.
    EXPECT_EQ(Talent()->MaxUtilityPoints, 6);

    // The reset is bought through the purchase popup (free) and sent on close.
    screen->Show();
    ASSERT_TRUE(screen->ResetButton->Press());
    ASSERT_TRUE(purchase->IsOpen());
    ASSERT_TRUE(purchase->m_ConfirmButton->Press());
    // The reset is not read straight after the confirm press; a few engine steps let the purchase
    // run to its end first.
    for (int i = 0; i < 5; ++i) engine->Step();
    EXPECT_EQ(Talent()->GetTotalSpendUtilityPoint(), 0);
    screen->ShowTab("Other");
    Spend("skill", 1);
    // The recorder still holds the first question, so a total of two means one new question since
    // the reset.
    ASSERT_EQ(answers.questions.size(), 2u) << "after the reset the ability is new again";
    answers.questions[1].yes();
    ASSERT_TRUE(screen->CloseButton->Press());
    Reload();
    EXPECT_EQ(Save().GetUtilityPointSpend("stat"), 0);
    EXPECT_EQ(Save().GetUtilityPointSpend("skill"), 1);
    // Of 6 earned points only the 1 on the skill node is spent after the reset, which leaves 5.
    EXPECT_EQ(Talent()->UnspentUtilityPoints(), 5);
}

// The same tree reached like a player: the inventory's utility button opens
// it through the menu manager, which also makes the node popup.
class TreeFromInventoryAgainstServer : public UtilityTreeAgainstServer {
protected:
    // Builds on the parent's player and tree, but discards the parent's screens so that the menu
    // manager's instances are the ones in use. The module list is set before the game manager is
    // created, and the asset manager is in place before the menu manager starts loading.
    void SetUp() override
    {
        UtilityTreeAgainstServer::SetUp();
        DestroyScreens();
        engine::AssetCatalog::Clear();
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        engine::GameObject::Create("Assets")->AddComponent<AddressablesManager>();
        engine->StepFrames(3);
        menus = engine::GameObject::Create("UIManager")->AddComponent<UIManager>();
        menus->UIMenuAssetReferences = RegisterHeroMenuTemplates();
        // Loading takes a number of frames. The limit of 600 turns a load that never finishes into
        // a failed assertion and not an endless loop.
        for (int frame = 0; frame < 600 && !menus->MenuLoaded(); ++frame) engine->StepFrames(1);
        ASSERT_TRUE(menus->MenuLoaded()) << "the screens load";
        inventoryObject = Build(InventoryUITemplate());
        inventory = inventoryObject->GetComponent<InventoryUI>();
    }
    void TearDown() override
    {
        // Goes before the parent's TearDown, which takes away the tree, the notices and the player
        // data.
        if (inventoryObject) engine::Object::DestroyImmediate(inventoryObject);
        UtilityTreeAgainstServer::TearDown();
        // The module list is static and would otherwise carry over into later tests in the same
        // process.
        GameManager::CustomModuleList = nullptr;
        engine::AssetCatalog::Clear();
    }
    void Press(engine::GameObject* root, const std::string& path)
    {
        engine::Transform* at = root->transform()->Find(path);
        ASSERT_NE(at, nullptr) << path;
        // Searches the object and its children, so the path may name a container that holds the
        // button. Unlike a silent click, a press that is refused fails the test.
        auto* button = at->gameObject()->GetComponentInChildren<engine::ui::Button>();
        ASSERT_NE(button, nullptr) << path;
        ASSERT_TRUE(button->Press()) << path;
    }

    UIManager* menus = nullptr;
    engine::GameObject* inventoryObject = nullptr;
    InventoryUI* inventory = nullptr;
};

TEST_F(TreeFromInventoryAgainstServer, TheInventoryOpensTheTreeOnItsTabAndItsPointsReachTheServer)
{
    inventory->Show();
    ASSERT_TRUE(inventory->IsOpen());
    Press(inventoryObject, "UtilityButton");
    // The parent's screen pointer now refers to an instance made by the menu manager. screenObject
    // stays null, so DestroyScreens does not touch that instance.
    screen = menus->FindInstantiatedMenu<UtilityTreeUI>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsOpen());
    EXPECT_TRUE(inventory->IsOpen()) << "the inventory stays open behind the tree";
    // Read before the test picks a tab itself, so it shows that opening the tree selects one on
    // its own.
    const std::string firstTab = screen->CurrentSelectedTab();
    EXPECT_FALSE(firstTab.empty()) << "a tab is shown";

    screen->ShowTab("Other");
    UtilityTreeEntryWidget* skill = Widget("skill");
    ASSERT_NE(skill, nullptr);
    // Clicks the widget itself, where Spend hands it to the popup directly, so this also covers
    // the way from a click to the opened popup.
    skill->OnPointerClick(engine::ui::PointerEventData{});
    popup = menus->FindInstantiatedMenu<UtilityEntryPopupMenu>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->IsOpen());
    popup->PointSlider->SetValue(2);
    Press(popup->gameObject(), "SelectButton");
    // Two points go in with a single selection, and the new ability still asks only once.
    ASSERT_EQ(answers.questions.size(), 1u);
    answers.questions[0].yes();
    ASSERT_TRUE(screen->CloseButton->Press());
    EXPECT_FALSE(screen->IsOpen());

    // Shown again from the inventory, the tree keeps the tab last shown.
    Press(inventoryObject, "UtilityButton");
    EXPECT_TRUE(screen->IsOpen());
    EXPECT_EQ(screen->CurrentSelectedTab(), "Other");
    ASSERT_TRUE(screen->CloseButton->Press());

    // Follows the order of Reload but builds no screens, because the remaining checks read only
    // the player data.
    WaitForSaves();
    PlayerSaveData::DestroyInstance();
    ASSERT_TRUE(Load());
    EXPECT_EQ(Save().GetUtilityPointSpend("skill"), 2) << "read back from the server";
    // The 2 points on the skill node are the only ones spent, so 6 - 2 = 4 remain.
    EXPECT_EQ(Talent()->UnspentUtilityPoints(), 4);
}

// The paragon button and the skill loadout button open their screens over
// the inventory.
TEST_F(TreeFromInventoryAgainstServer, TheParagonAndSkillLoadoutButtonsOpenTheirScreensOverTheInventory)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ParagonButton", "ParagonMenu"}, {"SkillLoadoutButton", "SkillSelectMenu"}};
    // Each name is looked up in the menu manager after its button is pressed, so a button that
    // opens the wrong screen fails under its own trace.
    for (const auto& [button, menuName] : cases) {
        SCOPED_TRACE(button);
        inventory->Show();
        Press(inventoryObject, button);
        UIMenu* menu = menus->GetMenuByName(menuName);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->IsOpen());
        EXPECT_TRUE(inventory->IsOpen());
        // Closed again so that the next button is pressed with only the inventory open.
        menu->Hide();
    }
}

}  // namespace
}  // namespace Valdrenn::testing
