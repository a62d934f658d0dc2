// The event stage window, reached like a player: the world-map event fed to
// the event service, the world map opened, the event node of the open region
// pressed. Its difficulty buttons (level, gold, event points, entry cost,
// chapter notice; one win's rewards never pile up), the leaderboard button
// and its answers, and closing.
#include "progression/tests/WorldMapEventFixture.h"

#include "app/PopupNotices.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/LevelManager.h"
#include "combat/units/SpawnInfo.h"
#include "framework/Seam.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerTables.h"
#include "progression/RegionData.h"
#include "progression/stages/Stage.h"
#include "progression/ui/stages/EventQuestWindow.h"
#include "progression/ui/stages/EventQuestWindowEntryPanel.h"
#include "framework/VelkoTime.h"
#include "playerdata/LiveGameGroup.h"
#include "progression/ui/stages/WorldMapMenu.h"
#include "progression/ui/stages/WorldMapRegion.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace Valdrenn::testing {
namespace {

// Drives the event stage window through a real world-map screen and checks what the player would
// see. The fixture builds one region with one running event, presses its way to the open window,
// and hands each test the window and the event node. Tests then press buttons or play the server
// by feeding score and leaderboard answers, stepping frames where the panels redraw later. Popups
// go to a recorder that keeps title and description as one string, so a test can compare the whole
// list. Design data, user values and the server clock are shared state, and several expected
// numbers follow from them.
class EventPopups : public IPopupNotices {
public:
    std::vector<std::string> shown;
    void ShowOk(std::optional<std::string> title, std::optional<std::string> description, std::optional<std::string>,
                Action) override
    {
        shown.push_back(title.value_or("") + ": " + description.value_or(""));
    }
};

// The setup order matters: design data and the event record come first, then the inventory, then
// the screen, because pressing the region and the node needs the event to be running already.
class EventQuestWindowTest : public WorldMapEventWorld {
protected:
    void SetUp() override
    {
        WorldMapEventWorld::SetUp();
        // The window stores the chosen difficulty in the player preferences. A value left by an
        // earlier test would replace the Normal default that the first test expects.
        engine::PlayerPrefs::DeleteAll();
        levels->Chapters.resize(3);
        levels->QuestTypeStage = {{QuestTypes::DangerousTargetChurch, std::make_shared<Stage>()}};
        // Level 37 makes both scaled levels fractional, 37 * 0.8 = 29.6 and 37 * 1.2 = 44.4, so
        // the tests see rounding in both directions.
        User().CurrentStageLevel = 37;
        // Chapter 0 meets the requirement of Easy and Normal, which is 0, and falls short of the 2
        // set for Hard below. That difference is what turns the chapter notice on and off.
        User().CurrentChapter = 0;
        auto region = std::make_shared<RegionData>();
        region->FriendlyName = "Outskirts";
        region->RegionId = 6;  // as the design data's load gives it
        region->QuestNodeDatas.emplace();
        // Two nodes, so that the event has to be attached to the right one. The event record
        // further down names node 2, and the lookup after opening the region searches for the same
        // id.
        for (const auto& [id, type] : {std::pair{1, NodeTypes::Normal}, std::pair{2, NodeTypes::Event}}) {
            auto node = std::make_shared<QuestNodeData>();
            node->QuestNodeIdentifier = id;
            node->Level = 30;
            node->NodeType = type;
            node->AnchorPosition = {static_cast<float>(id) * 100.0f, 0.0f};
            region->QuestNodeDatas->push_back(node);
        }
        levels->RegionData = {{6, region}};

        event = AddTemplate(1, {5}, 7200.0f);
        // A difficulty with no entry in this table is reported as an error when it is applied, so
        // each one gets an entry even though no enemies are needed here.
        for (const Difficulties d : {Difficulties::Easy, Difficulties::Normal, Difficulties::Hard}) {
            event->Nodes[0]->DifficultySpawnInfos[d] = {};
        }
        // This fixed gold is the extra third reward on Hard. It is not a MinMax drop, so
        // GoldAndPoints passes over it and still reports the scaled range.
        event->DifficultyCompleteRewards[Difficulties::Hard] = {std::make_shared<Gold>(7)};
        design->DifficultyEventPoint = {{Difficulties::Easy, 1}, {Difficulties::Normal, 2}, {Difficulties::Hard, 3}};
        design->DifficultyMinimumRequiredChapter = {{Difficulties::Easy, 0}, {Difficulties::Normal, 0}, {Difficulties::Hard, 2}};
        auto ticket = std::make_shared<EventTicket>();
        ticket->Value = 2;
        design->EntryCost = ticket;
        // Tiers in design order; the window orders them by global goal.
        const auto tier = [](int player, int global, const char* task) {
            EventTier value;
            value.Task = task;
            value.Rewards = {std::make_shared<Gold>(player)};
            return WorldMapEventData::TierEntry(WorldMapEventData::TierKey(player, global), value);
        };
        // The first panel must therefore be the second entry given here. Sorted by goal the tiers
        // are 5/100, 10/300 and 20/600 (player/global), and the fill values in the tier test are
        // steps between these numbers.
        event->TieredEventRewards = {tier(10, 300, "second"), tier(5, 100, "first"), tier(20, 600, "top")};
        // Event id 10 is the one later answers must carry to be accepted. The start at 11:00 UTC
        // plus the template's 7200 seconds puts the end at 13:00, which the expiry check passes by
        // one second.
        service->InitEventData({Record(10, 1, 6, R"([{"node_id":2,"node_progress":1}])", UtcAt(2026, 6, 1, 11))});

        inventoryTable = std::make_shared<InventoryDB>();
        auto inventory = std::make_shared<InventorySaveData>();
        inventory->EquippedItems.emplace();
        inventory->InventorySlotsUnlocked = 10;
        inventory->SetInventory({});
        inventoryTable->SaveData(inventory);
        // Cleared after SaveData, so the table does not start the test marked as changed.
        inventoryTable->SetDirty(false);
        PlayerSaveData::Instance().Inventory().SetCurrentData(inventoryTable);
        engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();

        screen = engine::Object::Instantiate(WorldMapMenuTemplate())->GetComponent<WorldMapMenu>();
        screen->InternalInit();
        screen->Show();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use window
        // and eventNode without checking them for null.
        ASSERT_EQ(screen->RegionVisuals.size(), 1u);
        // CurrentSelectedRegion is read only after this press, since the press is what opens the
        // region whose nodes are searched.
        ASSERT_TRUE(screen->RegionVisuals[0]->RegionButton->Press());
        Region* open = screen->CurrentSelectedRegion();
        ASSERT_NE(open, nullptr);
        for (const auto& node : open->QuestNodes) {
            // Slots in QuestNodes may be null, hence the test before the id is read.
            if (node && node->QuestNodeId.NodeId() == 2) eventNode = node.get();
        }
        ASSERT_NE(eventNode, nullptr);
        ASSERT_TRUE(eventNode->HasStage()) << "the running event offers its stage on the node";
        ASSERT_TRUE(eventNode->NodeButton->Press());
        window = screen->EventQuestWindow.get();
        ASSERT_TRUE(window != nullptr && window->IsOpen());
    }

