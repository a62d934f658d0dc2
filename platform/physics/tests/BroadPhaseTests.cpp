// The incremental broad phase against references computed from scratch:
// after colliders move between cells, teleport, change size, follow a moving
// parent, are disabled and enabled again, or are removed in the middle of a
// step, every query reports what a fresh scan of the scene reports, in the
// same order, and trigger hooks come in pair order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/TestKit.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Shapes.h"

using namespace engine;
namespace pd = engine::physics_detail;

namespace {

// The order in which a grid scan visits the colliders whose boxes touch
// [lo, hi]: large ones by id, then cell by cell (x, then z), each cell by id,
// each collider the first time it is met; by id alone when the box spans
// more cells than there are colliders.
std::vector<Collider*> GridOrder(std::vector<Collider*> all, const glm::vec3& lo, const glm::vec3& hi)
{
    std::sort(all.begin(), all.end(), [](const Collider* a, const Collider* b) { return a->id() < b->id(); });
    const float cell = pd::World::Get().cellSize;
    auto touches = [&](const pd::Aabb& b) {
        return b.unbounded || (b.min.x <= hi.x && b.max.x >= lo.x && b.min.y <= hi.y && b.max.y >= lo.y &&
                                  b.min.z <= hi.z && b.max.z >= lo.z);
    };
    auto range = [&](const pd::Aabb& b) {
        return std::array<long long, 4>{static_cast<long long>(std::floor(b.min.x / cell)),
            static_cast<long long>(std::floor(b.max.x / cell)), static_cast<long long>(std::floor(b.min.z / cell)),
            static_cast<long long>(std::floor(b.max.z / cell))};
    };
    auto large = [&](const pd::Aabb& b) {
        const auto r = range(b);
        return b.unbounded || (r[1] - r[0] + 1) * (r[3] - r[2] + 1) > 16;
    };
    std::vector<Collider*> order;
    for (Collider* c : all) {
        const pd::Aabb b = pd::BoundsOf(c->WorldShape());
        if (large(b) && touches(b)) {
            order.push_back(c);
        }
    }
    const auto q = range(pd::Aabb{lo, hi});
    if ((q[1] - q[0] + 1) * (q[3] - q[2] + 1) > static_cast<long long>(all.size())) {
        // More cells than colliders: every collider is tested, by id.
        for (Collider* c : all) {
            const pd::Aabb b = pd::BoundsOf(c->WorldShape());
            if (!large(b) && touches(b)) {
                order.push_back(c);
            }
        }
        return order;
    }
    std::set<Collider*> seen;
    for (long long cx = q[0]; cx <= q[1]; ++cx) {
        for (long long cz = q[2]; cz <= q[3]; ++cz) {
            for (Collider* c : all) {
                const pd::Aabb b = pd::BoundsOf(c->WorldShape());
                const auto r = range(b);
                if (!large(b) && cx >= r[0] && cx <= r[1] && cz >= r[2] && cz <= r[3] && touches(b) &&
                    seen.insert(c).second) {
                    order.push_back(c);
                }
            }
        }
    }
    return order;
}

pd::Shape SphereAt(const glm::vec3& at, float radius)
{
    pd::Shape s;
    s.kind = pd::ShapeKind::Sphere;
    s.a = at;
    s.radius = radius;
    return s;
}

// Every live collider a ray hits (not those it starts in), nearest first,
// ties by id.
std::vector<Collider*> RayReference(const std::vector<Collider*>& all, const glm::vec3& origin, const glm::vec3& d,
    float maxDistance)
{
    std::vector<std::pair<float, Collider*>> hits;
    for (Collider* c : all) {
        pd::CastResult result;
        if (pd::RayCast(c->WorldShape(), origin, d, maxDistance, result) && !result.startedInside) {
            hits.emplace_back(result.distance, c);
        }
    }
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->id() < b.second->id();
    });
    std::vector<Collider*> out;
    for (const auto& hit : hits) {
        out.push_back(hit.second);
    }
    return out;
}

