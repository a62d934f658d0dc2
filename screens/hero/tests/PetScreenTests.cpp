// The pet screen pressed like a player: the catalogue's order, the current
// pet's entry selected on opening with its model and passive, fast presses
// leaving only the last model, Close keeping the stored choice and Select
// refusing a pet the player does not own; its showing and hiding reach the
// analytics as screen events.
#include "abilities/PassiveTalentAction.h"
#include "app/AddressablesManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "combat/hero/Hero.h"
#include "combat/hero/Pet.h"
#include "online/AnalyticsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/services/AnalyticsEvents.h"
#include "rewards/tests/RewardFixture.h"
#include "screens/hero/ui/PetUI.h"
#include "screens/shop/PetData.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/CollectionSlots.h"
#include "ui/widgets/StyledTooltip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

// Opens the pet screen on its own, with a catalogue the test can replace and a spawn point in the
// scene. Loaded models are counted through the AddressablesManager, so one that the screen has
// lost track of still shows up.
class PetScreenTest : public RewardFixture {
protected:
    // One line of the test catalogue. Ownership goes into the user's purchased list, while rarity,
    // model and passive go into the pet's design data.
    struct CataloguePet {
        std::int32_t id;
        Rarities rarity;
        bool owned, model, passive;
    };

    void SetUp() override
    {
        RewardFixture::SetUp();
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        assets = engine::GameObject::Create("AddressablesManager")->AddComponent<AddressablesManager>();
        spawn = engine::GameObject::Create("PetSpawn");
        // Away from the origin, so the position check tells a model placed at the spawn point from
        // one left where it was created.
        spawn->transform()->SetPosition({4, 0, 2});
        // Each combination has a use: 4 is owned but has no model, 3 and 5 have models but are not
        // owned, 1 and 2 share a rarity so that the id must decide, and pet 0 is Common so that
        // rarity alone would not put it first.
        Catalogue({{0, Rarities::Common, true, true, true}, {1, Rarities::Rare, true, true, false},
            {2, Rarities::Rare, true, true, true}, {3, Rarities::Mythic, false, true, true},
            {4, Rarities::Epic, true, false, false}, {5, Rarities::Common, false, true, false}});
    }
    void TearDown() override
    {
        GameManager::CustomModuleList = nullptr;
        RewardFixture::TearDown();
    }
    // Replaces both the catalogue and the user's owned pets, so a test can call it again and then
    // open a new screen on the result.
    void Catalogue(const std::vector<CataloguePet>& pets)
    {
        std::shared_ptr<ShopUIData> shop = manager->ShopUI();
        shop->PetObjects.clear();
        user->PurchasedPets = std::vector<std::int32_t>{};
        for (const CataloguePet& entry : pets) {
            auto pet = std::make_shared<PetData>();
            pet->PetId = entry.id;
            pet->Rarity = entry.rarity;
            pet->PetName = "Pet " + std::to_string(entry.id);
            const std::string key = "screen-pet-" + std::to_string(entry.id);
            if (entry.model) pet->PetGameObjectAssetReference.AssetGUID = key;
            if (entry.passive) {
                auto passive = std::make_shared<PassiveTalentAction>();
                // Gives each pet's passive its own id, for example 82 for pet 2.
                passive->Id = 80 + entry.id;
                passive->SetAbilityName("Bond " + std::to_string(entry.id));
                pet->Passives.push_back(passive);
            }
            if (entry.owned) user->PurchasedPets->push_back(entry.id);
            shop->PetObjects.push_back(pet);
            // Copied out because the prefab's function runs when a model is created, after the
            // loop and its entry reference are gone.
            const std::int32_t id = entry.id;
            engine::AssetCatalog::RegisterTemplate(key, "Pets/" + std::to_string(id), engine::Prefab("Pet", [id](engine::GameObject& root) {
                root.AddComponent<Pet>()->Name = "Model " + std::to_string(id);
            }));
        }
    }
    // Creates a new screen each time; object and screen then point to the newest one. The spawn
    // point is set before Show, because opening already loads the current pet's model. Five frames
    // are enough for that load at the usual latency of one.
    void Open()
    {
        object = engine::Object::Instantiate(PetUITemplate());
        object->SetActive(false);
        screen = object->GetComponent<PetUI>();
        screen->PetSpawnPoint = engine::Ref<engine::Transform>(spawn->transform());
        screen->InternalInit();
        screen->Show();
        engine.StepFrames(5);
    }
    std::vector<std::int32_t> Order() const
    {
        std::vector<std::int32_t> ids;
        for (const auto& slot : screen->PetSlots()) ids.push_back(slot->Data->PetId);
        return ids;
    }
    // Null when the catalogue has no such pet; the slot objects are named after the pet's id.
    VelkoPetSlot* Entry(std::int32_t id) const
    {
        engine::Transform* found = object->transform()->Find("PetSlots/Pet" + std::to_string(id));
        return found != nullptr ? found->gameObject()->GetComponent<VelkoPetSlot>() : nullptr;
    }
    // Returns right after the click, while the model loads over later frames. Tests must step the
    // engine before they read the name or the models.
    void Press(std::int32_t id) const
    {
        VelkoPetSlot* entry = Entry(id);
        ASSERT_NE(entry, nullptr) << id;
        entry->OnPointerClick(engine::ui::PointerEventData{});
    }
    engine::ui::Button* Button(const char* name) const
    {
        return object->transform()->Find(name)->gameObject()->GetComponent<engine::ui::Button>();
    }
    std::string Name() const { return object->transform()->Find("NameText")->gameObject()->GetComponent<engine::ui::TextLabel>()->text(); }
    bool TooltipShown() const { return object->transform()->Find("Tooltip")->gameObject()->activeSelf(); }
    // Lists the live instances the asset manager holds, not what the screen refers to, so a
    // replaced model that was never released raises the count.
    std::vector<engine::GameObject*> Models() const { return assets->Instances(AddressableGroupType::ReleaseOnDestroy); }

