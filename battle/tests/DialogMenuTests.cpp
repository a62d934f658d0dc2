// The dialogue screen: typed ally lines with the player's name as plain
// text, options chosen by touch, the next line by position (equal lines do
// not loop), a blocking empty line that passes on, skip and auto-skip in and
// out of automatic battles, the events, and the ally's conversation through
// the installed presenter.
#include "battle/testing/StageWorld.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/SubsystemSeams.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/DialogScreen.h"
#include "battle/records/Dialog.h"
#include "battle/ui/DialogMenu.h"
#include "battle/ui/DialogMenuPresenter.h"
#include "framework/Seam.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/UIElements.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

namespace eui = engine::ui;

// Plays whole conversations and checks what the player sees and what listeners hear. A test adds a
// dialogue to the tutorial manager, starts it by id as a coroutine on the game manager, steps
// frames until a condition holds, and presses buttons by name. Each end is recorded in the fixture
// as one flag that tells whether the conversation was skipped. The game screens are replaced by a
// switch, so a test can turn an automatic battle on between two conversations.
class AutoBattleScreens : public IGameScreens {
public:
    bool on = false;
    bool AutoBattleActive() override { return on; }
};

DialogEntry Ally(std::string text, std::vector<DialogOption> options = {})
{
    return DialogEntry{ActorType::InteractableAlly, ActorType::Player, std::move(text), std::move(options)};
}

DialogEntry Player(std::vector<DialogOption> options = {})
{
    return DialogEntry{ActorType::Player, ActorType::InteractableAlly, "", std::move(options)};
}

// The index is a position in the dialogue's entries counted from 0, so GoTo("Tell me", 2) leads to
// the third entry.
DialogOption GoTo(std::string text, std::int32_t index) { return DialogOption{std::move(text), OptionType::GoToNextLine, index}; }
// The 0 would be a valid position, but an end option closes the conversation without going back to
// the first entry.
DialogOption End(std::string text) { return DialogOption{std::move(text), OptionType::EndConversation, 0}; }

class DialogScreen : public ::testing::Test {
protected:
    static StageWorld::Options Options()
    {
        StageWorld::Options options;
        options.objective = false;
        // The menu's templates are handed over with the options because the world is built from
        // them; the constructor below asks for the current menu right afterwards.
        options.moreScreens = {&RegisterDialogMenuTemplates};
        return options;
    }
    // The body runs after all members are built, so the replaced game screens are already
    // installed and the presenter can take subscriptions. The menu may be null here; that is why
    // the subscription is guarded and the tests assert the pointer first.
    DialogScreen() : world(Options())
    {
        screen = DialogMenu::Current();
        stopSubscription = presenter.OnDialogStop([this](bool skipped) { stops.push_back(skipped); });
        if (screen != nullptr) startSubscription = screen->DialogStartEvent->Subscribe([this] { ++starts; });
    }

    // Appends the dialogue and returns the same shared object, so a test can still change its skip
    // flags after adding it, or between two plays.
    std::shared_ptr<Dialog> Add(std::string id, std::vector<DialogEntry> entries)
    {
        auto dialog = std::make_shared<Dialog>();
        dialog->Id = std::move(id);
        dialog->Entries = std::move(entries);
        world.Data().TutorialManager()->Dialogs.push_back(dialog);
        return dialog;
    }
    // Starts the conversation through the presenter on the game manager.
    engine::Coroutine Play(const std::string& id)
    {
        // Calls the fixture's presenter directly and not through the installed seam; the last test
        // covers that way.
        return GameManager::Instance()->StartCoroutine(presenter.StartDialog(id));
    }
    // Steps until `done` or `budget` frames passed; true when done.
    template <class F>
    bool StepUntil(F done, int budget = 600)
    {
        // The condition is tested before each frame, so nothing is stepped when it already holds,
        // and once more after the loop, so the last frame counts too. At 30 frames per second the
        // default budget is 20 seconds.
        for (int i = 0; i < budget && !done(); ++i) world.Step();
        return done();
    }
    // Reads the text as the player sees it, after markup is resolved, and gives an empty string
    // while there is no text object.
    std::string Shown() const { return screen->ConversationText ? eui::RichText::VisibleText(screen->ConversationText->text()) : ""; }

