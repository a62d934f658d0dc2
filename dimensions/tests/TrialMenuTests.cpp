// The trial entry screen over a signed-in player: the day's modifier lines,
// reward tabs and attribute icons; the question's counts, its confirm text
// and button kept current; an entry the panel refuses is given back; close
// returns to the stage select.
#include "dimensions/tests/DimensionPanelFixture.h"

#include "devserver/routes/GameRoutes.h"
#include "items/GameHelper.h"

#include "dimensions/TrialData.h"
#include "dimensions/TrialRules.h"
#include "dimensions/parameters/StatsBoostDimensionParameter.h"
#include "dimensions/ui/TrialMenu.h"
#include "framework/DropTable.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/Object.h"
#include "progression/stages/StageSelectData.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/ModalPopupMenu.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Runs the trial entry screen with a real confirm popup against a signed-in player's save. SetUp
// fills the design data first, then creates the popup and the menu, and last stamps the save
// record with the server's day. Tests set the day's count in that record, press the menu's and the
// popup's buttons, and read the count back. The count goes up as soon as the player confirms and
// comes back down if the hidden dimension panel does not start the run, so several tests follow it
// through that round trip.
class TrialMenuTest : public DimensionPanelFixture {
public:
    void SetUp() override
    {
        DimensionPanelFixture::SetUp();
        dimensions->TrialDimensionStage.DimensionStageId = 4;
        dimensions->TrialStageMultiplier = 1.0f;
        // Two free entries and one by ad, so a count of 2 means the free ones are used up and 3
        // means nothing is left.
        dimensions->TrialEntriesPerDay = 2;
        dimensions->TrialEntriesPerDayAds = 1;
        trial = std::make_shared<TrialData>();
        auto boost = std::make_shared<StatsBoostDimensionParameter>();
        boost->BoostValue.MinValue = 5;
        trial->TrialDefaultParameters = {boost};
        // The keys are levels counted from 0. Level 1 has no key at all and level 2 carries a null
        // reward, so the tabs must cope with both a gap and an empty entry.
        trial->TrialExtraRewards[0] = {std::make_shared<Gold>(10)};
        trial->TrialExtraRewards[2] = {std::make_shared<Scrap>(3), nullptr};
        trial->TrialAttributeTypeDropTable = std::make_shared<VelkoCore::DropTable<UnitAttributeType>>();
        trial->TrialAttributeTypeDropTable->Add(UnitAttributeType::Red, 1.0);
        trial->TrialAttributeTypeDropTable->Add(UnitAttributeType::Blue, 1.0);
        // The same trial on all seven days keeps the tests independent of the weekday they run on.
        for (int day = 0; day < 7; ++day) dimensions->TrialDataByDayOfWeek[static_cast<engine::DayOfWeek>(day)] = trial;

        popupObject = engine::Object::Instantiate(ModalPopupTemplate());
        popup = popupObject->GetComponent<ModalPopupMenu>();
        popup->InternalInit();
        popup->AddressablesStart();
        menuObject = engine::Object::Instantiate(TrialMenuTemplate());
        menu = menuObject->GetComponent<TrialMenu>();
        menu->InternalInit();
        // Marks the record as belonging to the server's current day, so that the counts set by the
        // tests are read as today's.
        Record().TrialTodayTicks = TrialRules::ServerToday().Ticks();
    }
    UserDimensionSaveData& Record() { return *CurrentDimensionSave(); }
    std::vector<std::string> TabLabels() const
    {
        std::vector<std::string> labels;
        for (const auto& button : menu->RewardInfoButtons)
            labels.push_back(button->gameObject()->GetComponentInChildren<engine::ui::MeshText>()->text());
        return labels;
    }
    // Each shown reward is one child of the container, so the child count is the number of slots.
    int RewardSlots() const { return menu->RewardsRectTransform->childCount(); }

    std::shared_ptr<TrialData> trial;
    engine::GameObject* popupObject = nullptr;
    ModalPopupMenu* popup = nullptr;
    engine::GameObject* menuObject = nullptr;
    TrialMenu* menu = nullptr;
};

