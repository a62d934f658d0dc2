#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace engine::physics_detail {

namespace {
enum HookKind { kEnter = 0, kStay = 1, kExit = 2 };
constexpr double kMaxCellsPerEntry = 16.0;

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b)
{
    if (a > b) {
        std::swap(a, b);
    }
    return (static_cast<std::uint64_t>(a) << 32) | b;
}
} // namespace

World& World::Get()
{
    static World world;
    return world;
}

void World::Add(Collider& collider)
{
    if (!_registered) {
        _registered = true;
        Application::AddFixedStepSystem([] { World::Get().Step(Time::fixedDeltaTime()); });
    }
    auto at = std::lower_bound(_colliders.begin(), _colliders.end(), &collider,
        [](const Collider* a, const Collider* b) { return a->id() < b->id(); });
    if (at != _colliders.end() && *at == &collider) {
        return;
    }
    _colliders.insert(at, &collider);
    _dirty = true;
}

void World::Remove(Collider& collider)
{
    auto at = std::find(_colliders.begin(), _colliders.end(), &collider);
    if (at == _colliders.end()) {
        return;
    }
    _colliders.erase(at);
    _dirty = true;
    // Pairs that end with this collider raise their exit now, once.
    std::vector<Pair> ended;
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
}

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

void World::Sync()
{
    if (_dirty || _epoch != engine::detail::transformEpoch) {
        Rebuild();
    }
}

void World::ForceSync() { Rebuild(); }

void World::Rebuild()
{
    _entries.resize(_colliders.size());
    _cells.clear();
    _large.clear();
    _stamp.assign(_colliders.size(), 0u);
    _stampValue = 0;
    for (std::size_t i = 0; i < _colliders.size(); ++i) {
        Entry& e = _entries[i];
        e.collider = _colliders[i];
        e.shape = e.collider->WorldShape();
        e.box = BoundsOf(e.shape);
        e.trigger = e.collider->isTrigger();
        e.layer = e.collider->gameObject()->layer();
        const double x0 = std::floor(e.box.min.x / cellSize), x1 = std::floor(e.box.max.x / cellSize);
        const double z0 = std::floor(e.box.min.z / cellSize), z1 = std::floor(e.box.max.z / cellSize);
        const double cells = (x1 - x0 + 1.0) * (z1 - z0 + 1.0);
        e.large = e.box.unbounded || !std::isfinite(cells) || cells > kMaxCellsPerEntry;
        if (e.large) {
            _large.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        for (auto cx = static_cast<std::int64_t>(x0); cx <= static_cast<std::int64_t>(x1); ++cx) {
            for (auto cz = static_cast<std::int64_t>(z0); cz <= static_cast<std::int64_t>(z1); ++cz) {
                _cells.emplace_back(CellKey(cx, cz), static_cast<std::uint32_t>(i));
            }
        }
    }
    std::sort(_cells.begin(), _cells.end());
    _epoch = engine::detail::transformEpoch;
    _dirty = false;
}

void World::RaiseHooks(Collider& self, Collider& other, int kind)
{
    GameObject* object = self.gameObject();
    if (object == nullptr) {
        return;
    }
    std::vector<Ref<Component>> targets;
    for (Component* component : object->GetComponents<Component>()) {
        targets.emplace_back(component);
    }
    if (Rigidbody* body = self.attachedRigidbody(); body != nullptr && body->gameObject() != object) {
        for (Component* component : body->gameObject()->GetComponents<Component>()) {
            targets.emplace_back(component);
        }
    }
    Ref<Collider> otherRef(&other);
    for (const Ref<Component>& ref : targets) {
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
}

void World::Step(float dt)
{
    {
        std::vector<Ref<Rigidbody>> bodies(_bodies.begin(), _bodies.end());
        for (const Ref<Rigidbody>& ref : bodies) {
            if (Rigidbody* body = ref.get()) {
                body->Step(dt);
            }
        }
    }
    Sync();
    // Overlapping pairs with at least one trigger, found through the grid.
    std::vector<std::uint64_t> keys;
    for (const Entry& e : _entries) {
        if (!e.trigger) {
            continue;
        }
        const Entry* self = &e;
        ForCandidates(e.box.unbounded ? glm::vec3(-Physics::Infinity) : e.box.min,
            e.box.unbounded ? glm::vec3(Physics::Infinity) : e.box.max, [&](const Entry& o) {
                if (o.collider == self->collider || (o.trigger && o.collider->id() < self->collider->id()) ||
                    o.collider->gameObject() == self->collider->gameObject()) {
                    return;
                }
                if (Overlaps(self->shape, o.shape)) {
                    keys.push_back(PairKey(self->collider->id(), o.collider->id()));
                }
            },
            false); // synced above; _entries must not move while this loop reads it
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    auto colliderById = [&](std::uint32_t id) -> Collider* {
        auto at = std::lower_bound(_entries.begin(), _entries.end(), id,
            [](const Entry& en, std::uint32_t want) { return en.collider->id() < want; });
        return at != _entries.end() && at->collider->id() == id ? at->collider : nullptr;
    };

    struct Event {
        std::uint64_t key;
        Ref<Collider> a, b;
        int kind;
    };
    std::vector<Event> events;
    std::vector<Pair> next;
    next.reserve(keys.size());
    std::size_t i = 0, j = 0;
    while (i < keys.size() || j < _pairs.size()) {
        if (j == _pairs.size() || (i < keys.size() && keys[i] < _pairs[j].key)) {
            Collider* a = colliderById(static_cast<std::uint32_t>(keys[i] >> 32));
            Collider* b = colliderById(static_cast<std::uint32_t>(keys[i] & 0xffffffffu));
            next.push_back({keys[i], Ref<Collider>(a), Ref<Collider>(b)});
            events.push_back({keys[i], Ref<Collider>(a), Ref<Collider>(b), kEnter});
            ++i;
        } else if (i == keys.size() || _pairs[j].key < keys[i]) {
            events.push_back({_pairs[j].key, _pairs[j].first, _pairs[j].second, kExit});
            ++j;
        } else {
            next.push_back(_pairs[j]);
            events.push_back({keys[i], _pairs[j].first, _pairs[j].second, kStay});
            ++i;
            ++j;
        }
    }
    _pairs = std::move(next);
    std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) { return x.kind < y.kind; });
    for (const Event& event : events) {
        Collider* a = event.a.get();
        Collider* b = event.b.get();
        if (a == nullptr || b == nullptr) {
            continue;
        }
        if (event.kind != kExit) {
            // A hook may have ended the pair meanwhile (it then raised the exit).
            const bool live = std::binary_search(_pairs.begin(), _pairs.end(), event.key,
                [](const auto& x, const auto& y) {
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
        RaiseHooks(*a, *b, event.kind);
        if ((a = event.a.get()) != nullptr && (b = event.b.get()) != nullptr) {
            RaiseHooks(*b, *a, event.kind);
        }
    }
}

} // namespace engine::physics_detail
