// The loadouts screen pressed headless: its tabs, the panel of a saved and
// of a locked slot, and the panel's save, load, repair and buy actions.
#include "app/gamedata/GameDataRecords.h"
#include "items/CurrencyKinds.h"
#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "combat/hero/Hero.h"
#include "combat/hero/HeroTemplate.h"
#include "screens/hero/tests/HeroScreenFixture.h"
#include "social/PlayerSnapshots.h"
#include "screens/inventory/tests/InventoryScreenFixture.h"
#include "screens/inventory/ui/LoadoutsMenu.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "ui/widgets/SmallControls.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using Json = engine::serializer::Json;

// Drives the loadouts screen by pressing its tabs and buttons, then reads the labels, the panel
// and the stored record. A test normally fills the records with Own and Loadouts before it calls
// Show, since the screen draws from them. Questions and refusals land in the static popup queue,
// from which TakeModal removes them so that the test can run the chosen answer itself.
class LoadoutsScreen : public InventoryScreenFixture {
protected:
    // The base SetUp comes first because the inventory record and its table are used at the end.
    // The menu stays inactive until a test shows it, and the panel pointer is taken after
    // InternalInit.
    void SetUp() override
    {
        InventoryScreenFixture::SetUp();
        menuObject = engine::Object::Instantiate(LoadoutsMenuTemplate());
        menuObject->SetActive(false);
        menu = menuObject->GetComponent<LoadoutsMenu>();
        menu->InternalInit();
        panel = menu->Panel.get();
        inventory->InventorySlotsUnlocked = 10;
        inventoryTable->SaveData(inventory);
    }
    // Replaces the whole stored list but draws nothing; an open screen shows the change after Show
    // or RefreshView.
    void Loadouts(Json list)
    {
        Record()->CharacterLoadouts = std::move(list);
    }
    // Writes a build in its stored form, with item ids under slot names such as "Helmet". The
    // lists are present even when empty, so the entry counts as a saved build, and skill 5 is in
    // each one.
    static Json Saved(const char* name, std::map<std::string, int> items)
    {
        Json ei = Json::object();
        for (const auto& [slot, id] : items) ei[slot] = id;
        return Json{{"ln", name}, {"ac", Json::array({5})}, {"pa", Json::array()}, {"sput", Json::array()}, {"ei", ei}};
    }
    std::string TabLabel(std::size_t i) const { return menu->Tabs().at(i)->ButtonText->text(); }
    // A failed ASSERT leaves this helper and not the calling test, which then goes on with the old
    // tab still selected.
    void PressTab(std::size_t i) { ASSERT_TRUE(menu->Tabs().at(i)->Button->Press()); }
    // The path is relative to the Panel object. A disabled button returns false from Press, so
    // this also checks that the button could be used.
    void PressPanel(const std::string& path)
    {
        engine::Transform* at = menuObject->transform()->Find("Panel/" + path);
        ASSERT_NE(at, nullptr) << path;
        EXPECT_TRUE(at->gameObject()->GetComponent<engine::ui::Button>()->Press()) << path;
    }
    // Expects exactly one waiting popup. The head is copied before the queue is cleared, so its
    // actions can still be called, and the next TakeModal or empty-queue check starts clean.
    ModalPopupMenu::PopupQueueData TakeModal()
    {
        EXPECT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u);
        if (ModalPopupMenu::PopupQueueDatas().empty()) return {};
        ModalPopupMenu::PopupQueueData head = ModalPopupMenu::PopupQueueDatas().front();
        ModalPopupMenu::ClearQueue();
        return head;
    }

    engine::GameObject* menuObject = nullptr;
    LoadoutsMenu* menu = nullptr;
    LoadoutsPanel* panel = nullptr;
};

