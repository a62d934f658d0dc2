// The class picker screen: the four class cells, browsing on the menus'
// preview hero model (real template), the class texts and main item,
// a class without a loadout, the confirmation and the pick, the closed
// pick, a loadout keyed by an unknown weapon type, and the main camera's
// background restored.
#include "rewards/tests/RewardFixture.h"

#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "combat/hero/Hero.h"
#include "framework/tests/LoggerTestSupport.h"
#include "items/Blueprint.h"
#include "items/ItemData.h"
#include "items/skins/Skins.h"
#include "items/ui/CraftRows.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/physics/Camera.h"
#include "screens/hero/SkillLoadoutData.h"
#include "screens/hero/ui/ClassPickerUI.h"
#include "screens/hero/ui/HeroTemplates.h"
#include "screens/hero/ui/PreviewHeroTemplate.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "ui/menus/ModalPopupMenu.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Fixture for the class picker tests. SetUp builds the managers, the tagged camera, a user who
// still has to pick, and two loadouts. A test then calls Open or OpenCopy itself, since some tests
// change the user record or the loadouts before the screen is shown.
class ClassPickerTest : public RewardFixture {
protected:
    void SetUp() override
    {
        RewardFixture::SetUp();
        // The list of modules is replaced by an empty one before the GameManager component is
        // added. The hook is static, so TearDown has to reset it or it would carry over into later
        // tests.
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        game->PreviewHeroAssetReference = RegisterPreviewHeroTemplate();
        engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
        auto* view = engine::GameObject::Create("MainCamera");
        view->SetTag(engine::Camera::kMainCameraTag);
        camera = view->AddComponent<engine::Camera>();
        // A colour chosen by the test, so the checks can tell the picker's own background from the
        // one that must come back on close.
        camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1.0f};

        // Both values matter: the flag is set and the four active skills are zero. With a nonzero
        // skill in the record the picker closes as soon as it is shown, even while the flag is
        // still true.
        user->RequireAutoSetTalent = true;
        user->SelectedActiveSkills = std::vector<std::int32_t>{0, 0, 0, 0};
        userTable->SaveData(user);
        // Only Pistol and Sniper get a loadout after the clear. AssaultRifle and Shotgun stay
        // without one, and the browsing tests depend on that. The two body items differ (2 and 1),
        // so an item id tells which class is shown.
        Game().DefaultSkillLoadouts.clear();
        Game().DefaultSkillLoadouts[WeaponTypes::Pistol] = Loadout("Gunslinger", 2, {11, 12});
        Game().DefaultSkillLoadouts[WeaponTypes::Sniper] = Loadout("Marksman", 1, {21});
        CleanTables();
        ModalPopupMenu::ClearQueue();
    }
    void TearDown() override
    {
        // The popup queue is static and outlives the screen, so it is emptied both before and
        // after each test.
        ModalPopupMenu::ClearQueue();
        // The shown screen goes first, then the template copy if OpenCopy made one. Both pointers
        // are null when a test did not create the object.
        if (object) engine::Object::DestroyImmediate(object);
        if (loaded) engine::Object::DestroyImmediate(loaded);
        GameManager::CustomModuleList = nullptr;
        RewardFixture::TearDown();
    }
    // Builds one starting loadout. Loadout("Marksman", 1, {21}) is named "Marksman", described as
    // "About Marksman", has the single active skill 21, and wears a Body item with ItemId 1 at
    // level 1. The picker checks read those same values back.
    static SkillLoadoutData Loadout(const char* name, std::int32_t bodyTemplate, std::vector<std::int32_t> skills)
    {
        SkillLoadoutData loadout;
        loadout.Name = name;
        loadout.Description = std::string("About ") + name;
        loadout.StartingActiveAbilities = std::move(skills);
        loadout.StartingItemLoadout[ItemTypes::Body] = MakeItem(900, bodyTemplate, 1);
        return loadout;
    }
    void Open()
    {
        object = engine::Object::Instantiate(ClassPickerUITemplate());
        // The object is switched off before InternalInit, so the set-up runs while the screen is
        // inactive and Show is what opens it.
        object->SetActive(false);
        picker = object->GetComponent<ClassPickerUI>();
        picker->InternalInit();
        picker->Show();
        // The preview hero is loaded through an asset reference, so some frames are stepped before
        // a test asks for HeroPreview.
        engine.StepFrames(10);
    }
    // As the menu manager shows it: a copy of the loaded template, made
    // under an active parent, then set up while inactive.
    void OpenCopy()
    {
        // This copy plays the part of the loaded template. It is kept in its own field and never
        // initialised or shown, so a test can compare it with the screen that was.
        loaded = engine::Object::Instantiate(ClassPickerUITemplate());
        loaded->SetActive(false);
        engine::GameObject* menus = engine::GameObject::Create("Menus");
        // The screen is copied from an object, not built from the prefab as in Open. Any reference
        // the copy still held to its source would make it draw into the loaded object, which the
        // copied-screen test checks.
        object = engine::Object::Instantiate(*loaded, menus->transform());
        object->SetActive(false);
        picker = object->GetComponent<ClassPickerUI>();
        picker->InternalInit();
        picker->InternalStart();
        picker->Show();
        engine.StepFrames(10);
    }
    // Reads a label by its path under the given root, so the same path can be read from the shown
    // copy and from its source. A path that is not found gives a marker text instead of a null
    // access; an object that is found must carry a TextLabel.
    static std::string LabelText(engine::GameObject& root, const char* path)
    {
        engine::Transform* at = root.transform()->Find(path);
        return at != nullptr ? at->gameObject()->GetComponent<engine::ui::TextLabel>()->text() : "<missing>";
    }
    // Presses a button by path and gives the screen five frames to react. The fatal asserts end
    // only this helper, not the test that called it, so a wrong path is reported here and the test
    // carries on.
    void Press(const char* path)
    {
        engine::Transform* at = object->transform()->Find(path);
        ASSERT_NE(at, nullptr) << path;
        ASSERT_TRUE(at->gameObject()->GetComponent<engine::ui::Button>()->Press()) << path;
        engine.StepFrames(5);
    }
    // Reads the selection of the four cells in the fixed order Pistol, AssaultRifle, Sniper,
    // Shotgun. With the Sniper cell selected the result is {false, false, true, false}, so
    // comparing the whole vector also proves that the previous cell was deselected.
    std::vector<bool> Selected() const
    {
        std::vector<bool> selected;
        for (WeaponTypes weapon : {WeaponTypes::Pistol, WeaponTypes::AssaultRifle, WeaponTypes::Sniper, WeaponTypes::Shotgun}) {
            selected.push_back(picker->ButtonOf(weapon)->Selected());
        }
        return selected;
    }

    GameManager* game = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* object = nullptr;
    engine::GameObject* loaded = nullptr;
    // Points into object and is not owned; it is valid only until object is destroyed.
    ClassPickerUI* picker = nullptr;
};

