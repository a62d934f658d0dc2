// The hero's looks against the dev server, like a player, on the real
// screens of the menu manager over the hub's city: from the hunter Victor's
// skin button the upgrade screen awakens a skin, makes two star attempts
// with the chance source scripted (a success, a failure), changes its
// colour, converts its duplicates and closes back to the hunter; from the
// inventory's appearance button a skin not owned is previewed on the hub's
// hero and an owned one equipped; then the hub runs its three first-run
// pickers in its order (class, hero, pet). The tables reloaded from the
// server hold exactly what was chosen and paid.
#include "dimensions/tests/DimensionPanelFixture.h"

#include "app/gamedata/GameManagerData.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/records/AnimationCurve.h"
#include "combat/hero/Hero.h"
#include "combat/hero/Pet.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/ui/HunterScreens.h"
#include "framework/DropTable.h"
#include "screens/hero/tests/ScriptedDraws.h"
#include "items/CurrencyKinds.h"
#include "items/ItemData.h"
#include "items/skins/Skins.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerDataHooks.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/records/UserSkinData.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "progression/ui/hub/HubTemplates.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "screens/hero/SkillLoadoutData.h"
#include "screens/hero/ui/AppearanceUI.h"
#include "screens/hero/ui/CharacterPickerUI.h"
#include "screens/hero/ui/ClassPickerUI.h"
#include "screens/hero/ui/HeroAwakenUI.h"
#include "screens/hero/ui/HeroTemplates.h"
#include "screens/hero/ui/PetPickerUI.h"
#include "screens/hero/ui/PreviewHeroTemplate.h"
#include "screens/inventory/ui/InventoryTemplates.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/shop/PetData.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/SkinData.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "ui/slots/CollectionSlots.h"

#include <gtest/gtest.h>

#include <functional>

namespace Valdrenn::testing {
namespace {

using A = UnitAttributeType;

// Sets up one player and one shop design whose numbers the test follows from start to finish.
// Saves go to the dev server, so each value checked at the end has passed through a save and a
// load. The menus belong to the menu manager and the pointers to them are borrowed.
class HeroLooksAgainstServer : public DimensionPanelFixture {
protected:
    std::vector<engine::AssetReferenceGameObjectPtr> ExtraMenus() override
    {
        std::vector<engine::AssetReferenceGameObjectPtr> menus = RegisterHubTemplates();
        // Each register function returns the references of the menus it made. They are gathered in
        // one list behind the hub's own, so that the menu manager knows each screen the test
        // visits.
        for (auto* add : {&RegisterHeroMenuTemplates, &RegisterHeroAwakenTemplates, &RegisterAppearanceTemplates,
                          &RegisterInventoryMenuTemplates, &RegisterPurchasePopupTemplates}) {
            for (auto& reference : add()) menus.push_back(std::move(reference));
        }
        // A bare object under the same key that DesignShop gives to the hunter's prefab reference.
        // The two strings must stay equal, or the hunter's model can't be found.
        engine::AssetCatalog::RegisterTemplate("looks-victor", "Hunters/LooksVictor", engine::Prefab("Victor", [](engine::GameObject&) {}));
        return menus;
    }

