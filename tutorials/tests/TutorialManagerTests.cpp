// TutorialManager: the start and refusal rules, the run routine frame by
// frame on the game manager's object, the queue, stopping, the look-ups by
// name and by class, and the tutorial list taken from the design data.
#include "app/tests/GameManagerFixture.h"

#include "app/gamedata/GameDataRecords.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/serializer/Json.h"
#include "tutorials/ui/ClickSkillSlotTutorial.h"
#include "tutorials/ui/EquipTutorial.h"
#include "tutorials/ui/SellTutorial.h"
#include "tutorials/TutorialManager.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A tutorial that records its life: the common opening, then a script of
// `scriptSeconds` game seconds. It shares its record, so routines the engine
// ends after the test body never write into a destroyed one.
class ScriptedTutorial : public MenuTutorial {
public:
    std::shared_ptr<std::vector<std::string>> events;
    float scriptSeconds = 1.0f;
    bool canTrigger = true;

    // Replaces the usual conditions with a plain switch, so the tests can tell whether the manager
    // asks and what it does with the answer.
    bool CanTrigger() const override { return canTrigger; }
    engine::Routine StartTutorial() override
    {
        // Pushed when the script is destroyed, ended or stopped alike.
        struct Guard {
            // The guard holds its own reference to the record, so the push in its destructor stays
            // valid even if the tutorial object is already gone.
            std::shared_ptr<std::vector<std::string>> events;
            // Runs when the coroutine frame is destroyed. After a normal end the entry follows
            // "script end"; after a stop it appears without it.
            ~Guard() { events->push_back("script frame gone"); }
        } guard{events};
        // Nothing is recorded during the opening, so the absence of "script" means that the
        // opening had not finished.
        co_yield MenuTutorial::StartTutorial();
        events->push_back("script");
        co_yield engine::WaitForSeconds(scriptSeconds);
        events->push_back("script end");
    }
    // Does not call the base version, so none of the base completion work happens and the record
    // shows only that the manager ran this step.
    engine::Routine CompleteTutorial() override
    {
        events->push_back("complete");
        // Makes the function a coroutine. Without it there would be no Routine to return.
        co_return;
    }
    // Only records the call. The base cancel work is left out here as well.
    void CancelTutorial() override { events->push_back("cancel"); }
};

// A second class, so that look-ups by class and by name have a choice.
class OtherScriptedTutorial final : public ScriptedTutorial {};

// Tests the manager itself with scripted tutorials. Unlike the lifecycle fixture it loads no data
// in SetUp; tests that need a certain list install it.
class TutorialManagerTest : public testing::GameManagerFixture {
protected:
    void SetUp() override
    {
        GameManagerFixture::SetUp();
        CreateManager();
        engine.Step();
        tutorials = engine::GameObject::Create("TutorialManager")->AddComponent<TutorialManager>();
    }

    // All tutorials made here write to the same `events` list, so two of them in one test share
    // it. Use Other() where a tutorial's entries must be told apart.
    std::shared_ptr<ScriptedTutorial> Scripted(float seconds = 1.0f)
    {
        auto tutorial = std::make_shared<ScriptedTutorial>();
        tutorial->events = eventsRecord;
        tutorial->scriptSeconds = seconds;
        return tutorial;
    }
    std::shared_ptr<OtherScriptedTutorial> Other()
    {
        auto tutorial = std::make_shared<OtherScriptedTutorial>();
        tutorial->events = otherEventsRecord;
        return tutorial;
    }
    // Installs a tutorials record as a patch does and announces it.
    void Install(std::vector<std::shared_ptr<Tutorial>> hub, std::vector<std::shared_ptr<Tutorial>> game = {})
    {
        auto record = std::make_shared<TutorialManagerData>();
        record->HubTutorials = std::move(hub);
        record->GameTutorials = std::move(game);
        // The record must be in place before the announcement, which is what makes the manager
        // rebuild its list.
        data->InternalUpdate(record);
        data->InvokePatchLoaded();
    }
    // Steps until no tutorial runs (at most ten seconds of frames).
    void RunToEnd()
    {
        for (int i = 0; i < 600 && tutorials->CurrentTutorial(); ++i) engine.Step();
        ASSERT_EQ(tutorials->CurrentTutorial(), nullptr);
    }