TEST(PhysicsIncrementalGrid, QueriesMatchAFreshScanAfterEveryKindOfChange)
{
    ScopedEngine engine;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> spread(-30.0f, 30.0f), unit(0.0f, 1.0f);
    // Spheres at the root, capsules under moving parents, boxes of varied
    // size (some large enough to leave the grid) and a ground plane.
    std::vector<Collider*> colliders;
    std::vector<Transform*> parents;
    for (int i = 0; i < 4; ++i) {
        auto* parent = GameObject::Create("Parent " + std::to_string(i));
        parent->transform()->SetPosition({spread(rng), 0.0f, spread(rng)});
        parents.push_back(parent->transform());
    }
    for (int i = 0; i < 160; ++i) {
        const int kind = i % 4;
        GameObject* object = GameObject::Create("C" + std::to_string(i), kind == 1 ? parents[i % 4] : nullptr);
        object->transform()->SetLocalPosition({spread(rng), spread(rng) * 0.05f, spread(rng)});
        Collider* c = nullptr;
        if (kind == 0 || kind == 3) {
            auto* s = object->AddComponent<SphereCollider>();
            s->SetRadius(0.2f + unit(rng) * 2.0f);
            s->SetIsTrigger(kind == 3);
            c = s;
        } else if (kind == 1) {
            c = object->AddComponent<CapsuleCollider>();
        } else {
            auto* b = object->AddComponent<BoxCollider>();
            b->SetSize(glm::vec3(0.5f + unit(rng) * (i % 16 == 2 ? 30.0f : 3.0f)));
            c = b;
        }
        colliders.push_back(c);
    }
    colliders.push_back(GameObject::Create("Ground")->AddComponent<PlaneCollider>());
    colliders.back()->transform()->SetPosition({0, -3, 0});

    auto live = [&] {
        std::vector<Collider*> out;
        for (Collider* c : colliders) {
            if (c->isActiveAndEnabled()) {
                out.push_back(c);
            }
        }
        return out;
    };
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (int q = 0; q < 40; ++q) {
            const glm::vec3 at{spread(rng), 0.0f, spread(rng)};
            const float radius = 0.5f + unit(rng) * (q % 10 == 0 ? 20.0f : 4.0f);
            std::array<Collider*, 512> buffer{};
            const int count = Physics::OverlapSphereNonAlloc(at, radius, buffer);
            std::vector<Collider*> expected;
            for (Collider* c : GridOrder(live(), at - glm::vec3(radius), at + glm::vec3(radius))) {
                if (pd::Overlaps(SphereAt(at, radius), c->WorldShape())) {
                    expected.push_back(c);
                }
            }
            ASSERT_EQ(std::vector<Collider*>(buffer.begin(), buffer.begin() + count), expected) << "query " << q;
            std::vector<Collider*> sorted = expected;
            std::sort(sorted.begin(), sorted.end(), [](Collider* a, Collider* b) { return a->id() < b->id(); });
            ASSERT_EQ(Physics::OverlapSphere(at, radius), sorted) << "query " << q;

            const glm::vec3 d = glm::normalize(glm::vec3(unit(rng) - 0.5f, -0.05f, unit(rng) - 0.5f));
            std::vector<Collider*> rayHits;
            const float length = q % 8 == 0 ? Physics::Infinity : 5.0f + unit(rng) * 30.0f;
            for (const RaycastHit& hit : Physics::RaycastAll(at, d, length, Physics::AllLayers,
                     QueryTriggerInteraction::Collide)) {
                rayHits.push_back(hit.collider);
            }
            ASSERT_EQ(rayHits, RayReference(live(), at, d, length)) << "ray " << q;
        }
        // Changes: small steps (most stay in their cells), jumps to other
        // cells, far teleports and back, size changes, parents moving and
        // turning, colliders switched off and on, a trigger flag flipped.
        for (Collider* c : colliders) {
            Transform* t = c->transform();
            const float roll = unit(rng);
            if (roll < 0.4f) {
                t->Translate({spread(rng) * 0.02f, 0.0f, spread(rng) * 0.02f});
            } else if (roll < 0.55f) {
                t->Translate({spread(rng) * 0.3f, 0.0f, spread(rng) * 0.3f});
            } else if (roll < 0.6f) {
                t->SetPosition({spread(rng) * 1000.0f, 0.0f, spread(rng) * 1000.0f});
            } else if (roll < 0.65f) {
                t->SetPosition({spread(rng), 0.0f, spread(rng)});
            } else if (roll < 0.7f) {
                if (auto* s = dynamic_cast<SphereCollider*>(c)) {
                    s->SetRadius(0.2f + unit(rng) * 3.0f);
                } else if (auto* b = dynamic_cast<BoxCollider*>(c)) {
                    b->SetSize(glm::vec3(0.5f + unit(rng) * 20.0f));
                }
            } else if (roll < 0.75f && dynamic_cast<PlaneCollider*>(c) == nullptr) {
                c->SetEnabled(!c->enabled());
            } else if (roll < 0.77f) {
                c->SetIsTrigger(!c->isTrigger());
            }
        }
        for (Transform* parent : parents) {
            parent->Translate({spread(rng) * 0.2f, 0.0f, spread(rng) * 0.2f});
            parent->SetEulerAngles({0.0f, unit(rng) * 360.0f, 0.0f});
        }
        if (round % 5 == 4) {
            // Some rounds step the physics, which syncs at once, between queries.
            engine.Step(0.02);
        }
    }
}

