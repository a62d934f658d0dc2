// The hub screen: the arrival sequence's store-review prompt and daily
// login gate, the device's first sight of the play time, the inventory
// counter, the chapter check, the city's loading with its squad-mate
// models, the camera priorities, the late show after sign-in and the world
// click on the leaderboard board.
#include "progression/tests/HubFixture.h"

#include "app/GameCamera.h"
#include "app/GameManager.h"
#include "combat/hero/Hero.h"
#include "platform/engine/ui/Screen.h"
#include "platform/media/Cameras.h"
#include "platform/physics/Physics.h"
#include "progression/ui/hub/LeaderboardMapObject.h"
#include "playerdata/PlayerRulesHooks.h"
#include "screens/hero/ui/CharacterSelectBunker.h"
#include "social/PlayerSnapshots.h"
#include "social/ui/ArenaPreviewHero.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

// Calls the hub's methods directly, steps the engine and reads the result from the hub's widgets,
// its cameras, the player's records and the fixture's call counts. Tests that need the city, its
// squad-mate models or its cameras run LoadCity first, because these arrive over several frames.
// Values that the load reads, such as the squad size or a replaced city template, have to be set
// before it. Tables that go through several states either reset the stored state per row or
// deliberately build on the row before.
class HubScreen : public HubFixture {};

TEST_F(HubScreen, StoreReviewIsAskedOnceFromTheChapterAndFiveMinutesOfPlay)
{
    // Pins both limits: chapter 3 and 300 seconds. The time counts from the device's first sight
    // and not from the record's total: with 299 seconds the total is already 399, and still
    // nothing is asked.
    struct Case {
        std::int32_t chapter;
        float playedSinceFirstSight;
        std::size_t requests;
    } cases[] = {
        {2, 1000.0f, 0},  // before StoreReviewChapterAt (3)
        {3, 299.0f, 0},
        {3, 300.0f, 1},
        {4, 5000.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "chapter " << c.chapter << ", played " << c.playedSinceFirstSight);
        // The first-seen play time and the mark that the player was asked both live in the device
        // store. Without a new store, the last case would find the mark left by the third and ask
        // nothing.
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        engine::services::StoreReview::Recorder().Clear();
        user->TimePlayed = 100.0f;
        user->CurrentChapter = c.chapter;
        Save().InvokeDataLoaded();  // the device first sees 100 s of play
        user->TimePlayed = 100.0f + c.playedSinceFirstSight;
        hub->UpdateTutorialBlockers();
        // The second call meets the same conditions, but the stored key stops it, so the count
        // stays at 1.
        hub->UpdateTutorialBlockers();
        EXPECT_EQ(engine::services::StoreReview::Recorder().Requests(), c.requests);
        EXPECT_EQ(engine::PlayerPrefs::HasKey("RequestRating"), c.requests > 0);
    }
}

TEST_F(HubScreen, TheDeviceKeepsThePlayTimeOfItsFirstDataLoad)
{
    engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
    user->TimePlayed = 42.0f;
    Save().InvokeDataLoaded();
    // A later load brings a higher play time. The stored 42 must survive it, since the review
    // prompt measures from that value.
    user->TimePlayed = 900.0f;
    Save().InvokeDataLoaded();
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("TimePlayed"), 42.0f);
}

