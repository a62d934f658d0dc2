// Internal to platform/physics: the registry of live colliders and bodies,
// the uniform-grid broad phase over x and z, and the trigger pair set.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Shapes.h"

namespace engine::physics_detail {

inline std::uint64_t CellKey(std::int64_t cx, std::int64_t cz)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) | static_cast<std::uint32_t>(cz);
}

struct Entry {
    Collider* collider = nullptr;
    Shape shape;
    Aabb box;
    int layer = 0;
    bool trigger = false;
    bool large = false; // not in the grid: tested by every query
};

class World {
public:
    static World& Get();

    void Add(Collider& collider);
    // Raises the exit hooks of the collider's live trigger pairs at once.
    void Remove(Collider& collider);
    void MarkDirty() { _dirty = true; }
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);

    // Refreshes shapes and the grid when a transform or a collider changed.
    void Sync();
    void ForceSync();
    // Syncs (unless told not to), then calls visit(entry) once for every
    // entry whose box touches [lo, hi] (a box that is not finite visits
    // every entry). Not re-entrant; visit must not change the world.
    template <class F>
    void ForCandidates(const glm::vec3& lo, const glm::vec3& hi, F&& visit, bool sync = true);
    const std::vector<Entry>& entries() const { return _entries; }

    void Step(float dt);
    int pairCount() const { return static_cast<int>(_pairs.size()); }

    bool hitTriggers = true;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    float cellSize = 4.0f;

private:
    struct Pair {
        std::uint64_t key = 0; // lower id << 32 | higher id
        Ref<Collider> first;   // lower id
        Ref<Collider> second;
    };
    void Rebuild();
    void RaiseHooks(Collider& self, Collider& other, int kind);

    std::vector<Collider*> _colliders; // registered, in creation-id order
    std::vector<Rigidbody*> _bodies;
    std::vector<Entry> _entries;       // parallel to _colliders after a sync
    // Broad phase: (cell key, entry index) sorted by key, plus entries too
    // big for cells (planes, huge boxes), always tested.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> _cells;
    std::vector<std::uint32_t> _large;
    std::vector<std::uint32_t> _stamp;
    std::uint32_t _stampValue = 0;
    std::uint64_t _epoch = ~std::uint64_t{0};
    bool _dirty = true;
    bool _registered = false;
    std::vector<Pair> _pairs; // sorted by key
};

template <class F>
void World::ForCandidates(const glm::vec3& lo, const glm::vec3& hi, F&& visit, bool sync)
{
    if (sync) {
        Sync();
    }
    if (++_stampValue == 0) {
        std::fill(_stamp.begin(), _stamp.end(), 0u);
        _stampValue = 1;
    }
    auto touches = [&](const Entry& e) {
        return e.box.unbounded || (e.box.min.x <= hi.x && e.box.max.x >= lo.x && e.box.min.y <= hi.y &&
                                      e.box.max.y >= lo.y && e.box.min.z <= hi.z && e.box.max.z >= lo.z);
    };
    for (std::uint32_t index : _large) {
        if (touches(_entries[index])) {
            visit(_entries[index]);
        }
    }
    const double x0 = std::floor(lo.x / cellSize), x1 = std::floor(hi.x / cellSize);
    const double z0 = std::floor(lo.z / cellSize), z1 = std::floor(hi.z / cellSize);
    const double cellCount = (x1 - x0 + 1.0) * (z1 - z0 + 1.0);
    if (!std::isfinite(cellCount) || cellCount > static_cast<double>(_entries.size())) {
        // Cheaper (or only possible) to test everything.
        for (const Entry& e : _entries) {
            if (!e.large && touches(e)) {
                visit(e);
            }
        }
        return;
    }
    for (auto cx = static_cast<std::int64_t>(x0); cx <= static_cast<std::int64_t>(x1); ++cx) {
        for (auto cz = static_cast<std::int64_t>(z0); cz <= static_cast<std::int64_t>(z1); ++cz) {
            const std::uint64_t key = CellKey(cx, cz);
            auto it = std::lower_bound(_cells.begin(), _cells.end(), key,
                [](const std::pair<std::uint64_t, std::uint32_t>& c, std::uint64_t k) { return c.first < k; });
            for (; it != _cells.end() && it->first == key; ++it) {
                if (_stamp[it->second] != _stampValue) {
                    _stamp[it->second] = _stampValue;
                    const Entry& e = _entries[it->second];
                    if (touches(e)) {
                        visit(e);
                    }
                }
            }
        }
    }
}

} // namespace engine::physics_detail
