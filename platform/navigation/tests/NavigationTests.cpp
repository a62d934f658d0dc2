#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"
#include "platform/navigation/AIPath.h"
#include "platform/navigation/AstarPath.h"
#include "platform/physics/Collider.h"

using namespace engine;

namespace {

BoxCollider* Wall(const std::string& name, glm::vec3 center, glm::vec3 size)
{
    GameObject* object = GameObject::Create(name);
    object->SetLayer(LayerMask::Obstacle);
    object->transform()->SetPosition(center);
    auto* box = object->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
}

float FlatDistance(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A 20 × 20 m map of 1 m nodes centred on the origin, with a wall along
// z = 0 from x = -10 to 6 and a door filling the gap from x = 6 to 10.
class GridMap : public ::testing::Test {
protected:
    GridMap()
    {
        wall = Wall("Wall", {-2, 1, 0}, {16, 2, 1});
        door = Wall("Door", {8, 1, 0}, {4, 2, 1});
        astar = GameObject::Create("Pathfinding")->AddComponent<AstarPath>();
        GridGraph& graph = astar->data();
        graph.width = 20;
        graph.depth = 20;
        graph.nodeSize = 1.0f;
        graph.collisionDiameter = 0.5f;
        astar->Scan();
    }

    bool Walkable(const Path& path)
    {
        for (const GraphNode* node : path.path) {
            if (!node->walkable) {
                return false;
            }
        }
        return true;
    }

    ScopedEngine engine;
    BoxCollider* wall;
    BoxCollider* door;
    AstarPath* astar;
};

TEST_F(GridMap, ScanMarksObstaclesAndGetNearestFindsWalkableNodes)
{
    GridGraph& graph = astar->data();
    EXPECT_EQ(graph.nodeCount(), 400);
    const glm::ivec2 onWall = graph.ToGrid({0, 0, 0.2f});
    EXPECT_FALSE(graph.GetNode(onWall.x, onWall.y)->walkable);
    EXPECT_TRUE(graph.GetNode(onWall.x, onWall.y + 2)->walkable);

    const NNInfo nearest = graph.GetNearest({0.3f, 0, 0.1f});
    ASSERT_NE(nearest.node, nullptr);
    EXPECT_TRUE(nearest.node->walkable);
    EXPECT_LE(FlatDistance(nearest.node->position, {0.3f, 0, 0.1f}), 1.5f); // the row beside the wall
    NNConstraint north;
    north.suitable = [](const GraphNode& n) { return n.position.z > 5.0f; };
    EXPECT_GT(graph.GetNearest({0, 0, 0}, north).node->position.z, 5.0f);
    NNConstraint close;
    close.maxDistance = 0.1f;
    EXPECT_EQ(graph.GetNearest({0, 0, 50}, close).node, nullptr);
    // Without a constraint the node under the point answers, walkable or not.
    EXPECT_FALSE(graph.GetNearest({0, 0, 0.2f}, NNConstraint::None()).node->walkable);
}

TEST_F(GridMap, PathAroundAnObstacleAndThroughAGapAGraphUpdateOpened)
{
    // Wall and door close the map: no way through.
    auto closed = astar->data().FindPath({0, 0, -5}, {0, 0, 5});
    EXPECT_TRUE(closed->error);

    // Open the door; the graph learns of it only through an update.
    door->gameObject()->SetActive(false);
    EXPECT_TRUE(astar->data().FindPath({0, 0, -5}, {0, 0, 5})->error);
    astar->UpdateGraphs(door->bounds());

    // A unit asks from its Update: the answer comes in the next frame.
    class Asker : public Component {
    public:
        std::shared_ptr<Path> answer;
        int askedIn = 0, answeredIn = 0;
        void Update() override
        {
            if (answer) {
                return;
            }
            askedIn = Time::frameCount();
            answer = AstarPath::active()->StartPath({0, 0, -5}, {0, 0, 5}, [this](Path& path) {
                answeredIn = Time::frameCount();
                EXPECT_FALSE(path.error) << path.errorLog;
            });
        }
    };
    auto* asker = GameObject::Create("Asker")->AddComponent<Asker>();
    engine.Step(); // asks in its first Update
    ASSERT_NE(asker->askedIn, 0);
    EXPECT_EQ(asker->answeredIn, 0);
    std::shared_ptr<Path> answer = asker->answer;
    EXPECT_FALSE(answer->IsDone());
    engine.Step();
    ASSERT_EQ(asker->answeredIn, asker->askedIn + 1);
    ASSERT_TRUE(answer->IsDone());
    EXPECT_TRUE(Walkable(*answer));
    // It goes round the wall's end through the gap at x 6..10.
    bool throughGap = false;
    for (const GraphNode* node : answer->path) {
        throughGap = throughGap || (std::abs(node->position.z) < 0.6f && node->position.x > 6.0f);
    }
    EXPECT_TRUE(throughGap);
    EXPECT_GT(answer->GetTotalLength(), 17.2f); // two straight legs via (7, 0) are 17.2 m
    EXPECT_LT(answer->GetTotalLength(), 30.0f);
    EXPECT_EQ(answer->vectorPath.front(), glm::vec3(0, 0, -5));
    EXPECT_LT(FlatDistance(answer->vectorPath.back(), {0, 0, 5}), 1e-4f);
}

TEST_F(GridMap, FleePathRunsAwayFromThePoint)
{
    auto path = astar->data().FindFleePath({0, 0, 5}, {-3, 0, 5}, 6.0f);
    ASSERT_FALSE(path->error);
    EXPECT_TRUE(Walkable(*path));
    const glm::vec3 end = path->vectorPath.back();
    EXPECT_GE(FlatDistance(end, {-3, 0, 5}), 3.0f + 6.0f - 1e-3f);
    EXPECT_GT(end.x, 0.0f);
    // Cornered: a flee longer than the map ends at the farthest reachable node.
    auto far = astar->data().FindFleePath({0, 0, 5}, {-3, 0, 5}, 500.0f);
    ASSERT_FALSE(far->error);
    EXPECT_GT(FlatDistance(far->vectorPath.back(), {-3, 0, 5}), 12.0f);
}

TEST_F(GridMap, NoWalkableNodeAnswersNoPathOnTheNextFrame)
{
    Wall("Everything", {0, 1, 0}, {40, 2, 40});
    astar->Scan();
    int answers = 0;
    astar->StartPath({0, 0, -5}, {0, 0, 5}, [&](Path& path) {
        ++answers;
        EXPECT_TRUE(path.error);
    });
    EXPECT_EQ(answers, 0); // never inside the request
    engine.Step();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(astar->data().GetNearest({0, 0, 0}).node, nullptr);
    // An agent there asks, gets no path and stays still.
    GameObject* unit = GameObject::Create("Unit");
    unit->transform()->SetPosition({1, 0, 1});
    auto* agent = unit->AddComponent<AIPath>();
    agent->SetDestination({5, 0, 5});
    engine.StepFrames(5);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(unit->transform()->position(), glm::vec3(1, 0, 1));
}

// A model standing in a scene without a path grid (a screen's preview hero,
// which sets its idle destination on spawn) never searches on its own and
// logs nothing; an explicit search names the missing grid.
TEST(AIPathWithoutAGrid, SearchesOnlyWhenAsked)
{
    ScopedEngine engine;
    ASSERT_EQ(AstarPath::active(), nullptr);
    GameObject* unit = GameObject::Create("Model");
    auto* agent = unit->AddComponent<AIPath>();
    agent->SetDestination({0, 0, 0});
    LogCapture log;
    engine.StepFrames(60, 0.1);
    EXPECT_TRUE(log.messages().empty());
    EXPECT_FALSE(agent->pathPending());
    agent->SearchPath();
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(log.messages()[0].type, LogType::Error);
}

TEST_F(GridMap, AgentWalksToItsDestinationAndStops)
{
    door->gameObject()->SetActive(false);
    astar->UpdateGraphs(door->bounds());
    GameObject* unit = GameObject::Create("Unit");
    unit->transform()->SetPosition({-5, 0, -5});
    auto* agent = unit->AddComponent<AIPath>();
    agent->maxSpeed = 4.0f;
    agent->endReachedDistance = 0.5f;
    agent->SetDestination({-5, 0, 5});
    engine.StepFrames(2);
    EXPECT_TRUE(agent->hasPath());
    const glm::vec3 before = unit->transform()->position();
    agent->isStopped = true;
    engine.StepFrames(10);
    EXPECT_EQ(unit->transform()->position(), before);
    agent->isStopped = false;
    for (int i = 0; i < 60 * 20 && !agent->reachedEndOfPath(); ++i) {
        engine.Step();
        ASSERT_LE(glm::length(agent->velocity()), 4.0f + 1e-3f);
    }
    EXPECT_TRUE(agent->reachedEndOfPath());
    EXPECT_LE(FlatDistance(unit->transform()->position(), {-5, 0, 5}), 0.5f + 1e-3f);
    // Facing its last move (rotation speed high enough for the corners).
    agent->Teleport({-8, 0, 8});
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(unit->transform()->position(), glm::vec3(-8, 0, 8));
    engine.Step();
    EXPECT_EQ(unit->transform()->position(), glm::vec3(-8, 0, 8));
}

// GetNearest against every node: the least x-z distance as the graph
// computes it, equals going to the ring nearer the point's cell, then to the
// first in row order. Points on and a hair beside node borders, and corners.
TEST_F(GridMap, GetNearestIsTheNearestNodeOnBordersAndBesideThem)
{
    const GridGraph& graph = astar->data();
    const auto distance = [](const glm::vec3& a, const glm::vec3& b) {
        const float dx = a.x - b.x, dz = a.z - b.z;
        return std::sqrt(dx * dx + dz * dz);
    };
    const auto expected = [&](const glm::vec3& p, bool walkableOnly) {
        const glm::ivec2 cell = graph.ToGrid(p);
        const int cx = std::clamp(cell.x, 0, graph.width - 1), cz = std::clamp(cell.y, 0, graph.depth - 1);
        const GraphNode* best = nullptr;
        std::tuple<float, int> key{};
        for (const GraphNode& node : graph.nodes()) {
            if (walkableOnly && !node.walkable) {
                continue;
            }
            const std::tuple<float, int> mine{distance(node.position, p), std::max(std::abs(node.x - cx), std::abs(node.z - cz))};
            if (best == nullptr || mine < key) { // equal keys: the first in row order stays
                best = &node;
                key = mine;
            }
        }
        return best;
    };
    int points = 0;
    for (const float x : {-10.5f, -9.0f, -3.5f, -3.0f, 0.0f, 0.5f, 2.25f, 9.999f, 10.0f}) {
        for (const float z : {-9.5f, -2.0f, -0.5f, 0.0f, 0.75f, 1.0f, 1.5f, 9.0f, 12.0f}) {
            for (const float nudge : {0.0f, 1e-6f, -1e-6f, 1e-3f}) {
                const glm::vec3 p(x + nudge, 0, z - nudge);
                ++points;
                EXPECT_EQ(graph.GetNearest(p, NNConstraint::None()).node, expected(p, false)) << p.x << ", " << p.z;
                EXPECT_EQ(graph.GetNearest(p).node, expected(p, true)) << p.x << ", " << p.z;
            }
        }
    }
    EXPECT_EQ(points, 324);
}

// A found path is kept for the same start and goal node until the nodes
// change: through a node changed by its caller, then after a scan.
TEST_F(GridMap, APathAskedAgainFollowsTheNodesChangedSinceTheLastSearch)
{
    GridGraph& graph = astar->data();
    const glm::vec3 from(-8, 0, -5), to(-2, 0, -5);
    const auto first = graph.FindPath(from, to);
    ASSERT_FALSE(first->error);
    const auto again = graph.FindPath(from + glm::vec3(0.2f, 0, 0.1f), to);
    EXPECT_EQ(again->path, first->path) << "the same nodes";
    EXPECT_EQ(again->vectorPath.front(), from + glm::vec3(0.2f, 0, 0.1f)) << "from its own start point";
    const GraphNode* middle = first->path[first->path.size() / 2];

    graph.GetNode(middle->x, middle->z)->walkable = false;
    const auto around = graph.FindPath(from, to);
    ASSERT_FALSE(around->error);
    EXPECT_TRUE(Walkable(*around));
    EXPECT_EQ(std::find(around->path.begin(), around->path.end(), middle), around->path.end());

    astar->Scan(); // the node is walkable again
    EXPECT_EQ(graph.FindPath(from, to)->path.size(), first->path.size());
}

TEST(GridGraph, BadSettingsAndInputAreRefused)
{
    ScopedEngine engine;
    GridGraph graph;
    graph.nodeSize = 0.0f;
    LogCapture log;
    graph.Scan();
    EXPECT_EQ(graph.nodeCount(), 0);
    EXPECT_TRUE(log.Contains(LogType::Error, "Scan"));
    EXPECT_TRUE(graph.FindPath({0, 0, 0}, {1, 0, 1})->error);
    graph.nodeSize = 2.0f;
    graph.Scan();
    EXPECT_EQ(graph.nodeCount(), 32 * 32);
    EXPECT_EQ(graph.GetNearest({std::nanf(""), 0, 0}).node, nullptr);
    EXPECT_TRUE(graph.FindFleePath({0, 0, 0}, {1, 0, 0}, -1.0f)->error);
    // Node size 2 (the design data's default): 32 nodes span 64 m.
    EXPECT_EQ(graph.ToGrid({-31.9f, 0, 31.9f}), glm::ivec2(0, 31));
}

} // namespace

TEST_F(GridMap, FailedSearchKeepsTheLastPathAndWaitsTheRepathRate)
{
    GameObject* unit = GameObject::Create("Unit");
    unit->transform()->SetPosition({-5, 0, -5});
    auto* agent = unit->AddComponent<AIPath>();
    agent->maxSpeed = 0.5f;
    agent->SetDestination({-5, 0, -2});
    engine.StepFrames(2);
    ASSERT_TRUE(agent->hasPath());

    // The far side of the closed wall: every search fails. The destination
    // moves every frame, yet the agent asks only on its repath schedule.
    engine.StepFrames(31);
    const int before = agent->searchCount();
    for (int i = 0; i < 60; ++i) {
        agent->SetDestination({-5.0f + 0.01f * static_cast<float>(i), 0, 5});
        engine.Step();
    }
    const int searches = agent->searchCount() - before;
    EXPECT_GE(searches, 1);
    EXPECT_LE(searches, 3) << "one second at a repath rate of 0.5 s";
    EXPECT_TRUE(agent->hasPath()) << "a failed search keeps the last path";
    EXPECT_LT(FlatDistance(agent->path()->vectorPath.back(), {-5, 0, -2}), 0.5f) << "it still leads to the last reachable order";
}
