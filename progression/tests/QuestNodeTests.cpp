// Quest nodes: the stage a node offers by kind, chapter and level, at a
// region difficulty, and that every offer is an independent copy.
#include "progression/tests/StageFixture.h"

#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "items/RandomItemDrop.h"
#include "platform/engine/Debug.h"
#include "progression/RegionData.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Valdrenn::testing {
namespace {

// Tests which stage a quest node offers for a player and what that stage carries. The fixture
// fills the level data with stage templates whose map ids differ, so the id of a returned stage
// tells which template it came from. GetStage picks by node kind, chapter, level and difficulty,
// reports through two output flags, and returns a copy with the rewards added. One table covers
// the choice and its refusals; the other tests cover the rewards, the independence of the copies
// and a player without loaded data.
std::shared_ptr<Stage> Template(int mapId)
{
    auto stage = std::make_shared<Stage>();
    stage->MapId = mapId;
    return stage;
}

// The player stands at chapter 2 and level 20, so the limits the cases probe are chapter 2 and
// level 22.
class QuestNodes : public StageWorldData {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines after it write into levels and the user
        // record.
        StageWorldData::SetUp();
        // Chapters 0 to 2 get story stages with map ids 100 to 102. Chapter 3 exists but has a
        // null story, which is a different case from chapter 4, which lies beyond the list.
        for (int chapter = 0; chapter < 4; ++chapter) {
            levels->Chapters.push_back(Chapter{chapter == 3 ? nullptr : Template(100 + chapter)});
        }
        storyReward = std::make_shared<Gold>(7);
        levels->Chapters[2].Story->CompleteReward[storyReward] = 1.0f;
        // Escort has an entry with a null template while GoShopping has no entry. Both must end in
        // the same logged error and no stage.
        levels->QuestTypeStage = {{QuestTypes::DangerousTargetChurch, Template(1)}, {QuestTypes::Missing, Template(2)},
                                  {QuestTypes::Escort, nullptr}};
        bossReward = std::make_shared<Gold>(9);
        auto boss = Template(50);
        boss->CompleteReward[bossReward] = 1.0f;
        levels->BossStages = {{18, boss}};
        itemReward = std::make_shared<RandomItemDrop>();
        // The same gold object also sits in the story table of chapter 2, so tests can compare
        // pointers to tell a shared drop from a copied one.
        levels->QuestNodeCompleteRewards = {itemReward, storyReward};
        levels->LevelsPerDifficulty = 30;
        User().CurrentChapter = 2;
        User().CurrentStageLevel = 20;
        region.RegionId = 4;
    }

    // Unless a case names another quest type, the node uses DangerousTargetChurch, so map id 1 in
    // a result means that the quest type chose the stage.
    static QuestNodeData Node(NodeTypes type, int chapter, int level, QuestTypes quest = QuestTypes::DangerousTargetChurch)
    {
        QuestNodeData node;
        node.QuestNodeIdentifier = 3;
        node.NodeType = type;
        node.Chapter = chapter;
        node.Level = level;
        node.QuestType = quest;
        return node;
    }

    RegionData region;
    std::shared_ptr<Gold> storyReward;
    std::shared_ptr<Gold> bossReward;
    std::shared_ptr<RandomItemDrop> itemReward;
};

