/*
 * Keeps the registered colliders filed in a grid over x and z, moves the bodies once per fixed
 * step, and works out which trigger pairs began, lasted or ended. Changes reach the grid lazily:
 * registering or marking a collider sets a dirty flag, and the next sync re-reads the stale or
 * moved ones and refiles them. A step runs the bodies, syncs, collects overlapping pairs through
 * the grid, merges them against the previous sorted pair set and then raises hooks. Hooks may call
 * back into the world, so the pair set is replaced before the first one runs, and working buffers
 * are taken out of their members while in use.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <type_traits>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace engine::physics_detail {

namespace {
enum HookKind { kEnter = 0, kStay = 1, kExit = 2 };
// A box over more cells than this counts as large. With 4-unit cells, 4 by 4 cells (16) is still
// filed, while 5 by 4 (20) goes to the large list.
constexpr double kMaxCellsPerEntry = 16.0;
// Cell coordinates beyond this are not filed (the entry counts as large), so
// every conversion to an integer cell stays defined.
constexpr double kMaxCell = 4e18;

// Puts the lower id in the high half, so both argument orders give one key: ids 7 and 3 give (3 <<
// 32) | 7 either way. Sorting by key therefore sorts by lower id, then by higher id.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b)
{
    if (a > b) {
        std::swap(a, b);
    }
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

// Takes a reusable buffer, empty; Give puts it back.
template <class T>
std::vector<T> Take(std::vector<T>& buffer)
{
    // The move leaves the member buffer empty, so a nested call that takes the same one gets its
    // own vector instead of sharing this storage.
    std::vector<T> taken = std::move(buffer);
    taken.clear();
    return taken;
}
template <class T>
void Give(std::vector<T>& buffer, std::vector<T>&& taken)
{
    taken.clear();
    // After nested use the member may already hold another vector; the one with more capacity is
    // kept.
    if (taken.capacity() >= buffer.capacity()) {
        buffer = std::move(taken);
    }
}
} // namespace

// ---- CellTable ----

std::uint32_t CellTable::FindOrAdd(std::uint64_t key, std::uint32_t next)
{
    // Keeps the table at most half full: 64 places hold 32 cells and the 33rd doubles it. The free
    // places this guarantees are what end the probe loops here and in Find when a key is absent.
    if ((_count + 1) * 2 > _values.size()) {
        Grow();
    }
    for (std::size_t at = Home(key);; at = (at + 1) & _mask) {
        if (_values[at] == kNone) {
            _keys[at] = key;
            _values[at] = next;
            ++_count;
            return next;
        }
        if (_keys[at] == key) {
            return _values[at];
        }
    }
}

// Resets the values alone, since kNone marks a place as free whatever its old key is. The capacity
// stays for the refill.
void CellTable::Clear()
{
    std::fill(_values.begin(), _values.end(), kNone);
    _count = 0;
}

// Doubles the table, or starts it at 64, and inserts every used place again because its home
// depends on the capacity. The capacity must stay a power of two: _mask wraps the probe, and
// _shift keeps the top bits of the hash (64 places give a shift of 58, so 6 bits). The old entries
// fill at most a quarter of the doubled table, so reinserting them cannot grow it again.
void CellTable::Grow()
{
    const std::size_t capacity = _values.empty() ? 64 : _values.size() * 2;
    std::vector<std::uint64_t> keys = std::move(_keys);
    std::vector<std::uint32_t> values = std::move(_values);
    _keys.assign(capacity, 0);
    _values.assign(capacity, kNone);
    _mask = capacity - 1;
    _shift = 64 - std::countr_zero(capacity);
    _count = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] != kNone) {
            FindOrAdd(keys[i], values[i]);
        }
    }
}

// ---- World ----

World& World::Get()
{
    static World world;
    return world;
}

// Binary search by id; the result may be the end or an item with a higher id, so callers compare
// the id before using it as a match.
std::vector<World::Item>::iterator World::FindItem(std::uint32_t id)
{
    return std::lower_bound(_order.begin(), _order.end(), id, [](const Item& item, std::uint32_t want) {
        return item.id < want;
    });
}

void World::Add(Collider& collider)
{
    // The step system is added once, by whichever comes first, a collider or a body.
    if (!_registered) {
        _registered = true;
        Application::AddFixedStepSystem([] { World::Get().Step(Time::fixedDeltaTime()); });
    }
    auto at = FindItem(collider.id());
    // Adding a collider that is already registered changes nothing.
    if (at != _order.end() && at->id == collider.id()) {
        return;
    }
    std::uint32_t slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
        // _stamp runs parallel to _slots and must grow with it, as ForCandidates indexes it by
        // slot.
        _stamp.push_back(0u);
    }
    Slot& s = _slots[slot];
    // A fresh Slot is stale and unfiled, so the volume is first read at the next sync, not here.
    s = Slot{};
    s.entry.collider = &collider;
    s.transform = collider.transform();
    s.id = collider.id();
    // Inserting at the found position keeps _order sorted by id, which FindItem and the ordered
    // passes over it rely on.
    _order.insert(at, Item{collider.id(), slot});
    _dirty = true;
}

void World::Remove(Collider& collider)
{
    auto at = FindItem(collider.id());
    if (at == _order.end() || at->id != collider.id()) {
        return;
    }
    const std::uint32_t slot = at->slot;
    // Must come before the slot is reset, because Unfile needs the stored cell range and large
    // flag to find the lists holding this item.
    Unfile(slot);
    _order.erase(at);
    _slots[slot] = Slot{};
    _freeSlots.push_back(slot);
    // Pairs that end with this collider raise their exit now, once; not
    // while the engine tears everything down.
    if (Application::isTearingDown()) {
        std::erase_if(_pairs, [&](const Pair& pair) {
            return pair.first.get() == &collider || pair.second.get() == &collider;
        });
        return;
    }
    std::vector<Pair> ended = Take(_endedBuffer);
    // The ended pairs leave _pairs before any hook runs. A hook that removes the partner then
    // finds no pair left to end a second time, and a running Step sees that the pair is no longer
    // live.
    std::erase_if(_pairs, [&](const Pair& pair) {
        if (pair.first.get() == &collider || pair.second.get() == &collider) {
            ended.push_back(pair);
            return true;
        }
        return false;
    });
    for (const Pair& pair : ended) {
        Collider* a = pair.first.get();
        Collider* b = pair.second.get();
        if (a != nullptr && b != nullptr) {
            RaiseHooks(*a, *b, kExit);
            RaiseHooks(*b, *a, kExit);
        }
    }
    Give(_endedBuffer, std::move(ended));
}

// Only flags the slot, so several changes between two syncs cost one re-read.
void World::MarkChanged(Collider& collider)
{
    auto at = FindItem(collider.id());
    if (at != _order.end() && at->id == collider.id()) {
        _slots[at->slot].stale = true;
        _dirty = true;
    }
}

// A body added twice is held once, so a step moves it once.
void World::AddBody(Rigidbody& body)
{
    if (std::find(_bodies.begin(), _bodies.end(), &body) == _bodies.end()) {
        _bodies.push_back(&body);
    }
    if (!_registered) {
        _registered = true;
        Application::AddFixedStepSystem([] { World::Get().Step(Time::fixedDeltaTime()); });
    }
}

void World::RemoveBody(Rigidbody& body) { std::erase(_bodies, &body); }

// Checks the ancestors too, since moving a parent moves the collider without changing the
// collider's own transform.
bool World::Moved(const Slot& slot) const
{
    for (const Transform* t = slot.transform; t != nullptr; t = t->parent()) {
        if (t->changeStamp() > slot.syncedAt) {
            return true;
        }
    }
    return false;
}

// Does nothing when neither a collider nor any transform changed since the last sync. Otherwise it
// walks all registered colliders but re-reads the volumes of just the stale or moved ones.
void World::Sync()
{
    if (!_dirty && _epoch == engine::detail::transformEpoch) {
        return;
    }
    // Every entry's layer is its object's after a sync: read anew for the
    // entries refreshed, and for all once any object's layer changed.
    const bool layersChanged = _layerEpoch != engine::detail::layerEpoch;
    for (const Item& item : _order) {
        Slot& s = _slots[item.slot];
        const bool refresh = s.stale || Moved(s);
        if (refresh) {
            Refresh(item.slot);
        }
        if (refresh || layersChanged) {
            s.entry.layer = s.entry.collider->gameObject()->layer();
        }
    }
    _layerEpoch = engine::detail::layerEpoch;
    PruneCells();
    _epoch = engine::detail::transformEpoch;
    _dirty = false;
}

// The dirty flag is needed as well as the stale marks, or Sync could return before looking at
// them.
void World::ForceSync()
{
    for (const Item& item : _order) {
        _slots[item.slot].stale = true;
    }
    _dirty = true;
    Sync();
}

// Re-reads shape, box and trigger flag, then refiles if the cells differ. A box from x -1 to 5 and
// z 0 to 3 covers cells -1 to 1 in x and 0 in z, so it is filed in 3 cells.
void World::Refresh(std::uint32_t slot)
{
    Slot& s = _slots[slot];
    Entry& e = s.entry;
    e.shape = e.collider->WorldShape();
    e.box = BoundsOf(e.shape);
    e.trigger = e.collider->isTrigger();
    s.syncedAt = engine::detail::transformEpoch;
    s.stale = false;
    const double x0 = std::floor(e.box.min.x / cellSize), x1 = std::floor(e.box.max.x / cellSize);
    const double z0 = std::floor(e.box.min.z / cellSize), z1 = std::floor(e.box.max.z / cellSize);
    const double cells = (x1 - x0 + 1.0) * (z1 - z0 + 1.0);
    // The cells are computed as doubles and converted to integers only once this test has passed.
    // An infinite or NaN box fails the finite check and so ends up large.
    const bool large = e.box.unbounded || !std::isfinite(cells) || cells > kMaxCellsPerEntry ||
                       std::abs(x0) > kMaxCell || std::abs(x1) > kMaxCell || std::abs(z0) > kMaxCell ||
                       std::abs(z1) > kMaxCell;
    if (s.filed && large == e.large) {
        if (large || (static_cast<std::int64_t>(x0) == s.x0 && static_cast<std::int64_t>(x1) == s.x1 &&
                         static_cast<std::int64_t>(z0) == s.z0 && static_cast<std::int64_t>(z1) == s.z1)) {
            return; // still in the same cells
        }
    }
    // Runs while the slot still holds the old large flag and cell range; storing the new ones
    // first would leave the item behind in its old lists.
    Unfile(slot);
    e.large = large;
    if (!large) {
        s.x0 = static_cast<std::int64_t>(x0);
        s.x1 = static_cast<std::int64_t>(x1);
        s.z0 = static_cast<std::int64_t>(z0);
        s.z1 = static_cast<std::int64_t>(z1);
    }
    File(slot);
}

// Puts the item in the large list or in every cell its box covers, at its place by id. The slot's
// range and large flag must already be set and the slot must be unfiled, or it would be listed
// twice.
void World::File(std::uint32_t slot)
{
    Slot& s = _slots[slot];
    const Item item{s.id, slot};
    auto insertById = [&](std::vector<Item>& list) {
        auto at = std::upper_bound(list.begin(), list.end(), item.id,
            [](std::uint32_t id, const Item& other) { return id < other.id; });
        list.insert(at, item);
    };
    if (s.entry.large) {
        insertById(_large);
    } else {
        for (std::int64_t cx = s.x0; cx <= s.x1; ++cx) {
            for (std::int64_t cz = s.z0; cz <= s.z1; ++cz) {
                const auto next = static_cast<std::uint32_t>(_cellLists.size());
                const std::uint32_t list = _cells.FindOrAdd(CellKey(cx, cz), next);
                // The index offered is one past the last list, so getting it back means the cell
                // is new and its list must be appended now to match.
                if (list == next) {
                    _cellLists.emplace_back();
                }
                insertById(_cellLists[list]);
                ++_filedCells;
            }
        }
    }
    s.filed = true;
}

// Undoes File by walking the same stored range. Calling it on an unfiled slot does nothing, which
// covers a collider removed before its first sync.
void World::Unfile(std::uint32_t slot)
{
    Slot& s = _slots[slot];
    if (!s.filed) {
        return;
    }
    auto eraseFrom = [&](std::vector<Item>& list) {
        auto at = std::find_if(list.begin(), list.end(), [&](const Item& item) { return item.slot == slot; });
        if (at != list.end()) {
            list.erase(at);
        }
    };
    if (s.entry.large) {
        eraseFrom(_large);
    } else {
        for (std::int64_t cx = s.x0; cx <= s.x1; ++cx) {
            for (std::int64_t cz = s.z0; cz <= s.z1; ++cz) {
                const std::uint32_t list = _cells.Find(CellKey(cx, cz));
                if (list != CellTable::kNone) {
                    eraseFrom(_cellLists[list]);
                    --_filedCells;
                }
            }
        }
    }
    s.filed = false;
}

void World::PruneCells()
{
    // Emptied cells keep their lists so that bodies moving back and forth
    // allocate nothing; once they far outnumber the filed items (bodies that
    // travelled far), the table is rebuilt from the cells still in use.
    if (_cellLists.size() <= 4 * _filedCells + 1024) {
        return;
    }
    std::vector<std::vector<Item>> kept;
    // The indices start again from 0 to match the new lists. _filedCells stays as it is, because
    // the same items are filed in the same cells.
    _cells.Clear();
    for (const Item& item : _order) {
        const Slot& s = _slots[item.slot];
        if (!s.filed || s.entry.large) {
            continue;
        }
        for (std::int64_t cx = s.x0; cx <= s.x1; ++cx) {
            for (std::int64_t cz = s.z0; cz <= s.z1; ++cz) {
                const auto next = static_cast<std::uint32_t>(kept.size());
                const std::uint32_t list = _cells.FindOrAdd(CellKey(cx, cz), next);
                if (list == next) {
                    kept.emplace_back();
                }
                // Walking in id order makes a plain append enough to keep each list sorted.
                kept[list].push_back(item); // _order is by id
            }
        }
    }
    _cellLists = std::move(kept);
}

// Calls the hook on the components of self's object, and also on those of its attached body's
// object when that is a different one. The targets are gathered as refs first, because a hook may
// add or destroy components while the calls are going on.
void World::RaiseHooks(Collider& self, Collider& other, int kind)
{
    GameObject* object = self.gameObject();
    if (object == nullptr) {
        return;
    }
    std::vector<Ref<Component>> targets = Take(_hookBuffer);
    for (const auto& component : object->components()) {
        if (component != nullptr) {
            targets.emplace_back(component.get());
        }
    }
    if (Rigidbody* body = self.attachedRigidbody(); body != nullptr && body->gameObject() != object) {
        for (const auto& component : body->gameObject()->components()) {
            if (component != nullptr) {
                targets.emplace_back(component.get());
            }
        }
    }
    Ref<Collider> otherRef(&other);
    for (const Ref<Component>& ref : targets) {
        // Both refs are read again before each call: an earlier hook may have destroyed the
        // component or the partner, or disabled the component.
        Component* component = ref.get();
        Collider* partner = otherRef.get();
        if (component == nullptr || partner == nullptr || component->destroyRequested() || !component->enabled()) {
            continue;
        }
        try {
            switch (kind) {
            case kEnter: component->OnTriggerEnter(*partner); break;
            case kStay: component->OnTriggerStay(*partner); break;
            default: component->OnTriggerExit(*partner); break;
            }
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
    Give(_hookBuffer, std::move(targets));
}

void World::Step(float dt)
{
    {
        // Steps a copy of the body list, so a change to _bodies during a body's step does not
        // disturb the loop.
        std::vector<Ref<Rigidbody>> bodies = Take(_bodyBuffer);
        for (Rigidbody* body : _bodies) {
            bodies.emplace_back(body);
        }
        for (const Ref<Rigidbody>& ref : bodies) {
            if (Rigidbody* body = ref.get()) {
                body->Step(dt);
            }
        }
        Give(_bodyBuffer, std::move(bodies));
    }
    // Must follow the body moves, so that overlaps are tested at the new positions.
    Sync();
    // Overlapping pairs with at least one trigger, found through the grid.
    std::vector<Found> found = Take(_foundBuffer);
    for (const Item& item : _order) {
        const Entry& e = _slots[item.slot].entry;
        if (!e.trigger) {
            continue;
        }
        const Entry* self = &e;
        // An unbounded trigger asks with an infinite box, which makes ForCandidates test every
        // entry instead of walking cells.
        ForCandidates(e.box.unbounded ? glm::vec3(-Physics::Infinity) : e.box.min,
            e.box.unbounded ? glm::vec3(Physics::Infinity) : e.box.max, [&](const Entry& o) {
                // Two triggers would meet from both sides, so the pair is taken from the lower id:
                // for triggers 3 and 7 it is recorded while self is 3 and skipped while self is 7.
                // Colliders on the same object never pair.
                if (o.collider == self->collider || (o.trigger && o.collider->id() < self->collider->id()) ||
                    o.collider->gameObject() == self->collider->gameObject()) {
                    return;
                }
                if (Overlaps(self->shape, o.shape)) {
                    const bool selfFirst = self->collider->id() < o.collider->id();
                    found.push_back({PairKey(self->collider->id(), o.collider->id()),
                        selfFirst ? self->collider : o.collider, selfFirst ? o.collider : self->collider});
                }
            },
            false); // synced above; the entries must not move while this loop reads them
    }
    // The merge below needs ascending, unique keys, the same order _pairs is kept in.
    std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.key < y.key; });
    found.erase(std::unique(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.key == y.key; }),
        found.end());

    std::vector<PairEvent> events = Take(_eventBuffer);
    std::vector<Pair> next = Take(_pairBuffer);
    std::size_t i = 0, j = 0;
    // Walks both sorted lists together. A key found now but not before enters, one in both stays,
    // and one only in the old set exits: with old keys 5 and 8 and found keys 3 and 5, 3 enters, 5
    // stays and 8 exits. Since next is filled in key order, it is sorted without another pass.
    while (i < found.size() || j < _pairs.size()) {
        if (j == _pairs.size() || (i < found.size() && found[i].key < _pairs[j].key)) {
            const Found& f = found[i];
            next.push_back({f.key, Ref<Collider>(f.first), Ref<Collider>(f.second)});
            events.push_back({f.key, Ref<Collider>(f.first), Ref<Collider>(f.second), kEnter});
            ++i;
        } else if (i == found.size() || _pairs[j].key < found[i].key) {
            events.push_back({_pairs[j].key, _pairs[j].first, _pairs[j].second, kExit});
            ++j;
        } else {
            next.push_back(_pairs[j]);
            events.push_back({found[i].key, _pairs[j].first, _pairs[j].second, kStay});
            ++i;
            ++j;
        }
    }
    // The raw collider pointers are dropped before any hook runs; the events carry refs, which can
    // be checked for colliders that have gone.
    Give(_foundBuffer, std::move(found));
    // Done before the hooks, so a collider removed by a hook is taken out of the current set and
    // not the old one.
    std::swap(_pairs, next);
    Give(_pairBuffer, std::move(next)); // the previous pairs
    // Enter hooks first, then stay, then exit, each kind in key order.
    for (int kind : {kEnter, kStay, kExit}) {
        for (const PairEvent& event : events) {
            if (event.kind != kind) {
                continue;
            }
            Collider* a = event.a.get();
            Collider* b = event.b.get();
            if (a == nullptr || b == nullptr) {
                continue;
            }
            // Exit events skip this test, as their pairs are already absent from the new set.
            if (kind != kExit) {
                // A hook may have ended the pair meanwhile (it then raised the exit).
                const bool live = std::binary_search(_pairs.begin(), _pairs.end(), event.key,
                    [](const auto& x, const auto& y) {
                        // The search compares in both directions, element with key and key with
                        // element, so the lambda picks the form by the type of its first argument.
                        if constexpr (std::is_same_v<std::decay_t<decltype(x)>, Pair>) {
                            return x.key < y;
                        } else {
                            return x < y.key;
                        }
                    });
                if (!live) {
                    continue;
                }
            }
            RaiseHooks(*a, *b, kind);
            // The first side's hooks may have destroyed either collider, so both refs are read
            // again before the other side is told.
            if ((a = event.a.get()) != nullptr && (b = event.b.get()) != nullptr) {
                RaiseHooks(*b, *a, kind);
            }
        }
    }
    Give(_eventBuffer, std::move(events));
}

} // namespace engine::physics_detail
