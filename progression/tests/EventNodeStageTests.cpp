// Event quest nodes: the stage of the world-map event running on the node,
// and the report of its result to the event service.
#include "progression/tests/WorldMapEventFixture.h"

#include "app/PopupNotices.h"
#include "battle/GameStatistics.h"
#include "framework/Seam.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/Debug.h"
#include "progression/RegionData.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

// Stands in for the popup service and keeps title and text as one line, "title: text". The button
// text and the action are dropped, so nothing that should follow a press on OK runs.
class RecordedPopups final : public IPopupNotices {
public:
    void ShowOk(std::optional<std::string> title, std::optional<std::string> text, std::optional<std::string>,
                Action) override
    {
        shown.push_back(title.value_or("") + ": " + text.value_or(""));
    }
    std::vector<std::string> shown;
};

// The player stands in chapter 1 at stage level 1, and the quest node in region 6 has the
// identifier 7. The event data fed by each test decides which event node, if any, belongs to it.
class EventNodeStages : public WorldMapEventWorld {
protected:
    void SetUp() override
    {
        WorldMapEventWorld::SetUp();
        for (int chapter = 0; chapter < 3; ++chapter) {
            levels->Chapters.push_back(Chapter{});
        }
        User().CurrentChapter = 1;
        User().CurrentStageLevel = 1;
        region.RegionId = 6;
        node.QuestNodeIdentifier = 7;
        node.NodeType = NodeTypes::Event;
        node.Chapter = 1;
        node.Level = 80;  // far above the player's level: events ignore the level rule
        event = AddTemplate(1, {5, 5});
        // The template gets a reward of each kind, so the test can tell whether the offered stage
        // was stripped of them and whether the template was spared.
        event->Nodes[0]->EventStage->CompleteRewardList.push_back(std::make_shared<Gold>(3));
        event->Nodes[0]->EventStage->CompleteReward[std::make_shared<Gold>(4)] = 1.0f;
    }

    // The 1 and the 6 match the template added in SetUp and the region of the node. Only the node
    // progress changes from case to case.
    void Feed(const std::string& data)
    {
        service->InitEventData({Record(10, 1, 6, data, UtcAt(2026, 6, 1, 11))});
    }

    std::shared_ptr<Stage> Offer(bool& available)
    {
        // Starts as true, so the check below proves that GetStage wrote to it.
        bool isStory = true;
        auto stage = node.GetStage(region, 0, available, isStory);
        EXPECT_FALSE(isStory);
        return stage;
    }

    RegionData region;
    QuestNodeData node;
    std::shared_ptr<WorldMapEventData> event;
};

TEST_F(EventNodeStages, AnEventNodeOffersTheRunningEventsStage)
{
    struct Case {
        const char* what;
        std::optional<std::string> data;  // none: no event fed
        int requiredChapter;
        std::optional<int> mapId;
        bool available;
    };
    // Id 7 is the node's own entry and 0 the generic one; 3 fits neither, so it yields no stage.
    // With progress 5 the first event node is done and the second, map 701, is offered. A required
    // chapter of 2 holds the event back from a player in chapter 1.
    const Case cases[] = {
        {"no event runs", std::nullopt, 0, std::nullopt, false},
        {"its own node in progress", R"([{"node_id":7,"node_progress":1}])", 0, 700, true},
        {"the generic first node", R"([{"node_id":0,"node_progress":1}])", 0, 700, true},
        {"its own node done: the generic second node", R"([{"node_id":7,"node_progress":5}])", 0, 701, true},
        {"another node's event node only", R"([{"node_id":3,"node_progress":1},{"node_id":3}])", 0, std::nullopt,
         false},
        {"a chapter the player has not reached", R"([{"node_id":7,"node_progress":1}])", 2, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The template is shared by all cases, so the chapter is set anew in each pass and does
        // not leak into the next.
        event->MinimumRequiredChapterIndex = c.requiredChapter;
        if (c.data) {
            Feed(*c.data);
        } else {
            service->InitEventData({});
        }
        bool available = false;
        auto stage = Offer(available);
        ASSERT_EQ(static_cast<bool>(stage), c.mapId.has_value());
        EXPECT_EQ(available, c.available);
        if (stage) {
            EXPECT_EQ(stage->MapId, *c.mapId);
            EXPECT_EQ(stage->ChapterIndex, 1);
            // The offered stage is a copy without the template's rewards and with one callback,
            // which reports the result. Were it added to the template instead, each further offer
            // in this loop would add another.
            EXPECT_TRUE(stage->CompleteRewardList.empty());
            EXPECT_TRUE(stage->CompleteReward.empty());
            EXPECT_EQ(stage->GameOverCallbacks.size(), 1u);
            // The template keeps its rewards and callbacks.
            EXPECT_EQ(event->Nodes[0]->EventStage->CompleteRewardList.size(), 1u);
            EXPECT_TRUE(event->Nodes[0]->EventStage->GameOverCallbacks.empty());
        }
    }
}

TEST_F(EventNodeStages, TheResultOfAStaleEventNodeShowsAnError)
{
    RecordedPopups popups;
    VelkoCore::ScopedSeam<IPopupNotices> scope(popups);
    Feed(R"([{"node_id":7,"node_progress":1}])");
    bool available = false;
    auto stage = Offer(available);
    ASSERT_TRUE(stage);
    GameStatistics stats;
    engine::LogCapture log;
    // While the event still runs, the result is reported with a log line and no popup.
    stage->InvokeGameOverCallback(true, GameMode::Story, stats);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Game Over Callback: True (eventId: 1, nodeId: 7)"));
    EXPECT_TRUE(popups.shown.empty());
    // The window closes while the battle runs.
    SetServerTime(UtcAt(2026, 6, 1, 12, 0, 1));
    // The same stage is used again, though it was valid when offered. The callback checks the
    // event at the moment it runs, so a battle that outlasts the window ends with the error popup.
    stage->InvokeGameOverCallback(false, GameMode::Story, stats);
    EXPECT_EQ(popups.shown, std::vector<std::string>{"Error: Event node is invalid. Please try again later."});
}

}  // namespace
}  // namespace Valdrenn::testing