// Logs every trigger hook of its object into one shared list.
struct HookLog {
    std::vector<std::string> lines;
};
class TriggerRecorder : public Component {
public:
    HookLog* log = nullptr;
    void OnTriggerEnter(Collider& other) override { Add("enter", other); }
    void OnTriggerStay(Collider& other) override { Add("stay", other); }
    void OnTriggerExit(Collider& other) override { Add("exit", other); }

private:
    void Add(const char* kind, Collider& other)
    {
        log->lines.push_back(std::string(kind) + " " + gameObject()->name() + "/" + other.gameObject()->name());
    }
};

TEST(PhysicsIncrementalGrid, TriggerHooksFollowPairOrderAsVolumesCrossCells)
{
    ScopedEngine engine;
    HookLog log;
    // A row of units one metre apart across several cells, and three trigger
    // volumes flying along it at different speeds (one against the others).
    std::vector<SphereCollider*> units, volumes;
    for (int i = 0; i < 24; ++i) {
        auto* object = GameObject::Create("U" + std::to_string(i));
        object->transform()->SetPosition({static_cast<float>(i), 0.0f, 0.0f});
        auto* s = object->AddComponent<SphereCollider>();
        s->SetRadius(0.3f);
        object->AddComponent<TriggerRecorder>()->log = &log;
        units.push_back(s);
    }
    const std::array<float, 3> speeds{25.0f, 40.0f, -30.0f};
    for (int i = 0; i < 3; ++i) {
        auto* object = GameObject::Create("V" + std::to_string(i));
        object->transform()->SetPosition({speeds[i] > 0 ? -2.0f : 26.0f, 0.0f, 0.1f * i});
        auto* s = object->AddComponent<SphereCollider>();
        s->SetRadius(0.4f);
        s->SetIsTrigger(true);
        object->AddComponent<Rigidbody>()->SetVelocity({speeds[i], 0.0f, 0.0f});
        object->AddComponent<TriggerRecorder>()->log = &log;
        volumes.push_back(s);
    }
    // The expected hooks of one step from the overlaps before and after it:
    // enters, then stays, then exits, each by pair (lower id, higher id),
    // each pair raising the lower id's side first.
    using Key = std::pair<std::uint32_t, std::uint32_t>;
    auto overlaps = [&] {
        std::map<Key, std::pair<Collider*, Collider*>> pairs;
        std::vector<SphereCollider*> all = units;
        all.insert(all.end(), volumes.begin(), volumes.end());
        for (SphereCollider* a : all) {
            for (SphereCollider* b : all) {
                if (a->id() < b->id() && (a->isTrigger() || b->isTrigger()) &&
                    pd::Overlaps(a->WorldShape(), b->WorldShape())) {
                    pairs[{a->id(), b->id()}] = {a, b};
                }
            }
        }
        return pairs;
    };
    std::map<Key, std::pair<Collider*, Collider*>> before;
    int crossings = 0;
    for (int step = 0; step < 60; ++step) {
        log.lines.clear();
        std::vector<long long> cellsBefore;
        for (SphereCollider* v : volumes) {
            cellsBefore.push_back(static_cast<long long>(std::floor(v->transform()->position().x / pd::World::Get().cellSize)));
        }
        Physics::Simulate(0.02f);
        for (std::size_t i = 0; i < volumes.size(); ++i) {
            crossings += cellsBefore[i] !=
                         static_cast<long long>(std::floor(volumes[i]->transform()->position().x / pd::World::Get().cellSize));
        }
        const auto after = overlaps();
        std::vector<std::string> expected;
        auto raise = [&](const char* kind, const std::pair<Collider*, Collider*>& pair) {
            expected.push_back(std::string(kind) + " " + pair.first->gameObject()->name() + "/" +
                               pair.second->gameObject()->name());
            expected.push_back(std::string(kind) + " " + pair.second->gameObject()->name() + "/" +
                               pair.first->gameObject()->name());
        };
        for (const auto& [key, pair] : after) {
            if (!before.contains(key)) raise("enter", pair);
        }
        for (const auto& [key, pair] : after) {
            if (before.contains(key)) raise("stay", pair);
        }
        for (const auto& [key, pair] : before) {
            if (!after.contains(key)) raise("exit", pair);
        }
        ASSERT_EQ(log.lines, expected) << "step " << step;
        EXPECT_EQ(Physics::activeTriggerPairs(), static_cast<int>(after.size()));
        before = after;
    }
    EXPECT_GE(crossings, 10) << "the volumes should have crossed cell borders";
}