    // Members are destroyed in reverse order: the subscriptions go first, while the presenter and
    // the counters their callbacks write to still exist, and the world goes last.
    StageWorld world;
    AutoBattleScreens gameScreens;
    // Refers to gameScreens, which must be declared before it so that the seam is given back
    // before the object goes.
    VelkoCore::ScopedSeam<IGameScreens> gameScreensInstalled{gameScreens};
    DialogScreenPresenter presenter;
    DialogMenu* screen = nullptr;
    // One entry per ended conversation, true when it was skipped. Comparing the whole list
    // therefore checks the number of ends as well.
    std::vector<bool> stops;
    int starts = 0;
    engine::EventSubscription stopSubscription;
    engine::EventSubscription startSubscription;
};

TEST_F(DialogScreen, AnUnknownIdShowsNothingAndAnEmptyConversationStopsUnskipped)
{
    ASSERT_NE(screen, nullptr);
    engine::Coroutine run = Play("nobody");
    // An id that is not found ends the coroutine within a few frames without a start or a stop
    // event, unlike the empty conversation below, which raises both.
    EXPECT_TRUE(StepUntil([&] { return !run.running(); }, 3));
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(stops.empty());

    Add("empty", {});
    run = Play("empty");
    EXPECT_TRUE(StepUntil([&] { return !run.running(); }, 10));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, (std::vector<bool>{false}));
    EXPECT_FALSE(screen->IsOpen()) << "hidden at the end";
    EXPECT_EQ(screen->CurrentActiveDialog, nullptr);
}

TEST_F(DialogScreen, LinesAreTypedWithThePlayersNameAsPlainTextAndATouchedOptionPicksTheNextLine)
{
    ASSERT_NE(screen, nullptr);
    // The name holds a bold tag. If it were read as markup, the visible text would lose those
    // three characters.
    GameManager::Instance()->SetUserName("<b>Eve");
    Add("talk", {Ally("Hello [var=PlayerName], [var=PlayerName]!", {End("Bye"), GoTo("Tell me", 2)}),
                    Ally("never said"), Ally("The gate is north."), Player()});
    engine::Coroutine run = Play("talk");
    world.Step();
    EXPECT_TRUE(screen->IsOpen());
    EXPECT_EQ(screen->CanvasGroup->alpha(), 1.0f);
    EXPECT_TRUE(screen->CanvasGroup->blocksRaycasts);
    EXPECT_LT(Shown().size(), std::string("Hello <b>Eve, <b>Eve!").size()) << "typed letter by letter";
    // The options appear once the typing is over, so waiting for both of them also makes the full
    // text ready to compare.
    ASSERT_TRUE(StepUntil([&] { return screen->Entries().size() == 2; }));
    EXPECT_EQ(Shown(), "Hello <b>Eve, <b>Eve!") << "the name shows as written, never as markup";
    EXPECT_TRUE(world.Log().Contains(engine::LogType::Log, "[InteractableAlly] Option count: 2"));
    EXPECT_EQ(screen->Entries()[1]->EntryText->text(), "Tell me");

    // Option names count from 0, so this is the second option. It leads to entry 2 and jumps over
    // entry 1.
    ASSERT_TRUE(eui::UITest::Press("Option1"));
    ASSERT_TRUE(StepUntil([&] { return Shown() == "The gate is north."; }));
    EXPECT_TRUE(screen->IsOpen());
    // The ally's line without options pauses a second, then the player's
    // last line without options ends the conversation unskipped.
    ASSERT_TRUE(StepUntil([&] { return !run.running(); }, 120));
    EXPECT_EQ(stops, (std::vector<bool>{false}));
    EXPECT_FALSE(screen->IsOpen());
}

