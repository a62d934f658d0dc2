// World-map regions and nodes: loading, unlock rules, lines, node colours
// and icons, and what selecting a node does.
#include "progression/tests/WorldMapEventFixture.h"

#include "app/GameManager.h"
#include "framework/tests/LoggerTestSupport.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Polyline.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/RegionData.h"
#include "progression/ui/stages/WorldMapRegion.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

namespace ui = engine::ui;

// Builds a region from design records and checks its nodes, lines, colours, icons and selection
// without the real map screen. The recording view supplies the prefabs and colours the region asks
// for and notes each window or focus request. Tests edit the shared records, call Load to bring
// the region in line with them, and then find nodes by id. The view and the region data must be in
// place before Load, and node lookups belong after it.
class RecordingView final : public WorldMapView {
public:
    RecordingView()
    {
        QuestNodePrefab = engine::Prefab("QuestNode", [](engine::GameObject& root) {
            // The height matters to the line test: its expected line offset of -30 is half of
            // these 60 units.
            root.AddComponent<ui::RectTransform>()->sizeDelta = {80, 60};
            root.AddComponent<ui::Button>();
            // Both named children exist before QuestNode is added below, so the component can find
            // its images from the start.
            for (const char* part : {"MissionType", "Circle"}) {
                engine::GameObject* child = engine::GameObject::Create(part, root.transform());
                child->AddComponent<ui::RectTransform>();
                child->AddComponent<ui::Image>();
            }
            root.AddComponent<QuestNode>();
        });
        WorldMapLineRendererPrefab = engine::Prefab("Line", [](engine::GameObject& root) {
            root.AddComponent<ui::RectTransform>();
            root.AddComponent<ui::UIPolyline>();
        });
        // Distinct colours, so every rule is told apart.
        EasyDifficultyColor = {0.1f, 0, 0, 1};
        SuperEasyDifficultyColor = {0.2f, 0, 0, 1};
        NormalDifficultyColor = {0.3f, 0, 0, 1};
        HardDifficultyColor = {0.4f, 0, 0, 1};
        SuperHardDifficultyColor = {0.5f, 0, 0, 1};
        UnavailableNodeColor = {0.6f, 0, 0, 1};
    }
    // Opens nothing; it keeps the arguments so a test can check which stage, mode and node were
    // asked for, and in what order.
    void ShowQuestWindow(std::shared_ptr<Stage> stage, GameMode mode, bool canStart, QuestNode* node) override
    {
        shown.push_back({stage, mode, canStart, node});
    }
    void CloseQuestWindow() override { ++closed; }
    // The pointers are kept only to compare identity with a node's transform.
    void FocusNode(engine::Transform* node) override { focused.push_back(node); }

    // Holds the stage by shared pointer, so it stays valid for the checks; the node is a plain
    // pointer compared by address.
    struct Shown {
        std::shared_ptr<Stage> stage;
        GameMode mode;
        bool canStart;
        QuestNode* node;
    };
    std::vector<Shown> shown;
    int closed = 0;
    std::vector<engine::Transform*> focused;
};