TEST_F(ClassPickerTest, OpensOnThePistolClassOnTheModelAndFillsTheCellsOfTheLoadouts)
{
    Open();
    ASSERT_TRUE(picker->IsOpen());
    // No cell has been pressed yet, so this is the picker's own starting choice.
    EXPECT_EQ(Selected(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(picker->ClassNameText->text(), "Gunslinger");
    EXPECT_EQ(picker->ClassDescriptionText->text(), "About Gunslinger");
    Hero* hero = picker->HeroPreview();
    ASSERT_NE(hero, nullptr) << "the preview hero template loaded";
    EXPECT_TRUE(hero->IgnoreVisualUpdate) << "it shows the class's items, not the player's gear";
    EXPECT_NE(hero->GetComponent<Skins>(), nullptr);
    ASSERT_TRUE(picker->ItemInfoPanelObject->Data);
    EXPECT_EQ(picker->ItemInfoPanelObject->Data->ItemId, 2) << "the class's Body item, read-only";
    // The picker puts its own colour on the main camera while it is open; the confirm test checks
    // that the colour from SetUp returns.
    EXPECT_EQ(camera->backgroundColor, picker->BackgroundColor);

    // The expected blueprint of each cell follows from the loadouts in SetUp: the Pistol body item
    // is 2 and the Sniper one is 1. The two classes without a loadout must have no blueprint at
    // all, which -1 stands for in this table.
    struct Cell {
        WeaponTypes weapon;
        std::int32_t itemId;  // -1: no blueprint drawn
    } cells[] = {{WeaponTypes::Pistol, 2}, {WeaponTypes::AssaultRifle, -1}, {WeaponTypes::Sniper, 1}, {WeaponTypes::Shotgun, -1}};
    for (const Cell& c : cells) {
        BlueprintPanelEntry* cell = picker->ButtonOf(c.weapon);
        if (c.itemId < 0) {
            EXPECT_FALSE(cell->Blueprint()) << static_cast<int>(c.weapon);
            continue;
        }
        ASSERT_TRUE(cell->Blueprint()) << static_cast<int>(c.weapon);
        EXPECT_EQ(cell->Blueprint()->ItemId, c.itemId);
        EXPECT_EQ(cell->Blueprint()->Rarity, Rarities::Common);
        EXPECT_EQ(cell->BlueprintLevel(), 1);
        EXPECT_TRUE(cell->HasBlueprintOwned());
    }
}

TEST_F(ClassPickerTest, BrowsingSwitchesTheClassAndAClassWithoutALoadoutKeepsTheLastOne)
{
    Open();
    // The pointer is kept to compare identity later: switching class must dress the same model
    // again, not load a second one.
    Hero* hero = picker->HeroPreview();
    Press("Classes/SniperButton");
    EXPECT_EQ(Selected(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(picker->ClassNameText->text(), "Marksman");
    EXPECT_EQ(picker->ItemInfoPanelObject->Data->ItemId, 1);
    EXPECT_EQ(picker->HeroPreview(), hero) << "one model for every class";

    // The selection and the shown class part ways here. The Shotgun cell becomes the selected one,
    // while the name and the loadout data still belong to the Sniper class.
    Press("Classes/ShotgunButton");
    EXPECT_EQ(Selected(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(picker->ClassNameText->text(), "Marksman") << "no loadout: the last class stays shown";
    ASSERT_TRUE(picker->LoadoutData());
    EXPECT_EQ(picker->LoadoutData()->Name, "Marksman");
}

TEST_F(ClassPickerTest, ConfirmAsksAndYesPicksTheClassAndCloses)
{
    Open();
    Press("Classes/SniperButton");
    Press("ConfirmButton");
    ASSERT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u);
    // Taken by value, because the queue is cleared before the actions are called; a reference to
    // the front entry would dangle by then.
    const ModalPopupMenu::PopupQueueData question = ModalPopupMenu::PopupQueueDatas().front();
    EXPECT_EQ(question.Title, "Confirm Loadout");
    EXPECT_EQ(question.Description, "Are you sure you want to select the starting loadout 'Marksman'");
    EXPECT_EQ(question.YesText, "Yes");
    EXPECT_EQ(question.NoText, "No");
    ModalPopupMenu::ClearQueue();

    // The question can be answered twice because No leaves everything as it was: the screen stays
    // open and the record still asks. Yes is then tried on that unchanged state.
    question.NoAction();
    EXPECT_TRUE(picker->IsOpen()) << "no does nothing";
    EXPECT_TRUE(user->RequireAutoSetTalent);

    question.YesAction();
    EXPECT_FALSE(picker->IsOpen());
    const auto record = userTable->GetData(true);
    EXPECT_FALSE(record->RequireAutoSetTalent);
    // The Marksman loadout has one active skill, and the record has four slots. {21} is stored as
    // {21, 0, 0, 0}, with the free slots filled with zeros.
    EXPECT_EQ(*record->SelectedActiveSkills, (std::vector<std::int32_t>{21, 0, 0, 0}));
    const auto worn = inventoryTable->GetData(true)->EquippedItems;
    ASSERT_TRUE(worn && worn->count(ItemTypes::Body) && worn->at(ItemTypes::Body));
    EXPECT_EQ(worn->at(ItemTypes::Body)->ItemId, 1) << "the Sniper's body item";
    // The screen reports itself closed as soon as YesAction returns. The model and the camera
    // background are checked only after two more frames.
    engine.StepFrames(2);
    EXPECT_EQ(picker->HeroPreview(), nullptr) << "the model is destroyed on close";
    EXPECT_EQ(camera->backgroundColor, (glm::vec4{0.1f, 0.2f, 0.3f, 1.0f})) << "the background is restored";

    // Picked once: the screen closes at once afterwards.
    picker->Show();
    EXPECT_FALSE(picker->IsOpen());
}

TEST_F(ClassPickerTest, OnACopiedScreenEachCellTapShowsItsClassAndConfirmSavesTheTappedOne)
{
    OpenCopy();
    ASSERT_TRUE(picker->IsOpen());
    // The cells drew their blueprints into the copy, not into the template.
    for (const char* name : {"Classes/PistolButton/Name", "Classes/SniperButton/Name"}) {
        EXPECT_NE(LabelText(*object, name), "") << name;
        EXPECT_EQ(LabelText(*loaded, name), "") << name << " (template)";
    }
    // One tap and the state expected after it. The selected cells and the shown class are listed
    // separately, because a tap on a class without a loadout moves the first and leaves the
    // second.
    struct Tap {
        const char* cell;
        std::vector<bool> selected;
        const char* shown;  // the class shown afterwards
        std::int32_t bodyItem;
    } taps[] = {
        {"Classes/SniperButton", {false, false, true, false}, "Marksman", 1},
        {"Classes/PistolButton", {true, false, false, false}, "Gunslinger", 2},
        {"Classes/UmbButton", {false, true, false, false}, "Gunslinger", 2},  // no loadout: the last stays
        {"Classes/ShotgunButton", {false, false, false, true}, "Gunslinger", 2},
        {"Classes/SniperButton", {false, false, true, false}, "Marksman", 1},
    };
    // The order of the taps carries state. The two cells without a loadout come after the Pistol,
    // so both must still show "Gunslinger" with item 2. The last tap returns to the Sniper, which
    // is the class the confirmation below must save.
    for (const Tap& tap : taps) {
        Press(tap.cell);
        EXPECT_EQ(Selected(), tap.selected) << tap.cell;
        ASSERT_TRUE(picker->LoadoutData()) << tap.cell;
        EXPECT_EQ(picker->LoadoutData()->Name, tap.shown) << tap.cell;
        EXPECT_EQ(LabelText(*object, "ClassNameText"), tap.shown) << tap.cell;
        ASSERT_TRUE(picker->ItemInfoPanelObject->Data) << tap.cell;
        EXPECT_EQ(picker->ItemInfoPanelObject->Data->ItemId, tap.bodyItem) << tap.cell;
    }

    Press("ConfirmButton");
    ASSERT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u);
    const ModalPopupMenu::PopupQueueData question = ModalPopupMenu::PopupQueueDatas().front();
    // The popup names the class tapped last, not the Pistol class that the screen opened on.
    EXPECT_EQ(question.Description, "Are you sure you want to select the starting loadout 'Marksman'");
    ModalPopupMenu::ClearQueue();
    question.YesAction();
    EXPECT_FALSE(picker->IsOpen());
    const auto record = userTable->GetData(true);
    EXPECT_FALSE(record->RequireAutoSetTalent);
    EXPECT_EQ(*record->SelectedActiveSkills, (std::vector<std::int32_t>{21, 0, 0, 0}));
    const auto worn = inventoryTable->GetData(true)->EquippedItems;
    ASSERT_TRUE(worn && worn->count(ItemTypes::Body) && worn->at(ItemTypes::Body));
    EXPECT_EQ(worn->at(ItemTypes::Body)->ItemId, 1) << "the tapped Sniper's body item";
}

TEST_F(ClassPickerTest, ARecordThatNoLongerAsksClosesTheScreenAtOnce)
{
    // The flag stays true from SetUp; only the first active skill changes from 0 to 5. That alone
    // is enough for the picker to close itself, and no preview model may be left behind.
    user->SelectedActiveSkills = std::vector<std::int32_t>{5, 0, 0, 0};
    userTable->SaveData(user);
    Open();
    EXPECT_FALSE(picker->IsOpen());
    EXPECT_EQ(picker->HeroPreview(), nullptr);
}

TEST_F(ClassPickerTest, ALoadoutOfAnUnknownWeaponTypeIsLoggedAndTheOthersStillShow)
{
    // The number is cast to the enum to get a key that has no class button. The entry is added
    // beside the two normal loadouts, so the test can show that skipping it does not stop the
    // others from being drawn.
    Game().DefaultSkillLoadouts[static_cast<WeaponTypes>(3)] = Loadout("Nobody", 1, {});
    // Recording has to begin before Open, because the message is logged while the screen opens.
    // The count of 1 also covers the ten frames that Open steps, so the message may not repeat
    // from frame to frame.
    VelkoCore::testing::ScopedRecording log;
    Open();
    ASSERT_TRUE(picker->IsOpen());
    EXPECT_TRUE(picker->ButtonOf(WeaponTypes::Pistol)->Blueprint());
    EXPECT_TRUE(picker->ButtonOf(WeaponTypes::Sniper)->Blueprint());
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Error,
                  "A starting loadout is keyed by weapon type 3, which has no class button; it is skipped."),
        1);
}

}  // namespace
}  // namespace Valdrenn::testing
