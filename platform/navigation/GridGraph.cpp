/*
 * Lays a grid of square nodes over the physics scene and answers nearest-node, path and flee
 * requests on it. Scan has to succeed first, since requests on an empty grid fail; Scan and
 * UpdateArea test nodes against the colliders and move _version, which dates the remembered paths
 * and the bordered copy of the walkable flags. A request snaps its points to nodes with
 * GetNearest, searches best-first over the shared _state array, and Trace turns the parents into a
 * node list. FindPath and FindFleePath overwrite the same search state, so two searches on one
 * graph must not overlap.
 */
#include "platform/navigation/GridGraph.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "platform/engine/Debug.h"
#include "platform/engine/Mathf.h"

namespace engine {

namespace {
constexpr float kSqrt2 = 1.41421356f;
// The first four directions are straight, the last four diagonal. The loops test dir >= 4 for a
// diagonal, and the step table in FindPath follows the same order, so they must change together.
constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};

float FlatDistance(const glm::vec3& a, const glm::vec3& b)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
} // namespace

// Sums lengths in 3D, so climbs count too. Starting at 1 gives 0 for an empty or one-point list
// without computing size() - 1.
float Path::GetTotalLength() const
{
    float total = 0.0f;
    for (std::size_t i = 1; i < vectorPath.size(); ++i) {
        total += glm::length(vectorPath[i] - vectorPath[i - 1]);
    }
    return total;
}

void GridGraph::Scan()
{
    ++_version;
    // Paths handed out earlier hold pointers into _nodes, which end here; their vectorPath holds
    // copies and stays usable. Clearing before the checks is what leaves the graph empty on a
    // refusal.
    _nodes.clear();
    if (width < 1 || depth < 1 || width > 4096 || depth > 4096 || !std::isfinite(nodeSize) || !(nodeSize > 0.0f) ||
        !Vector3::IsFinite(center)) {
        Debug::LogError(fmt::format("[GridGraph] Scan refused: {} x {} nodes of {} m; use 1..4096 nodes a side and a "
                                    "positive node size.", width, depth, nodeSize));
        return;
    }
    _nodes.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(depth));
    for (int z = 0; z < depth; ++z) {
        for (int x = 0; x < width; ++x) {
            GraphNode& node = _nodes[static_cast<std::size_t>(z * width + x)];
            node.x = x;
            node.z = z;
            node.index = z * width + x;
            TestNode(node);
        }
    }
    // Fresh entries carry stamp 0, and BeginSearch raises _search to 1 before the first use, so
    // none of them passes for visited.
    _state.assign(_nodes.size(), SearchState{});
    _search = 0;
}

void GridGraph::TestNode(GraphNode& node)
{
    // Adding 0.5 gives the centre of the square, and taking off half the grid centres the whole.
    // With width 32 and nodeSize 2, x = 0 lies (0.5 - 16) * 2 = -31 m from center.x.
    node.position = center + glm::vec3((static_cast<float>(node.x) + 0.5f - static_cast<float>(width) * 0.5f) * nodeSize,
                                 0.0f, (static_cast<float>(node.z) + 0.5f - static_cast<float>(depth) * 0.5f) * nodeSize);
    node.walkable = true;
    if (heightCheck) {
        RaycastHit hit;
        // The ray starts half its length above the node and runs the full length down, so the
        // default 100 m finds ground from 50 m above to 50 m below center.y. With heightCheck on,
        // a groundMask of 0 makes the node unwalkable.
        const glm::vec3 from = node.position + glm::vec3(0.0f, heightRayLength * 0.5f, 0.0f);
        if (groundMask != 0 && Physics::Raycast(from, Vector3::down, hit, heightRayLength, groundMask,
                                   QueryTriggerInteraction::Ignore)) {
            // The height must be set before the obstacle test, which stands its capsule on this
            // position.
            node.position.y = hit.point.y;
        } else {
            node.walkable = false;
            return;
        }
    }
    if (obstacleMask != 0) {
        // The two points below are the centres of the capsule's end spheres, hence one radius in
        // from each end. Diameter 0.5, nodeSize 1 and height 2 give radius 0.25 and centres at
        // 0.25 and 1.75 m; a capsule lower than its own diameter shrinks to a sphere.
        const float radius = std::max(0.0f, collisionDiameter * nodeSize * 0.5f);
        const glm::vec3 bottom = node.position + glm::vec3(0.0f, radius, 0.0f);
        const glm::vec3 top = node.position + glm::vec3(0.0f, std::max(radius, collisionHeight - radius), 0.0f);
        if (!Physics::OverlapCapsule(bottom, top, radius, obstacleMask, QueryTriggerInteraction::Ignore).empty()) {
            node.walkable = false;
        }
    }
}