class WorldMapRegions : public WorldMapEventWorld {
protected:
    void SetUp() override
    {
        WorldMapEventWorld::SetUp();
        // Selecting a node writes to the preferences, so they are emptied to keep one test's
        // choice from reaching the next.
        engine::PlayerPrefs::DeleteAll();
        levels->Chapters.resize(2);
        auto normal = std::make_shared<Stage>();
        normal->MapId = 1;
        levels->QuestTypeStage = {{QuestTypes::DangerousTargetChurch, normal}};
        auto boss = std::make_shared<Stage>();
        boss->MapId = 2;
        // The key 2 matches the level given to the boss nodes in the tests, which is how such a
        // node gets its stage.
        levels->BossStages = {{2, boss}};
        User().CurrentChapter = 0;
        // Nodes can start up to two levels above this one. With 2 the limit is 4, so the level 5
        // node below is just out of reach.
        User().CurrentStageLevel = 2;
        data = std::make_shared<RegionData>();
        data->RegionId = 6;
        // Two nodes at level 1, one at level 2 and one at level 5: enough for a branching line, a
        // startable top node and a gap in the chain.
        data->QuestNodeDatas = std::vector<std::shared_ptr<QuestNodeData>>{
            Node(1, 1, {0, 0}), Node(2, 1, {0, 100}), Node(3, 2, {200, 0}), Node(4, 5, {400, 0})};
        levels->RegionData[6] = data;
        engine::GameObject* object = engine::GameObject::Create("Region6");
        object->AddComponent<ui::RectTransform>();
        region = object->AddComponent<Region>();
        region->RegionId = 6;
        // Set before any Load, since the region takes its prefabs and colours from the view.
        region->View = &view;
        // The nodes get a parent of their own; lines share it, so sibling order there decides what
        // is drawn on top.
        engine::GameObject* nodes = engine::GameObject::Create("Nodes", object->transform());
        nodes->AddComponent<ui::RectTransform>();
        region->NodesRoot = engine::Ref<engine::Transform>(nodes->transform());
    }

    // The quest type keeps its default, which the saved selection later shows as 0. Tests that
    // need another type set it on the record afterwards.
    static std::shared_ptr<QuestNodeData> Node(int id, int level, glm::vec2 at, NodeTypes type = NodeTypes::Normal)
    {
        auto node = std::make_shared<QuestNodeData>();
        node->QuestNodeIdentifier = id;
        node->Level = level;
        node->AnchorPosition = at;
        node->NodeType = type;
        return node;
    }

    // Skips empty entries and returns null when no node has the id, so tests also use it to show
    // that a node is gone. Call it again after a Load that may have removed nodes.
    QuestNode* NodeWithId(int id)
    {
        for (const auto& node : region->QuestNodes) {
            if (node && node->QuestNodeId.NodeId() == id) return node.get();
        }
        return nullptr;
    }

    RecordingView view;
    std::shared_ptr<RegionData> data;
    Region* region = nullptr;
};

TEST_F(WorldMapRegions, LoadBuildsNodesHidesTheUnstartableAndLinksConsecutiveLevels)
{
    region->Load();
    ASSERT_EQ(region->QuestNodes.size(), 4u);
    QuestNode* far = NodeWithId(4);
    ASSERT_TRUE(far);
    EXPECT_FALSE(far->CanStart) << "level 5 is more than two above the highest level reached";
    EXPECT_FALSE(far->gameObject()->activeSelf());
    EXPECT_TRUE(NodeWithId(1)->gameObject()->activeSelf());
    // The combined id is the region id followed by the node id, here region 6 and node 3.
    EXPECT_EQ(NodeWithId(3)->QuestNodeId.RegionNodeId, "6,3");
    // The 2 in the name is the node's level, not its id, which is 3.
    EXPECT_EQ(NodeWithId(3)->gameObject()->name(), "[Chapter=0] 2 (0, Normal)");
    // Level 1 (two nodes) to level 2; level 5 cannot start and gets none.
    ASSERT_EQ(region->LineRenderers.size(), 2u);
    const auto& points = region->LineRenderers[0]->points();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], glm::vec2(0, 0));
    EXPECT_EQ(points[1], glm::vec2(200, 0));
    EXPECT_EQ(region->LineRenderers[0]->gameObject()->GetComponent<ui::RectTransform>()->anchoredPosition,
              glm::vec2(0, -30));
    // With two lines, sibling indices 0 and 1 must both belong to lines; every node then comes
    // later and is drawn over them.
    for (const auto& line : region->LineRenderers) {
        EXPECT_LT(line->transform()->GetSiblingIndex(), 2) << "drawn beneath the nodes";
    }
    // Node 4 has the higher level but cannot start, so node 3 is the highest that counts.
    EXPECT_EQ(region->GetHighestAvailableQuestNode(), NodeWithId(3));

    // A node gone from the design data is destroyed and the lines redrawn;
    // the level 2 node gone breaks the chain.
    data->QuestNodeDatas->erase(data->QuestNodeDatas->begin() + 2);
    region->Load();
    EXPECT_EQ(region->QuestNodes.size(), 3u);
    EXPECT_FALSE(NodeWithId(3));
    EXPECT_TRUE(region->LineRenderers.empty());
}