// Disables, destroys or adds colliders from inside trigger hooks.
class Meddler : public Component {
public:
    std::vector<std::string>* log = nullptr;
    Collider* disableOnEnter = nullptr;
    GameObject* destroyOnEnter = nullptr;
    bool spawnOnEnter = false;
    std::vector<Collider*> spawned;
    void OnTriggerEnter(Collider& other) override
    {
        log->push_back("enter " + gameObject()->name() + "/" + other.gameObject()->name());
        if (disableOnEnter != nullptr) {
            std::exchange(disableOnEnter, nullptr)->SetEnabled(false);
        }
        if (destroyOnEnter != nullptr) {
            Object::DestroyImmediate(std::exchange(destroyOnEnter, nullptr));
        }
        if (spawnOnEnter) {
            spawnOnEnter = false;
            auto* object = GameObject::Create("Spawned");
            object->transform()->SetPosition(transform()->position());
            spawned.push_back(object->AddComponent<SphereCollider>());
        }
    }
    void OnTriggerStay(Collider& other) override
    {
        log->push_back("stay " + gameObject()->name() + "/" + other.gameObject()->name());
    }
    void OnTriggerExit(Collider& other) override
    {
        log->push_back("exit " + gameObject()->name() + "/" + other.gameObject()->name());
    }
};

