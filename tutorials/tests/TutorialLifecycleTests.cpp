// The tutorial base: the trigger tests of the three branches, the common
// opening (input blocked, start event, the waits for the level-up and
// settings screens), completion into the player's completed list and the
// complete and cancel events with their real-time durations.
#include "app/tests/GameManagerFixture.h"

#include "app/gamedata/GameDataRecords.h"
#include "battle/LevelManager.h"
#include "platform/engine/Debug.h"
#include "platform/services/AnalyticsEvents.h"
#include "tutorials/Tutorial.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/tests/TutorialTestScreens.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {
namespace {

using ::testing::ElementsAre;
using engine::services::RecordingAnalyticsEvents;

// A hub tutorial whose script lasts `seconds` of game time after the opening.
class TimedMenuTutorial final : public MenuTutorial {
public:
    // Read when the routine reaches its second yield, so a test may set it after construction, as
    // long as the opening has not ended.
    float seconds = 1.0f;
    // The base routine is yielded as a nested one, so the wait begins only after the whole opening
    // has run. Completion is not part of the script.
    engine::Routine StartTutorial() override
    {
        co_yield MenuTutorial::StartTutorial();
        co_yield engine::WaitForSeconds(seconds);
    }
};

// Runs the real tutorial classes through a TutorialManager and checks them from outside: the calls
// recorded by the screens, the analytics events sent, the log and the user record.
class TutorialLifecycle : public testing::GameManagerFixture {
protected:
    void SetUp() override
    {
        GameManagerFixture::SetUp();
        // The recorder is reached through a static accessor and is not a member of the fixture, so
        // it is cleared before and after each test. Otherwise the exact event lists below would
        // pick up events from an earlier test.
        analytics().Reset();
        CreateManager();
        engine.Step();
        tutorials = engine::GameObject::Create("TutorialManager")->AddComponent<TutorialManager>();
        levels = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
        LoadData();
    }
    void TearDown() override
    {
        analytics().Reset();
        GameManagerFixture::TearDown();
    }
    static RecordingAnalyticsEvents& analytics() { return RecordingAnalyticsEvents::Default(); }
    // Names in sending order. Comparing the whole list with ElementsAre therefore checks the order
    // and also that nothing else was sent.
    std::vector<std::string> EventNames() const
    {
        std::vector<std::string> names;
        for (const auto& sent : analytics().events) names.push_back(sent.name);
        return names;
    }
    // Finds the first event of that name, so a test that sends the same name twice gets the
    // earlier one.
    const RecordingAnalyticsEvents::Sent& Event(const std::string& name) const
    {
        for (const auto& sent : analytics().events) {
            if (sent.name == name) return sent;
        }
        // The fatal ASSERT macros need a function returning void, so the failure is recorded here
        // and the test goes on.
        ADD_FAILURE() << "no event " << name;
        return analytics().events.front();
    }
    // The step limit turns a tutorial that never ends into a failed check instead of a hang. The
    // ASSERT leaves only this helper: the calling test continues after it.
    void RunToEnd()
    {
        for (int i = 0; i < 2000 && tutorials->CurrentTutorial(); ++i) engine.Step();
        ASSERT_EQ(tutorials->CurrentTutorial(), nullptr);
    }
    // The list is optional in the record. An absent list reads as empty here, so the two cases
    // cannot be told apart through this helper.
    std::vector<std::string> Completed() { return UserRecord().CompletedTutorials.value_or(std::vector<std::string>{}); }