TEST_F(LoadoutsScreen, TabsNameTheSavedSlotsAndTheLockedSlotShowsItsPrice)
{
    // The third list holds the worn items. Both builds below name just the helmet while a body
    // item is worn too, so neither equals the setup and the screen opens on index 1, the last of
    // the two unlocked tabs.
    Own({}, {}, {MakeItem(1, 1), MakeItem(2, 2)});
    Loadouts(Json::array({Saved("Farm", {{"Helmet", 1}}), Saved("Boss", {{"Helmet", 1}})}));
    menu->Show();
    ASSERT_EQ(menu->Tabs().size(), 5u);
    EXPECT_EQ(TabLabel(0), "Farm");
    EXPECT_EQ(TabLabel(1), "Boss");
    EXPECT_EQ(TabLabel(4), "Locked");
    EXPECT_EQ(menu->SelectedTab(), 1) << "none equals the setup: the last unlocked";

    // Tab 3 has no stored entry, so the panel names it by position as "Set 4" and shows the unlock
    // part in place of renaming.
    PressTab(3);
    EXPECT_EQ(panel->NameText->text(), "Set 4");
    EXPECT_FALSE(panel->RenameButton->gameObject()->activeSelf());
    EXPECT_TRUE(panel->UnlockRoot->activeSelf());
    EXPECT_EQ(panel->CurrencyText->text(), "Unavailable") << "no unlock product";
    EXPECT_FALSE(panel->PurchaseButton->Press()) << "the buy button is disabled";
}

TEST_F(LoadoutsScreen, SaveThenLoadRestoresGearSkillsAndUtilities)
{
    // Helmet 3 is owned but not worn, ready to be swapped in after the save.
    Own({MakeItem(3, 1)}, {}, {MakeItem(1, 1), MakeItem(2, 2)});
    // Entries with only a name are unlocked but empty: saving into them is possible, loading is
    // not.
    Loadouts(Json::array({Json{{"ln", "Set 1"}}, Json{{"ln", "Set 2"}}}));
    user->SelectedActiveSkills = std::vector<std::int32_t>{11, 12};
    talent->SpentUtils = CharacterLoadoutData::SpentList{{"u", 3}};
    menu->Show();
    PressTab(0);
    EXPECT_FALSE(panel->LoadLoadoutButton->interactable()) << "an empty slot cannot be loaded";
    PressPanel("Buttons/SaveLoadoutButton");
    const auto save = TakeModal();
    EXPECT_EQ(save.Title, "Save Loadout");
    // The button press merely queues the question; the record is written when the test runs the
    // popup's yes action.
    save.YesAction();
    EXPECT_FALSE(panel->SaveLoadoutButton->interactable()) << "Saved!";
    // The save must have taken the worn helmet 1 and not the spare helmet 3.
    const auto stored = CharacterLoadoutData::FromStored((*Record()->CharacterLoadouts)[0]);
    EXPECT_EQ(stored.EquippedItems->at(ItemTypes::Helmet), 1);

    // Other gear and skills, then the load.
    Save().Inventory().CurrentData()->GetData(true)->TryEquipItem(MakeItem(3, 1));
    user->SelectedActiveSkills = std::vector<std::int32_t>{99};
    talent->SpentUtils = CharacterLoadoutData::SpentList{};
    // Showing the menu and pressing the tab again draws the panel from the changed records, and
    // now the build differs from the setup, so it can be loaded.
    menu->Show();
    PressTab(0);
    ASSERT_TRUE(panel->LoadLoadoutButton->interactable());
    PressPanel("Buttons/LoadLoadoutButton");
    EXPECT_FALSE(menu->IsOpen()) << "a load closes the screen";
    EXPECT_EQ(Record()->EquippedItems->at(ItemTypes::Helmet)->UniqueInstanceId, 1);
    // The user and talent records are read from their tables again to see what the load stored.
    // The two saved skills come back filled up with zeros to four, and the emptied utility list
    // has its one entry again.
    const auto userNow = userTable->GetData(true);
    EXPECT_EQ(*userNow->SelectedActiveSkills, (std::vector<std::int32_t>{11, 12, 0, 0}));
    EXPECT_EQ(talentTable->GetData(true)->SpentUtils->size(), 1u);
}

TEST_F(LoadoutsScreen, ASoldItemLeavesTheSlotEmptyAndTheLoadOffersTheRepair)
{
    Own({}, {}, {MakeItem(1, 1), MakeItem(2, 2)});
    // No owned item has id 50, so the helmet counts as sold, while body item 2 is still worn.
    Loadouts(Json::array({Saved("Old", {{"Helmet", 50}, {"Body", 2}})}));
    menu->Show();
    // The first entry of the slot list is the helmet slot. The load button stays usable despite
    // the gap, because pressing it is how the repair is offered.
    EXPECT_FALSE(panel->EquipmentSlotList.front().second->Data) << "the sold helmet is not shown";
    EXPECT_TRUE(panel->LoadLoadoutButton->interactable());
    PressPanel("Buttons/LoadLoadoutButton");
    const auto offer = TakeModal();
    EXPECT_EQ(offer.OkText, "Fix Loadout");
    EXPECT_TRUE(menu->IsOpen());
    // The repair writes the worn helmet 1 over id 50 in the stored build but does not load it. A
    // second press is needed, and it goes through without a question because both items are now
    // owned.
    offer.OkAction();
    EXPECT_EQ((*Record()->CharacterLoadouts)[0]["ei"]["Helmet"], 1);
    PressPanel("Buttons/LoadLoadoutButton");
    EXPECT_TRUE(ModalPopupMenu::PopupQueueDatas().empty());
    EXPECT_FALSE(menu->IsOpen()) << "loaded";
}