void GridGraph::UpdateArea(const Bounds& bounds)
{
    // Moved before the early returns, so even a refused update makes the remembered paths stale;
    // that costs a new search but cannot give an old answer.
    ++_version;
    if (_nodes.empty()) {
        return;
    }
    if (!Vector3::IsFinite(bounds.center) || !Vector3::IsFinite(bounds.extents)) {
        Debug::LogError("[GridGraph] UpdateArea refused: the box is not finite.");
        return;
    }
    // Nodes whose check volume may reach into the box.
    const float margin = nodeSize * (0.5f + std::max(0.0f, collisionDiameter) * 0.5f);
    // Only x and z pick the nodes; the box's height plays no part. With nodeSize 2 and diameter 1
    // the margin is 2 m.
    const glm::ivec2 lo = ToGrid(bounds.min() - glm::vec3(margin));
    const glm::ivec2 hi = ToGrid(bounds.max() + glm::vec3(margin));
    // Cutting the range to the grid leaves the loop empty for a box wholly outside it.
    for (int z = std::max(0, lo.y); z <= std::min(depth - 1, hi.y); ++z) {
        for (int x = std::max(0, lo.x); x <= std::min(width - 1, hi.x); ++x) {
            TestNode(_nodes[static_cast<std::size_t>(z * width + x)]);
        }
    }
}

const GraphNode* GridGraph::GetNode(int x, int z) const
{
    if (x < 0 || z < 0 || x >= width || z >= depth || _nodes.empty()) {
        return nullptr;
    }
    return &_nodes[static_cast<std::size_t>(z * width + x)];
}

GraphNode* GridGraph::GetNode(int x, int z)
{
    // The version moves at the call, not at the caller's later write. A pointer kept past the next
    // search and written then would leave the remembered paths and the walkable copy looking
    // current, so ask for the node again before each change.
    ++_version;
    return const_cast<GraphNode*>(static_cast<const GridGraph*>(this)->GetNode(x, z));
}

glm::ivec2 GridGraph::ToGrid(const glm::vec3& position) const
{
    const float fx = (position.x - center.x) / nodeSize + static_cast<float>(width) * 0.5f;
    const float fz = (position.z - center.z) / nodeSize + static_cast<float>(depth) * 0.5f;
    // Floor, not truncation, sends -0.5 to -1, off the grid, instead of into cell 0. The clamp
    // comes before the cast because converting a float beyond int's range is undefined; NaN passes
    // through the clamp, so callers check for finite input first.
    const auto clampInt = [](float v) { return static_cast<int>(std::clamp(std::floor(v), -1e9f, 1e9f)); };
    return {clampInt(fx), clampInt(fz)};
}

std::vector<const GraphNode*> GridGraph::GetNeighbours(const GraphNode& node) const
{
    std::vector<const GraphNode*> out;
    for (int dir = 0; dir < 8; ++dir) {
        const GraphNode* next = GetNode(node.x + kDx[dir], node.z + kDz[dir]);
        if (next == nullptr || !next->walkable) {
            continue;
        }
        // A missing side node counts as blocked, like an unwalkable one. FindPath repeats this
        // rule on its own flag copy, so both must stay alike.
        if (dir >= 4) {
            const GraphNode* sideA = GetNode(node.x + kDx[dir], node.z);
            const GraphNode* sideB = GetNode(node.x, node.z + kDz[dir]);
            if (sideA == nullptr || sideB == nullptr || !sideA->walkable || !sideB->walkable) {
                continue;
            }
        }
        out.push_back(next);
    }
    return out;
}