TEST(PhysicsIncrementalGrid, CollidersRemovedOrAddedDuringAStepKeepHooksAndGridConsistent)
{
    ScopedEngine engine;
    std::vector<std::string> log;
    auto make = [&](const std::string& name, glm::vec3 at, bool trigger) {
        auto* object = GameObject::Create(name);
        object->transform()->SetPosition(at);
        auto* s = object->AddComponent<SphereCollider>();
        s->SetIsTrigger(trigger);
        auto* m = object->AddComponent<Meddler>();
        m->log = &log;
        return std::pair{s, m};
    };
    // The zone enters A, B and C in one step. A's hook disables B and
    // destroys C's object at once: their pending enters are dropped, their
    // pairs end, and the grid forgets both. A's hook also adds a collider in
    // the zone, which enters at the next step.
    auto [zone, zoneHooks] = make("Zone", {20, 0, 0}, true);
    zone->SetRadius(2.0f);
    auto [a, aHooks] = make("A", {0.5f, 0, 0}, false);
    auto [b, bHooks] = make("B", {-0.5f, 0, 0}, false);
    auto [c, cHooks] = make("C", {0, 0, 0.5f}, false);
    aHooks->disableOnEnter = b;
    aHooks->destroyOnEnter = c->gameObject();
    aHooks->spawnOnEnter = true;
    Physics::Simulate(0.02f);
    ASSERT_TRUE(log.empty());
    zone->transform()->SetPosition({0, 0, 0});
    Physics::Simulate(0.02f);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "enter Zone/A");
    EXPECT_EQ(log[1], "enter A/Zone");
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.starts_with("enter"); }),
        2);
    EXPECT_EQ(Physics::activeTriggerPairs(), 1);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 3.0f),
        (std::vector<Collider*>{zone, a, aHooks->spawned.at(0)}));

    log.clear();
    Physics::Simulate(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"enter Zone/Spawned", "stay Zone/A", "stay A/Zone"}));
    EXPECT_EQ(Physics::activeTriggerPairs(), 2);

    // B comes back in a cell of its own and is seen there.
    b->transform()->SetPosition({9, 0, 9});
    b->SetEnabled(true);
    EXPECT_EQ(Physics::OverlapSphere({9, 0, 9}, 0.1f), (std::vector<Collider*>{b}));
    const std::vector<Collider*> atOldPlace = Physics::OverlapSphere({-0.5f, 0, 0}, 0.01f);
    EXPECT_EQ(std::count(atOldPlace.begin(), atOldPlace.end(), b), 0);
    log.clear();
    b->transform()->SetPosition({0, 0, -0.5f});
    Physics::Simulate(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"enter Zone/B", "enter B/Zone", "stay Zone/A", "stay A/Zone",
                       "stay Zone/Spawned"}));
}

TEST(PhysicsIncrementalGrid, ChildCollidersFollowTheirParentAndSettingsChangesAreSeen)
{
    ScopedEngine engine;
    auto* parent = GameObject::Create("Parent");
    auto* child = GameObject::Create("Child", parent->transform());
    child->transform()->SetLocalPosition({1, 0, 0});
    auto* sphere = child->AddComponent<SphereCollider>();
    sphere->SetRadius(0.5f);
    EXPECT_EQ(Physics::OverlapSphere({1, 0, 0}, 0.1f), (std::vector<Collider*>{sphere}));
    // Only the parent moves and turns: the child is seen where it now is.
    parent->transform()->SetPosition({40, 0, 40});
    EXPECT_TRUE(Physics::OverlapSphere({1, 0, 0}, 0.1f).empty());
    EXPECT_EQ(Physics::OverlapSphere({41, 0, 40}, 0.1f), (std::vector<Collider*>{sphere}));
    parent->transform()->SetEulerAngles({0, 90, 0});
    EXPECT_EQ(Physics::OverlapSphere({40, 0, 39}, 0.1f), (std::vector<Collider*>{sphere}));
    // A scale on the parent grows the radius.
    parent->transform()->SetLocalScale(glm::vec3(4.0f));
    EXPECT_EQ(Physics::OverlapSphere({40, 0, 36 + 1.9f}, 0.05f), (std::vector<Collider*>{sphere}));
    // Reparenting to the root keeps the world pose.
    child->transform()->SetParent(nullptr);
    parent->transform()->SetPosition({0, 0, 0});
    EXPECT_EQ(Physics::OverlapSphere({40, 0, 36}, 0.05f), (std::vector<Collider*>{sphere}));
    // A radius change without any move is seen, across cells too.
    sphere->SetRadius(10.0f);
    EXPECT_EQ(Physics::OverlapSphere({40, 0, 27}, 0.05f), (std::vector<Collider*>{sphere}));
    sphere->SetRadius(0.5f);
    EXPECT_TRUE(Physics::OverlapSphere({40, 0, 27}, 0.05f).empty());
    Physics::SyncTransforms();
    EXPECT_EQ(Physics::OverlapSphere({40, 0, 36}, 0.05f), (std::vector<Collider*>{sphere}));
}