TEST_F(QuestNodes, GetStageOffersByKindChapterAndLevel)
{
    struct Case {
        const char* what;
        QuestNodeData node;
        int difficulty;
        std::optional<int> mapId;  // none: no stage
        int level;
        bool available;
        bool isStory;
        const char* error;  // logged error, or none
    };
    // The level limit is compared after the difficulty has been added. At difficulty 1 a node of
    // level -8 becomes 22 and is offered, while -7 becomes 23 and is refused. Nodes hidden by
    // chapter or level stay silent, whereas a boss level or quest type without a stage logs an
    // error.
    const Case cases[] = {
        {"a later chapter stays hidden", Node(NodeTypes::Normal, 3, 10), 0, std::nullopt, 0, false, false, nullptr},
        {"a negative chapter", Node(NodeTypes::Normal, -1, 10), 0, std::nullopt, 0, false, false, nullptr},
        {"a chapter beyond the list", Node(NodeTypes::Normal, 4, 10), 0, std::nullopt, 0, false, false, nullptr},
        {"two levels above the highest is offered", Node(NodeTypes::Normal, 1, 22), 0, 1, 22, true, false, nullptr},
        {"three levels above is not", Node(NodeTypes::Normal, 1, 23), 0, std::nullopt, 0, false, false, nullptr},
        {"difficulty 1 adds 30 levels", Node(NodeTypes::Normal, 1, -8), 1, 1, 22, true, false, nullptr},
        {"the two-level rule applies to the node level", Node(NodeTypes::Normal, 1, -7), 1, std::nullopt, 0, false,
         false, nullptr},
        {"the quest type picks the template", Node(NodeTypes::Normal, 0, 5, QuestTypes::Missing), 0, 2, 5, true,
         false, nullptr},
        {"a story node of the current chapter", Node(NodeTypes::Story, 2, 20), 0, 102, 20, true, true, nullptr},
        {"a story node of an earlier chapter plays its quest type", Node(NodeTypes::Story, 1, 20), 0, 1, 20, true,
         false, nullptr},
        {"a boss node of a level with a boss stage", Node(NodeTypes::Boss, 2, 18), 0, 50, 18, true, false, nullptr},
        {"a boss node without a boss stage", Node(NodeTypes::Boss, 2, 19), 0, std::nullopt, 0, false, false,
         "Boss stage not found for level 19"},
        {"an event node ignores the level rule and offers nothing without an event", Node(NodeTypes::Event, 0, 90),
         0, std::nullopt, 0, false, false, nullptr},
        {"a quest type without a template", Node(NodeTypes::Normal, 0, 5, QuestTypes::GoShopping), 0, std::nullopt,
         0, false, false, "Stage not found for quest type: GoShopping:"},
        {"a quest type whose template is missing", Node(NodeTypes::Normal, 0, 5, QuestTypes::Escort), 0,
         std::nullopt, 0, false, false, "Stage not found for quest type: Escort:"},
        {"a quest type outside the enumeration", Node(NodeTypes::Normal, 0, 5, static_cast<QuestTypes>(42)), 0,
         std::nullopt, 0, false, false, "Stage not found for quest type: 42:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A capture made anew for each case keeps one case's error from being counted in the next.
        engine::LogCapture log;
        // Both flags start as true, so a refusal passes only if GetStage writes false into them
        // itself.
        bool available = true;
        bool isStory = true;
        const std::shared_ptr<Stage> stage = c.node.GetStage(region, c.difficulty, available, isStory);
        EXPECT_EQ(available, c.available);
        EXPECT_EQ(isStory, c.isStory);
        if (c.error != nullptr) {
            EXPECT_TRUE(log.Contains(engine::LogType::Error, c.error));
        } else {
            EXPECT_EQ(log.errorCount(), 0);
        }
        // Without a stage there is nothing further to check, and going on would stop the whole
        // test at the ASSERT below.
        if (!c.mapId) {
            EXPECT_EQ(stage, nullptr);
            continue;
        }
        ASSERT_NE(stage, nullptr);
        EXPECT_EQ(stage->MapId, *c.mapId);
        EXPECT_EQ(stage->Level, c.level);
        EXPECT_EQ(stage->ChapterIndex, c.node.Chapter);
    }
}

TEST_F(QuestNodes, EachHandlerAddsItsRewardsToAFreshCopy)
{
    bool available = false;
    bool isStory = false;
    const QuestNodeData normal = Node(NodeTypes::Normal, 1, 10);
    // Two calls on the same node give two stages, so a change to one can be looked for in the
    // other.
    const auto first = normal.GetStage(region, 0, available, isStory);
    const auto second = normal.GetStage(region, 0, available, isStory);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->CompleteRewardList.size(), 3u);
    auto gold = std::dynamic_pointer_cast<Gold>(first->CompleteRewardList[0]);
    ASSERT_NE(gold, nullptr) << "the first reward is gold";
    EXPECT_EQ(gold->Type, Currency::DropType::MinMax);
    EXPECT_EQ(gold->MinMaxValue, glm::ivec2(70, 95));
    auto item = std::dynamic_pointer_cast<RandomItemDrop>(first->CompleteRewardList[1]);
    ASSERT_NE(item, nullptr);
    // The item level range is written into the drop for the node's level. Without a copy, the
    // shared design-data drop would keep the range of whichever node was asked last.
    EXPECT_NE(item, itemReward) << "random item drops are copied";
    EXPECT_EQ(item->ItemLevelRange, GameHelper::GetItemLevelRange(10, true));
    EXPECT_FALSE(itemReward->ItemLevelRange) << "the design-data drop keeps its range";
    EXPECT_EQ(first->CompleteRewardList[2], storyReward) << "other drops are appended as they are";

    first->CompleteRewardList.push_back(std::make_shared<Gold>(1));
    EXPECT_EQ(second->CompleteRewardList.size(), 3u) << "a second call is independent";
    // Entry 0 is DangerousTargetChurch, the template from which both copies were made.
    EXPECT_TRUE(levels->QuestTypeStage[0].Value->CompleteRewardList.empty()) << "the template is unchanged";

    // A story stage lists the keys of its own reward table and takes neither the gold nor the node
    // rewards, though both were added to the normal node above.
    const auto story = Node(NodeTypes::Story, 2, 20).GetStage(region, 0, available, isStory);
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->CompleteRewardList, (std::vector<std::shared_ptr<IDropable>>{storyReward}))
        << "the story table's keys, no gold";
    EXPECT_TRUE(levels->Chapters[2].Story->CompleteRewardList.empty());

    const auto boss = Node(NodeTypes::Boss, 2, 18).GetStage(region, 0, available, isStory);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->CompleteRewardList, (std::vector<std::shared_ptr<IDropable>>{bossReward}));

    // Chapter 3 must be reached first; otherwise the node would be refused as a later chapter and
    // the null story would never be looked at.
    User().CurrentChapter = 3;
    const auto noStory = Node(NodeTypes::Story, 3, 20).GetStage(region, 0, available, isStory);
    ASSERT_NE(noStory, nullptr) << "a chapter without a story stage plays the quest type";
    EXPECT_EQ(noStory->MapId, 1);
    EXPECT_FALSE(isStory);
}

// The node asked for is one a loaded player at this point would be offered, so the refusal comes
// from the missing data and not from its chapter or level.
TEST_F(QuestNodes, NoUserRecordOffersNothing)
{
    PlayerSaveData::Instance().SetDataLoaded(false);
    bool available = true;
    bool isStory = true;
    EXPECT_EQ(Node(NodeTypes::Normal, 0, 1).GetStage(region, 0, available, isStory), nullptr);
    EXPECT_FALSE(available);
    EXPECT_FALSE(isStory);
}

}  // namespace
}  // namespace Valdrenn::testing