    GameManager* game = nullptr;
    AddressablesManager* assets = nullptr;
    engine::GameObject* spawn = nullptr;
    engine::GameObject* object = nullptr;
    PetUI* screen = nullptr;
};

TEST_F(PetScreenTest, TheCatalogueListsOwnedPetsFirstByRarityAndIdWithPetZeroInFront)
{
    // The current pet is 2, yet it is listed third: being selected has no effect on the order.
    user->SelectedPet = 2;
    Open();
    // Owned: 4 (Epic), 2 and 1 (Rare, descending id); then unowned 3
    // (Mythic) before 5; pet 0 moved to the front although Common.
    EXPECT_EQ(Order(), (std::vector<std::int32_t>{0, 4, 2, 1, 3, 5}));
    for (std::int32_t id : {0, 1, 2, 4}) EXPECT_TRUE(Entry(id)->IsOwned) << id;
    for (std::int32_t id : {3, 5}) EXPECT_FALSE(Entry(id)->IsOwned) << id;

    // Pet 3 has the higher rarity but is not owned, so it still comes after the Common pet 1.
    // Ownership is compared before rarity.
    Catalogue({{3, Rarities::Mythic, false, true, false}, {1, Rarities::Common, true, true, false}});
    Open();
    EXPECT_EQ(Order(), (std::vector<std::int32_t>{1, 3})) << "without pet 0 nothing is moved";
}