    // The order matters. The base fixture comes first because it provides the game data, then the
    // designs and hooks, then the player's row, and the hub city last, since loading it already
    // uses the hooks and dresses the hub's hero from the player's selection.
    void SetUp() override
    {
        DimensionPanelFixture::SetUp();
        DesignSkins();
        DesignShop();
        panelObject->SetActive(false);
        GameManager::Instance()->PreviewHeroAssetReference = RegisterPreviewHeroTemplate();
        // The screen keeps a plain pointer to a member of this fixture. TearDown must clear it
        // before the fixture goes away, or the next attempt would read a dead object.
        HeroAwakenUI::SetChanceSource(&draws);
        BindHub();

        auto user = Save().UserRecord();
        // Skins 0 and 2 are owned, but just skin 2 gets a record below. That leaves an unowned
        // skin 1 to preview and an owned skin 0 without a record, which the reload at the end of
        // the test relies on.
        user->PurchasedSkins = std::vector<std::int32_t>{0, 2};
        user->SelectedSkin = 0;
        user->StatsTotalZombieKilled = 60;
        user->RequireAutoSetTalent = true;
        user->SelectedActiveSkills = std::vector<std::int32_t>{0, 0, 0, 0};
        UserSkinData record;
        record.SkinId = 2;
        record.SkinAmountPulled = 3;
        record.SelectedAttribute = A::Neutral;
        user->UserSkinDatas = std::vector<UserSkinData>{record};
        Save().StoreUserRecord();
        // Enough for the whole session: 1000 tokens for two attempts at 100 each, and 3 keys for
        // one colour change at 2.
        Save().HeroXp().Add(1000);
        Save().SpikedKey().Add(3);
        SaveAndWait();

        hub = ui->GetMenu<QuestSelectMenu>();
        ASSERT_NE(hub, nullptr);
        bool loaded = false;
        // A small wrapper that waits for the city and then sets the flag. The menu and the flag
        // are passed as parameters, not captured, because a coroutine copies its parameters into
        // its frame while captures stay in the lambda object.
        auto load = [](QuestSelectMenu* menu, bool* done) -> engine::Routine {
            engine::Routine city = menu->LoadCityMap(nullptr);
            co_yield std::move(city);
            *done = true;
        };
        engine::Routines::StartFree(load(hub, &loaded));
        ASSERT_TRUE(StepFramesUntil([&] { return loaded; })) << "the hub city loads";
        ASSERT_TRUE(hub->HeroPreview) << "the hub's hero model stands in the city";
        hunter = ui->GetMenu<HunterInteractionMenu>();
        upgrade = ui->GetMenu<HeroAwakenUI>();
        looks = ui->GetMenu<AppearanceUI>();
        inventory = ui->GetMenu<InventoryUI>();
        ASSERT_TRUE(hunter && upgrade && looks && inventory);
    }
    // The chance source and the hub hooks are global and point into this fixture, so both are put
    // back before the base fixture destroys the rest.
    void TearDown() override
    {
        HeroAwakenUI::SetChanceSource(nullptr);
        HubScreenHooks::Current() = savedHooks;
        DimensionPanelFixture::TearDown();
    }