// A cautious shortcut for GetNearest: false does not prove that a neighbour is nearer, only that
// one of its two offsets is smaller, and merely sends the caller to the full ring search.
bool GridGraph::NoNeighbourNearer(const GraphNode& node, const glm::vec3& position) const
{
    // When both of a neighbour's offsets from the point are, as computed, at
    // least the node's, so is its computed distance (each rounded step of
    // it is monotonic); the search keeps the first of equals, the node.
    const float ox = std::abs(node.position.x - position.x), oz = std::abs(node.position.z - position.z);
    const int x0 = std::max(node.x - 1, 0), x1 = std::min(node.x + 1, width - 1);
    const int z0 = std::max(node.z - 1, 0), z1 = std::min(node.z + 1, depth - 1);
    for (int z = z0; z <= z1; ++z) {
        const GraphNode* row = &_nodes[static_cast<std::size_t>(z) * static_cast<std::size_t>(width)];
        for (int x = x0; x <= x1; ++x) {
            const GraphNode& next = row[x];
            if (&next != &node &&
                (std::abs(next.position.x - position.x) < ox || std::abs(next.position.z - position.z) < oz)) {
                return false;
            }
        }
    }
    return true;
}

NNInfo GridGraph::GetNearest(const glm::vec3& position, const NNConstraint& constraint) const
{
    NNInfo info;
    if (_nodes.empty() || !Vector3::IsFinite(position)) {
        return info;
    }
    // Walkability is compared with the wanted value, so a constraint can also ask for unwalkable
    // nodes. The cheap flag test runs before the caller's function.
    auto accepts = [&](const GraphNode& node) {
        if (constraint.constrainWalkability && node.walkable != constraint.walkable) {
            return false;
        }
        return !constraint.suitable || constraint.suitable(node);
    };
    const glm::ivec2 cell = ToGrid(position);
    // A point outside the grid searches from the border cell closest to it. It also skips the
    // shortcut below, because its cell differs from the clamped one.
    const int cx = std::clamp(cell.x, 0, width - 1), cz = std::clamp(cell.y, 0, depth - 1);
    float best = std::numeric_limits<float>::infinity();
    const GraphNode* found = nullptr;
    if (const GraphNode* own = &_nodes[static_cast<std::size_t>(cz * width + cx)];
        cell.x == cx && cell.y == cz && accepts(*own) && NoNeighbourNearer(*own, position)) {
        // The rings below would keep it: no node of the next ring is nearer.
        best = FlatDistance(own->position, position);
        found = own;
    } else {
        // From any cell inside the grid, this many rings reach every node, so a lone accepted node
        // in the far corner is still found.
        const int maxRing = std::max(width, depth);
        int stopRing = maxRing;
        // Rings of growing radius; a hit in ring r can be beaten only up to ring
        // r·√2 + 1 away, so the search stops there.
        for (int ring = 0; ring <= std::min(maxRing, stopRing); ++ring) {
            for (int z = cz - ring; z <= cz + ring; ++z) {
                for (int x = cx - ring; x <= cx + ring; ++x) {
                    if (std::max(std::abs(x - cx), std::abs(z - cz)) != ring) {
                        continue;
                    }
                    const GraphNode* node = GetNode(x, z);
                    if (node == nullptr || !accepts(*node)) {
                        continue;
                    }
                    const float distance = FlatDistance(node->position, position);
                    // Strictly less, so on equal distances the earlier ring wins, then the earlier
                    // node in row order.
                    if (distance < best) {
                        best = distance;
                        found = node;
                        // A first hit in ring 2 gives ceil(2.83) + 1 = 4, so rings 3 and 4 are
                        // still looked at. The limit only shrinks.
                        stopRing = std::min(stopRing, static_cast<int>(std::ceil(ring * kSqrt2)) + 1);
                    }
                }
            }
        }
    }
    // Early rejection: no point of a square is nearer than its centre by more than half the
    // diagonal, about 0.7071 of nodeSize. The exact test on the clamped point follows below.
    if (found == nullptr || best - nodeSize * 0.7072f > constraint.maxDistance) {
        return info;
    }
    const float half = nodeSize * 0.5f;
    info.node = found;
    // A query point inside the square keeps its own x and z; one outside moves to the square's
    // edge.
    info.position = glm::vec3(std::clamp(position.x, found->position.x - half, found->position.x + half),
        found->position.y, std::clamp(position.z, found->position.z - half, found->position.z + half));
    if (FlatDistance(info.position, position) > constraint.maxDistance) {
        return NNInfo{};
    }
    return info;
}

