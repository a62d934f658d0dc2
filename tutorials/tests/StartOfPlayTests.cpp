// The start-of-play rules: the trigger tests by chapter, the starter kit
// with and without the starter skin and pet owned, the skill loadout taken
// from the equipped weapon's default, the direct intro's run for a named
// player without a first stage, and the start of play and the hub's
// arrival tutorials through their interfaces.
#include "app/tests/GameManagerFixture.h"

#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/LevelManager.h"
#include "items/ItemData.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "platform/engine/Debug.h"
#include "items/CurrencyKinds.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerTables.h"
#include "screens/hero/SkillLoadoutData.h"
#include "tutorials/StartOfPlay.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/tests/TutorialTestScreens.h"
#include "framework/Seam.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "tutorials/ui/DirectGameIntroTutorial.h"
#include "tutorials/ui/IntroTutorial.h"
#include "tutorials/ui/StartOfPlayPresenter.h"
#include "tutorials/ui/SummonIntroTutorial.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace Valdrenn {
namespace {

using ::testing::ElementsAre;

// Stands in for the inventory intro (its class comes later).
class InventoryIntroTutorial final : public MenuTutorial {};

// Fixture for the start-of-play rules on a game manager with loaded data. Tests write straight
// into the live user, inventory and game records, then ask the tutorials or the presenter what
// they make of them.
class StartOfPlayTest : public testing::GameManagerFixture {
protected:
    void SetUp() override
    {
        GameManagerFixture::SetUp();
        // The manager gets one frame before the other objects are made, and both components are on
        // the scene before LoadData runs, so they exist when the data arrives.
        CreateManager();
        engine.Step();
        tutorials = engine::GameObject::Create("TutorialManager")->AddComponent<TutorialManager>();
        levels = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
        LoadData();
        auto inventory = std::make_shared<InventoryDB>();
        // An empty inventory record goes into the table, because Inventory() dereferences the
        // stored record without a check.
        inventory->SaveData(std::make_shared<InventorySaveData>());
        Save().Inventory().SetCurrentData(inventory);
    }
    // Returns the stored record itself and not a copy, so what a test writes here is what the code
    // under test reads.
    InventorySaveData& Inventory() { return *Save().Inventory().CurrentData()->GetData(true); }
    GameManagerData::GameGroup& Game() { return *data->GameManager()->Game; }
    // Puts in a new design record whose hub list is the given one; its other fields keep their
    // defaults. The order of the list counts, since the hub offers tutorials from the front.
    void Install(std::vector<std::shared_ptr<Tutorial>> hub)
    {
        auto record = std::make_shared<TutorialManagerData>();
        record->HubTutorials = std::move(hub);
        data->InternalUpdate(record);
        data->InvokePatchLoaded();
    }
    // Steps frames until no tutorial is current, at most 2000 of them, so a stuck tutorial fails
    // instead of hanging the run. A failed ASSERT here leaves this helper but not the calling
    // test.
    void RunToEnd()
    {
        for (int i = 0; i < 2000 && tutorials->CurrentTutorial(); ++i) engine.Step();
        ASSERT_EQ(tutorials->CurrentTutorial(), nullptr);
    }

