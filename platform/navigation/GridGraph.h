// engine::GridGraph: the path-finding grid. Square nodes of nodeSize metres
// (the design data's AstarNodeSize, default 2) laid over x and z around
// `center`; node (x, z) has integer grid coordinates, a walkable flag and a
// world position. Scan marks a node unwalkable when a collider on the
// obstacle layers touches the check capsule standing on it, and, with
// heightCheck, when no collider on the ground layers lies under it (the node
// then takes the ground's height). Nodes link to their 8 neighbours; a
// diagonal step needs both side neighbours walkable (no corner cutting).
//
// FindPath is a plain A* over the grid (octile distance), remembering its
// last answers by start and goal node until the nodes change; FindFleePath looks
// for a path that ends at least `length` further from a point than the
// start. Both run synchronously; AstarPath (AstarPath.h) queues them to a
// later frame. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/Physics.h"

namespace engine {

struct GraphNode {
    int x = 0;
    int z = 0;
    int index = 0;
    bool walkable = true;
    glm::vec3 position{0.0f};
};

// Which nodes GetNearest may answer with.
struct NNConstraint {
    bool constrainWalkability = true;
    bool walkable = true;
    // Further test; null accepts every node.
    std::function<bool(const GraphNode&)> suitable;
    // Only nodes within this distance (x and z) of the query point.
    float maxDistance = std::numeric_limits<float>::infinity();
    static NNConstraint None()
    {
        NNConstraint c;
        c.constrainWalkability = false;
        return c;
    }
};

struct NNInfo {
    const GraphNode* node = nullptr;
    // The point of the node's square nearest the query (at the node's height).
    glm::vec3 position{0.0f};
};

struct Path {
    bool error = false;
    std::string errorLog;
    std::vector<const GraphNode*> path;
    // The start point, the nodes' positions between, the end point (on the
    // last node's square).
    std::vector<glm::vec3> vectorPath;
    glm::vec3 originalStartPoint{0.0f};
    glm::vec3 originalEndPoint{0.0f};
    bool IsDone() const { return _done; }
    float GetTotalLength() const;

private:
    friend class GridGraph;
    friend class AstarPath;
    bool _done = false;
};

class GridGraph {
public:
    // Settings (call Scan after changing them).
    glm::vec3 center{0.0f};
    int width = 32;
    int depth = 32;
    float nodeSize = 2.0f;
    // The check capsule: diameter in nodes, height in metres.
    float collisionDiameter = 1.0f;
    float collisionHeight = 2.0f;
    int obstacleMask = (1 << LayerMask::Obstacle) | (1 << LayerMask::Building);
    bool heightCheck = false;
    int groundMask = 1 << LayerMask::Walkable;
    float heightRayLength = 100.0f;
    // How many of its last answers FindPath keeps for a repeated ask (0: none).
    std::size_t rememberedPaths = 64;

    // Builds the nodes from the settings and the colliders. Bad settings (a
    // size below 1 or over 4096 a side, a node size that is not positive and
    // finite) log an error and leave the graph empty.
    void Scan();
    // Re-tests the nodes whose squares touch the box (after obstacles moved).
    void UpdateArea(const Bounds& bounds);

    int nodeCount() const { return static_cast<int>(_nodes.size()); }
    // Null out of range.
    const GraphNode* GetNode(int x, int z) const;
    // For changing a node (before the next search): forgets the paths found
    // so far.
    GraphNode* GetNode(int x, int z);
    const std::vector<GraphNode>& nodes() const { return _nodes; }
    // Walkable neighbours reachable in one step.
    std::vector<const GraphNode*> GetNeighbours(const GraphNode& node) const;
    // Grid coordinates of a world point (may be out of range).
    glm::ivec2 ToGrid(const glm::vec3& position) const;

    // The nearest node satisfying the constraint (by x-z distance), or a null
    // node when there is none (or the position is not finite).
    NNInfo GetNearest(const glm::vec3& position, const NNConstraint& constraint = {}) const;

    std::shared_ptr<Path> FindPath(const glm::vec3& start, const glm::vec3& end);
    std::shared_ptr<Path> FindFleePath(const glm::vec3& start, const glm::vec3& avoid, float length);

private:
    void TestNode(GraphNode& node);
    // Whether no node of the ring around `node` lies nearer `position` (by
    // x-z distance, as GetNearest computes it) than `node` does.
    bool NoNeighbourNearer(const GraphNode& node, const glm::vec3& position) const;
    // Fills the path's node list from the search's parents back from `last`.
    void Trace(Path& path, int last) const;
    void BeginSearch();
    // Fills a found path's points from its nodes, or marks it failed.
    static void Finish(Path& path, const NNInfo& from, const NNInfo& to, bool found);

    std::vector<GraphNode> _nodes;
    // Search state, reused between searches: a node's entry is valid when
    // its stamp equals the current search's.
    struct SearchState {
        float g = 0.0f; // flee search (metres)
        int cost = 0;   // path search (10 a straight step, 14 a diagonal)
        int parent = -1;
        std::uint32_t stamp = 0;
        std::uint8_t closed = 0;
    };
    std::vector<SearchState> _state;
    // The nodes' walkable flags with a border of walls, as of `_walkableVersion`.
    std::vector<std::uint8_t> _walkable;
    std::uint64_t _walkableVersion = 0;
    std::uint32_t _search = 0;
    // Open-list entry; on equal f the deeper node (larger g) goes first,
    // which keeps A* from widening across the many equal-cost grid routes.
    struct Open {
        float f;
        float g;
        int node;
        bool operator>(const Open& o) const { return f > o.f || (f == o.f && g < o.g); }
    };
    std::vector<Open> _open;
    // The last paths found (rememberedPaths of them), by start and goal node:
    // many units chasing one target ask for the same path again. Valid while
    // `_version` (moved by every change of the nodes) is the one they were
    // found under.
    struct CachedPath {
        int start = -1;
        int goal = -1;
        std::uint64_t version = 0;
        bool found = false;
        std::vector<int> nodes;
    };
    std::vector<CachedPath> _cache;
    std::size_t _cacheNext = 0;
    std::uint64_t _version = 1;
    static constexpr std::size_t kBuckets = 32; // > the largest f step (28)
    std::vector<int> _buckets[kBuckets];
};

} // namespace engine