TEST_F(LoadoutsScreen, BuyingASlotAppendsANamedBuildAndRefusalsSayWhy)
{
    Own({}, {}, {MakeItem(1, 1)});
    Loadouts(Json::array({Saved("A", {{"Helmet", 1}}), Saved("B", {{"Helmet", 1}})}));
    menu->Show();
    // With two builds stored, tabs 2 to 4 are locked; the last one is chosen.
    PressTab(4);
    // No product in the design data.
    panel->PurchaseLoadoutClicked();
    // The handler was called directly because the buy button is disabled without a product. It
    // still has to give a reason and must not touch the missing data.
    EXPECT_EQ(TakeModal().Description, "Unable to unlock new loadout. Reason: The shop product data is not set!");

    auto shop = std::make_shared<ShopUIData>();
    shop->UnlockLoadout = std::make_shared<ShopProductData>();
    shop->UnlockLoadout->ProductName = "Loadout";
    // The price is 5 gold and the player gets 8, which leaves the 3 checked below.
    shop->UnlockLoadout->Currency = std::make_shared<Gold>(5);
    manager->InternalUpdate(shop);
    Save().Gold().Add(8);
    // The tab is pressed again so that the panel picks up the new product and shows its price.
    PressTab(4);
    EXPECT_EQ(panel->CurrencyText->text(), "5");
    // The purchase popup has to exist and be initialised before the buy button is pressed, since
    // that press opens it.
    engine::GameObject* popupObject = engine::Object::Instantiate(PurchasePopupTemplate());
    popupObject->SetActive(false);
    auto* purchase = popupObject->GetComponent<PurchasePopupMenu>();
    purchase->InternalInit();
    PressPanel("Unlock/PurchaseButton");
    ASSERT_TRUE(purchase->IsOpen());
    ASSERT_TRUE(purchase->m_ConfirmButton->Press());
    // The purchase gets three frames to finish before the record is read.
    for (int i = 0; i < 3; ++i) engine.Step();
    ASSERT_EQ(Record()->CharacterLoadouts->size(), 3u);
    // The new build is appended at index 2 but is named after the pressed tab, index 4, hence "Set
    // 5". The label of tab 2 then shows that name.
    EXPECT_EQ((*Record()->CharacterLoadouts)[2]["ln"], "Set 5");
    EXPECT_EQ(Save().Gold().GetValue(), 3);
    EXPECT_EQ(TabLabel(2), "Set 5");

    // Six stored builds exceed the limit of five. The product is still set and affordable at this
    // point only by price, so the refusal has to come from the slot count.
    Loadouts(Json::array({Saved("1", {}), Saved("2", {}), Saved("3", {}), Saved("4", {}), Saved("5", {}), Saved("6", {})}));
    menu->RefreshView();
    EXPECT_EQ(menu->Tabs().size(), 5u) << "a longer list draws only the allowed tabs";
    panel->PurchaseLoadoutClicked();
    EXPECT_EQ(TakeModal().Description, "You already have unlocked all loadout slots.");
    EXPECT_EQ(Record()->CharacterLoadouts->size(), 6u) << "the rest stays stored";
}