    engine::LogCapture logs;
    // Keeps the input and step calls in order. Its flags decide which screens the tutorials see as
    // open.
    testing::RecordingTutorialScreens screens;
    // Both pointers are borrowed from the game objects created in SetUp.
    TutorialManager* tutorials = nullptr;
    LevelManager* levels = nullptr;
};

TEST_F(TutorialLifecycle, CanTriggerOfTheThreeBranches)
{
    enum Kind { Base, Menu, Game };
    struct Case {
        const char* name;
        Kind kind;
        bool enabled;
        bool allowIngame;
        bool inBattle;
        bool levelUpOpen;
        bool completed;
        bool expected;
    };
    // Neighbouring rows mostly differ in one condition. The enabled base row turns on battle,
    // level-up and completed together and still expects true, so for the base only Enabled counts.
    // The game row outside battle sets allowIngame and still expects false, so that flag does not
    // stand in for a battle.
    const Case cases[] = {
        {"base: enabled", Base, true, false, true, true, true, true},
        {"base: disabled", Base, false, false, false, false, false, false},
        {"menu: fresh", Menu, true, false, false, false, false, true},
        {"menu: disabled", Menu, false, false, false, false, false, false},
        {"menu: in battle", Menu, true, false, true, false, false, false},
        {"menu: in battle, allowed", Menu, true, true, true, false, false, true},
        {"menu: allowed in battle, level-up open", Menu, true, true, true, true, false, false},
        {"menu: level-up open", Menu, true, false, false, true, false, false},
        {"menu: completed", Menu, true, false, false, false, true, false},
        {"game: in battle", Game, true, false, true, false, false, true},
        {"game: not in battle", Game, true, true, false, false, false, false},
        {"game: disabled", Game, false, false, true, false, false, false},
        {"game: completed list and level-up are not asked", Game, true, false, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Tutorial> tutorial;
        switch (c.kind) {
        case Base: tutorial = std::make_shared<Tutorial>(); break;
        case Menu: tutorial = std::make_shared<MenuTutorial>(); break;
        case Game: tutorial = std::make_shared<GameTutorial>(); break;
        }
        // The level manager, the screens and the user record are shared by all rows, so each row
        // writes every condition, the false ones included.
        tutorial->Enabled = c.enabled;
        tutorial->AllowIngame = c.allowIngame;
        levels->IsInGame = c.inBattle;
        screens.levelUpOpen = c.levelUpOpen;
        // The list is never empty: an unrelated name must not count as completion, only the
        // tutorial's own class name.
        UserRecord().CompletedTutorials = std::vector<std::string>{"Other"};
        if (c.completed) UserRecord().CompletedTutorials->push_back(tutorial->ClassName());
        EXPECT_EQ(tutorial->CanTrigger(), c.expected);
    }
}

TEST_F(TutorialLifecycle, TheOpeningBlocksInputSendsTheStartEventThenTheScriptRuns)
{
    const auto tutorial = std::make_shared<TimedMenuTutorial>();
    tutorials->StartTutorial(tutorial);
    // No frame has passed yet, so the block must come from inside the StartTutorial call itself.
    EXPECT_THAT(screens.calls, ElementsAre("block")) << "blocked at once";
    // The start event belongs to the third frame: two frames send nothing, the next one sends it.
    engine.StepFrames(2);
    EXPECT_TRUE(analytics().events.empty());
    engine.Step();
    ASSERT_THAT(EventNames(), ElementsAre("user_tutorial_start"));
    EXPECT_EQ(analytics().events[0].parameters["tutorial_id"], "TimedMenuTutorial");
    EXPECT_EQ(logs.Count(engine::LogType::Log, "StartTutorial"), 0) << "nothing to wait for";
    RunToEnd();
    EXPECT_THAT(screens.calls, ElementsAre("block", "unblock"));
    EXPECT_THAT(EventNames(), ElementsAre("user_tutorial_start", "user_tutorial_complete"));
}

TEST_F(TutorialLifecycle, TheOpeningWaitsUnblockedForTheLevelUpAndTheSettingsScreens)
{
    // `calls` leaves out the last "unblock", which completion adds in every row. `levelUpLogs` is
    // the expected count for each of the two log lines checked below.
    struct Case {
        const char* name;
        bool levelUp;
        bool rewardsQueued;
        bool settings;
        std::vector<std::string> calls;
        int levelUpLogs;
    };
    // Each wait lifts the block and sets it again. With both screens up this happens twice:
    // "block" from the start, then "unblock", "block" for the level-up and the same pair for the
    // settings.
    const std::vector<Case> cases = {
        {"level-up screen open", true, false, false, {"block", "unblock", "block"}, 1},
        {"level-up rewards queued", false, true, false, {"block", "unblock", "block"}, 1},
        {"settings open", false, false, true, {"block", "unblock", "block"}, 0},
        {"both", true, false, true, {"block", "unblock", "block", "unblock", "block"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        analytics().Reset();
        screens.calls.clear();
        logs.Clear();
        screens.levelUpOpen = c.levelUp;
        // The rewards row has no level-up screen open, so it shows that queued rewards alone hold
        // up the opening.
        screens.levelUpRewardsQueued = c.rewardsQueued;
        screens.handlingLevelUp = c.rewardsQueued;
        screens.settingsOpen = c.settings;
        const auto tutorial = std::make_shared<TimedMenuTutorial>();
        // With a script of no length, only the waits can keep the tutorial running.
        tutorial->seconds = 0.0f;
        tutorials->StartTutorial(tutorial);
        engine.StepFrames(3);
        EXPECT_THAT(EventNames(), ElementsAre("user_tutorial_start")) << "the start event comes before the wait";
        const float started = tutorial->StartTime();
        // Ten real seconds with the screens up: the script does not go on.
        for (int i = 0; i < 10; ++i) engine.Step(1.0);
        EXPECT_EQ(tutorials->CurrentTutorial(), tutorial);
        // The level-up ends one frame before the settings close. In the row with both, the opening
        // needs that frame to reach the settings wait while that screen is still open, which gives
        // the second pair of calls.
        screens.levelUpOpen = screens.levelUpRewardsQueued = screens.handlingLevelUp = false;
        engine.Step();
        screens.settingsOpen = false;
        RunToEnd();
        std::vector<std::string> expected = c.calls;
        expected.push_back("unblock");
        EXPECT_EQ(screens.calls, expected);
        EXPECT_EQ(logs.Count(engine::LogType::Log, "XXX StartTutorial"), c.levelUpLogs);
        EXPECT_EQ(logs.Count(engine::LogType::Log, "YYY StartTutorial"), c.levelUpLogs);
        const auto& complete = Event("user_tutorial_complete");
        EXPECT_EQ(complete.parameters["tutorial_id"], "TimedMenuTutorial");
        EXPECT_GE(complete.parameters["tutorial_complete_time"].get<float>(), 10.0f)
            << "real time, the wait included";
        EXPECT_GE(started, 0.0f);
    }
}

TEST_F(TutorialLifecycle, CompletionAppendsTheClassNameOnceAndMarksTheUserTable)
{
    const auto tutorial = std::make_shared<TimedMenuTutorial>();
    // Cleared first, so that a set flag afterwards can only come from this run.
    UserTable().IsDirty = false;
    tutorials->StartTutorial(tutorial);
    RunToEnd();
    EXPECT_THAT(Completed(), ElementsAre("TimedMenuTutorial"));
    EXPECT_TRUE(UserTable().IsDirty) << "stored for the next save";
    EXPECT_FALSE(tutorial->CanTrigger()) << "never offered again";

    // Run again (as the help screen does): one entry, a second complete event.
    UserTable().IsDirty = false;
    tutorials->StartTutorial(tutorial);
    RunToEnd();
    EXPECT_THAT(Completed(), ElementsAre("TimedMenuTutorial"));
    // The name was already listed, so the second completion changes nothing in the table and
    // leaves it unmarked.
    EXPECT_FALSE(UserTable().IsDirty);
    EXPECT_THAT(EventNames(), ElementsAre("user_tutorial_start", "user_tutorial_complete", "user_tutorial_start",
                                          "user_tutorial_complete"));

    // A game tutorial never writes the list.
    levels->IsInGame = true;
    class TimedGameTutorial final : public GameTutorial {};
    tutorials->StartTutorial(std::make_shared<TimedGameTutorial>());
    RunToEnd();
    EXPECT_THAT(Completed(), ElementsAre("TimedMenuTutorial"));
}

TEST_F(TutorialLifecycle, AStopSendsTheCancelEventHidesTheStepAndLeavesTheListAlone)
{
    const auto tutorial = std::make_shared<TimedMenuTutorial>();
    // Far longer than the time stepped before the stop, so the script is still waiting when it is
    // cancelled.
    tutorial->seconds = 30.0f;
    tutorials->StartTutorial(tutorial);
    // The duration counts from the end of the opening. At sixty frames a second these three frames
    // last 0.05 s, so counting from the StartTutorial call would give about 2.55 and miss the 0.01
    // tolerance.
    engine.StepFrames(3);
    engine.Step(2.5);
    tutorials->StopActiveTutorial();
    ASSERT_THAT(EventNames(), ElementsAre("user_tutorial_start", "user_tutorial_cancel"));
    const auto& cancel = analytics().events[1];
    EXPECT_EQ(cancel.parameters["tutorial_id"], "TimedMenuTutorial");
    EXPECT_NEAR(cancel.parameters["tutorial_complete_time"].get<float>(), 2.5f, 0.01f);
    EXPECT_THAT(screens.calls, ElementsAre("block", "hide step")) << "the blocker is left as it is";
    EXPECT_TRUE(Completed().empty());
    engine.StepFrames(60);
    EXPECT_EQ(EventNames().size(), 2u) << "never completed";
}

TEST_F(TutorialLifecycle, DebugStartStopsTheRunningOneAndStartsTheListedOneOfThatClass)
{
    auto listed = std::make_shared<TimedMenuTutorial>();
    auto record = std::make_shared<TutorialManagerData>();
    record->HubTutorials = {listed};
    // The record is put in place first and announced second, since the manager takes its list on
    // the announcement.
    data->InternalUpdate(record);
    data->InvokePatchLoaded();

    struct Case {
        const char* name;
        bool completed;
        bool force;
        bool starts;
        const char* log;
    };
    // The logged answer is that of CanTrigger, not the decision: the forced row logs false and
    // starts all the same.
    const Case cases[] = {
        {"can trigger", false, false, true, "Can trigger? true"},
        {"completed", true, false, false, "Can trigger? false"},
        {"completed, forced", true, true, true, "Can trigger? false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logs.Clear();
        UserRecord().CompletedTutorials = c.completed ? std::vector<std::string>{"TimedMenuTutorial"}
                                                      : std::vector<std::string>{};
        const auto running = std::make_shared<MenuTutorial>();
        tutorials->StartTutorial(running);
        // A copy of the same class stands for the listed one.
        tutorials->DebugStartTutorial(std::make_shared<TimedMenuTutorial>(), c.force);
        // Compares pointers: the object passed in only names the class, and the one that runs must
        // be the listed object.
        EXPECT_EQ(tutorials->CurrentTutorial() == listed, c.starts);
        // Holds in the refused row too: the running tutorial is stopped even when nothing takes
        // its place.
        EXPECT_NE(tutorials->CurrentTutorial(), running);
        EXPECT_EQ(logs.Count(engine::LogType::Log, c.log), 1);
        // Leaves the manager idle, as the next row's StartTutorial would be refused while one
        // runs.
        tutorials->StopActiveTutorial();
    }
    tutorials->DebugStartTutorial(nullptr, true);
    EXPECT_EQ(tutorials->CurrentTutorial(), nullptr);
}

}  // namespace
}  // namespace Valdrenn