TEST_F(WorldMapRegions, UnlockFollowsTheLevelRuleOrTheOfferedStages)
{
    // With a level rule set, that rule alone decides: in the second case the level 1 and 2 nodes
    // still offer stages, yet the region stays locked at level 2 against a rule of 3.
    struct Case {
        const char* what;
        std::optional<int> unlockLevel;
        int stageLevel;
        bool unlocked;
    };
    const Case cases[] = {
        {"no rule: a normal node offers a stage", std::nullopt, 2, true},
        {"below the rule", 3, 2, false},
        {"exactly at the rule", 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data->RegionLevelUnlock = c.unlockLevel;
        User().CurrentStageLevel = c.stageLevel;
        region->Load();
        EXPECT_EQ(region->RegionUnlocked, c.unlocked);
    }
    // Without a path node offering a stage the region stays locked.
    data->RegionLevelUnlock.reset();
    // Replaces all the nodes, so the boss node is the only one left. It has a stage but is not a
    // path node and cannot unlock the region.
    data->QuestNodeDatas = std::vector<std::shared_ptr<QuestNodeData>>{Node(9, 2, {0, 0}, NodeTypes::Boss)};
    region->Load();
    EXPECT_FALSE(region->RegionUnlocked);
    EXPECT_EQ(region->GetHighestAvailableQuestNode(), NodeWithId(9)) << "a boss node is no event node";
}

TEST_F(WorldMapRegions, ARegionWithoutDesignRecordIsLeftOut)
{
    // Only region 6 was registered, so this id finds no record.
    region->RegionId = 77;
    // Created before Load, so that the error logged during loading is caught.
    engine::LogCapture log;
    region->Load();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Region 77 has no region data"));
    EXPECT_TRUE(region->QuestNodes.empty());
    EXPECT_FALSE(region->RegionUnlocked);
}

TEST_F(WorldMapRegions, NodeColourByLevelDistance)
{
    // The distance is the node level compared with the average, and range limits are inclusive: 45
    // against 40 is 5 above, past the normal range of 4 but within the hard range of 5.
    struct Case {
        const char* what;
        int average, level, normalRange, easyRange, hardRange;
        bool canStart, story;
        int chapter;  // the node's chapter (the player is in chapter 0)
        Color expected;
    };
    // The chapter and story cases use an easy range of 0, where the distance alone would give the
    // super-easy colour; both stop at easy. In the last case a distance of 0 exceeds a normal
    // range of -1, yet is neither above nor below, so white is left.
    const Case cases[] = {
        {"close enough", 40, 42, 3, 7, 7, true, false, 1, view.NormalDifficultyColor},
        {"above, within the hard range", 40, 45, 4, 7, 5, true, false, 1, view.HardDifficultyColor},
        {"above, beyond it", 40, 50, 4, 7, 5, true, false, 1, view.SuperHardDifficultyColor},
        {"below, within the easy range", 40, 35, 4, 5, 7, true, false, 1, view.EasyDifficultyColor},
        {"below, beyond it", 40, 30, 4, 5, 7, true, false, 1, view.SuperEasyDifficultyColor},
        {"below, the current chapter", 40, 35, 4, 0, 7, true, false, 0, view.EasyDifficultyColor},
        {"below, a story node", 40, 30, 4, 0, 7, true, true, 1, view.EasyDifficultyColor},
        {"cannot start", 40, 40, 3, 7, 7, false, false, 1, view.UnavailableNodeColor},
        {"equal levels with a negative normal range", 40, 40, -1, 7, 7, true, false, 1, Color::white()},
    };
    // Loaded once; the cases then write straight to the node, and no later Load recomputes
    // CanStart or IsStory over them.
    region->Load();
    QuestNode* node = NodeWithId(1);
    ASSERT_TRUE(node);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        configuration->Game->NormalItemLevelRange = c.normalRange;
        configuration->Game->EasyItemLevelRange = c.easyRange;
        configuration->Game->HardItemLevelRange = c.hardRange;
        node->CanStart = c.canStart;
        node->IsStory = c.story;
        // The player is in chapter 0, so chapter 1 keeps the current-chapter rule out of the cases
        // that test plain distance.
        node->QuestNodeData()->Chapter = c.chapter;
        EXPECT_EQ(node->GetNodeColor(c.average, 0, c.level), c.expected);
    }
}