TEST_F(TrialMenuTest, TheDaysModifiersRewardTabsAndAttributesAreListed)
{
    menu->Show();
    EXPECT_EQ(menu->EffectLines(), DimensionParameterLines::GetDescriptionFromParameters(trial->TrialDefaultParameters, false));
    EXPECT_EQ(menu->EffectLines().size(), 1u);
    // Keys 0 and 2: "All" and one tab per level up to 2.
    EXPECT_EQ(TabLabels(), (std::vector<std::string>{"All", "1", "2", "3"}));
    // The gold of level 0 and the scrap of level 2; the null entry gets no slot.
    EXPECT_EQ(RewardSlots(), 2) << "all levels' rewards";
    const struct {
        int tab;
        int slots;
    } tabs[] = {{1, 1}, {2, 0}, {3, 1}, {0, 2}};
    for (const auto& t : tabs) {
        ASSERT_TRUE(menu->RewardInfoButtons[t.tab]->Press());
        EXPECT_EQ(RewardSlots(), t.slots) << "tab " << t.tab;
        // Looks at all four buttons after each press, because the tab selected before has to lose
        // its colour as well.
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(menu->RewardInfoButtons[j]->gameObject()->GetComponent<engine::ui::Image>()->color(),
                      j == t.tab ? menu->RewardInfoSelectedColor : menu->RewardInfoDeselectedColor);
        }
    }
    // Red and blue are in the day's drop table and green is not; an icon shows when its attribute
    // can be drawn.
    EXPECT_TRUE(menu->AttributeIcons[0]->gameObject()->activeSelf());
    EXPECT_FALSE(menu->AttributeIcons[1]->gameObject()->activeSelf()) << "no green enemies today";
    EXPECT_TRUE(menu->AttributeIcons[2]->gameObject()->activeSelf());
    ASSERT_TRUE(menu->DimensionInfoPanel);
    EXPECT_FALSE(menu->DimensionInfoPanel->gameObject()->activeSelf()) << "the panel stays hidden";
    // Although hidden, the panel already holds the trial's data, since it is the panel that runs
    // the entry later on.
    ASSERT_TRUE(menu->DimensionInfoPanel->DimensionData());
    EXPECT_TRUE(menu->DimensionInfoPanel->DimensionData()->IsTrial);
    EXPECT_EQ(menu->DimensionInfoPanel->RarityText->text(), "Trial");

    menu->Show();
    EXPECT_EQ(TabLabels().size(), 4u) << "a second show rebuilds the tabs";
    EXPECT_EQ(menu->EffectLines().size(), 1u);
}

TEST_F(TrialMenuTest, TheQuestionFollowsTheDaysCount)
{
    menu->Show();
    // Each row is a stage of the day: entries free, free ones used up with an ad left, and all
    // used up. In the last row the text is "Enter" again but the button is disabled.
    const struct {
        std::int32_t count;
        std::string lines;
        std::string confirm;
        bool usable;
    } cases[] = {
        {0, "0/2 entrance per day\nResets in: ", "Enter", true},
        {2, "2/2 entrance per day\n0/1 ads entrance per day\nResets in: ", "Watch Ad", true},
        {3, "2/2 entrance per day\n1/1 ads entrance per day\nResets in: ", "Enter", false},
    };
    for (const auto& c : cases) {
        Record().TrialCountToday = c.count;
        ASSERT_TRUE(menu->EnterButton->Press());
        ASSERT_TRUE(popup->IsOpen());
        EXPECT_EQ(popup->Title(), "Enter Trial?");
        const std::string head = "Are you sure you want to enter the trial?\n\n" + c.lines;
        // Compares just the start of the text, because the countdown that follows changes with the
        // time of day.
        EXPECT_EQ(popup->Description().substr(0, head.size()), head) << c.count;
        EXPECT_EQ(popup->Description().find("{RESET}"), std::string::npos);
        // The confirm text and button are set by a routine that runs while the popup is open, not
        // at the moment it opens, so it needs some frames.
        engine->StepFrames(70);  // the updater's first passes
        EXPECT_EQ(popup->ConfirmButtonText(), std::optional<std::string>(c.confirm)) << c.count;
        EXPECT_EQ(popup->ConfirmButton()->IsInteractable(), c.usable) << c.count;
        ASSERT_TRUE(popup->PressCancel());
        engine->StepFrames(2);
        EXPECT_EQ(Record().TrialCountToday, c.count) << "no is no entry";
    }
}