TEST_F(PetScreenTest, OpeningSelectsTheCurrentPetWithItsModelAndPassive)
{
    // Not pet 0, so the check fails if the screen simply selects the first entry of its list.
    user->SelectedPet = 2;
    Open();
    EXPECT_TRUE(Entry(2)->IsSelected);
    EXPECT_FALSE(Entry(0)->IsSelected);
    ASSERT_TRUE(screen->CurrentPet);
    EXPECT_EQ(screen->CurrentPet->transform()->parent(), spawn->transform());
    // The same coordinates as the spawn object, so the model sits on its parent without an offset.
    EXPECT_EQ(screen->CurrentPet->transform()->position(), glm::vec3(4, 0, 2));
    EXPECT_EQ(Name(), "Model 2");
    EXPECT_TRUE(TooltipShown());
    EXPECT_TRUE(Button("SelectButton")->interactable());
    // Opening loads one model, the current pet's, and not one for each entry.
    EXPECT_EQ(Models().size(), 1u);

    struct Step {
        std::int32_t press;
        const char* name;
        bool tooltip, selectable;
        // Stays at 1 from pet to pet because the new model takes the place of the old, and falls
        // to 0 for pet 4, which has none.
        std::size_t models;
    } steps[] = {
        {1, "Model 1", false, true, 1},   // owned, no passive
        {3, "Model 3", true, false, 1},   // not owned
        {4, "No pet", false, true, 0},    // owned, no model
        {0, "Model 0", true, true, 1},
    };
    // The steps run on one open screen, so each also checks that the one before left nothing
    // behind. Pet 0 after pet 4, for instance, must bring back the model, the name and the
    // tooltip.
    for (const Step& step : steps) {
        Press(step.press);
        engine.StepFrames(5);
        EXPECT_EQ(Name(), step.name) << step.press;
        EXPECT_EQ(TooltipShown(), step.tooltip) << step.press;
        EXPECT_EQ(Button("SelectButton")->interactable(), step.selectable) << step.press;
        EXPECT_EQ(Models().size(), step.models) << step.press;
        // Checks every slot, so an earlier entry that stayed marked fails as well as a pressed one
        // that was not.
        for (const auto& slot : screen->PetSlots()) EXPECT_EQ(slot->IsSelected, slot->Data->PetId == step.press);
    }
}

TEST_F(PetScreenTest, FastPressesKeepOnlyTheLastPetsModel)
{
    user->SelectedPet = 0;
    Open();
    // Set after opening, so it affects only the presses below. At three frames, the loads for pets
    // 1 and 2 are still running when pet 5 is pressed one frame later.
    engine::AssetCatalog::script().latencyFrames = 3;
    Press(1);
    Press(2);
    engine.StepFrames(1);
    Press(5);
    // Well beyond the three frames of latency, so the overtaken loads have also arrived and had
    // their chance to replace the right model.
    engine.StepFrames(10);
    // The one left must be pet 5's: the model of pet 0 from the opening and the late ones of pets
    // 1 and 2 all have to be gone.
    ASSERT_EQ(Models().size(), 1u) << "the overtaken loads were released";
    ASSERT_TRUE(screen->CurrentPet);
    EXPECT_EQ(screen->CurrentPet->Name, "Model 5");
    EXPECT_EQ(Name(), "Model 5");

    // The same entry twice: the second model replaces the first.
    Press(1);
    // Both loads are for the same pet, so comparing pet ids could not tell the outdated one from
    // the current one. A count of 1 shows that only one model was kept.
    Press(1);
    engine.StepFrames(10);
    EXPECT_EQ(Models().size(), 1u);
    EXPECT_EQ(Name(), "Model 1");
    // The latency belongs to the shared catalogue script, so it is set back for the tests that
    // follow.
    engine::AssetCatalog::script().latencyFrames = 1;
}

TEST_F(PetScreenTest, CloseKeepsTheChoiceAndSelectTakesOnlyAnOwnedPet)
{
    user->SelectedPet = 0;
    Open();
    // Looks at a pet other than the stored one before closing, so a Close that took over the
    // browsed pet would be noticed.
    Press(3);
    engine.StepFrames(5);
    EXPECT_FALSE(Button("SelectButton")->interactable()) << "pet 3 is not owned";
    ASSERT_TRUE(Button("CloseButton")->Press());
    engine.StepFrames(5);
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_EQ(user->SelectedPet, 0) << "browsing changes nothing";
    EXPECT_EQ(Name(), "Model 3") << "the pet last looked at stays shown";
    EXPECT_EQ(Models().size(), 1u);

    // Select pressed for a pet not owned (the button forced usable): no change.
    screen->Show();
    engine.StepFrames(5);
    Press(5);
    // Gets past the disabled button so the press reaches the screen's own handling, which must
    // check ownership itself.
    Button("SelectButton")->SetInteractable(true);
    ASSERT_TRUE(Button("SelectButton")->Press());
    EXPECT_EQ(user->SelectedPet, 0);

    // Nothing is said here about whether the refused press closed the screen; showing it again
    // gives the next part an open one either way.
    screen->Show();
    engine.StepFrames(5);
    Press(2);
    ASSERT_TRUE(Button("SelectButton")->Press());
    // Read straight after the press with no frame in between: the choice and the closing both
    // happen within the press itself.
    EXPECT_EQ(user->SelectedPet, 2);
    EXPECT_FALSE(screen->IsOpen());
    engine.StepFrames(5);
    EXPECT_EQ(Name(), "Model 2");
}

