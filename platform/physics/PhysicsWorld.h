// Internal to platform/physics: the registry of live colliders and bodies,
// the uniform-grid broad phase over x and z, and the trigger pair set.
//
// The grid is kept up to date incrementally: a sync re-reads the volume of
// each collider whose transform (or an ancestor's) changed since it was last
// read, or whose own settings changed, and refiles it only when its cells
// changed. Every cell list is kept in collider-id order, so what a query
// visits, and in what order, depends only on where the colliders are.
// Steps and syncs reuse their buffers: a step in steady state allocates
// nothing.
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

// Open-addressing map from a cell key to the index of its list. Cells are
// never erased one by one (an emptied cell keeps its list for reuse); Clear
// drops them all.
class CellTable {
public:
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};

    std::uint32_t Find(std::uint64_t key) const
    {
        if (_count == 0) {
            return kNone;
        }
        for (std::size_t at = Home(key);; at = (at + 1) & _mask) {
            const std::uint32_t value = _values[at];
            if (value == kNone || _keys[at] == key) {
                return value;
            }
        }
    }
    // The index stored for `key`, or `next` stored for it when it is new.
    std::uint32_t FindOrAdd(std::uint64_t key, std::uint32_t next);
    void Clear();
    std::size_t size() const { return _count; }

private:
    std::size_t Home(std::uint64_t key) const
    {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> _shift) & _mask;
    }
    void Grow();

    std::vector<std::uint64_t> _keys;
    std::vector<std::uint32_t> _values; // kNone: free
    std::size_t _count = 0;
    std::size_t _mask = 0;
    int _shift = 64;
};

class World {
public:
    static World& Get();

    void Add(Collider& collider);
    // Raises the exit hooks of the collider's live trigger pairs at once.
    void Remove(Collider& collider);
    // The collider's volume or trigger flag changed (ignored when it is not
    // registered): it is read again at the next sync.
    void MarkChanged(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);

    // Brings the grid up to date with every transform and collider change.
    void Sync();
    // Reads every collider's volume again, changed or not.
    void ForceSync();
    // Syncs (unless told not to), then calls visit(entry) once for every
    // entry whose box touches [lo, hi] (a box that is not finite visits
    // every entry): the large entries by id, then cell by cell (x, then z)
    // each cell's entries by id. Not re-entrant; visit must not change the
    // world.
    template <class F>
    void ForCandidates(const glm::vec3& lo, const glm::vec3& hi, F&& visit, bool sync = true);

    void Step(float dt);
    int pairCount() const { return static_cast<int>(_pairs.size()); }

    bool hitTriggers = true;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    static constexpr float cellSize = 4.0f;

private:
    struct Pair {
        std::uint64_t key = 0; // lower id << 32 | higher id
        Ref<Collider> first;   // lower id
        Ref<Collider> second;
    };
    struct Found {
        std::uint64_t key = 0;
        Collider* first = nullptr; // lower id
        Collider* second = nullptr;
    };
    struct PairEvent {
        std::uint64_t key;
        Ref<Collider> a, b;
        int kind;
    };
    // A registered collider: its id and the slot holding its entry.
    struct Item {
        std::uint32_t id = 0;
        std::uint32_t slot = 0;
    };
    struct Slot {
        Entry entry;
        std::uint64_t syncedAt = 0; // transform epoch when the volume was read
        // The collider's transform (a component never changes objects):
        // the sync's movement test reads it without visiting the collider.
        const Transform* transform = nullptr;
        // The cells it is filed in, when filed and not large.
        std::int64_t x0 = 0, x1 = -1, z0 = 0, z1 = -1;
        std::uint32_t id = 0;
        bool stale = true;  // to be read at the next sync
        bool filed = false; // in _large or in the cells
    };

    // Position of `id` in _order (or where it would go).
    std::vector<Item>::iterator FindItem(std::uint32_t id);
    bool Moved(const Slot& slot) const;
    void Refresh(std::uint32_t slot);
    void File(std::uint32_t slot);
    void Unfile(std::uint32_t slot);
    void PruneCells();
    void RaiseHooks(Collider& self, Collider& other, int kind);

    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _freeSlots;
    std::vector<Item> _order; // registered colliders by id
    std::vector<Rigidbody*> _bodies;
    // Broad phase: each cell's filed entries by id, plus entries too big for
    // cells (planes, huge boxes), by id, always tested.
    CellTable _cells;
    std::vector<std::vector<Item>> _cellLists;
    std::size_t _filedCells = 0; // (entry, cell) items in the cell lists
    std::vector<Item> _large;
    std::vector<std::uint32_t> _stamp; // per slot: last query that visited it
    std::uint32_t _stampValue = 0;
    std::uint64_t _epoch = ~std::uint64_t{0};
    std::uint64_t _layerEpoch = ~std::uint64_t{0}; // detail::layerEpoch at the last sync
    bool _dirty = true;
    bool _registered = false;
    std::vector<Pair> _pairs; // sorted by key

    // Buffers reused by Step, Remove and RaiseHooks. A call takes its buffer
    // and puts it back when done, so a nested call (a hook that steps or
    // removes) works on a fresh one.
    std::vector<Ref<Rigidbody>> _bodyBuffer;
    std::vector<Found> _foundBuffer;
    std::vector<PairEvent> _eventBuffer;
    std::vector<Pair> _pairBuffer;
    std::vector<Pair> _endedBuffer;
    std::vector<Ref<Component>> _hookBuffer;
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
    for (const Item& item : _large) {
        const Entry& e = _slots[item.slot].entry;
        if (touches(e)) {
            visit(e);
        }
    }
    const double x0 = std::floor(lo.x / cellSize), x1 = std::floor(hi.x / cellSize);
    const double z0 = std::floor(lo.z / cellSize), z1 = std::floor(hi.z / cellSize);
    const double cellCount = (x1 - x0 + 1.0) * (z1 - z0 + 1.0);
    if (!std::isfinite(cellCount) || cellCount > static_cast<double>(_order.size()) || std::abs(x0) > 4e18 ||
        std::abs(z0) > 4e18) {
        // Cheaper (or only possible) to test everything.
        for (const Item& item : _order) {
            const Entry& e = _slots[item.slot].entry;
            if (!e.large && touches(e)) {
                visit(e);
            }
        }
        return;
    }
    for (auto cx = static_cast<std::int64_t>(x0); cx <= static_cast<std::int64_t>(x1); ++cx) {
        for (auto cz = static_cast<std::int64_t>(z0); cz <= static_cast<std::int64_t>(z1); ++cz) {
            const std::uint32_t list = _cells.Find(CellKey(cx, cz));
            if (list == CellTable::kNone) {
                continue;
            }
            for (const Item& item : _cellLists[list]) {
                if (_stamp[item.slot] != _stampValue) {
                    _stamp[item.slot] = _stampValue;
                    const Entry& e = _slots[item.slot].entry;
                    if (touches(e)) {
                        visit(e);
                    }
                }
            }
        }
    }
}

} // namespace engine::physics_detail
