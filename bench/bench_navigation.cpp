// A* across a 128 × 128 grid with a quarter of its nodes blocked, corner to
// corner: the grid graph's search against a plain textbook A* (hash maps for
// the scores, a priority queue of entries, the same neighbour rules) over
// the same walkable flags. Budget: under 1 ms a path. The grid graph's
// search is timed with its remembered answers off; a second benchmark times
// the same ask answered from them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <queue>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"
#include "platform/navigation/GridGraph.h"

namespace {

// Searches one random grid in two ways and times both. Map fills the engine's graph and a flat
// array of flags from the same draws, so GridGraphAStar128 and TextbookAStar face identical walls.
// Each benchmark builds its own Map from a fixed seed, after the ScopedEngine, so the graph is
// destroyed before the engine.
constexpr int kSize = 128;

struct Map {
    engine::GridGraph graph;
    std::vector<char> open; // walkable flags, row-major (z * kSize + x)

    Map()
    {
        graph.width = kSize;
        graph.depth = kSize;
        graph.nodeSize = 2.0f;
        graph.obstacleMask = 0;
        graph.Scan();
        std::mt19937 rng(11);
        std::bernoulli_distribution blocked(0.25);
        open.assign(kSize * kSize, 1);
        for (int z = 0; z < kSize; ++z) {
            for (int x = 0; x < kSize; ++x) {
                // Keeps a 2 x 2 block open at each end (0 to 1 and 126 to 127 on both axes), so
                // neither the start nor the goal is a wall.
                const bool corner = (x < 2 && z < 2) || (x > kSize - 3 && z > kSize - 3);
                // Corner nodes skip the draw because && stops early, so resizing the corners would
                // shift the random sequence and change the rest of the map.
                const bool wall = !corner && blocked(rng);
                graph.GetNode(x, z)->walkable = !wall;
                open[static_cast<std::size_t>(z * kSize + x)] = wall ? 0 : 1;
            }
        }
    }
    glm::vec3 start() const { return graph.GetNode(0, 0)->position; }
    glm::vec3 end() const { return graph.GetNode(kSize - 1, kSize - 1)->position; }
};

// The textbook form, as a first implementation would write it.
float TextbookAStar(const std::vector<char>& open, int start, int goal)
{
    const float sqrt2 = std::sqrt(2.0f);
    // Octile distance: diagonal steps for the shorter axis, straight ones for the rest, times the
    // node size of 2. Offsets of 5 and 3 give (2 + 3 * 1.414) * 2, about 12.49. It uses the same
    // step costs as the search, so it doesn't overestimate.
    auto h = [&](int i) {
        const int dx = std::abs(i % kSize - goal % kSize), dz = std::abs(i / kSize - goal / kSize);
        return (std::max(dx, dz) - std::min(dx, dz) + sqrt2 * std::min(dx, dz)) * 2.0f;
    };
    using Item = std::pair<float, int>;
    // std::greater turns the queue into a min-heap, with the lowest estimated total on top.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> frontier;
    std::unordered_map<int, float> g;
    std::unordered_map<int, int> cameFrom;
    std::unordered_set<int> closed;
    g[start] = 0.0f;
    frontier.push({h(start), start});
    // Straight steps come first and diagonals from index 4 on; the d >= 4 tests below depend on
    // that order.
    const int dx[8] = {1, -1, 0, 0, 1, 1, -1, -1}, dz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    while (!frontier.empty()) {
        const int current = frontier.top().second;
        frontier.pop();
        // Tested when a node is popped, not when it is pushed, since a cheaper way to the goal may
        // still turn up in between.
        if (current == goal) {
            return g[goal];
        }
        // Improved nodes are pushed again instead of updated, so older entries remain in the queue
        // and are dropped here.
        if (!closed.insert(current).second) {
            continue;
        }
        const int cx = current % kSize, cz = current / kSize;
        for (int d = 0; d < 8; ++d) {
            const int nx = cx + dx[d], nz = cz + dz[d];
            // The bounds must be tested before the index: x = 128 in row 0 would otherwise read
            // node 128, the start of row 1.
            if (nx < 0 || nz < 0 || nx >= kSize || nz >= kSize || !open[nz * kSize + nx]) {
                continue;
            }
            // A diagonal needs both side nodes open, so a path can't cut a wall's corner: (5,5) to
            // (6,6) needs (6,5) and (5,6).
            if (d >= 4 && (!open[cz * kSize + nx] || !open[nz * kSize + cx])) {
                continue;
            }
            const int next = nz * kSize + nx;
            const float cost = g[current] + (d >= 4 ? sqrt2 : 1.0f) * 2.0f;
            auto it = g.find(next);
            if (it == g.end() || cost < it->second) {
                g[next] = cost;
                cameFrom[next] = current;
                frontier.push({cost + h(next), next});
            }
        }
    }
    // Real costs are zero or more, so a negative value can stand for no path.
    return -1.0f;
}

void GridGraphAStar128(benchmark::State& state, std::size_t remembered)
{
    engine::Debug::SetConsoleEnabled(false);
    engine::ScopedEngine scope;
    Map map;
    map.graph.rememberedPaths = remembered;
    float length = 0.0f;
    for (auto _ : state) {
        auto path = map.graph.FindPath(map.start(), map.end());
        if (path->error) {
            state.SkipWithError("the map has no path");
            return;
        }
        // Counts the nodes on the path, not its distance.
        length = static_cast<float>(path->path.size());
        benchmark::DoNotOptimize(path);
    }
    state.counters["path_nodes"] = length;
}
void BM_GridGraphAStar128(benchmark::State& state) { GridGraphAStar128(state, 0); }
BENCHMARK(BM_GridGraphAStar128)->Unit(benchmark::kMicrosecond);
void BM_GridGraphAStar128Remembered(benchmark::State& state) { GridGraphAStar128(state, 64); }
BENCHMARK(BM_GridGraphAStar128Remembered)->Unit(benchmark::kMicrosecond);

void BM_TextbookAStar128(benchmark::State& state)
{
    engine::Debug::SetConsoleEnabled(false);
    engine::ScopedEngine scope;
    Map map;
    float cost = 0.0f;
    for (auto _ : state) {
        // Indices 0 and 16383 are nodes (0,0) and (127,127), the same ends as start() and end().
        cost = TextbookAStar(map.open, 0, kSize * kSize - 1);
        benchmark::DoNotOptimize(cost);
    }
    if (cost < 0.0f) {
        state.SkipWithError("the map has no path");
    }
}
BENCHMARK(BM_TextbookAStar128)->Unit(benchmark::kMicrosecond);

} // namespace