void GridGraph::BeginSearch()
{
    // A new number outdates all old entries without touching them. When the counter wraps to 0,
    // stamps from long ago could match again, so the array is wiped and 0 stays reserved for
    // unvisited.
    if (++_search == 0) {
        std::fill(_state.begin(), _state.end(), SearchState{});
        _search = 1;
    }
    _open.clear();
}

// Needs a `last` that the current search reached, since other entries may hold parents of earlier
// searches. The walk ends at the start node, whose parent is -1.
void GridGraph::Trace(Path& path, int last) const
{
    // Counted first, then filled from the end: one allocation per path.
    std::size_t count = 0;
    for (int at = last; at >= 0; at = _state[static_cast<std::size_t>(at)].parent) {
        ++count;
    }
    path.path.resize(count);
    std::size_t slot = count;
    for (int at = last; at >= 0; at = _state[static_cast<std::size_t>(at)].parent) {
        path.path[--slot] = &_nodes[static_cast<std::size_t>(at)];
    }
}

std::shared_ptr<Path> GridGraph::FindPath(const glm::vec3& start, const glm::vec3& end)
{
    auto path = std::make_shared<Path>();
    path->originalStartPoint = start;
    path->originalEndPoint = end;
    path->_done = true;
    const NNInfo from = GetNearest(start);
    const NNInfo to = GetNearest(end);
    if (from.node == nullptr || to.node == nullptr) {
        path->error = true;
        path->errorLog = "no walkable node near the start or the end";
        return path;
    }
    // Entries beyond a lowered rememberedPaths are passed over, and 0 turns the lookup off.
    for (std::size_t i = 0; i < std::min(_cache.size(), rememberedPaths); ++i) {
        const CachedPath& cached = _cache[i];
        // Failed searches are remembered too, so asking again for an unreachable goal costs no
        // search until the nodes change.
        if (cached.start == from.node->index && cached.goal == to.node->index && cached.version == _version) {
            path->path.resize(cached.nodes.size());
            for (std::size_t i = 0; i < cached.nodes.size(); ++i) {
                path->path[i] = &_nodes[static_cast<std::size_t>(cached.nodes[i])];
            }
            // The remembered part is the node list alone; the end points come from this request,
            // so two units on the same node each start from their own spot.
            Finish(*path, from, to, cached.found);
            return path;
        }
    }
    BeginSearch();
    // Walkable flags, one byte a node in a grid with an unwalkable border, so
    // that a neighbour off the grid reads as a wall; copied again after the
    // nodes changed (the version moves with every change).
    if (_walkableVersion != _version) {
        const auto row = static_cast<std::size_t>(width) + 2;
        _walkable.assign(row * (static_cast<std::size_t>(depth) + 2), 0);
        for (const GraphNode& node : _nodes) {
            // The + 1 on both axes skips the border. With width 20 a row is 22 long, and node (3,
            // 2) lands at 3 * 22 + 3 + 1 = 70.
            _walkable[(static_cast<std::size_t>(node.z) + 1) * row + static_cast<std::size_t>(node.x) + 1] =
                node.walkable ? 1 : 0;
        }
        _walkableVersion = _version;
    }
    const std::uint8_t* const walkable = _walkable.data();
    const int row = width + 2;
    const int step[8] = {1, -1, row, -row, row + 1, -row + 1, row - 1, -row - 1};
    const int goal = to.node->index;
    const int gx = to.node->x, gz = to.node->z;
    // Integer step costs (10 straight, 14 diagonal) with the matching octile
    // heuristic, which is consistent: every f pushed lies within 28 of the
    // f being expanded, so a ring of buckets replaces the heap. Within a
    // bucket the latest entry goes first (the deeper node on ties).
    const auto heuristic = [&](int x, int z) {
        // The shorter offset is covered by diagonals and the rest by straight steps: dx = 5, dz =
        // 2 gives 10 * 3 + 14 * 2 = 58.
        const int dx = std::abs(x - gx), dz = std::abs(z - gz);
        const int lo = std::min(dx, dz);
        return 10 * (std::max(dx, dz) - lo) + 14 * lo;
    };
    // The previous search stops at its goal and may leave entries behind.
    for (auto& bucket : _buckets) {
        bucket.clear();
    }
    const int s = from.node->index;
    SearchState& first = _state[static_cast<std::size_t>(s)];
    first.stamp = _search;
    first.cost = 0;
    first.parent = -1;
    first.closed = 0;
    int f = heuristic(from.node->x, from.node->z);
    _buckets[static_cast<std::size_t>(f) % kBuckets].push_back(s);
    // Counts entries, not nodes, and is what ends the loop when the goal cannot be reached;
    // scanning the ring alone would go round for ever.
    std::size_t queued = 1;
    bool found = false;
    while (queued > 0) {
        auto& bucket = _buckets[static_cast<std::size_t>(f) % kBuckets];
        if (bucket.empty()) {
            ++f;
            continue;
        }
        const int node = bucket.back();
        bucket.pop_back();
        --queued;
        const auto ci = static_cast<std::size_t>(node);
        SearchState& current = _state[ci];
        // A node reached again more cheaply is pushed a second time, and its older entry is
        // dropped here when it comes up.
        if (current.closed) {
            continue;
        }
        current.closed = 1;
        // Tested when the node is taken out, not when it is pushed, because only then is its cost
        // final.
        if (node == goal) {
            found = true;
            break;
        }
        const int cx = node % width, cz = node / width;
        const int cw = (cz + 1) * row + cx + 1; // in the bordered grid
        const int cg = current.cost;
        for (int dir = 0; dir < 8; ++dir) {
            // A diagonal step needs both side neighbours walkable.
            if (walkable[cw + step[dir]] == 0 ||
                (dir >= 4 && (walkable[cw + kDx[dir]] == 0 || walkable[cw + kDz[dir] * row] == 0))) {
                continue;
            }
            const int nx = cx + kDx[dir], nz = cz + kDz[dir];
            const int ni = nz * width + nx;
            const auto nu = static_cast<std::size_t>(ni);
            const int g = cg + (dir >= 4 ? 14 : 10);
            SearchState& next = _state[nu];
            // With an old stamp the stored cost belongs to an earlier search and must not be
            // compared. Otherwise only a cheaper way to a node still open goes on.
            if (next.stamp != _search) {
                next.stamp = _search;
                next.closed = 0;
            } else if (next.closed || g >= next.cost) {
                continue;
            }
            next.cost = g;
            next.parent = node;
            _buckets[static_cast<std::size_t>(g + heuristic(nx, nz)) % kBuckets].push_back(ni);
            ++queued;
        }
    }
    // After a failure the goal's parent may date from an earlier search, so the node list stays
    // empty.
    if (found) {
        Trace(*path, goal);
    }
    if (rememberedPaths > 0) {
        if (_cache.size() > rememberedPaths) {
            _cache.resize(rememberedPaths);
        }
        if (_cacheNext >= rememberedPaths) {
            _cacheNext = 0;
        }
        // Grows until the limit, then overwrites slots in turn: with a steady limit of 64, the
        // 65th stored answer replaces slot 0. Stale entries need no removal, as their version no
        // longer matches.
        CachedPath& entry = _cache.size() < rememberedPaths ? _cache.emplace_back() : _cache[_cacheNext];
        _cacheNext = (_cacheNext + 1) % rememberedPaths;
        entry.start = from.node->index;
        entry.goal = goal;
        entry.version = _version;
        entry.found = found;
        entry.nodes.clear();
        for (const GraphNode* node : path->path) {
            entry.nodes.push_back(node->index);
        }
    }
    Finish(*path, from, to, found);
    return path;
}