    // Captures from the fixture's construction on, so the counts in a test cover its whole length,
    // with all its cases taken together.
    engine::LogCapture logs;
    testing::RecordingTutorialScreens screens;
    TutorialManager* tutorials = nullptr;
    LevelManager* levels = nullptr;
};

// Each row sets chapter, battle state, switch and completed names, then asks three freshly made
// tutorials. Nothing is started, so CanTrigger alone is measured.
TEST_F(StartOfPlayTest, TheStartOfPlayTutorialsTriggerInChapterZeroUntilCompleted)
{
    struct Case {
        const char* name;
        std::int32_t chapter;
        bool inBattle;
        bool enabled;
        std::vector<std::string> completed;
        bool direct;
        bool intro;
        bool summon;
    };
    // The "disabled" row separates the rules: with the switch off, the direct and the hub intro
    // still trigger and the summon intro does not. The last two rows show that a completed name
    // blocks its own tutorial and leaves the other two free.
    const Case cases[] = {
        {"new player", 0, false, true, {}, true, true, true},
        {"chapter 1", 1, false, true, {}, false, false, false},
        {"in battle", 0, true, true, {}, false, false, false},
        {"disabled: only the summon intro asks", 0, false, false, {}, true, true, false},
        {"all three completed", 0, false, true,
            {"DirectGameIntroTutorial", "IntroTutorial", "SummonIntroTutorial"}, false, false, false},
        {"only the direct intro completed", 0, false, true, {"DirectGameIntroTutorial"}, false, true, true},
        {"only the hub intro completed", 0, false, true, {"IntroTutorial"}, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserRecord().CurrentChapter = c.chapter;
        levels->IsInGame = c.inBattle;
        DirectGameIntroTutorial direct;
        IntroTutorial intro;
        SummonIntroTutorial summon;
        direct.Enabled = intro.Enabled = summon.Enabled = c.enabled;
        // Completion is held as a list of class names, so the strings in the table have to match
        // the tutorials' class names exactly.
        UserRecord().CompletedTutorials = c.completed;
        EXPECT_EQ(direct.CanTrigger(), c.direct);
        EXPECT_EQ(intro.CanTrigger(), c.intro);
        EXPECT_EQ(summon.CanTrigger(), c.summon);
    }
}

// StarterRewards builds a list from the kit, the skin and the pet, and compares the ids 7 and 3
// with the user's purchased lists.
TEST_F(StartOfPlayTest, TheStarterKitAddsTheSkinAndPetOnlyWhenNotOwned)
{
    DirectGameIntroTutorial intro;
    auto sword = std::make_shared<ItemData>();
    intro.StarterItems = {sword};
    intro.StarterSkin = std::make_shared<SkinDrop>();
    intro.StarterSkin->SkinId = 7;
    intro.StarterPet = std::make_shared<PetDrop>();
    intro.StarterPet->PetId = 3;
    struct Case {
        const char* name;
        std::vector<std::int32_t> skins;
        std::vector<std::int32_t> pets;
        std::size_t expected;
    };
    // The kit's one sword is in each count: 1 + skin + pet = 3, 1 + pet = 2 with skin 7 owned, and
    // 1 with both owned. In {1, 7} the owned skin is not the first entry, so the whole list has to
    // be searched.
    const Case cases[] = {
        {"owns neither", {}, {}, 3},
        {"owns the skin", {7}, {}, 2},
        {"owns both", {1, 7}, {3}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserRecord().PurchasedSkins = c.skins;
        UserRecord().PurchasedPets = c.pets;
        const auto rewards = intro.StarterRewards();
        // Fatal on purpose: front() on an empty list would be undefined behaviour.
        ASSERT_EQ(rewards.size(), c.expected);
        EXPECT_EQ(rewards.front(), sword) << "the kit first";
    }
    intro.StarterSkin.reset();
    intro.StarterPet.reset();
    // Here the purchased list has no value at all, which is a different state from the empty list
    // in the table above; the call has to cope with both.
    UserRecord().PurchasedSkins.reset();
    EXPECT_THAT(intro.StarterRewards(), ElementsAre(sword)) << "none set: the kit alone";
}

// ApplyStartingSkillLoadout goes from the worn body item's id to its prefab, from there to the
// weapon type, and from that to the default loadout. Each failing row breaks this chain at a
// different link.
TEST_F(StartOfPlayTest, TheSkillLoadoutComesFromTheEquippedWeaponsDefault)
{
    auto rifle = std::make_shared<WeaponBodyItemPrefabData>();
    rifle->Id = 990001;
    rifle->ItemType = ItemTypes::Body;
    rifle->WeaponType = WeaponTypes::AssaultRifle;
    // The hat sits in the same body slot and is found by its id, but it is a plain item prefab
    // without a weapon type.
    auto hat = std::make_shared<ItemPrefabData>();
    hat->Id = 990002;
    hat->ItemType = ItemTypes::Body;
    auto& items = *data->GameManager()->Item;
    items.Items[ItemTypes::Body] = {rifle, hat};
    // The item list was just replaced, so the cached lookup is emptied too; otherwise it could
    // still answer from the former items.
    items.CachedItemDict.clear();
    SkillLoadoutData loadout;
    // Two active skills are fewer than the four slots and five passive ones are more, so one
    // loadout tests both padding and the absence of cutting.
    loadout.StartingActiveAbilities = {11, 12};
    loadout.StartingPassivesAbilities = {21, 22, 23, 24, 25};
    Game().DefaultSkillLoadouts = {{WeaponTypes::AssaultRifle, loadout}};

    struct Case {
        const char* name;
        std::int32_t bodyItemId;  // 0: nothing worn
        bool applied;
    };
    const Case cases[] = {
        {"a rifle with a loadout", 990001, true},
        {"not a weapon", 990002, false},
        {"nothing worn", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Recognisable old values: a selection of 1 and 2 that is still there afterwards proves
        // that a refused call wrote nothing.
        UserRecord().SelectedActiveSkills = std::vector<std::int32_t>{1};
        UserRecord().SelectedPassiveSkills = std::vector<std::int32_t>{2};
        UserRecord().RequireAutoSetTalent = true;
        // Starts from an empty map in each case, so the item worn in the case before does not
        // carry over.
        Inventory().EquippedItems.emplace();
        if (c.bodyItemId != 0) {
            ItemData worn;
            worn.ItemId = c.bodyItemId;
            (*Inventory().EquippedItems)[ItemTypes::Body] = worn;
        }
        // Cleared right before the call, so a set flag afterwards can come from this call alone.
        UserTable().IsDirty = false;
        EXPECT_EQ(StartOfPlay::ApplyStartingSkillLoadout(), c.applied);
        if (c.applied) {
            EXPECT_THAT(*UserRecord().SelectedActiveSkills, ElementsAre(11, 12, 0, 0)) << "padded to four";
            EXPECT_THAT(*UserRecord().SelectedPassiveSkills, ElementsAre(21, 22, 23, 24, 25)) << "never shortened";
            EXPECT_FALSE(UserRecord().RequireAutoSetTalent);
            EXPECT_TRUE(UserTable().IsDirty) << "the selection is stored for the next save";
        } else {
            EXPECT_THAT(*UserRecord().SelectedActiveSkills, ElementsAre(1));
            EXPECT_TRUE(UserRecord().RequireAutoSetTalent);
        }
    }
    // A weapon type without a loadout changes nothing.
    rifle->WeaponType = WeaponTypes::Sniper;
    // The last row left nothing worn, so the rifle is put on again below. The chain then reaches a
    // known weapon, now of type Sniper, and fails at the loadout lookup.
    UserRecord().SelectedActiveSkills = std::vector<std::int32_t>{1};
    ItemData worn;
    worn.ItemId = 990001;
    (*Inventory().EquippedItems)[ItemTypes::Body] = worn;
    EXPECT_FALSE(StartOfPlay::ApplyStartingSkillLoadout());
    EXPECT_THAT(*UserRecord().SelectedActiveSkills, ElementsAre(1));
}

// Follows one player through three starts of play: the intro runs, then it is skipped as
// completed, then it is skipped because of the chapter.
TEST_F(StartOfPlayTest, ANamedPlayerWithoutAFirstStageIsNotAskedAndTheIntroStillCompletes)
{
    manager->SetUserName("Mira");
    // With no default equipment the intro leaves out the starter kit, which keeps this run to the
    // name and stage checks.
    Game().DefaultEquippedItems.clear();
    auto intro = std::make_shared<DirectGameIntroTutorial>();
    Install({intro});
    if (auto levelsData = data->LevelManager()) levelsData->RegionData.clear();
    StartOfPlayPresenter presenter;
    // No frame is stepped before the next check, so the intro has to be current by the time
    // StartCoroutine returns.
    engine::Coroutine start = manager->StartCoroutine(presenter.StartGame());
    EXPECT_EQ(tutorials->CurrentTutorial(), intro) << "the start of play starts the intro";
    RunToEnd();
    EXPECT_EQ(logs.Count(engine::LogType::Warning, "no first story stage to load"), 1);
    ASSERT_TRUE(UserRecord().CompletedTutorials);
    EXPECT_THAT(*UserRecord().CompletedTutorials, ElementsAre("DirectGameIntroTutorial"));
    // ElementsAre compares the full recorded list, so a name prompt, or a block without its
    // unblock, would fail here.
    EXPECT_THAT(screens.calls, ElementsAre("block", "unblock")) << "no name prompt";
    // The coroutine notices the end of the tutorial when it is next resumed, so it gets two more
    // frames before it is expected to be done.
    engine.StepFrames(2, 1.0);
    EXPECT_FALSE(start.running()) << "the start of play ends once the intro is over";

    // Completed, it is not offered again, in chapter 0 either: the next
    // start of play goes to the hub.
    engine::Coroutine again = manager->StartCoroutine(presenter.StartGame());
    // Checked without a step: with nothing to start, the routine has to run to its end at once.
    EXPECT_FALSE(again.running());
    EXPECT_EQ(tutorials->CurrentTutorial(), nullptr);
    EXPECT_EQ(logs.Count(engine::LogType::Warning, "no first story stage to load"), 1) << "the intro ran once";

    // Nor in chapter 1, completed or not.
    UserRecord().CompletedTutorials->clear();
    // The completed list was emptied just before, so the chapter is the one thing left that can
    // hold the intro back.
    UserRecord().CurrentChapter = 1;
    engine::Coroutine later = manager->StartCoroutine(presenter.StartGame());
    EXPECT_FALSE(later.running());
    EXPECT_EQ(tutorials->CurrentTutorial(), nullptr);
}

// A drop that counts the claims reaching it instead of granting anything.
class CountedDrop final : public IDropable {
public:
    // Held by shared pointer, so a copy of the drop counts into the same number and the test can
    // read it from outside.
    std::shared_ptr<int> claims = std::make_shared<int>(0);
    void ExpandInto(DropExpansion&, const std::shared_ptr<IDropable>&) override { ++*claims; }
};

// Runs the intro twice, first with and then without default equipment, and compares what happens
// to the kit.
TEST_F(StartOfPlayTest, TheKitReplacesTheWornEquipmentAndTheEnergyIsFilled)
{
    manager->SetUserName("Mira");
    if (auto levelsData = data->LevelManager()) levelsData->RegionData.clear();
    Game().DefaultEquippedItems = {{ItemTypes::Helmet, std::make_shared<ItemData>()}};
    auto intro = std::make_shared<DirectGameIntroTutorial>();
    auto kit = std::make_shared<CountedDrop>();
    intro->StarterItems = {kit};
    ItemData worn;
    // Id 5 marks the old helmet, so it can be told apart from whatever the slot holds after the
    // kit is put in.
    worn.ItemId = 5;
    Inventory().EquippedItems = std::map<ItemTypes, std::optional<ItemData>>{{ItemTypes::Helmet, worn}};
    ICurrencySaveDataHelper* energy = Save().GetCurrency<UnstableEnergy>();
    ASSERT_NE(energy, nullptr);
    ASSERT_NE(data->DimensionManager(), nullptr);
    data->DimensionManager()->StartingUnstableEnergy = 12;
    const std::int32_t maximum = Save().GetUserMaxUnstableEnergy();
    // Strictly greater, because with energy already full the later equality would hold without any
    // refill.
    ASSERT_GT(maximum, energy->GetValue()) << "below the maximum before";

    tutorials->StartTutorial(intro);
    RunToEnd();
    EXPECT_EQ(*kit->claims, 1) << "the kit is granted once";
    EXPECT_EQ(energy->GetValue(), maximum);
    ASSERT_TRUE(Inventory().EquippedItems);
    // An empty slot or a new item both pass; a remaining id 5 fails.
    for (const auto& [slot, item] : *Inventory().EquippedItems) {
        EXPECT_FALSE(item && item->ItemId == 5) << "the worn equipment was cleared";
    }

    // Without a default equipment the kit is not given.
    Game().DefaultEquippedItems.clear();
    UserRecord().CurrentChapter = 0;
    tutorials->StartTutorial(intro);
    RunToEnd();
    // The counter is not reset between the runs, so a second grant would make it 2.
    EXPECT_EQ(*kit->claims, 1);
}

// Plays the hub's arrival with a tutorial already running. Each case gets new tutorials and an
// empty completed list, as the case before has recorded its own.
TEST_F(StartOfPlayTest, TheHubsFirstRunOrderWaitsThenRunsTheSummonIntroOnlyWhenWantedThenTheInventoryIntro)
{
    struct Case {
        const char* name;
        bool starterSkinPicked;
        bool requireAutoSetTalent;
        bool summonRuns;
    } cases[] = {
        {"a new player", false, true, true},
        {"the starter skin picked", true, true, false},
        {"no talent set-up waiting", false, false, false},
    };
    StartOfPlayPresenter presenter;
    // While this object lives, calls through the arrival interface reach the presenter. It is
    // declared after the presenter, so it is gone before the presenter is destroyed.
    VelkoCore::ScopedSeam<IHubTutorialArrival> installed(presenter);
    manager->SetUserName("Mira");
    for (const Case& c : cases) {
        auto summon = std::make_shared<SummonIntroTutorial>();
        auto inventory = std::make_shared<InventoryIntroTutorial>();
        auto blocking = std::make_shared<MenuTutorial>();
        Install({blocking, summon, inventory});
        UserRecord().CompletedTutorials.emplace();
        UserRecord().StarterSkinPicked = c.starterSkinPicked;
        UserRecord().RequireAutoSetTalent = c.requireAutoSetTalent;
        tutorials->StartTutorial(blocking);
        engine::Routine order = QuestSelectMenu::ShowPickerInOrder();
        engine::Coroutine arrival = manager->StartCoroutine(std::move(order));
        engine.StepFrames(2);
        EXPECT_EQ(tutorials->CurrentTutorial(), blocking) << c.name << ": waits for the running one";
        bool summonStarted = false;
        // The current tutorial is looked at before each step and the result is kept, because the
        // summon intro ends early here and would be missed by a single look at the end.
        for (int i = 0; i < 1200 && tutorials->CurrentTutorial() != inventory; ++i) {
            summonStarted = summonStarted || tutorials->CurrentTutorial() == summon;
            engine.Step();
        }
        EXPECT_EQ(summonStarted, c.summonRuns) << c.name;
        EXPECT_EQ(tutorials->CurrentTutorial(), inventory) << c.name;
        RunToEnd();
        // The arrival routine may need some frames after the last tutorial has ended, so it is
        // given up to 200 before it must be finished.
        for (int i = 0; i < 200 && arrival.running(); ++i) engine.Step();
        EXPECT_FALSE(arrival.running()) << c.name;
    }
    // The summon screen is missing here: the summon intro ends early (logged).
    EXPECT_EQ(logs.Count(engine::LogType::Error, "the summon screen is missing"), 1);
}

// Checks the shipped data and not a list built by the test: step keys, texts, starter kit and the
// order in which a new player is offered the tutorials.
TEST_F(StartOfPlayTest, TheBuiltInDataListsTheStartOfPlayTutorialsFirstToTrigger)
{
    const std::shared_ptr<TutorialManagerData> record = data->TutorialManager();
    ASSERT_NE(record, nullptr);
    struct Row {
        const char* name;
        std::vector<std::string> steps;
    };
    const Row rows[] = {
        {"DirectGameIntroTutorial", {}},
        {"SummonIntroTutorial", {"Welcome", "SelectKey", "Summon", "SummonBack"}},
        {"InventoryIntroTutorial", {"SummonBack", "OpenInventory", "OptimizeGear", "OptimizeGearYes", "InventoryBack"}},
        {"IntroTutorial", {"Battle", "SelectGameMode", "SelectRegion", "EnterMission"}},
    };
    std::vector<std::string> listed;
    // An empty entry still gets a placeholder name. This keeps both lists the same length, so a
    // position found in one is valid as an index into the other.
    for (const auto& tutorial : record->HubTutorials) listed.push_back(tutorial ? tutorial->ClassName() : "none");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto at = std::find(listed.begin(), listed.end(), row.name);
        ASSERT_NE(at, listed.end());
        std::vector<std::string> steps;
        // Steps are compared by key and in order, so renaming or moving a step in the data has to
        // be matched in the table above.
        for (const TutorialStep& step : record->HubTutorials[static_cast<std::size_t>(at - listed.begin())]->TutorialData) {
            steps.push_back(step.Key);
            EXPECT_TRUE(step.Value.TutorialText && !step.Value.TutorialText->empty()) << step.Key;
        }
        EXPECT_EQ(steps, row.steps);
    }
    // The starter kit is the default pistol: the kit replaces the worn
    // equipment, so a kit without the weapon would leave the hero unarmed.
    const auto direct = std::dynamic_pointer_cast<DirectGameIntroTutorial>(
        record->HubTutorials[static_cast<std::size_t>(
            std::find(listed.begin(), listed.end(), "DirectGameIntroTutorial") - listed.begin())]);
    ASSERT_NE(direct, nullptr);
    ASSERT_EQ(direct->StarterItems.size(), 1u);
    const auto pistol = std::dynamic_pointer_cast<ItemData>(direct->StarterItems.front());
    ASSERT_NE(pistol, nullptr);
    // Compared with the default body item and not with a fixed id, so the two may change together
    // but not apart.
    EXPECT_EQ(pistol->ItemId, Game().DefaultEquippedItems.at(ItemTypes::Body)->ItemId);

    // The hub's arrival starts the first listed tutorial that can trigger:
    // for a new player the direct intro, then the summon intro, the
    // inventory intro, then the walk to the next fight.
    const auto firstToTrigger = [&record]() -> std::string {
        // List order is the priority: the first entry whose CanTrigger is true wins, and later
        // ones are not asked.
        for (const auto& tutorial : record->HubTutorials) {
            if (tutorial && tutorial->CanTrigger()) return tutorial->ClassName();
        }
        return "none";
    };
    // From here the completed list grows by one name at a time. Each name takes the current winner
    // out, and the next entry that can trigger moves up.
    UserRecord().CompletedTutorials.emplace();
    EXPECT_EQ(firstToTrigger(), "DirectGameIntroTutorial");
    UserRecord().CompletedTutorials = std::vector<std::string>{"DirectGameIntroTutorial"};
    EXPECT_EQ(firstToTrigger(), "SummonIntroTutorial");
    UserRecord().CompletedTutorials->push_back("SummonIntroTutorial");
    EXPECT_EQ(firstToTrigger(), "InventoryIntroTutorial");
    UserRecord().CompletedTutorials->push_back("InventoryIntroTutorial");
    EXPECT_EQ(firstToTrigger(), "IntroTutorial");
}

TEST(StartOfPlaySeams, TheDefaultsStartNothing)
{
    IStartOfPlayTutorial start;
    IHubTutorialArrival arrival;
    // The engine scope has to exist before the coroutines are started. No frame is stepped, so the
    // default routines must finish on their first run.
    engine::ScopedEngine engine;
    engine::Coroutine a = engine::Routines::StartFree(start.StartGame());
    engine::Coroutine b = engine::Routines::StartFree(arrival.RunArrivalTutorials());
    EXPECT_FALSE(a.running());
    EXPECT_FALSE(b.running());
}

}  // namespace
}  // namespace Valdrenn