TEST_F(WorldMapRegions, EventNodeColourAndIconFollowTheEventsProgress)
{
    // These colours differ in blue while the view's differ in red, so an event node coloured by
    // the difficulty rules would be noticed.
    design->NodeColor = {0, 0, 0.1f, 1};
    design->NodeColorCompleted = {0, 0, 0.2f, 1};
    design->NodeColorQuestionMark = {0, 0, 0.3f, 1};
    AddTemplate(1, {5, 5});
    // Id 8 is the node_id the progress records below refer to; entries with node_id 0 belong to no
    // particular node.
    data->QuestNodeDatas->push_back(Node(8, 1, {0, -100}, NodeTypes::Event));
    struct Case {
        const char* what;
        std::optional<std::string> progress;  // none: no event
        std::optional<EventNodeState> state;
        Color colour;
    };
    const Case cases[] = {
        {"no event", std::nullopt, std::nullopt, design->NodeColor},
        {"its own node current", R"([{"node_id":8,"node_progress":1},{"node_id":0}])", EventNodeState::Current,
         design->NodeColor},
        {"a passed generic node before its own", R"([{"node_id":0,"node_progress":5},{"node_id":8}])",
         EventNodeState::Completed, design->NodeColorCompleted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.progress) {
            // The events are handed over before Load, because loading is what gives the node its
            // state and visibility.
            service->InitEventData({Record(10, 1, 6, *c.progress, UtcAt(2026, 6, 1, 11))});
        } else {
            service->InitEventData({});
        }
        region->Load();
        QuestNode* node = NodeWithId(8);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->EventState(), c.state);
        EXPECT_EQ(node->GetNodeColor(0, 0, 1), c.colour);
        // Without an event the node still exists and has the same colour as a current one, so
        // visibility is what tells the two apart.
        EXPECT_EQ(node->gameObject()->activeSelf(), c.state.has_value()) << "event nodes show while an event runs";
    }
}

TEST_F(WorldMapRegions, NodeIconsByTypeAndQuest)
{
    struct Case {
        NodeTypes type;
        QuestTypes quest;
        std::optional<EventNodeState> state;
        std::optional<NodeIcon> icon;
    };
    const Case cases[] = {
        {NodeTypes::Normal, QuestTypes::DangerousTargetChurch, std::nullopt, NodeIcon::Skull},
        {NodeTypes::Story, QuestTypes::DangerousTargetOutskirts, std::nullopt, NodeIcon::Skull},
        {NodeTypes::Boss, QuestTypes::Missing, std::nullopt, NodeIcon::Question},
        {NodeTypes::Normal, QuestTypes::GoShopping, std::nullopt, NodeIcon::Store},
        {NodeTypes::Normal, QuestTypes::GatherMedicalSupplies, std::nullopt, NodeIcon::Gather},
        {NodeTypes::Normal, QuestTypes::Escort, std::nullopt, NodeIcon::Escort},
        {NodeTypes::Event, QuestTypes::Escort, EventNodeState::Completed, NodeIcon::EventCompleted},
        {NodeTypes::Event, QuestTypes::Escort, EventNodeState::Current, NodeIcon::Event},
        {NodeTypes::Event, QuestTypes::Escort, EventNodeState::Ahead, NodeIcon::EventQuestionMark},
        {NodeTypes::Event, QuestTypes::Escort, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Event nodes go by their state and ignore the quest type: Escort gives four different
        // results here. Other node types go by the quest type.
        EXPECT_EQ(QuestNode::NodeIconOf(c.type, c.quest, c.state), c.icon);
    }
    EXPECT_THROW(QuestNode::NodeIconOf(NodeTypes::Normal, static_cast<QuestTypes>(17), std::nullopt),
                 std::out_of_range);
    // A node of such a quest type is set up without an icon, logged.
    const auto unknown = static_cast<QuestTypes>(17);
    // Gives the unknown type a stage, so the node can start and only the icon lookup fails.
    // Appending keeps the existing church entry for the other nodes.
    levels->QuestTypeStage.push_back({unknown, std::make_shared<Stage>()});
    (*data->QuestNodeDatas)[0]->QuestType = unknown;
    engine::LogCapture log;
    region->Load();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "questType"));
    // The lookup's exception must not escape Load: the node stays startable and simply has no
    // sprite.
    EXPECT_TRUE(NodeWithId(1)->CanStart);
    EXPECT_EQ(NodeWithId(1)->MissionTypeImage->sprite(), nullptr);
}