    // Three Epic skins with three sockets in Red and Green; the
    // upgrade design (star 1 certain, star 2 at 35 %, 100 tokens a star; a
    // colour change for 2 keys; awakening at 50 kills; 30 tokens a copy).
    void DesignSkins()
    {
        // Both keys hold the value 100 with flat tangents, so the curve reads 100 at every star
        // from 1 to 3.
        curve = std::make_shared<AnimationCurve>();
        curve->keys = {Keyframe{1, 100, 0, 0}, Keyframe{3, 100, 0, 0}};
        // Starts from the hooks already in place and replaces one, so the others keep working. The
        // new hook captures this fixture. The scoped object is declared after the curve and is
        // thus destroyed before it.
        PlayerDataHooks hooks = PlayerDataHooks::Current();
        hooks.SkinExperienceCurve = [this] { return std::shared_ptr<const AnimationCurve>(curve); };
        scopedHooks.emplace(hooks);
    }
    // The shop is the running game's shared data, so the skin and pet lists are cleared before
    // they are filled. All prices, chances and counts are entered for Epic, the rarity of all
    // three skins. Changing one of them means changing the sums in the test as well.
    void DesignShop()
    {
        const std::shared_ptr<ShopUIData> shop = GameDataManager::RuntimeInstance()->ShopUI();
        shop->SkinObjects.clear();
        for (int i = 0; i < 3; ++i) {
            auto skin = std::make_shared<SkinData>();
            skin->SkinIndex = i;
            skin->Name = "Hero " + std::to_string(i);
            skin->Rarity = Rarities::Epic;
            // The three entries are empty sockets; what counts is that the colour has an entry
            // with three of them. Blue has none, and the test doesn't choose it.
            skin->SkinSocketsByAttribute[A::Red] = {nullptr, nullptr, nullptr};
            skin->SkinSocketsByAttribute[A::Green] = {nullptr, nullptr, nullptr};
            shop->SkinObjects.push_back(skin);
        }
        shop->SkinTryUpgradeDropTable = std::make_shared<VelkoCore::DropTable<std::int32_t>>();
        for (auto [star, weight] : {std::pair{1, 1.0}, std::pair{2, 0.35}, std::pair{3, 0.35}}) {
            shop->SkinTryUpgradeDropTable->Items.push_back(std::make_shared<VelkoCore::DropTable<std::int32_t>::Item>(star, weight));
        }
        shop->SkinTryUpgradeShopProduct = std::make_shared<ShopProductData>();
        shop->SkinTryUpgradeShopProduct->ProductGuid = "skin-star";
        auto recolour = std::make_shared<ShopProductData>();
        recolour->ProductGuid = "skin-colour";
        recolour->ProductName = "Colour change";
        recolour->Currency = std::make_shared<SpikedKey>(2);
        shop->SkinChangeAttributeShopProduct = {{Rarities::Epic, recolour}};
        shop->SkinAwakenAttributeKillCount = {{Rarities::Epic, 50}};
        shop->SkinExperienceConvertByRarity = {{Rarities::Epic, 30}};
        // A short curve, since each attempt steps frames until the animation has run out.
        shop->SkinTryUpgradeCurveDuration = 0.2f;

        auto victor = std::make_shared<HunterData>();
        victor->Name = VelkoHunterId::Victor.HunterId;
        victor->HunterPrefab.AssetGUID = "looks-victor";
        dimensions->HunterDatas.push_back(victor);

        // Two pets for the pet picker, the pistol class's loadout for the
        // class picker and the hero picker's three stands.
        shop->PetObjects.clear();
        for (int i = 0; i < 2; ++i) {
            auto pet = std::make_shared<PetData>();
            pet->PetId = i;
            pet->PetName = "Pet " + std::to_string(i);
            pet->CanPullNewFromAirDrop = true;
            // Both pets share one prefab reference. They differ by id, which is what the pet
            // picker stores. The template for this key is registered right after the loop.
            pet->PetGameObjectAssetReference.AssetGUID = "looks-pet";
            shop->PetObjects.push_back(pet);
        }
        engine::AssetCatalog::RegisterTemplate("looks-pet", "Pets/LooksPet",
            engine::Prefab("Pet", [](engine::GameObject& root) { root.AddComponent<Pet>()->Name = "Model"; }));
        DesignLoadout();
        // The stands are empty objects with fixed names. The hero picker has three models to
        // place, so three are made.
        for (const char* stand : {"PlayerSpawnPoint1", "PlayerSpawnPoint2", "PlayerSpawnPoint3"}) engine::GameObject::Create(stand);
    }
    // Fewer skills than slots on purpose: two active and one passive. After the class is picked
    // the player's lists hold four places each, with the rest left at 0, and the body item ends up
    // equipped.
    void DesignLoadout()
    {
        SkillLoadoutData loadout;
        loadout.Name = "Gunslinger";
        loadout.StartingActiveAbilities = {11, 12};
        loadout.StartingPassivesAbilities = {31};
        ItemData body;
        body.ItemId = 2;
        body.ItemLevel = 1;
        loadout.StartingItemLoadout[ItemTypes::Body] = body;
        GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>()->DefaultSkillLoadouts = {{WeaponTypes::Pistol, loadout}};
    }
    // The hub's hooks as the running client binds them.
    void BindHub()
    {
        savedHooks = HubScreenHooks::Current();
        HubScreenHooks& hooks = HubScreenHooks::Current();
        hooks.AssignAppearanceHero = [](Hero& hero) { AppearanceUI::AssignHubHero(hero); };
        hooks.ShowClassPicker = [this] { ui->GetMenu<ClassPickerUI>()->Show(); };
        hooks.ClassPickerOpen = [this] { return ui->GetMenu<ClassPickerUI>()->IsOpen(); };
        hooks.ShowCharacterPicker = [this] { ui->GetMenu<CharacterPickerUI>()->Show(); };
        hooks.CharacterPickerOpen = [this] { return ui->GetMenu<CharacterPickerUI>()->IsOpen(); };
        hooks.ShowPetPicker = [this] { ui->GetMenu<PetPickerUI>()->Show(); };
        hooks.PetPickerOpen = [this] { return ui->GetMenu<PetPickerUI>()->IsOpen(); };
        hooks.HideChat = [] {};
    }
    // Runs one of the hub's picker routines until its screen closes.
    bool RunPicker(engine::Routine routine, bool* done, const std::function<void()>& pick)
    {
        auto run = [](engine::Routine inner, bool* finished) -> engine::Routine {
            co_yield std::move(inner);
            *finished = true;
        };
        engine::Routines::StartFree(run(std::move(routine), done));
        pick();
        return StepFramesUntil([done] { return *done; });
    }
    engine::Transform* At(UIMenu* screen, const std::string& path) const { return screen->transform()->Find(path); }
    // Fails both when the path finds nothing and when the button refuses the press, so a control
    // that can't be pressed doesn't go unnoticed.
    void Press(UIMenu* screen, const std::string& path)
    {
        engine::Transform* at = At(screen, path);
        ASSERT_NE(at, nullptr) << path;
        ASSERT_TRUE(at->gameObject()->GetComponent<engine::ui::Button>()->Press()) << path;
    }
    void PressSlot(UIMenu* screen, std::int32_t skin)
    {
        engine::Transform* at = At(screen, "SkinSlots/Skin" + std::to_string(skin));
        ASSERT_NE(at, nullptr) << skin;
        at->gameObject()->GetComponent<VelkoSkinSlot>()->OnPointerClick(engine::ui::PointerEventData{});
    }
    // The action is copied before the queue is cleared, since clearing destroys the entry it came
    // from. It runs after the clearing, so a popup raised by the action itself stays in the queue
    // for the next check.
    void AnswerPopupYes()
    {
        ASSERT_FALSE(ModalPopupMenu::PopupQueueDatas().empty());
        const auto yes = ModalPopupMenu::PopupQueueDatas().front().YesAction;
        ModalPopupMenu::ClearQueue();
        yes();
    }
    // Scripts one draw and takes the full path through the purchase popup. The screen must be busy
    // right after the confirmation. Waiting until it is idle again lets the next press go through,
    // as a running attempt blocks other actions.
    void Attempt(double draw)
    {
        draws.next = {draw};
        Press(upgrade, "SkinSocketMain/TryUpgradeButton");
        Press(PurchasePopupMenu::Current(), "ConfirmButton");
        ASSERT_TRUE(upgrade->Busy());
        ASSERT_TRUE(StepFramesUntil([this] { return !upgrade->Busy(); }));
    }
    // The pointer leads into the player's record list, so it may be used until that list changes
    // or the tables are reloaded. The test therefore calls this anew for each check. No user, no
    // list and no matching record all give null.
    const UserSkinData* Record(std::int32_t skin) const
    {
        const auto user = PlayerSaveData::Instance().UserRecord();
        if (!user || !user->UserSkinDatas) return nullptr;
        for (const UserSkinData& record : *user->UserSkinDatas) {
            if (record.SkinId == skin) return &record;
        }
        return nullptr;
    }
    Skins* HubSkins() const { return hub->HeroPreview->GetComponent<Skins>(); }
    // Each object's activity and each label's text in the menu manager's
    // loaded templates, by path. The screens shown are copies, so none of
    // this may change while they are used.
    std::vector<std::string> TemplateState() const
    {
        std::vector<std::string> state;
        auto walk = [&state](auto& self, const engine::Transform& at, const std::string& path) -> void {
            const engine::GameObject& object = *at.gameObject();
            const std::string here = path + "/" + object.name();
            std::string line = here + (object.activeSelf() ? " on" : " off");
            if (const auto* label = object.GetComponent<engine::ui::TextLabel>()) line += " \"" + label->text() + "\"";
            state.push_back(std::move(line));
            for (const engine::Transform* child : at.children()) self(self, *child, here);
        };
        for (UIMenu* menu : ui->LoadedTemplates()) walk(walk, *menu->transform(), "");
        return state;
    }
    std::shared_ptr<AnimationCurve> curve;
    std::optional<ScopedPlayerDataHooks> scopedHooks;
    HubScreenHooks savedHooks;
    ScriptedDraws draws;
    QuestSelectMenu* hub = nullptr;
    HunterInteractionMenu* hunter = nullptr;
    HeroAwakenUI* upgrade = nullptr;
    AppearanceUI* looks = nullptr;
    InventoryUI* inventory = nullptr;
};

// One session in a fixed order, in which each part builds on the balance and the skin left by the
// one before. Tokens go 1000, 900, 800 through two attempts and 890 after the conversion. The
// selected skin goes 0, 2, 0, 1. Moving a part changes the numbers expected after it.
TEST_F(HeroLooksAgainstServer, FromTheHunterAndTheInventoryTheLooksChosenAndPaidReachTheServer)
{
    // Taken before any screen is shown, so that each later difference comes from using the
    // screens.
    const std::vector<std::string> templatesBefore = TemplateState();
    // The hunter Victor's skin button opens the upgrade screen on the hub's hero.
    hunter->SetHunterData(VelkoHunterId::Victor);
    hunter->FromMenuType = std::type_index(typeid(StageSelectMenu));
    hunter->Show();
    Press(hunter, "SkinButton");
    ASSERT_TRUE(upgrade->IsOpen());
    EXPECT_FALSE(hunter->IsOpen());
    // The same component, not an equal one: the upgrade screen dresses the hero standing in the
    // hub instead of a model of its own.
    EXPECT_EQ(upgrade->AssignedSkins(), HubSkins());

    // Awaken skin 2 into Red, a certain first star and a failed second.
    PressSlot(upgrade, 2);
    Press(upgrade, "AttributeRoot/Red");
    Press(upgrade, "ButtonRoot/AwakenButton");
    AnswerPopupYes();
    ASSERT_NE(Record(2), nullptr);
    EXPECT_EQ(Record(2)->SelectedAttribute, A::Red);
    // 0.5 wins because the first star has a chance of 1.0. The same draw would lose at the second
    // star's 0.35.
    Attempt(0.5);
    EXPECT_EQ(Record(2)->GetLevel(), 1);
    Attempt(0.9);
    EXPECT_EQ(Record(2)->GetLevel(), 1) << "the second star fails at 35 %";
    // Both attempts cost 100, the failed one included, and awakening took no tokens.
    EXPECT_EQ(Save().HeroXp().GetValue(), 800);

    // Green for two keys, paid after the server's poll; the copies converted.
    Press(upgrade, "AttributeRoot/Green");
    Press(upgrade, "ButtonRoot/ChangeAttributeButton");
    Press(PurchasePopupMenu::Current(), "ConfirmButton");
    // A key purchase isn't finished when the button returns, so frames are stepped until the
    // record has turned Green. Going on at once would test the conversion against a half-finished
    // purchase.
    ASSERT_TRUE(StepFramesUntil([this] { return Record(2)->SelectedAttribute == A::Green; }));
    Press(upgrade, "ButtonRoot/ConvertButton");
    EXPECT_EQ(Save().HeroXp().GetValue(), 890) << "three copies at 30 tokens";
    Press(upgrade, "CloseButton");
    EXPECT_FALSE(upgrade->IsOpen());
    EXPECT_TRUE(hunter->IsOpen()) << "the hunter screen comes back";
    Press(hunter, "CloseButton");
    EXPECT_EQ(Save().UserRecord()->HeroXp, 890) << "after the hunter";

    // The inventory's appearance button: preview skin 1, equip skin 0.
    inventory->Show();
    Press(inventory, "AppearanceButton");
    ASSERT_TRUE(looks->IsOpen());
    EXPECT_FALSE(inventory->IsOpen());
    EXPECT_EQ(looks->SelectedSkin->SkinIndex, 2) << "the colour change equipped skin 2";
    PressSlot(looks, 1);
    EXPECT_EQ(HubSkins()->CurrentSkin()->SkinIndex, 1) << "previewed on the hub's hero";
    // Skin 1 isn't owned, so it can be looked at but not chosen. Skin 0 can be chosen although it
    // has no record, because ownership comes from the purchased list.
    EXPECT_FALSE(At(looks, "SelectButton")->gameObject()->activeSelf());
    PressSlot(looks, 0);
    Press(looks, "SelectButton");
    EXPECT_FALSE(looks->IsOpen());
    EXPECT_TRUE(inventory->IsOpen()) << "hiding brings the inventory back";
    EXPECT_EQ(HubSkins()->CurrentSkin()->SkinIndex, 0);
    inventory->Hide();
    EXPECT_EQ(Save().UserRecord()->HeroXp, 890) << "after the appearance screen";
    EXPECT_EQ(Save().UserRecord()->SelectedSkin, 0);

    // The hub's three pickers in its order: class, hero, pet.
    auto* classes = ui->GetMenu<ClassPickerUI>();
    auto* heroes = ui->GetMenu<CharacterPickerUI>();
    auto* pets = ui->GetMenu<PetPickerUI>();
    ASSERT_TRUE(classes && heroes && pets);
    const engine::Ref<QuestSelectMenu> self(hub);
    bool classDone = false;
    // Waits twice, for the screen and then for the model, because the model appears some frames
    // after the screen opens. Confirming raises a question, and the class is taken when that is
    // answered with yes.
    ASSERT_TRUE(RunPicker(QuestSelectMenu::PickClass(self), &classDone, [&] {
        ASSERT_TRUE(StepFramesUntil([&] { return classes->IsOpen(); }));
        ASSERT_TRUE(StepFramesUntil([&] { return classes->HeroPreview() != nullptr; })) << "the class's model stands";
        Press(classes, "ConfirmButton");
        AnswerPopupYes();
    })) << "the class picker closes";
    EXPECT_FALSE(classes->IsOpen());
    bool heroDone = false;
    ASSERT_TRUE(RunPicker(QuestSelectMenu::PickCharacter(self), &heroDone, [&] {
        ASSERT_TRUE(StepFramesUntil([&] { return heroes->IsOpen(); }));
        engine->StepFrames(10);
        ASSERT_TRUE(StepFramesUntil([&] { return heroes->playerHeroes.size() == 3u; })) << "the three models stand";
        Hero* second = nullptr;
        // Finds the model by the skin it wears, not by its place in the list, so the order in
        // which the three models arrive doesn't matter. Empty entries are skipped.
        for (const auto& model : heroes->playerHeroes) {
            if (model && model->GetComponent<Skins>()->CurrentSkin()->SkinIndex == 1) second = model.get();
        }
        ASSERT_NE(second, nullptr);
        heroes->SelectHero(second);
        Press(heroes, "SelectButton");
        EXPECT_FALSE(heroes->IsOpen()) << "Select closes the hero picker";
    })) << "the hero picker closes";
    EXPECT_EQ(HubSkins()->CurrentSkin()->SkinIndex, 1) << "the hub's hero wears the picked hero";
    bool petDone = false;
    ASSERT_TRUE(RunPicker(QuestSelectMenu::PickPet(self), &petDone, [&] {
        ASSERT_TRUE(StepFramesUntil([&] { return pets->IsOpen(); }));
        engine->StepFrames(10);
        // One step to the right moves from pet 0 to pet 1, the id expected in the stored row.
        Press(pets, "RightButton");
        Press(pets, "SelectButton");
    })) << "the pet picker closes";
    EXPECT_FALSE(pets->IsOpen());

    // What the screens drew went to their copies, none to their templates.
    const std::vector<std::string> templatesAfter = TemplateState();
    // The sizes are compared first, because the loop below reads both lists at the same index.
    ASSERT_EQ(templatesAfter.size(), templatesBefore.size());
    // Differences are collected into one string, so a failure lists each changed object with its
    // state before and after instead of stopping at the first.
    std::string changed;
    for (std::size_t i = 0; i < templatesAfter.size(); ++i) {
        if (templatesAfter[i] != templatesBefore[i]) changed += "\n  " + templatesBefore[i] + "  ->  " + templatesAfter[i];
    }
    EXPECT_EQ(changed, "") << "template objects changed by their screens' copies";

    // The first wait lets saves already under way finish. What is still dirty is then saved, and
    // the second wait makes sure that it has arrived before the row is read from the server.
    WaitForSaves();
    Save().SaveDirtyData();
    WaitForSaves();
    // The row as the server stores it: the tokens of the session, and no
    // record yet for the owned skin 0 (the session's record never had one).
    const auto row = devserver::routes::GetPlayerTable(Server(), kUserId, "user_data");
    ASSERT_TRUE(row && row->Data);
    const nlohmann::ordered_json stored_row = nlohmann::ordered_json::parse(*row->Data);
    EXPECT_EQ(stored_row["h_xp"], 890) << "the server holds the session's tokens";
    ASSERT_TRUE(stored_row["sk_data"].is_array());
    for (const auto& skin : stored_row["sk_data"]) EXPECT_NE(skin["s_id"], 0);
    // The instance in memory is dropped before loading, so everything checked from here on comes
    // from the server's data and not from values left over from the session.
    PlayerSaveData::DestroyInstance();
    ASSERT_TRUE(Load());
    const auto user = Save().UserRecord();
    // Loading gives owned skin 0 its record with one copy and converts it,
    // and converts the picked starter skin 1's one copy: 30 tokens each.
    EXPECT_EQ(user->HeroXp, 950);
    for (std::int32_t skin : {0, 1}) {
        ASSERT_NE(Record(skin), nullptr) << skin;
        EXPECT_EQ(Record(skin)->SkinAmountPulled, 1) << skin;
        EXPECT_EQ(Record(skin)->SkinAmountConverted, 1) << skin;
    }
    EXPECT_EQ(user->SelectedSkin, 1) << "the hero picker's pick came after the appearance screen";
    // A count of exactly one shows that the picked hero was added to the owned skins and wasn't
    // entered twice. The pets are checked in the same way below.
    EXPECT_EQ(std::count(user->PurchasedSkins->begin(), user->PurchasedSkins->end(), 1), 1);
    EXPECT_TRUE(user->StarterSkinPicked);
    EXPECT_EQ(*user->SelectedActiveSkills, (std::vector<std::int32_t>{11, 12, 0, 0}));
    EXPECT_EQ(*user->SelectedPassiveSkills, (std::vector<std::int32_t>{31, 0, 0, 0}));
    EXPECT_FALSE(user->RequireAutoSetTalent);
    ASSERT_TRUE(user->PurchasedPets);
    EXPECT_EQ(std::count(user->PurchasedPets->begin(), user->PurchasedPets->end(), 1), 1);
    EXPECT_EQ(user->SelectedPet, 1);
    const auto bag = Save().Inventory().CurrentData()->GetData(true);
    ASSERT_TRUE(bag->EquippedItems);
    ASSERT_TRUE(bag->EquippedItems->at(ItemTypes::Body));
    EXPECT_EQ(bag->EquippedItems->at(ItemTypes::Body)->ItemId, 2);
    // Three keys less the two paid for Green.
    EXPECT_EQ(Save().SpikedKey().GetValue(), 1);
    ASSERT_TRUE(user->UserSkinDatas);
    const auto stored = std::find_if(user->UserSkinDatas->begin(), user->UserSkinDatas->end(),
                                     [](const UserSkinData& r) { return r.SkinId == 2; });
    ASSERT_NE(stored, user->UserSkinDatas->end());
    EXPECT_EQ(stored->SelectedAttribute, A::Green);
    // 100 is the one star won while the skin was Red. The failed second attempt added nothing and
    // the colour change took nothing away. The three converted copies equal the three pulled ones,
    // so loading finds nothing more to convert for this skin.
    EXPECT_EQ(stored->SkinExperience, 100);
    EXPECT_EQ(stored->SkinAmountConverted, 3);
}

}  // namespace
}  // namespace Valdrenn::testing