TEST_F(DialogScreen, TheNextLineIsTheNextPositionEvenWhenAnEarlierLineIsEqual)
{
    ASSERT_NE(screen, nullptr);
    // Lines 1 and 3 are equal: after line 3 the conversation goes on at 4
    // and ends, instead of going back to 2 for ever.
    Add("loop", {Ally("start", {GoTo("jump", 3)}), Ally("same"), Ally("middle"), Ally("same"), Ally("last")});
    engine::Coroutine run = Play("loop");
    // The option leads from entry 0 to entry 3, so the expected path is 0, 3, 4 and entries 1 and
    // 2 are passed over.
    ASSERT_TRUE(StepUntil([&] { return screen->Entries().size() == 1; }));
    ASSERT_TRUE(eui::UITest::Press("Option0"));
    ASSERT_TRUE(StepUntil([&] { return !run.running(); }, 400));
    // Counts log lines instead of reading the screen, because a line that was shown and replaced
    // between two checks would otherwise be missed.
    const auto said = [this](const char* line) { return world.Log().Count(engine::LogType::Log, std::string("Set Text: ") + line); };
    EXPECT_EQ(said("same"), 1);
    EXPECT_EQ(said("middle"), 0);
    EXPECT_EQ(said("last"), 1);
    EXPECT_EQ(stops, (std::vector<bool>{false}));
}

TEST_F(DialogScreen, OptionsEndTheConversationAtAnEndOptionOrAnIndexPastTheEntries)
{
    ASSERT_NE(screen, nullptr);
    struct Case {
        DialogOption option;
        const char* why;
    };
    // The conversation below has two entries, so the valid positions are 0 and 1; 9 and -1 lie
    // outside on either side.
    const Case cases[] = {
        {End("Bye"), "an end option"},
        {GoTo("Away", 9), "an index past the end"},
        {GoTo("Back", -1), "a negative index"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        stops.clear();
        // Add keeps the dialogues of earlier cases in the list, so each case needs an id of its
        // own to be found.
        const std::string id = std::string("ends-") + c.why;
        Add(id, {Ally("Choose", {c.option}), Ally("never said")});
        engine::Coroutine run = Play(id);
        ASSERT_TRUE(StepUntil([&] { return screen->Entries().size() == 1; }));
        ASSERT_TRUE(eui::UITest::Press("Option0"));
        // Ten frames are a third of a second, less than the one-second pause after an ally's line
        // without options, so a wrongly played second entry would use up the budget.
        ASSERT_TRUE(StepUntil([&] { return !run.running(); }, 10));
        EXPECT_EQ(stops, (std::vector<bool>{false}));
        EXPECT_NE(Shown(), "never said");
    }
}

TEST_F(DialogScreen, AnEmptyLineWaitsForASkipOrPassesOnWhenNothingCanSkipIt)
{
    ASSERT_NE(screen, nullptr);
    const DialogEntry nothing{ActorType::Nothing, ActorType::Nothing, "", {}};
    std::shared_ptr<Dialog> skippable = Add("wait", {nothing, Ally("after")});
    engine::Coroutine run = Play("wait");
    // 90 frames are three seconds, well past the one-second pause of an ordinary line, so the wait
    // is not just a slow step to the next entry.
    world.Step(90);
    EXPECT_TRUE(run.running()) << "waits for the skip button";
    ASSERT_TRUE(eui::UITest::Press("SkipButton"));
    ASSERT_TRUE(StepUntil([&] { return !run.running(); }, 5));
    EXPECT_EQ(stops, (std::vector<bool>{true}));
    EXPECT_FALSE(skippable->Skipped) << "reset so that it can be played again";

    stops.clear();
    std::shared_ptr<Dialog> stuck = Add("stuck", {nothing, Ally("after")});
    // Set before the conversation is played, which then hides the skip button. With no timer set
    // here either, waiting would never end.
    stuck->CanSkipDialog = false;
    run = Play("stuck");
    world.Step();
    EXPECT_FALSE(screen->SkipButton->gameObject()->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return !run.running(); }, 120)) << "no way to skip: the empty line passes on";
    EXPECT_EQ(Shown(), "after");
    EXPECT_EQ(stops, (std::vector<bool>{false}));
}