    engine::LogCapture logs;
    TutorialManager* tutorials = nullptr;
    // The two records must stay declared before the references below, because members are
    // initialised in declaration order and the references bind to what these pointers hold. Empty
    // a record with clear() and do not replace the pointer, or the references would no longer
    // follow it.
    std::shared_ptr<std::vector<std::string>> eventsRecord = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::vector<std::string>> otherEventsRecord = std::make_shared<std::vector<std::string>>();
    std::vector<std::string>& events = *eventsRecord;
    std::vector<std::string>& otherEvents = *otherEventsRecord;
};

TEST_F(TutorialManagerTest, StartIsRefusedWhileSuppressedOrWhileAnotherRuns)
{
    struct Case {
        const char* name;
        bool suppressed;
        bool anotherRuns;
        bool starts;
        const char* log;
    };
    // The log names a different tutorial in each refusal: the refused one when suppressed, the
    // running one when another is in progress. That is how the last row shows that suppression is
    // checked first.
    const Case cases[] = {
        {"idle", false, false, true, nullptr},
        {"suppressed", true, false, false, "Tutorial ScriptedTutorial suppressed"},
        {"another runs", false, true, false, "Tutorial OtherScriptedTutorial still in progress"},
        {"suppressed wins over another running", true, true, false, "Tutorial ScriptedTutorial suppressed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager is shared by the rows, so a tutorial left running or a suppression left on
        // would change the next result.
        tutorials->StopActiveTutorial();
        tutorials->SuppressTutorials = false;
        logs.Clear();
        const auto running = Other();
        // Must come before suppression is switched on, or this start would be refused too and
        // nothing would be running.
        if (c.anotherRuns) tutorials->StartTutorial(running);
        tutorials->SuppressTutorials = c.suppressed;
        const auto tutorial = Scripted();
        // The idle row still starts with this set to false, which shows that a direct start skips
        // CanTrigger.
        tutorial->canTrigger = false;  // never asked
        tutorials->StartTutorial(tutorial);
        EXPECT_EQ(tutorials->CurrentTutorial() == tutorial, c.starts);
        if (c.anotherRuns) {
            EXPECT_EQ(tutorials->CurrentTutorial(), running) << "the running one goes on";
        }
        if (c.log != nullptr) {
            EXPECT_EQ(logs.Count(engine::LogType::Log, c.log), 1);
        } else {
            EXPECT_EQ(logs.Count(engine::LogType::Log, "Tutorial "), 0);
        }
    }
    tutorials->StopActiveTutorial();
    tutorials->SuppressTutorials = false;
    tutorials->StartTutorial(nullptr);
    EXPECT_EQ(tutorials->CurrentTutorial(), nullptr) << "none starts nothing";
}

TEST_F(TutorialManagerTest, RunRoutineOpensRunsTheScriptCompletesAndClearsByFrames)
{
    const auto tutorial = Scripted(0.5f);
    tutorials->StartTutorial(tutorial);
    ASSERT_EQ(tutorials->CurrentTutorial(), tutorial);
    // The opening waits three frames and to the end of the third.
    engine.StepFrames(2);
    EXPECT_THAT(events, IsEmpty());
    // Taken between the second and third frames, so the check below shows that the start time is
    // stamped at the end of the opening and not when StartTutorial is called.
    const float beforeOpeningEnds = engine::Time::realtimeSinceStartup();
    engine.Step();
    EXPECT_THAT(events, ElementsAre("script"));
    EXPECT_GE(tutorial->StartTime(), beforeOpeningEnds);
    // Half a second of game time later the script ends and completion runs
    // in the same step; the manager is idle again.
    engine.Step(0.3);
    EXPECT_EQ(tutorials->CurrentTutorial(), tutorial);
    engine.Step(0.3);
    // The order matters: the script's frame is destroyed before completion starts, so completion
    // never overlaps a live script.
    EXPECT_THAT(events, ElementsAre("script", "script end", "script frame gone", "complete"));
    EXPECT_EQ(tutorials->CurrentTutorial(), nullptr);
    // A completed tutorial may run again.
    tutorials->StartTutorial(tutorial);
    EXPECT_EQ(tutorials->CurrentTutorial(), tutorial);
}

TEST_F(TutorialManagerTest, TheRunLivesOnTheGameManagerObject)
{
    const auto tutorial = Scripted();
    tutorials->StartTutorial(tutorial);
    // If the routine were hosted by the tutorial manager's own object, switching that object off
    // would stop it and RunToEnd would fail.
    tutorials->gameObject()->SetActive(false);
    RunToEnd();
    EXPECT_THAT(events, ElementsAre("script", "script end", "script frame gone", "complete"));

    tutorials->gameObject()->SetActive(true);
    events.clear();
    tutorials->StartTutorial(tutorial);
    // Here the host itself goes, while the opening is still waiting. The script is destroyed from
    // outside, so neither "cancel" nor "complete" is recorded.
    engine::Object::Destroy(manager->gameObject());
    // Five frames are more than the three the opening takes, so a routine that had survived would
    // have recorded "script".
    engine.StepFrames(5);
    EXPECT_THAT(events, ElementsAre("script frame gone")) << "the host is gone, so is the script";
}

TEST_F(TutorialManagerTest, StopCancelsTheRunningTutorialAndDestroysItsScript)
{
    struct Case {
        const char* name;
        int framesBeforeStop;
        std::vector<std::string> expected;
    };
    // One frame is inside the three-frame opening, so "script" is missing. Ten frames are past it
    // but well inside the one-second script. In both rows the script is destroyed before
    // CancelTutorial is called.
    const std::vector<Case> cases = {
        {"during the opening", 1, {"script frame gone", "cancel"}},
        {"during the script", 10, {"script", "script frame gone", "cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        const auto tutorial = Scripted();
        tutorials->StartTutorial(tutorial);
        engine.StepFrames(c.framesBeforeStop);
        tutorials->StopActiveTutorial();
        EXPECT_EQ(tutorials->CurrentTutorial(), nullptr);
        // About two seconds of frames, longer than the opening and script together, so a run that
        // was not really stopped would show up in the record.
        engine.StepFrames(120);
        EXPECT_EQ(events, c.expected) << "never completed";
    }
    events.clear();
    tutorials->StopActiveTutorial();
    EXPECT_THAT(events, IsEmpty()) << "nothing runs: nothing to cancel";
}

TEST_F(TutorialManagerTest, QueuedTutorialsStartInTurnOnceNoneRuns)
{
    // The first and third share one record, while the second has its own. That lets its full life
    // be checked below without the others' entries.
    const auto first = Scripted(0.1f);
    const auto second = Other();
    const auto third = Scripted(0.1f);
    EXPECT_FALSE(tutorials->HasTutorialInQueue());
    tutorials->StartTutorial(first);
    tutorials->StartTutorialAfter(second);
    tutorials->StartTutorialAfter(third);
    EXPECT_TRUE(tutorials->HasTutorialInQueue());
    // Checked on every frame: the queue must report true for as long as the second tutorial has
    // not started.
    for (int i = 0; i < 600 && tutorials->CurrentTutorial() != second; ++i) {
        EXPECT_TRUE(tutorials->HasTutorialInQueue());
        engine.Step();
    }
    ASSERT_EQ(tutorials->CurrentTutorial(), second);
    // The third is still waiting at this point. The flag is therefore not a count, and false does
    // not mean that no queued tutorial is left.
    EXPECT_FALSE(tutorials->HasTutorialInQueue()) << "false once the first queued one started";
    for (int i = 0; i < 600 && tutorials->CurrentTutorial() != third; ++i) engine.Step();
    EXPECT_EQ(tutorials->CurrentTutorial(), third) << "the earlier queued routine kept waiting";
    RunToEnd();
    EXPECT_THAT(otherEvents, ElementsAre("script", "script end", "script frame gone", "complete"));

    // Queued while none runs: starts at once and leaves nothing queued.
    tutorials->StartTutorialAfter(first);
    EXPECT_EQ(tutorials->CurrentTutorial(), first);
    EXPECT_FALSE(tutorials->HasTutorialInQueue());
}

TEST_F(TutorialManagerTest, AQueuedStartRefusedWhileSuppressedIsForgotten)
{
    const auto running = Scripted(0.1f);
    tutorials->StartTutorial(running);
    tutorials->StartTutorialAfter(Other());
    // Set after queueing and while one runs: suppression blocks new starts but does not end the
    // running tutorial, so RunToEnd still gets to its end.
    tutorials->SuppressTutorials = true;
    RunToEnd();
    // Gives the waiting routine a frame to see that the manager is idle and to make its attempt.
    engine.Step();
    EXPECT_FALSE(tutorials->HasTutorialInQueue());
    EXPECT_EQ(tutorials->CurrentTutorial(), nullptr);
    // Exactly one refusal is logged, so the queued start is tried once and then dropped, not
    // repeated every frame.
    EXPECT_EQ(logs.Count(engine::LogType::Log, "Tutorial OtherScriptedTutorial suppressed"), 1);
}

TEST_F(TutorialManagerTest, TheListIsTheHubTutorialsThenTheGameTutorialsOnEveryUpdate)
{
    const auto hub = Scripted();
    const auto game = Other();
    Install({hub}, {game});
    EXPECT_THAT(tutorials->AllTutorials(), ElementsAre(hub, game));
    // The former game tutorial now sits in the hub list and the old hub one is gone, so nothing of
    // the previous list may remain.
    Install({game});
    EXPECT_THAT(tutorials->AllTutorials(), ElementsAre(game)) << "a reload replaces the list";
    // The call is made directly with another kind of record, which must neither clear nor rebuild
    // the list.
    tutorials->OnGameDataUpdate(std::make_shared<UIManagerData>());
    EXPECT_THAT(tutorials->AllTutorials(), ElementsAre(game)) << "other records are ignored";

    // A manager created after the data loaded takes the list at once.
    engine::Object::DestroyImmediate(tutorials->gameObject());
    auto* later = engine::GameObject::Create("TutorialManager2")->AddComponent<TutorialManager>();
    // Nothing was announced after this manager was created, so it must have read the loaded data
    // by itself.
    EXPECT_THAT(later->AllTutorials(), ElementsAre(game));
}

TEST_F(TutorialManagerTest, StartByNameTakesTheFirstOfThatClassWhenItCanTrigger)
{
    struct Case {
        const char* name;
        const char* className;
        bool firstCanTrigger;
        // Index into `listed` below, not into the manager's own list.
        int startsIndex;  // -1: none
    };
    const Case cases[] = {
        {"first of the name", "ScriptedTutorial", true, 0},
        {"first cannot trigger: the later one is not tried", "ScriptedTutorial", false, -1},
        {"a game tutorial by name", "OtherScriptedTutorial", true, 2},
        {"a help tutorial never triggers", "EquipTutorial", true, -1},
        {"unknown name", "NoSuchTutorial", true, -1},
        {"names are ordinal", "scriptedtutorial", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A tutorial from the previous row would make the next start be refused.
        tutorials->StopActiveTutorial();
        const auto first = Scripted();
        first->canTrigger = c.firstCanTrigger;
        // Index 1 has the same class as index 0 and can always trigger. In the row where the first
        // cannot, starting nothing shows that the search ends at the first match.
        const std::vector<std::shared_ptr<Tutorial>> listed = {first, Scripted(), Other(),
                                                               std::make_shared<EquipTutorial>()};
        // Index 2 is the only game tutorial, so the manager's order is 0, 1, 3, 2. Starting it by
        // name shows that this look-up covers both lists.
        Install({listed[0], listed[1], listed[3]}, {listed[2]});
        tutorials->StartTutorialByName(c.className);
        const std::shared_ptr<Tutorial> expected =
            c.startsIndex < 0 ? nullptr : listed[static_cast<std::size_t>(c.startsIndex)];
        EXPECT_EQ(tutorials->CurrentTutorial(), expected);
    }
}

TEST_F(TutorialManagerTest, StartByClassTakesTheFirstHubTutorialOfThatClassWithoutAskingCanTrigger)
{
    const auto equip = std::make_shared<EquipTutorial>();
    const auto scripted = Scripted();
    const auto other = Other();
    const auto gameOnly = std::make_shared<SellTutorial>();
    // The order matters for the base class look-up further down: `scripted` has to come before the
    // other tutorials that would match.
    Install({scripted, equip, other}, {gameOnly});

    tutorials->StartTutorial<EquipTutorial>();
    EXPECT_EQ(tutorials->CurrentTutorial(), equip) << "CanTrigger is false and not asked";
    tutorials->StopActiveTutorial();
    // `scripted` comes earlier in the list but is only the base class of the one asked for, so it
    // does not match.
    tutorials->StartTutorial<OtherScriptedTutorial>();
    EXPECT_EQ(tutorials->CurrentTutorial(), other);
    tutorials->StopActiveTutorial();
    // An abstract kind such as this matches every tutorial derived from it, so the first in the
    // list is taken.
    tutorials->StartTutorial<MenuTutorial>();
    EXPECT_EQ(tutorials->CurrentTutorial(), scripted) << "derived classes match, list order wins";
    tutorials->StopActiveTutorial();
    tutorials->StartTutorial<SellTutorial>();
    EXPECT_EQ(tutorials->CurrentTutorial(), nullptr) << "game tutorials are not searched";
}

TEST_F(TutorialManagerTest, AHubTutorialQueuedByNameOnlyWhenItCanTrigger)
{
    const auto scripted = Scripted(0.1f);
    const auto other = Other();
    // Same class as `other` and always able to trigger. In the first row `other` cannot trigger
    // and the call still returns false, so the game list is not used as a fallback.
    const auto gameOnly = Other();
    Install({scripted, other}, {gameOnly});
    struct Case {
        const char* name;
        bool triggers;
        bool queued;
    };
    for (const Case& c : {Case{"OtherScriptedTutorial", false, false}, Case{"OtherScriptedTutorial", true, true},
             Case{"NoSuchTutorial", true, false}}) {
        other->canTrigger = c.triggers;
        EXPECT_EQ(tutorials->StartHubTutorialAfter(c.name), c.queued) << c.name << " " << c.triggers;
        // One frame lets a queued tutorial start. In the rows that are refused it shows that
        // nothing starts later either.
        engine.Step();
        EXPECT_EQ(tutorials->CurrentTutorial(), c.queued ? other : nullptr);
        // Each row has to begin idle, since the row that queues one leaves it running.
        tutorials->StopActiveTutorial();
    }
    // Behind a running tutorial it waits for that one to end.
    tutorials->StartTutorial(scripted);
    // The last row left `other` able to trigger, so queueing is accepted even though another
    // tutorial is running: that only delays the start.
    ASSERT_TRUE(tutorials->StartHubTutorialAfter("OtherScriptedTutorial"));
    EXPECT_TRUE(tutorials->HasTutorialInQueue());
    EXPECT_EQ(tutorials->CurrentTutorial(), scripted);
    for (int i = 0; i < 600 && tutorials->CurrentTutorial() != other; ++i) engine.Step();
    EXPECT_EQ(tutorials->CurrentTutorial(), other);
}

TEST_F(TutorialManagerTest, TheBuiltInDataListsTheHelpTutorialsWithEveryStepTheyShow)
{
    const std::shared_ptr<TutorialManagerData> record = data->TutorialManager();
    ASSERT_NE(record, nullptr);
    struct Row {
        const char* name;
        std::vector<std::string> steps;
    };
    const std::vector<Row> expected = {
        {"EquipTutorial", {"ClickEquippedSlot", "ClickItem", "EquipItem"}},
        {"UpgradeTutorial", {"ClickEquippedSlot", "ClickItem", "PowerUpItem"}},
        {"SellTutorial", {"ClickInventory", "ClickSellButton"}},
        {"ClickSkillSlotTutorial", {"TapSkill"}},
    };
    // The help tutorials must fill the first places in exactly this order. More hub tutorials may
    // follow them, hence the lower bound and not an exact size.
    ASSERT_GE(record->HubTutorials.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::shared_ptr<Tutorial>& tutorial = record->HubTutorials[i];
        ASSERT_NE(tutorial, nullptr);
        EXPECT_EQ(tutorial->ClassName(), expected[i].name);
        std::vector<std::string> steps;
        for (const TutorialStep& step : tutorial->TutorialData) {
            steps.push_back(step.Key);
            // The text is optional, so it has to be both present and not empty.
            EXPECT_TRUE(step.Value.TutorialText && !step.Value.TutorialText->empty()) << expected[i].name << " " << step.Key;
        }
        EXPECT_EQ(steps, expected[i].steps) << expected[i].name;
        EXPECT_FALSE(tutorial->CanTrigger()) << expected[i].name << " starts on request only";
    }
    EXPECT_FLOAT_EQ(record->ArrowFactor, 0.4f);
}

TEST_F(TutorialManagerTest, TheBuiltInDataListsTheFeatureTutorialsWithTheStepsTheirScriptsShow)
{
    const std::shared_ptr<TutorialManagerData> record = data->TutorialManager();
    ASSERT_NE(record, nullptr);
    struct Row {
        const char* name;
        std::int32_t chapter;
        std::vector<std::string> steps;
    };
    const std::vector<Row> expected = {
        {"BlueprintTutorial", 1, {"OpenAirDrop", "SelectKey", "OpenChest"}},
        {"CraftTutorial", 1, {"CloseSummonUI", "OpenCraftMenu", "SelectRecipe", "Craft"}},
        {"EquipmentTutorial", 1, {"OpenInventory", "ClickItem", "ClickItemInventory", "EquipItem", "SelectBody",
            "UpgradeButton", "UpgradeBody1", "UpgradeBody2", "UpgradeBody3", "CloseUpgrade", "CloseInventory",
            "ShowWorldmap", "SelectGameMode", "SelectRegion", "EnterMission"}},
        {"ChangeSkillTutorial", 2, {"OpenInventory", "OpenSkills", "TapEmptySkill", "SelectFirstAvailableSkill", "SaveSkills"}},
        {"GPSTutorial", 1, {"PressBack", "SelectScenario", "SelectRegion", "SelectStage", "ToggleGPS"}},
        {"ContractTutorial", 1, {"OpenBountyMenu", "OpenBounty"}},
    };
    // A missing entry is listed as "none" and not skipped, which keeps positions here equal to
    // positions in HubTutorials. The index taken from `at` below relies on that.
    std::vector<std::string> listed;
    for (const auto& tutorial : record->HubTutorials) listed.push_back(tutorial ? tutorial->ClassName() : "none");
    for (const Row& row : expected) {
        SCOPED_TRACE(row.name);
        // Looked up by name, so these tutorials may stand anywhere in the hub list; the comparison
        // at the end covers the one order that matters.
        const auto at = std::find(listed.begin(), listed.end(), row.name);
        ASSERT_NE(at, listed.end()) << "listed";
        const Tutorial& tutorial = *record->HubTutorials[static_cast<std::size_t>(at - listed.begin())];
        EXPECT_EQ(tutorial.ChapterToTrigger, row.chapter);
        std::vector<std::string> steps;
        for (const TutorialStep& step : tutorial.TutorialData) {
            steps.push_back(step.Key);
            EXPECT_TRUE(step.Value.TutorialText && !step.Value.TutorialText->empty()) << step.Key;
        }
        // Compares whole lists, so an extra, missing or moved step fails, not just a renamed one.
        EXPECT_EQ(steps, row.steps);
    }
    // The battle's skill tutorial is a game tutorial, started by the waves
    // that name it.
    ASSERT_EQ(record->GameTutorials.size(), 1u);
    ASSERT_NE(record->GameTutorials.front(), nullptr);
    EXPECT_EQ(record->GameTutorials.front()->ClassName(), "SkillTutorial");
    ASSERT_EQ(record->GameTutorials.front()->TutorialData.size(), 1u);
    EXPECT_EQ(record->GameTutorials.front()->TutorialData.front().Key, "ClickSkill");
    // The equipment tutorial follows the crafting tutorial at the same chapter.
    const auto craft = std::find(listed.begin(), listed.end(), "CraftTutorial");
    const auto equipment = std::find(listed.begin(), listed.end(), "EquipmentTutorial");
    // Both names were asserted to be listed in the loop above, so neither iterator is the end of
    // the list and the comparison is about real positions.
    EXPECT_LT(craft, equipment);
}

// Needs no fixture: the record is built by hand and passed through both formats without a running
// engine.
TEST(TutorialRecords, TutorialsKeepTheirKindAndStepsThroughJsonAndBinary)
{
    TutorialManagerData record;
    auto equip = std::make_shared<EquipTutorial>();
    TutorialHelperData step;
    step.ShowType = TutorialShowType::WaitForSeconds;
    // This and the other fractions used here, such as 0.5 and 0.25, are exact in binary floating
    // point, so the copies can be compared for equality without a tolerance.
    step.WaitForSeconds = 2.5f;
    step.TutorialText = "Tap here, [Name]";
    step.TutorialArrowAnchorPosition = TutorialAnchorPosition::Left;
    step.OffsetText = {0.5f, -1.0f};
    equip->TutorialData.emplace_back("ClickItem", step);
    auto skills = std::make_shared<ClickSkillSlotTutorial>();
    // A field of the tutorial itself next to the step data, to show that both survive the round
    // trip.
    skills->Enabled = false;
    record.HubTutorials = {equip};
    record.GameTutorials = {skills};
    record.ArrowFactor = 0.25f;

    const engine::serializer::Json json = engine::serializer::ToJson(record);
    // The lists hold pointers to the base class, so the concrete class has to be written along
    // with the fields; "$type" carries it.
    EXPECT_EQ(json["HubTutorials"][0]["$type"], "EquipTutorial");
    EXPECT_EQ(json["GameTutorials"][0]["$type"], "ClickSkillSlotTutorial");
    EXPECT_EQ(json["HubTutorials"][0]["TutorialData"][0]["Key"], "ClickItem");
    // One copy comes from JSON and one from binary, and both go through the same checks.
    for (const auto& copy : {engine::serializer::FromJson<TutorialManagerData>(json),
                             *DecodeGameData<TutorialManagerData>(record.SerializeRecord(DataFormat::Binary),
                                                                  DataFormat::Binary)}) {
        EXPECT_TRUE(engine::serializer::Equal(copy, record));
        ASSERT_EQ(copy.HubTutorials.size(), 1u);
        ASSERT_EQ(copy.GameTutorials.size(), 1u);
        // Casting to the concrete class shows that the object was rebuilt as that class, which
        // comparing fields of the base could not prove.
        EXPECT_NE(std::dynamic_pointer_cast<EquipTutorial>(copy.HubTutorials[0]), nullptr);
        EXPECT_NE(std::dynamic_pointer_cast<ClickSkillSlotTutorial>(copy.GameTutorials[0]), nullptr);
        EXPECT_FALSE(copy.GameTutorials[0]->Enabled);
        ASSERT_EQ(copy.HubTutorials[0]->TutorialData.size(), 1u);
        EXPECT_EQ(copy.HubTutorials[0]->TutorialData[0].Value, step);
    }

    // A kind that is not a tutorial is refused, not built as something else.
    engine::serializer::Json bad = json;
    bad["HubTutorials"][0]["$type"] = "Gold";
    EXPECT_THROW(engine::serializer::FromJson<TutorialManagerData>(bad), engine::serializer::SerializerError);
}

}  // namespace
}  // namespace Valdrenn