TEST_F(LoadoutsScreen, ThePanelDrawsTheBuildsSkillsWithTheirRunesAndItsSkinColour)
{
    auto tree = std::make_shared<TalentTreeData>();
    std::vector<std::shared_ptr<BaseAbilityTalentAction>> skills;
    // Both skills share one unlock entry. Skill 5 gets runes below and skill 6 gets none.
    for (std::int32_t id : {5, 6}) {
        auto skill = std::make_shared<TestSkill>();
        skill->AbilityId = id;
        skills.push_back(skill);
    }
    tree->ActiveAbilities.emplace_back(LevelUnlock{}, skills);
    // Two runes belong to skill 5, so showing 21 proves a choice by id and not just the first rune
    // of the list.
    for (std::int32_t runeId : {20, 21}) {
        auto rune = std::make_shared<TestRune>();
        rune->Id = runeId;
        tree->RuneActiveAbilities[VelkoActiveAbilityId(5)].Abilities.emplace_back(LevelUnlock{}, rune);
    }
    manager->InternalUpdate(tree);
    // The colour comes from the user's own data for skin 3; the build stores nothing but the
    // skin's id.
    user->PurchasedSkins = std::vector<std::int32_t>{3};
    UserSkinData skin;
    skin.SkinId = 3;
    skin.SelectedAttribute = UnitAttributeType::Green;
    user->UserSkinDatas = std::vector<UserSkinData>{skin};
    userTable->SaveData(user);

    Own({}, {}, {MakeItem(1, 1), MakeItem(2, 2)});
    Json build = Saved("Farm", {{"Helmet", 1}});
    // Skills keep their position, so unknown id 99 leaves slot 0 empty and skill 5 stays in slot
    // 1.
    build["ac"] = Json::array({99, 5, 6});  // 99 names no skill
    // Rune 21 is at index 0 while its skill is at index 1. The panel therefore has to match a rune
    // to the skill that owns it, not to the same position.
    build["aru"] = Json::array({21});
    build["skin"] = 3;
    Json plain = Saved("Plain", {{"Helmet", 1}});  // no runes, no skin
    Loadouts(Json::array({build, plain}));
    menu->Show();
    PressTab(0);
    ASSERT_GE(panel->ActiveSkillSlots.size(), 3u);
    EXPECT_FALSE(panel->ActiveSkillSlots[0]->Data) << "an unknown id leaves its slot empty";
    ASSERT_TRUE(panel->ActiveSkillSlots[1]->Data);
    EXPECT_EQ(panel->ActiveSkillSlots[1]->SelectedRune.RuneId, 21) << "the build's rune of that skill";
    ASSERT_TRUE(panel->ActiveSkillSlots[2]->Data);
    EXPECT_EQ(panel->ActiveSkillSlots[2]->SelectedRune.RuneId, 0) << "a skill without a rune list";
    EXPECT_FALSE(panel->AttributeRed->activeSelf());
    EXPECT_TRUE(panel->AttributeGreen->activeSelf());
    EXPECT_FALSE(panel->AttributeBlue->activeSelf());

    // The plain build has skill 5 alone, in slot 0. Whatever the first build put into the later
    // slots, the rune and the skin marker must be cleared, or it would seem part of this build.
    PressTab(1);
    ASSERT_TRUE(panel->ActiveSkillSlots[0]->Data) << "skill 5 of the plain build";
    EXPECT_EQ(panel->ActiveSkillSlots[0]->SelectedRune.RuneId, 0) << "no runes stored: none shown";
    EXPECT_FALSE(panel->ActiveSkillSlots[1]->Data) << "the previous build's slots were emptied";
    EXPECT_FALSE(panel->AttributeGreen->activeSelf()) << "no skin, no marker";
    EXPECT_FALSE(panel->SkinPassiveSlot->Data);
    EXPECT_EQ(panel->SkinPassiveText->text(), "");
}