TEST_F(DialogScreen, AutoSkipRunsItsTimerAndInAnAutomaticBattleTheScreenIsInvisible)
{
    ASSERT_NE(screen, nullptr);
    // The option is never pressed in this test, so an end must come from the timer or from hiding
    // the screen.
    std::shared_ptr<Dialog> timed = Add("timed", {Ally("Hurry", {End("Ok")})});
    timed->AutoSkipDialog = true;
    timed->AutoSkipDialogTimer = 2.0f;
    engine::Coroutine run = Play("timed");
    // 30 frames are one second of the two, which gives a fill of 0.5. The tolerance of 0.05 is a
    // tenth of a second, or three frames.
    world.Step(30);
    EXPECT_TRUE(screen->AutoSkipRoot->activeSelf());
    EXPECT_NEAR(screen->AutoSkipFillImage->fillAmount(), 0.5f, 0.05f) << "one of two seconds left";
    ASSERT_TRUE(StepUntil([&] { return !run.running(); }, 60));
    EXPECT_EQ(stops, (std::vector<bool>{true}));
    EXPECT_FALSE(screen->AutoSkipRoot->activeSelf());

    // A broken timer length reads 0: the conversation is skipped at once.
    for (const float broken : {-3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        stops.clear();
        timed->AutoSkipDialogTimer = broken;
        run = Play("timed");
        world.Step();
        // Read while the conversation still runs, since the flag is reset when it ends. The end
        // itself may take longer because the typing finishes first.
        EXPECT_TRUE(timed->Skipped) << broken;
        ASSERT_TRUE(StepUntil([&] { return !run.running(); }, 60));
        EXPECT_EQ(stops, (std::vector<bool>{true}));
    }
    // Back to a valid length, so the immediate skip that follows comes from the automatic battle
    // and not from a broken timer.
    timed->AutoSkipDialogTimer = 2.0f;

    // In an automatic battle the timer skips a frame after the start, and
    // the screen shows fully transparent without taking touches.
    stops.clear();
    gameScreens.on = true;
    run = Play("timed");
    world.Step();
    EXPECT_EQ(screen->CanvasGroup->alpha(), 0.0f);
    EXPECT_FALSE(screen->CanvasGroup->interactable);
    EXPECT_FALSE(screen->CanvasGroup->blocksRaycasts);
    EXPECT_TRUE(timed->Skipped) << "one frame after the start";
    ASSERT_TRUE(StepUntil([&] { return !run.running(); }, 60)) << "the skip waits for the typing";
    EXPECT_EQ(stops, (std::vector<bool>{true}));

    // Without automatic skip the invisible screen waits for a choice.
    stops.clear();
    timed->AutoSkipDialog = false;
    run = Play("timed");
    // 300 frames are ten seconds, five times the timer length that is still set, so the timer
    // clearly has no part while automatic skip is off.
    world.Step(300);
    EXPECT_TRUE(run.running());
    EXPECT_TRUE(stops.empty());
    screen->Hide();
    ASSERT_TRUE(StepUntil([&] { return !run.running(); }, 5)) << "hiding the screen ends it";
    EXPECT_EQ(stops, (std::vector<bool>{true}));
}

TEST_F(DialogScreen, TheRulesReachTheScreenThroughTheInstalledPresenter)
{
    ASSERT_NE(screen, nullptr);
    Add("ally", {Player()});
    // Looks the seam up on each call instead of keeping a pointer, because the object behind it
    // changes when the presenter is installed below.
    const auto context = [] { return &VelkoCore::Seam<IDialogScreen>::Get(); };
    std::vector<bool> heard;
    engine::EventSubscription listening = context()->OnDialogStop([&heard](bool skipped) { heard.push_back(skipped); });
    EXPECT_TRUE(heard.empty());
    {
        // Without the presenter: the conversation ends at once, unheard.
        engine::Coroutine run = GameManager::Instance()->StartCoroutine(context()->StartDialog("ally"));
        world.Step();
        EXPECT_FALSE(run.running());
        EXPECT_TRUE(stops.empty());
    }
    VelkoCore::ScopedSeam<IDialogScreen> installed(presenter);
    // The first subscription went to the object that answered before the installation, so the
    // listener must subscribe again. The single entry in heard shows that the old subscription
    // adds nothing.
    engine::EventSubscription again = context()->OnDialogStop([&heard](bool skipped) { heard.push_back(skipped); });
    engine::Coroutine run = GameManager::Instance()->StartCoroutine(context()->StartDialog("ally"));
    ASSERT_TRUE(StepUntil([&] { return !run.running(); }, 10));
    EXPECT_EQ(heard, (std::vector<bool>{false}));
    // The seam refers to the fixture's own presenter, so the subscription made in the constructor
    // hears the same end.
    EXPECT_EQ(stops, (std::vector<bool>{false}));
}

}  // namespace
}  // namespace Valdrenn::testing