    // Fetches the stage from the window on each call, so a check made after a button press looks
    // at the current stage. It needs an open window that has a stage.
    Stage& Shown() { return *window->Stage(); }
    // The stage's gold reward range and its event points (0 without).
    std::pair<glm::ivec2, int> GoldAndPoints()
    {
        // A range of -1 to -1 means no MinMax gold was found, which cannot be mistaken for a real
        // reward.
        glm::ivec2 gold{-1, -1};
        int points = 0;
        for (const auto& drop : Shown().CompleteRewardList) {
            if (auto* g = dynamic_cast<Gold*>(drop.get()); g != nullptr && g->Type == Currency::DropType::MinMax) gold = g->MinMaxValue;
            // Points are summed rather than overwritten, so leftovers would show: Easy's 1 kept
            // beside Hard's 3 would give 4 instead of 3.
            if (auto* p = dynamic_cast<EventPoint*>(drop.get())) points += p->GetValue();
        }
        return {gold, points};
    }

    VelkoCore::ScopedSeam<IPopupNotices> popupsInstalled{popups};
    EventPopups popups;
    std::shared_ptr<WorldMapEventData> event;
    std::shared_ptr<InventoryDB> inventoryTable;
    WorldMapMenu* screen = nullptr;
    QuestNode* eventNode = nullptr;
    EventQuestWindow* window = nullptr;
};

TEST_F(EventQuestWindowTest, DifficultyButtonsRescaleTheStageAndRebuildItsRewards)
{
    EXPECT_EQ(window->QuestNameText->text(), "Event 1");
    // No preference is stored at this point, so this checks the fallback choice.
    EXPECT_EQ(Shown().Level, 37) << "Normal is the default";
    EXPECT_FALSE(window->NormalButton->interactable());

    // No case repeats the button chosen just before it, because the chosen button is not
    // interactable. Hard comes twice, the second time after Normal, to show that its three rewards
    // do not grow. Gold runs from 5 * level + 20 to 5 * level + 45: level 44 gives 240 to 265.
    const struct {
        const char* button;
        int level;
        glm::ivec2 gold;
        int points;
        std::size_t rewards;
        bool chapterNotice;
    } cases[] = {
        {"Easy", 30, {170, 195}, 1, 2, false},    // 29.6 rounds to 30
        {"Hard", 44, {240, 265}, 3, 3, true},     // 44.4 rounds to 44; its chapter is not reached yet
        {"Normal", 37, {205, 230}, 2, 2, false},
        {"Hard", 44, {240, 265}, 3, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        engine::ui::Button* button = window->transform()->Find(c.button)->gameObject()->GetComponent<engine::ui::Button>();
        ASSERT_TRUE(button->Press());
        EXPECT_EQ(Shown().Level, c.level);
        EXPECT_EQ(GoldAndPoints().first, c.gold);
        EXPECT_EQ(GoldAndPoints().second, c.points);
        EXPECT_EQ(Shown().CompleteRewardList.size(), c.rewards) << "rewards of an earlier choice are dropped";
        EXPECT_FALSE(button->interactable());
        EXPECT_EQ(window->ReachChapterGameObject->activeSelf(), c.chapterNotice);
        ASSERT_TRUE(Shown().EntryCost);
        // Compares the dynamic type of the cost, so another currency with the same value of 2
        // would fail here.
        EXPECT_EQ(typeid(*Shown().EntryCost), typeid(EventTicket));
        EXPECT_EQ(window->EnergyCostText->text(), "2");
        EXPECT_TRUE(window->EnergyCostText->gameObject()->activeSelf());
    }
    EXPECT_EQ(window->ReachChapterText->text(), "Reach chapter 2 to unlock this difficulty");
    // The last case chose Hard, which is stored as 2. The default of -1 would show that nothing
    // had been written.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(EventQuestWindow::kDifficultyKey, -1), 2);

    // The choice is remembered for the next event stage.
    window->CloseClicked();
    // Opened through the node again rather than by Show, so the stage is set up anew and level 44
    // must come from the stored choice.
    ASSERT_TRUE(eventNode->NodeButton->Press());
    EXPECT_EQ(window->Stage()->Level, 44);
}

TEST_F(EventQuestWindowTest, TheLeaderboardWaitsForItsAnswerAndShowsNamesWithoutMarkup)
{
    // The press only starts the request. The test plays the answer itself by calling
    // DrawLeaderboards below, which is why the disabled state can be observed in between.
    ASSERT_TRUE(window->LeaderboardButton->Press());
    EXPECT_FALSE(window->LeaderboardButton->interactable()) << "disabled until the answer is drawn";
    EXPECT_TRUE(popups.shown.empty());

    WSWorldMapEventLeaderboardData data;
    data.Id = 10;
    WSWorldMapEventLeaderboardEntry first;
    first.Name = "<b>Ann</b>";
    first.Rating = 40;
    first.Rank = 1;
    data.Data = std::vector<WSWorldMapEventLeaderboardEntry>{first};
    window->DrawLeaderboards(&data);
    EXPECT_TRUE(window->LeaderboardButton->interactable());
    EXPECT_TRUE(window->LeaderboardRoot->activeSelf());
    ASSERT_EQ(window->LeaderboardEntryContentTransform->childCount(), 1);
    auto* row = window->LeaderboardEntryContentTransform->GetChild(0)->gameObject()->GetComponent<EventQuestLeaderboardEntry>();
    // Just the angle brackets are dropped. The letter and the slash of each tag remain as plain
    // text, so the name can no longer switch on formatting.
    EXPECT_EQ(row->PlayerNameText->text(), "bAnn/b");
    EXPECT_EQ(row->RankText->text(), "#1");
    EXPECT_TRUE(window->MyLeaderboardEntry->gameObject()->activeSelf());
    // The player's own row is drawn even though the answer has no entry for them, but its rank
    // label is hidden.
    EXPECT_FALSE(window->MyLeaderboardEntry->RankText->gameObject()->activeSelf()) << "no rank of one's own yet";

    // Closing with the leaderboard open only hides the leaderboard.
    window->CloseClicked();
    EXPECT_FALSE(window->LeaderboardRoot->activeSelf());
    EXPECT_TRUE(window->gameObject()->activeSelf());

    // No answer, then an expired event.
    window->DrawLeaderboards(nullptr);
    EXPECT_FALSE(window->LeaderboardRoot->activeSelf());
    // One second after the event's end at 13:00. The press now ends in a popup and leaves the
    // button usable, where a running event would disable it until the answer.
    SetServerTime(UtcAt(2026, 6, 1, 13, 0, 1));
    ASSERT_TRUE(window->LeaderboardButton->Press());
    EXPECT_TRUE(window->LeaderboardButton->interactable());
    // The whole list is compared, so a missing, additional or reordered popup fails as well. The
    // first text belongs to the null answer, the second to the expired event.
    EXPECT_EQ(popups.shown, (std::vector<std::string>{
                                "Error: Unable to fetch leaderboards from the server. Please try again later.",
                                "Error: Unable to fetch leaderboards. Reason: Event already expired."}));

    // Closing the window deselects the event node.
    window->CloseClicked();
    EXPECT_FALSE(window->gameObject()->activeSelf());
}

TEST_F(EventQuestWindowTest, TierPanelsFollowTheScoreAnswers)
{
    // The entries are held in ascending goal order, while the content transform shows them the
    // other way round, with the highest tier as child 0.
    ASSERT_EQ(window->EventRewardEntries.size(), 3u);
    std::vector<EventQuestWindowEntryPanel*> tiers;
    for (const auto& panel : window->EventRewardEntries) tiers.push_back(panel.get());
    EXPECT_EQ(tiers[0]->TaskText->text(), "first");
    EXPECT_EQ(tiers[2]->TaskText->text(), "top");
    EXPECT_EQ(window->ContentTransform->GetChild(0)->gameObject(), tiers[2]->gameObject()) << "the highest tier on top";
    EXPECT_EQ(tiers[1]->PreviousGoal, EventQuestWindowEntryPanel::Goal(5, 100));
    // A goal of 0/0 marks that no tier follows. The middle tier's previous goal is the first
    // tier's own goal, which is where its bars start.
    EXPECT_EQ(tiers[2]->NextGoal, EventQuestWindowEntryPanel::Goal(0, 0));
    engine.StepFrames(2);
    EXPECT_TRUE(tiers[0]->gameObject()->activeSelf()) << "the first tier is always visible";
    EXPECT_FALSE(tiers[1]->gameObject()->activeSelf());

    WSWorldMapEventScoreData score;
    score.Id = 10;
    score.PlayerProgress = 7;
    // 150 lies between the global goals 100 and 300, so the first tier is reached, the second is
    // current and the third stays hidden. The player's 7 lies between 5 and 10 in the same way.
    score.TotalEventProgress = 150;
    service->GetScore(score);
    // The panels take up the new score while frames run, so their visibility and bars are checked
    // after stepping.
    engine.StepFrames(2);
    struct Row {
        const char* what;
        bool active, badge, collect;
        std::string button;
        bool status, claimed, global;
        float playerFill, globalFill;
        std::string percent;
        Color background;
    };
    const auto check = [](EventQuestWindowEntryPanel& p, const Row& r) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(p.gameObject()->activeSelf(), r.active);
        // A hidden panel is checked for its visibility alone. The remaining fields in such a row
        // are fillers and are never compared.
        if (!r.active) return;
        EXPECT_EQ(p.CanCollectNotification->activeSelf(), r.badge);
        EXPECT_EQ(p.CollectButton->interactable(), r.collect);
        EXPECT_EQ(p.CollectButtonText->text(), r.button);
        EXPECT_EQ(p.Status->activeSelf(), r.status);
        EXPECT_EQ(p.ClaimedText->activeSelf(), r.claimed);
        EXPECT_EQ(p.GlobalProgressionPanel->activeSelf(), r.global);
        EXPECT_FLOAT_EQ(p.ProgressBarPlayer->fillAmount(), r.playerFill);
        EXPECT_FLOAT_EQ(p.ProgressBarGlobal->fillAmount(), r.globalFill);
        EXPECT_EQ(p.GlobalProgressionPercentageText->text(), r.percent);
        EXPECT_EQ(p.BackgroundImage->color(), r.background);
    };
    // The colours are read from a panel instead of being written out, so the checks follow
    // whatever the template defines.
    const Color completed = tiers[0]->BackgroundCompletedColor;
    const Color original = tiers[0]->BackgroundOriginalColor;
    const Color inactive = tiers[0]->BackgroundInactiveColor;
    check(*tiers[0], {"reached and claimable", true, true, true, "Claim", false, false, false, 1.0f, 1.0f, "100%", completed});
    // Fills are measured from the previous goal: (7 - 5) / (10 - 5) = 0.4 for the player and (150
    // - 100) / (300 - 100) = 0.25 for everyone together.
    check(*tiers[1], {"the current tier", true, false, false, "7/10", true, false, true, 0.4f, 0.25f, "25%", original});
    check(*tiers[2], {"not reached yet", false, false, false, "", false, false, false, 0.0f, 0.0f, "", Color{}});

    // Another event's answer takes away the claim; a claimed tier cannot be collected.
    score.Id = 11;
    service->GetScore(score);
    // The player's 7 points are shown as 5/5, capped at the tier's goal, once the button no longer
    // offers a claim.
    EXPECT_EQ(tiers[0]->CollectButtonText->text(), "5/5");
    score.Id = 10;
    // Claims are indexes into the tiers in goal order, so 0 is the 5/100 tier and not the first
    // one written in the design data.
    score.RewardClaimed = {0};
    // Exactly the second tier's global goal. That alone makes the top tier current, although the
    // player's 7 is still below the second tier's 10. Both bars of the top tier start at 10/300,
    // so they read 0.
    score.TotalEventProgress = 300;
    service->GetScore(score);
    engine.StepFrames(2);
    check(*tiers[0], {"claimed", true, false, false, "Claimed", false, true, false, 1.0f, 1.0f, "100%", inactive});
    check(*tiers[2], {"the top tier is current once the one below is reached", true, false, false, "7/20", true, false,
                      false, 0.0f, 0.0f, "0%", original});
}

TEST_F(EventQuestWindowTest, AClaimMarksTheTierOnceAndGrantsOnlyOnTheServiceAnswer)
{
    WSWorldMapEventScoreData score;
    score.Id = 10;
    // Only the player's progress is set. Having 7 where the tier asks for 5 is enough to make the
    // claim available.
    score.PlayerProgress = 7;
    service->GetScore(score);
    EventQuestWindowEntryPanel& first = *window->EventRewardEntries[0];
    engine.StepFrames(2);
    ASSERT_TRUE(first.CollectButton->interactable());
    const std::int32_t gold = User().Gold;
    ASSERT_TRUE(first.CollectButton->Press());
    // The button still accepts a second press, so it is the claim handling that must keep index 0
    // from being recorded twice.
    ASSERT_TRUE(first.CollectButton->Press());
    EXPECT_EQ(first.ProgressData.RewardClaimed, std::vector<std::int32_t>{0}) << "marked once";
    EXPECT_EQ(User().Gold, gold) << "no answer, no grant";

    // Hiding destroys the panels; a later answer reaches none of them.
    window->Hide();
    // The panels are gone after this frame. The reference first refers to one of them and must not
    // be used from here on.
    engine.StepFrames(1);
    EXPECT_TRUE(window->EventRewardEntries.empty());
    // Nothing is compared afterwards. The call itself is the check: it must return without
    // touching a destroyed panel.
    service->GetScore(score);
}

// The elapsed time wraps at the interval. At exactly 3600 s a whole interval is left rather than
// 0, and 7299.5 s is 99.5 s into the third interval, which leaves 3500 whole seconds.
TEST(EventTicketCountdown, IntervalsOfZeroOrLessShowNone)
{
    const struct {
        double elapsed, interval;
        std::optional<std::int64_t> secs;
    } cases[] = {
        {100.0, 3600.0, 3500}, {3600.0, 3600.0, 3600}, {7299.5, 3600.0, 3500}, {0.0, 0.0, std::nullopt},
        {100.0, -5.0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EventQuestWindow::SecondsToNextTicket(c.elapsed, c.interval), c.secs) << c.elapsed << "/" << c.interval;
    }
}

TEST_F(EventQuestWindowTest, TheTimerShowsTheTimeLeftAndTheNextTicketEverySecond)
{
    configuration->Game->EventTicketInSeconds = 3600;
    configuration->Game->MaxEventTickets = 5;
    // One ticket of five leaves room for more, so there is a next ticket to count down to.
    User().EventTicket = 1;
    // 100 seconds is well under the 3600 of one interval, so no ticket falls due while the test
    // runs.
    User().EventTimeLastClaimTicks = ::VelkoTime::CurrentServerTime().AddSeconds(-100.0).Ticks();
    window->Show();
    EXPECT_FALSE(window->EventTimeRemainingText->gameObject()->activeSelf());
    // The texts appear with the routine's first tick, not with Show. The limit of 90 frames ends
    // the wait if that tick never comes, and the assertion below then fails.
    for (int i = 0; i < 90 && !window->EventTimeRemainingText->gameObject()->activeSelf(); ++i) engine.StepFrames(1);
    ASSERT_TRUE(window->EventTimeRemainingText->gameObject()->activeSelf());
    EXPECT_EQ(window->EventTimeRemainingText->text().rfind("Time Remaining: ", 0), 0u);
    // 100 s and the first tick's second since the last claim.
    const std::string countdown = window->EventTicketTimerText->text();
    // 3600 - 100 = 3500 s is 58:20, and one tick later 58:19. Only the minutes are compared, so a
    // second more or less does not matter.
    EXPECT_EQ(countdown.rfind("Next ticket in 58:", 0), 0u) << countdown;
    EXPECT_TRUE(window->EventTicketTimerText->gameObject()->activeSelf());
    EXPECT_EQ(User().EventTicket, 1) << "nothing to claim yet";

    // Closed, the routine ends and the texts stay as they were.
    window->Hide();
    // Moving the clock makes the last check meaningful: a routine still running would write a
    // different countdown.
    SetServerTime(UtcAt(2026, 6, 1, 12, 10));
    engine.StepFrames(90);
    EXPECT_EQ(window->EventTicketTimerText->text(), countdown);
}

}  // namespace
}  // namespace Valdrenn::testing