TEST_F(HubScreen, DailyLoginRewardOpensFromTheAvailabilityLevel)
{
    struct Case {
        std::int32_t level;
        bool shown;
    } cases[] = {{4, false}, {5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // A fresh record makes each level see a first login, so the level alone decides, and the
        // count shown is 1.
        dailyTable->SaveData(std::make_shared<UserDailyQuestSaveData>());
        dailyShown.clear();
        user->Level = c.level;
        hub->ShowIntroPopup();
        engine.Step();
        ASSERT_EQ(dailyShown.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(dailyShown.front(), 1);
        }
    }
    // Shown but not yet granted, today is not registered: the next arrival
    // offers it again.
    dailyShown.clear();
    hub->ShowIntroPopup();
    engine.Step();
    EXPECT_EQ(dailyShown.size(), 1u);
    // Registered with the grant (the grid's part): a later arrival opens nothing.
    std::int32_t logins = 0;
    std::shared_ptr<IDropable> reward;
    // Registers the day straight on the record, without the reward grid. The login count comes
    // back through the first argument.
    ASSERT_TRUE(Save().CommitDailyLogin(logins, reward));
    EXPECT_EQ(logins, 1);
    dailyShown.clear();
    hub->ShowIntroPopup();
    engine.Step();
    EXPECT_TRUE(dailyShown.empty());
}

TEST_F(HubScreen, ArrivalPlaysTheHubMusicAndShowsChatUnlessTheChapterIsMissing)
{
    // With no chapters the hub still opens, but it stops at the chapter check, so neither the
    // music nor the chat is started.
    chapterRules.chapters = 0;
    {
        engine::LogCapture log;
        hub->Show();
        EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Chapter -1 not implemented yet"));
    }
    EXPECT_TRUE(hub->IsOpen());
    EXPECT_FALSE(hub->MusicPending());
    EXPECT_EQ(Calls("ShowChat"), 0);
    hub->Hide();

    chapterRules.chapters = 5;
    hub->Show();
    EXPECT_TRUE(hub->MusicPending());
    EXPECT_EQ(Calls("ShowChat"), 2);  // the arrival's chat, then the Home button's
    // The music starts with a delay: it is pending right after Show and no longer pending after
    // 2.1 seconds.
    engine.Step(2.1);
    EXPECT_FALSE(hub->MusicPending());
    Press("HomeButton");
    EXPECT_EQ(Calls("ShowChat"), 3);
    hub->Hide();
}

TEST_F(HubScreen, InventoryCounterFollowsTheInventory)
{
    // Two items against the fixture's three slots give "2/3". The hub is never shown here; the
    // data-loaded event alone refreshes the text.
    inventory->SetInventory({MakeItem(1), MakeItem(2, 2)});
    Save().InvokeDataLoaded();
    EXPECT_EQ(hub->InventoryText->text(), "2/3");
}

TEST_F(HubScreen, CityLoadsOnceWithAModelPerSquadSpawnPoint)
{
    // A squad of 4 is the player and three mates, but the city has three spawn points. One is the
    // player's, which leaves models for two mates and a warning for the third.
    Game().MaxSquadMembers = 4;
    {
        engine::LogCapture log;
        LoadCity();
        EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Spawn point not found for squad mate 3"));
    }
    ASSERT_TRUE(hub->CityLoaded());
    EXPECT_EQ(hub->PlayerSpawnPointTransforms.size(), 3u);
    EXPECT_EQ(hub->SquadMates.size(), 2u);
    for (const auto& mate : hub->SquadMates) {
        ASSERT_TRUE(mate);
        // Models are loaded hidden and appear only when a build is given to them.
        EXPECT_FALSE(mate->activeSelf());
    }
    EXPECT_TRUE(hub->ArenaPreviewHero);
    // Remembered to prove further down that the second load returns the same object.
    engine::GameObject* city = hub->CityObject();
    // The hero-pick area holds the city's overview camera.
    const auto* bunker = city->GetComponentInChildren<CharacterSelectBunker>(true);
    ASSERT_NE(bunker, nullptr);
    EXPECT_TRUE(bunker->OverviewCamera);
    EXPECT_EQ(bunker->OverviewCamera.get(), hub->OverviewCamera.get());

    // A second load (after logout and sign-in) reuses the city.
    hub->OnLogout();
    EXPECT_TRUE(hub->SquadMates.empty());
    // Now the squad fits the three spawn points: the player and two mates, created anew after
    // logout removed the old models.
    Game().MaxSquadMembers = 3;
    LoadCity();
    EXPECT_EQ(hub->CityObject(), city);
    EXPECT_EQ(hub->SquadMates.size(), 2u);
}

TEST_F(HubScreen, ASquadMatesBuildShowsOnlyItsOwnModel)
{
    Game().MaxSquadMembers = 3;
    LoadCity();
    ASSERT_EQ(hub->SquadMates.size(), 2u);
    const auto build = std::make_shared<UserSquadInfoDB>();
    // The index counts mates from 0 and leaves out the player, so 1 is the second model.
    hub->UpdateSquadMember(1, build);
    EXPECT_FALSE(hub->SquadMates[0]->activeSelf());
    EXPECT_TRUE(hub->SquadMates[1]->activeSelf());
    // Without a build or beyond the models: nothing.
    hub->UpdateSquadMember(0, nullptr);
    hub->UpdateSquadMember(2, build);
    hub->UpdateSquadMember(-1, build);
    EXPECT_FALSE(hub->SquadMates[0]->activeSelf());
    hub->HideSquadMembers();
    EXPECT_FALSE(hub->SquadMates[1]->activeSelf());
}

TEST_F(HubScreen, SquadMatesStandWhenTheHubReportsThemOnlineAndSitOtherwise)
{
    engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    // Copies the current hooks and replaces one, so the others keep working. The scope below
    // installs the copy until the test ends, which has to cover the steps that read it.
    PlayerRulesHooks hooks = PlayerRulesHooks::Current();
    hooks.PlayersOnline = [] { return std::vector<std::string>{"Ann"}; };
    ScopedPlayerRulesHooks online(std::move(hooks));
    Game().MaxSquadMembers = 3;
    LoadCity();
    ASSERT_EQ(hub->SquadMates.size(), 2u);
    std::vector<ArenaPreviewHero*> previews;
    // The preview components are collected before any build is given, and the null check ends the
    // test before a missing one could be used.
    for (const auto& mate : hub->SquadMates) {
        auto* preview = mate->GetComponent<ArenaPreviewHero>();
        ASSERT_NE(preview, nullptr) << "each mate's model is a preview hero";
        previews.push_back(preview);
    }
    const auto ann = std::make_shared<UserSquadInfoDB>();
    // The name is what links a build to the online list, which holds "Ann" alone.
    ann->Name = "Ann";
    const auto bob = std::make_shared<UserSquadInfoDB>();
    bob->Name = "Bob";
    hub->UpdateSquadMember(0, ann);
    hub->UpdateSquadMember(1, bob);
    EXPECT_TRUE(hub->SquadMates[0]->activeSelf());
    EXPECT_TRUE(hub->SquadMates[1]->activeSelf());
    // The pose waits for the model's hero to be set up, as a placed model is.
    for (ArenaPreviewHero* preview : previews) {
        ASSERT_TRUE(preview->Hero);
        preview->Hero->WeaponUnitDidAwake = true;
        preview->Hero->InitializedAnimations = true;
    }
    engine.Step(0.1);
    engine.Step(0.1);
    // The state is an optional, empty until it has been worked out. Comparing with a filled
    // optional therefore tells Bob's "not online" from "not looked at yet".
    EXPECT_EQ(previews[0]->LastOnlineState(), std::optional<bool>(true)) << "Ann is online: standing";
    EXPECT_EQ(previews[1]->LastOnlineState(), std::optional<bool>(false)) << "Bob is not: seated";
}

TEST_F(HubScreen, MissingCityChildrenAreLoggedAndTheLoadGoesOn)
{
    // Replaces the registered city with one that has a single spawn point. That point is the
    // player's, so both mates of a squad of 3 go without. It must happen before LoadCity, which
    // picks up the template.
    engine::AssetCatalog::RegisterTemplate("maps-HubCity", "Maps/HubCity", HubCityTemplate(1));
    Game().MaxSquadMembers = 3;
    engine::LogCapture log;
    LoadCity();
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Spawn point not found for squad mate 1"));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Spawn point not found for squad mate 2"));
    EXPECT_TRUE(hub->SquadMates.empty());
    ASSERT_TRUE(hub->OverviewCamera);
    // The overview camera has its usual loaded priority, so the load ran on past the missing spawn
    // points.
    EXPECT_EQ(hub->OverviewCamera->priority(), 101);
    // Registers the full city again, so the reduced one does not stay in the catalog after this
    // test.
    RegisterHubTemplates();
}