TEST_F(PetScreenTest, OpeningAndClosingAreReportedAsScreenEvents)
{
    auto& analytics = engine::services::RecordingAnalyticsEvents::Default();
    // The recorder is one shared object, so it is emptied here and again at the end to keep events
    // from crossing between tests.
    analytics.Reset();
    engine::GameObject::Create("UIManager")->AddComponent<UIManager>();
    engine::GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
    // The UIManager and AnalyticsManager exist only in this test. One frame lets them start before
    // the screen opens, so the first menu_show is not missed.
    engine.Step();
    const auto screenEvents = [&analytics] {
        std::vector<std::string> names;
        for (const auto& sent : analytics.events) {
            // Keeps only this screen's show and hide events. The empty default lets events without
            // a menu_name pass through the comparison without an error.
            if ((sent.name == "menu_show" || sent.name == "menu_hide") && sent.parameters.value("menu_name", "") == "PetUI") {
                names.push_back(sent.name);
            }
        }
        return names;
    };
    Open();
    EXPECT_EQ(screenEvents(), (std::vector<std::string>{"menu_show"}));
    Press(1);
    ASSERT_TRUE(Button("CloseButton")->Press());
    engine.StepFrames(2);
    EXPECT_EQ(screenEvents(), (std::vector<std::string>{"menu_show", "menu_hide"}));
    // Finds the first menu_hide of the recording. The iterator is used before the screen opens
    // again, since further events could move the list's storage.
    const auto hidden = std::find_if(analytics.events.begin(), analytics.events.end(),
                                     [](const auto& sent) { return sent.name == "menu_hide"; });
    ASSERT_NE(hidden, analytics.events.end());
    // Only the type is checked, because the time shown depends on how long the steps before it
    // took.
    EXPECT_TRUE(hidden->parameters["menu_show_time"].is_number());
    // The default of -1 makes a missing field fail the comparison instead of passing unnoticed.
    EXPECT_EQ(hidden->parameters.value("user_level", -1), user->Level) << "the player's own fields are added";

    // Select closes the screen too, and is reported once more.
    screen->Show();
    engine.StepFrames(5);
    Press(2);
    ASSERT_TRUE(Button("SelectButton")->Press());
    // The recording was not emptied in between, so the list holds both rounds: exactly one show
    // and one hide for each, whichever button closed the screen.
    EXPECT_EQ(screenEvents(), (std::vector<std::string>{"menu_show", "menu_hide", "menu_show", "menu_hide"}));
    analytics.Reset();
}

TEST_F(PetScreenTest, AssignPetShowsTheStoredPetAndLogoutRemovesTheModel)
{
    // From here pets are set through AssignPet instead of a press, so the checks cover that path
    // without a click.
    Open();
    screen->AssignPet(2);
    engine.StepFrames(5);
    EXPECT_EQ(Name(), "Model 2");
    // Catalogue ids end at 5. The model of pet 2 must also go, or it would stay on view under the
    // name "No pet".
    screen->AssignPet(9);
    engine.StepFrames(5);
    EXPECT_EQ(Name(), "No pet") << "an id outside the catalogue loads nothing";
    EXPECT_TRUE(Models().empty());
    // A valid id after the unknown one shows that the screen recovers, and gives the logout a
    // model to remove.
    screen->AssignPet(1);
    engine.StepFrames(5);
    ASSERT_TRUE(screen->CurrentPet);
    // Kept apart from the screen's field, so the checks can tell a model that was destroyed from
    // one the screen only let go of.
    const engine::Ref<Pet> model = screen->CurrentPet;
    screen->OnLogout();
    engine.StepFrames(1);
    EXPECT_FALSE(model);
    EXPECT_FALSE(screen->CurrentPet);
}

}  // namespace
}  // namespace Valdrenn::testing