TEST_F(WorldMapRegions, SelectingANodeOpensItsWindowRemembersAndPulses)
{
    engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    design->SelectedNodeScaleNormal = 1.5f;
    design->NodeScaleDuration = 0.5f;
    // Level 2 is the key of the registered boss stage; at another level this node would have no
    // stage to open.
    data->QuestNodeDatas->push_back(Node(9, 2, {0, -100}, NodeTypes::Boss));
    region->Load();
    QuestNode* first = NodeWithId(1);
    QuestNode* boss = NodeWithId(9);
    ASSERT_TRUE(first && boss && boss->HasStage());

    // Goes through the button, which checks that its click is wired to the selection; the boss
    // node below is selected by a direct call.
    first->NodeButton->onClick.Invoke();
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.shown[0].mode, GameMode::Story);
    EXPECT_EQ(view.shown[0].node, first);
    EXPECT_TRUE(view.shown[0].canStart);
    EXPECT_EQ(region->LastSelectedNode.get(), first);
    EXPECT_EQ(view.focused.back(), first->transform());
    // The remembered selection is stored as chapter, level, quest type and node type, not as a
    // node id.
    EXPECT_EQ(engine::PlayerPrefs::GetString("0-LastSelectedNode"),
              R"({"Chapter":0,"Level":1,"QuestType":0,"NodeType":0})");
    // The first step covers the full scale duration of 0.5 seconds and the second gives the
    // animation one more update. Checking for more than 1.4 leaves some room below the target of
    // 1.5.
    engine.Step(0.5);
    engine.Step(0.01);
    EXPECT_GT(first->transform()->localScale().x, 1.4f) << "grown to the selected scale";

    // A boss node opens the stage window on its boss stage, records and pulses.
    engine::LogCapture log;
    boss->SelectNode();
    EXPECT_FALSE(log.Contains(engine::LogType::Error, "Unhandled nodetype"));
    ASSERT_EQ(view.shown.size(), 2u);
    EXPECT_EQ(view.shown[1].mode, GameMode::Story);
    EXPECT_EQ(view.shown[1].node, boss);
    EXPECT_EQ(region->LastSelectedNode.get(), boss);
    // Selecting another node puts the previous one back to exactly 1, so a single node is enlarged
    // at a time.
    EXPECT_EQ(first->transform()->localScale(), glm::vec3(1.0f)) << "the previous node rests again";
    EXPECT_EQ(view.focused.back(), boss->transform());
    EXPECT_EQ(engine::PlayerPrefs::GetString("0-LastSelectedNode"),
              R"({"Chapter":0,"Level":2,"QuestType":0,"NodeType":3})");

    // A node without a stage only closes the windows.
    boss->Clear();
    boss->SelectNode();
    // A count of exactly 1 also shows that the two earlier selections closed nothing, and the
    // remembered node is unchanged.
    EXPECT_EQ(view.closed, 1);
    EXPECT_EQ(region->LastSelectedNode.get(), boss);
}

}  // namespace
}  // namespace Valdrenn::testing