TEST_F(HubScreen, CameraPriorities)
{
    LoadCity();
    ASSERT_TRUE(hub->AppearanceCamera && hub->CityViewPetPickerCamera && hub->OverviewCamera);
    // The steps build on each other, so their order matters. The camera with the highest priority
    // is the live one: 150 lifts a selection view above the overview's 101. "Skin after pet" has
    // no reset before it, so it shows that opening one view also lowers the other.
    struct Step {
        const char* name;
        std::function<void(QuestSelectMenu&)> action;
        int appearance, pet, overview;
    } steps[] = {
        {"loaded", nullptr, 0, 0, 101},
        {"skin select", [](QuestSelectMenu& m) { m.ShowSkinSelect(); }, 150, 0, 101},
        {"reset", [](QuestSelectMenu& m) { m.ResetCameras(); }, 0, 0, 101},
        {"pet select", [](QuestSelectMenu& m) { m.ShowPetSelect(); }, 0, 150, 101},
        {"skin after pet", [](QuestSelectMenu& m) { m.ShowSkinSelect(); }, 150, 0, 101},
        {"logout", [](QuestSelectMenu& m) { m.OnLogout(); }, 0, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The first step has no action and checks the priorities just as the load left them.
        if (step.action) step.action(*hub);
        EXPECT_EQ(hub->AppearanceCamera->priority(), step.appearance);
        EXPECT_EQ(hub->CityViewPetPickerCamera->priority(), step.pet);
        EXPECT_EQ(hub->OverviewCamera->priority(), step.overview);
    }
}

TEST_F(HubScreen, ShownAfterSignInOnceTheCityExists)
{
    // Called before there is a city. The hub stays closed but remembers the request, as it opens
    // after the load without a second call.
    hub->ShowIfMapInitialized();
    engine.Step();
    EXPECT_FALSE(hub->IsOpen());
    LoadCity();
    engine.Step();
    EXPECT_TRUE(hub->IsOpen());
    EXPECT_TRUE(hub->CityObject()->activeSelf());
    hub->Hide();
    // The city is switched on and off together with the hub.
    EXPECT_FALSE(hub->CityObject()->activeSelf());
}

TEST_F(HubScreen, AClickOnTheBoardOpensTheLeaderboardsAfterTheClickBlock)
{
    LoadCity();
    hub->Show();
    auto* camera = engine::GameObject::Create("MainCamera")->AddComponent<GameCamera>();
    camera->IsMain = true;
    // From this height the ray through the mouse position meets the board; from 50 units up,
    // further down, it passes over it.
    camera->transform()->SetPosition({0.0f, 2.0f, 0.0f});
    // Press and release are both set before the step, so a single frame sees the whole click.
    auto click = [&] {
        engine::Input::SetMousePosition({960.0f, 540.0f});
        engine::Input::SetMouseButton(0, true);
        engine::Input::SetMouseButton(0, false);
        engine.Step();
    };
    // Blocks world clicks for one second from now. The first click falls inside that time; the
    // full second stepped after it lets the next one through.
    hub->BlockRaycastHitWorldObjectClickTime = engine::Time::time() + 1.0f;
    click();
    EXPECT_EQ(Calls("ShowLeaderboards"), 0);
    engine.Step(1.0);
    click();
    EXPECT_EQ(Calls("ShowLeaderboards"), 1);
    // Looking away from the board: nothing.
    camera->transform()->SetPosition({0.0f, 50.0f, 0.0f});
    click();
    EXPECT_EQ(Calls("ShowLeaderboards"), 1);
    hub->Hide();
    // Mouse position and buttons are set through static calls and do not belong to the fixture, so
    // they are cleared for the tests that follow.
    engine::Input::Reset();
}

TEST_F(HubScreen, QuestButtonOpensStageSelect)
{
    hub->Show();
    // Press also fails the test when the button is missing or refuses the press, so a count of 0
    // cannot come from a wrong name unnoticed.
    Press("QuestButton");
    EXPECT_EQ(Calls("ShowStageSelect"), 1);
}

}  // namespace
}  // namespace Valdrenn::testing