TEST_F(LoadoutsScreen, AProfileSnapshotDrawsAnotherPlayersBuildReadOnly)
{
    auto tree = std::make_shared<TalentTreeData>();
    // Skill 5 is the one skill known to the tree, so id 99 in the snapshot must leave its slot
    // empty.
    auto skill = std::make_shared<TestSkill>();
    skill->AbilityId = 5;
    tree->ActiveAbilities.emplace_back(LevelUnlock{}, std::vector<std::shared_ptr<BaseAbilityTalentAction>>{skill});
    manager->InternalUpdate(tree);
    Own({}, {}, {MakeItem(1, 1), MakeItem(2, 2)});
    menu->Show();
    UserProfileInfoDB profile;
    // The helmet key is present without an item. The player wears helmet 1, so a panel that fell
    // back to the player's gear would show it here.
    profile.EquippedItems = PlayerSnapshot::ItemMap{{ItemTypes::Body, MakeItem(70, 2)}, {ItemTypes::Helmet, std::nullopt}};
    profile.SelectedActiveSkills = std::vector<std::int32_t>{5, 99};
    // The panel shows the sum of the spent points, 2 + 5 = 7.
    profile.Utilities = PlayerSnapshot::SpentList{{"a", 2}, {"b", 5}};
    panel->SetLoadout(profile);
    // Only filled slots are collected, so comparing the whole map also proves that the other slots
    // are empty.
    std::map<ItemTypes, std::int32_t> shown;
    for (const auto& [type, slot] : panel->EquipmentSlotList) {
        if (slot->Data) shown[type] = slot->Data->UniqueInstanceId;
    }
    EXPECT_EQ(shown, (std::map<ItemTypes, std::int32_t>{{ItemTypes::Body, 70}})) << "the snapshot's items, not the player's";
    ASSERT_TRUE(panel->ActiveSkillSlots[0]->Data);
    EXPECT_FALSE(panel->ActiveSkillSlots[1]->Data);
    EXPECT_EQ(panel->utilitySpendText->text(), "7");
    EXPECT_FALSE(panel->SaveLoadoutButton->gameObject()->activeSelf());
    EXPECT_FALSE(panel->LoadLoadoutButton->gameObject()->activeSelf());
    EXPECT_FALSE(panel->NameText->gameObject()->activeSelf());
    EXPECT_FALSE(panel->RenameButton->gameObject()->activeSelf());
    EXPECT_FALSE(panel->UnlockRoot->activeSelf());

    panel->Redraw();  // the player's own slot again: its controls come back
    EXPECT_TRUE(panel->NameText->gameObject()->activeSelf());
    EXPECT_TRUE(panel->SaveLoadoutButton->gameObject()->activeSelf());
}

// The preview hero of the screen, on the real hero template.
class LoadoutsPreview : public LoadoutsScreen {
protected:
    // The module list is set before the manager component is added, so the manager starts with no
    // modules. The preview reference is what the menu spawns its hero from.
    void BeforeScreen() override
    {
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        game->PreviewHeroAssetReference = RegisterHeroTemplate();
        engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
    }
    // The module list is static and would carry over into later tests, so it is reset once the
    // base fixture has been torn down.
    void TearDown() override
    {
        LoadoutsScreen::TearDown();
        GameManager::CustomModuleList = nullptr;
    }
    // The condition is tested before each frame, so one that already holds costs no frame. After
    // 120 frames it gives up and returns the condition's last state.
    bool StepUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 120 && !done(); ++i) engine.Step();
        return done();
    }
    GameManager* game = nullptr;
};

TEST_F(LoadoutsPreview, TheHeroStandsAtItsPlaceWhileOpenAndGoesOnHide)
{
    Own({}, {}, {MakeItem(1, 1), MakeItem(2, 2)});
    Loadouts(Json::array({Saved("Farm", {{"Helmet", 1}})}));
    menu->Show();
    // The hero does not have to be there right after Show; the test waits for the spawn to finish.
    ASSERT_TRUE(StepUntil([&] { return menu->PreviewHero() != nullptr; }));
    Hero* hero = menu->PreviewHero();
    EXPECT_EQ(hero->transform()->parent(), menu->HeroPositionTransform.get());
    // Tab 1 is a locked slot, so even a tab without a build must keep the same hero.
    PressTab(1);
    engine.StepFrames(5);
    EXPECT_EQ(menu->PreviewHero(), hero) << "a tab change dresses the same model";
    // The reference turns false once the hero is destroyed, which a raw pointer could not show.
    // One frame after Hide lets the destruction take effect.
    const engine::Ref<Hero> spawned(hero);
    menu->Hide();
    engine.Step();
    EXPECT_EQ(menu->PreviewHero(), nullptr);
    EXPECT_FALSE(spawned) << "destroyed with the screen's hide";
    menu->Show();
    ASSERT_TRUE(StepUntil([&] { return menu->PreviewHero() != nullptr; })) << "a new one on the next opening";
}

TEST_F(LoadoutsPreview, WithoutAPreviewReferenceTheScreenWorksWithoutAModel)
{
    // The reference is removed before Show, and the log capture below also starts before it, so
    // that the error of the failed spawn is caught.
    game->PreviewHeroAssetReference = nullptr;
    Own({}, {}, {MakeItem(1, 1), MakeItem(2, 2)});
    Loadouts(Json::array({Saved("Farm", {{"Helmet", 1}})}));
    engine::LogCapture logs;
    menu->Show();
    engine.StepFrames(5);
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, "Spawn PreviewHeroAssetReference is null"));
    EXPECT_EQ(menu->PreviewHero(), nullptr);
    EXPECT_EQ(TabLabel(0), "Farm");
}

}  // namespace
}  // namespace Valdrenn::testing