TEST_F(TrialMenuTest, AnEntryThePanelRefusesIsGivenBack)
{
    dimensions->TrialDimensionStage.DimensionStageId = 99;  // resolves to no stage
    menu->Show();
    // One of two free entries used, so the confirm goes through without an ad; the count rises to
    // 2 and the refusal brings it back to 1.
    Record().TrialCountToday = 1;
    ASSERT_TRUE(menu->EnterButton->Press());
    ASSERT_TRUE(popup->PressConfirm());
    ASSERT_TRUE(StepFramesUntil([this] { return !menu->DimensionInfoPanel->EntryRunning(); }));
    ASSERT_FALSE(popups.shown.empty());
    EXPECT_EQ(popups.shown.back().description, "Invalid dimension.");
    EXPECT_EQ(Record().TrialCountToday, 1) << "the free entry came back";
    // The save has to reach the server before the local copy is dropped; the load after that shows
    // what was really stored.
    WaitForSaves();
    Save().Reset();
    ASSERT_TRUE(Load());
    EXPECT_EQ(CurrentDimensionSave()->TrialCountToday, 1) << "and is stored";
}

// A second Enter while the first entry's liveness poll is out does nothing:
// the button is not interactable, and a direct press asks nothing and counts
// nothing. The failed poll gives the one entry back and the button returns.
TEST_F(TrialMenuTest, ASecondEnterDuringTheEntryFlowCountsNothing)
{
    // This answer makes the liveness poll fail. The delay on its first request holds the entry
    // flow open long enough to try a second Enter in between.
    devserver::routes::SetPollAnswer(Dev(), "0");
    Dev().InjectFault(GameHelper::PollPath, devserver::Fault::Delay(std::chrono::milliseconds(300)).Only(1));
    menu->Show();
    Record().TrialCountToday = 1;
    ASSERT_TRUE(menu->EnterButton->Press());
    ASSERT_TRUE(popup->PressConfirm());
    ASSERT_TRUE(StepFramesUntil([this] { return menu->DimensionInfoPanel->EntryRunning(); }, 5))
        << "the flow waits for the poll's answer";
    // Already counted although the poll has not answered: 1 became 2 on confirm.
    EXPECT_EQ(Record().TrialCountToday, 2);
    EXPECT_TRUE(menu->EntryInProgress());
    EXPECT_FALSE(menu->EnterButton->IsInteractable());
    EXPECT_FALSE(menu->EnterButton->Press());
    // Calls the handler directly, past the button's own check, so the menu itself has to refuse
    // while an entry is in progress.
    menu->EnterClicked();
    EXPECT_FALSE(popup->IsOpen()) << "no second question";
    EXPECT_EQ(Record().TrialCountToday, 2);

    ASSERT_TRUE(StepFramesUntil([this] { return !menu->EntryInProgress(); }));
    // The button is brought up to date by the menu's frame updates, so it gets two more frames
    // after the flow has ended.
    engine->StepFrames(2);
    EXPECT_EQ(Record().TrialCountToday, 1) << "the one entry came back";
    EXPECT_TRUE(menu->EnterButton->IsInteractable());
    ASSERT_TRUE(menu->EnterButton->Press()) << "a new entry can be asked for";
    EXPECT_TRUE(popup->IsOpen());
}

TEST_F(TrialMenuTest, CloseReturnsToTheStageSelectsEarlierEntry)
{
    StageSelectMenu* select = StageSelectMenu::Current();
    ASSERT_NE(select, nullptr);
    // Clears what an earlier selection may have left, so the select screen starts without a
    // previous entry.
    select->PreviousSelectedData = {};
    select->Show();
    auto entry = std::make_shared<StageSelectData>();
    entry->StageType = StageSelectType::Trial;
    select->OnSelect(entry);
    // Selecting the trial entry may open a trial screen other than the one under test; both its
    // absence and its being open are accepted.
    EXPECT_TRUE(TrialMenu::Current() == nullptr || TrialMenu::Current()->IsOpen()) << "the manager's trial screen, when loaded";
    menu->Show();
    ASSERT_TRUE(menu->CloseButton->Press());
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_TRUE(select->IsOpen());
}

}  // namespace
}  // namespace Valdrenn::testing