// A unit that stands still or keeps its facing sets its pose to the value it
// has: the broad phase keeps the volume it holds, still finds the collider
// where it is, sees a layer changed meanwhile, and sees the next real move.
TEST(PhysicsIncrementalGrid, SetsThatKeepThePoseLeaveTheGridAsAFreshScan)
{
    ScopedEngine engine;
    auto* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 10});
    parent->transform()->SetEulerAngles({0, 30, 0});
    auto* walker = GameObject::Create("Walker", parent->transform());
    walker->transform()->SetPosition({12, 0, 10});
    walker->transform()->SetRotation(QuaternionFromEuler({0, 45, 0}));
    auto* capsule = walker->AddComponent<CapsuleCollider>();
    auto* post = GameObject::Create("Post");
    post->transform()->SetPosition({-5, 0, 3});
    auto* sphere = post->AddComponent<SphereCollider>();
    sphere->SetRadius(0.5f);
    const glm::vec3 walkerAt = walker->transform()->position();
    EXPECT_EQ(Physics::OverlapSphere(walkerAt, 0.1f), (std::vector<Collider*>{capsule}));
    EXPECT_EQ(Physics::OverlapSphere({-5, 0, 3}, 0.1f), (std::vector<Collider*>{sphere}));

    for (int frame = 0; frame < 3; ++frame) {
        walker->transform()->SetPosition({12, 0, 10});
        walker->transform()->SetRotation(QuaternionFromEuler({0, 45, 0}));
        post->transform()->SetPosition({-5, 0, 3});
        post->transform()->SetRotation(post->transform()->rotation());
        engine.Step(0.02);
        EXPECT_EQ(Physics::OverlapSphere(walkerAt, 0.1f), (std::vector<Collider*>{capsule}));
        EXPECT_EQ(Physics::OverlapSphere({-5, 0, 3}, 0.1f), (std::vector<Collider*>{sphere}));
    }
    // A layer changed with only pose-keeping sets after it is seen.
    post->SetLayer(5);
    post->transform()->SetPosition({-5, 0, 3});
    EXPECT_TRUE(Physics::OverlapSphere({-5, 0, 3}, 0.1f, 1 << 0).empty());
    EXPECT_EQ(Physics::OverlapSphere({-5, 0, 3}, 0.1f, 1 << 5), (std::vector<Collider*>{sphere}));
    // The next real move is seen, for a root and for a child.
    post->transform()->SetPosition({-5, 0, 9});
    walker->transform()->SetPosition({12, 0, 30});
    EXPECT_TRUE(Physics::OverlapSphere({-5, 0, 3}, 0.1f).empty());
    EXPECT_EQ(Physics::OverlapSphere({-5, 0, 9}, 0.1f), (std::vector<Collider*>{sphere}));
    EXPECT_TRUE(Physics::OverlapSphere(walkerAt, 0.1f).empty());
    EXPECT_EQ(Physics::OverlapSphere(walker->transform()->position(), 0.1f), (std::vector<Collider*>{capsule}));
}

} // namespace