void GridGraph::Finish(Path& path, const NNInfo& from, const NNInfo& to, bool found)
{
    if (!found) {
        path.error = true;
        path.errorLog = "no way between the start and the end";
        return;
    }
    // The start, the nodes between, the end.
    path.vectorPath.reserve(std::max<std::size_t>(path.path.size(), 2));
    path.vectorPath.push_back(from.position);
    // The first and last nodes are left out because the exact end points stand in for them. When
    // start and goal share one node, the result is still two points.
    for (std::size_t i = 1; i + 1 < path.path.size(); ++i) {
        path.vectorPath.push_back(path.path[i]->position);
    }
    path.vectorPath.push_back(to.position);
}

std::shared_ptr<Path> GridGraph::FindFleePath(const glm::vec3& start, const glm::vec3& avoid, float length)
{
    auto path = std::make_shared<Path>();
    path->originalStartPoint = start;
    path->originalEndPoint = start;
    path->_done = true;
    const NNInfo from = GetNearest(start);
    if (from.node == nullptr || !Vector3::IsFinite(avoid) || !std::isfinite(length) || length < 0.0f) {
        path->error = true;
        path->errorLog = from.node == nullptr ? "no walkable node near the start" : "bad flee point or length";
        return path;
    }
    // Best-first towards "far enough": h = how much distance is still missing,
    // which no step of cost c can reduce by more than c.
    const float wanted = FlatDistance(from.node->position, avoid) + length;
    const auto missing = [&](int index) {
        return std::max(0.0f, wanted - FlatDistance(_nodes[static_cast<std::size_t>(index)].position, avoid));
    };
    BeginSearch();
    const int s = from.node->index;
    _state[static_cast<std::size_t>(s)].stamp = _search;
    _state[static_cast<std::size_t>(s)].g = 0.0f;
    _state[static_cast<std::size_t>(s)].parent = -1;
    _state[static_cast<std::size_t>(s)].closed = 0;
    _open.push_back({missing(s), 0.0f, s});
    int best = s;
    float bestMissing = missing(s);
    while (!_open.empty()) {
        // std::greater turns the standard max-heap into one that yields the smallest f first.
        std::pop_heap(_open.begin(), _open.end(), std::greater<>());
        const Open current = _open.back();
        _open.pop_back();
        const auto ci = static_cast<std::size_t>(current.node);
        if (_state[ci].closed) {
            continue;
        }
        _state[ci].closed = 1;
        const float m = missing(current.node);
        // Tracks the closed node with the least distance missing, so there is a place to end even
        // if the search runs dry. The start counts as the first best, so the traced path holds at
        // least one node.
        if (m < bestMissing) {
            bestMissing = m;
            best = current.node;
        }
        if (m <= 0.0f) {
            break;
        }
        for (const GraphNode* next : GetNeighbours(_nodes[ci])) {
            const auto nu = static_cast<std::size_t>(next->index);
            // The cost is in metres, the same unit as missing(); plain step counts would break the
            // bound between the two whenever nodeSize is not 1.
            const float g = _state[ci].g + (next->x != _nodes[ci].x && next->z != _nodes[ci].z ? kSqrt2 : 1.0f) * nodeSize;
            if (_state[nu].stamp != _search) {
                _state[nu].stamp = _search;
                _state[nu].closed = 0;
            } else if (_state[nu].closed || g >= _state[nu].g) {
                continue;
            }
            _state[nu].g = g;
            _state[nu].parent = current.node;
            _open.push_back({g + missing(next->index), g, next->index});
            std::push_heap(_open.begin(), _open.end(), std::greater<>());
        }
    }
    // When nothing is far enough, the path ends at the farthest node it reached.
    Trace(*path, best);
    path->vectorPath.reserve(path->path.size());
    path->vectorPath.push_back(from.position);
    // Unlike in Finish, the last node's own position is kept, as a flee path has no requested end
    // point.
    for (std::size_t i = 1; i < path->path.size(); ++i) {
        path->vectorPath.push_back(path->path[i]->position);
    }
    path->originalEndPoint = path->vectorPath.back();
    return path;
}

} // namespace engine
