/*
 * Answers ray, sphere, capsule and overlap queries against the colliders held by World, and passes
 * gravity, syncing and stepping on to it. Public queries validate their input first, logging and
 * refusing what is bad. A box around the query or its sweep then picks candidates from World,
 * Accepts filters them by layer and trigger setting, and an exact shape test decides. Cast hits
 * are sorted by distance, so single-hit queries take the first and span versions copy as many as
 * fit. The trigger default and gravity live in World and are shared by all callers.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

using physics_detail::CastResult;
using physics_detail::Entry;
using physics_detail::Shape;
using physics_detail::ShapeKind;
using physics_detail::World;

namespace {

struct NamedLayer {
    int layer;
    std::string_view name;
};
// Read in both directions by NameToLayer and LayerToName. Names are matched exactly, including
// case and the space in "Ignore Raycast".
constexpr std::array<NamedLayer, 10> kLayers{{
    {LayerMask::Default, "Default"},
    {LayerMask::TransparentFX, "TransparentFX"},
    {LayerMask::IgnoreRaycast, "Ignore Raycast"},
    {LayerMask::Water, "Water"},
    {LayerMask::UI, "UI"},
    {LayerMask::Unit, "Unit"},
    {LayerMask::Walkable, "Walkable"},
    {LayerMask::Obstacle, "Obstacle"},
    {LayerMask::Building, "Building"},
    {LayerMask::CameraHidden, "CameraHidden"},
}};

bool Finite(const glm::vec3& v) { return Vector3::IsFinite(v); }

// Checks what every query shares; logs and returns false on bad input.
bool CheckQuery(const char* query, const glm::vec3& origin, int layerMask)
{
    if (!Finite(origin)) {
        Debug::LogError(fmt::format("[Physics] {} refused: the position ({}, {}, {}) is not finite.", query, origin.x,
            origin.y, origin.z));
        return false;
    }
    // An empty mask could match nothing, so it is reported as a caller's mistake rather than
    // returned as a silent miss.
    if (layerMask == 0) {
        Debug::LogError(fmt::format("[Physics] {} refused: the layer mask is empty; pass the layers to test.", query));
        return false;
    }
    return true;
}

// Zero is allowed and makes the volume a point or a segment.
bool CheckRadius(const char* query, float radius)
{
    if (!std::isfinite(radius) || radius < 0.0f) {
        Debug::LogError(fmt::format("[Physics] {} refused: the radius {} must be finite and at least 0.", query, radius));
        return false;
    }
    return true;
}

// On success `unit` holds the direction at length 1, which the casts need for their distances to
// be world units. On failure it is left unset, so callers must return without using it.
bool CheckDirection(const char* query, const glm::vec3& direction, float maxDistance, glm::vec3& unit)
{
    const float length = glm::length(direction);
    // Written as !(length > ...) so that a NaN length is refused too.
    if (!Finite(direction) || !(length > 1e-6f)) {
        Debug::LogError(fmt::format("[Physics] {} refused: the direction ({}, {}, {}) is zero or not finite.", query,
            direction.x, direction.y, direction.z));
        return false;
    }
    // Infinity passes on purpose, for casts without an end; SweptBox handles it.
    if (std::isnan(maxDistance) || maxDistance < 0.0f) {
        Debug::LogError(fmt::format("[Physics] {} refused: the distance {} must be at least 0.", query, maxDistance));
        return false;
    }
    unit = direction / length;
    return true;
}

// The layer is read from the game object at query time, while the trigger flag comes from the
// entry. The bit for layer 4 is 1 << 4 = 16, so mask 16 accepts it and mask 8 does not; `& 31`
// keeps the shift within 32 bits.
bool Accepts(const Entry& e, int layerMask, QueryTriggerInteraction triggers)
{
    if (((1u << static_cast<unsigned>(e.collider->gameObject()->layer() & 31)) & static_cast<unsigned>(layerMask)) == 0) {
        return false;
    }
    if (e.trigger) {
        switch (triggers) {
        case QueryTriggerInteraction::Ignore: return false;
        case QueryTriggerInteraction::Collide: return true;
        // Only this setting consults the shared switch; Ignore and Collide override it for a
        // single query.
        case QueryTriggerInteraction::UseGlobal: return World::Get().hitTriggers;
        }
    }
    return true;
}

RaycastHit ToHit(const Entry& e, const CastResult& r) { return {e.collider, r.point, r.normal, r.distance}; }

void SortHits(std::vector<RaycastHit>& hits)
{
    // std::sort does not keep the order of equal elements, so the id breaks ties and equal
    // distances come out in the same order each time.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider->id() < b.collider->id();
    });
}

// The box swept by a volume [lo, hi] moving along unit d over maxDistance.
void SweptBox(glm::vec3 lo, glm::vec3 hi, const glm::vec3& d, float maxDistance, glm::vec3& outLo, glm::vec3& outHi)
{
    const glm::vec3 travel = d * maxDistance;
    // Infinity times a zero component of d is NaN, which would spoil the box, so an endless cast
    // takes all of space and `travel` goes unused.
    if (!std::isfinite(maxDistance)) {
        outLo = glm::vec3(-Physics::Infinity);
        outHi = glm::vec3(Physics::Infinity);
        return;
    }
    // Taking min and max per axis covers negative directions: a point at the origin moving 10
    // along -z gives z from -10 to 0.
    outLo = glm::min(lo, lo + travel);
    outHi = glm::max(hi, hi + travel);
}

// Runs `cast(shape, result)` on every accepted candidate in the swept box.
template <class Cast>
std::vector<RaycastHit> Sweep(const glm::vec3& lo, const glm::vec3& hi, int layerMask,
    QueryTriggerInteraction triggers, bool keepStartInside, Cast&& cast)
{
    std::vector<RaycastHit> hits;
    // The box test only narrows the field, so a candidate may still miss; `cast` has the final
    // say. Hits are gathered in whatever order World visits them, hence the sort at the end.
    World::Get().ForCandidates(lo, hi, [&](const Entry& e) {
        if (!Accepts(e, layerMask, triggers)) {
            return;
        }
        CastResult result;
        // A shape the cast already starts inside is dropped unless the caller asks to keep it.
        if (cast(e.shape, result) && (keepStartInside || !result.startedInside)) {
            hits.push_back(ToHit(e, result));
        }
    });
    SortHits(hits);
    return hits;
}

// `d` must already have length 1. The ray has no thickness, so its start box is a single point,
// and colliders the ray starts inside are left out.
std::vector<RaycastHit> RayHits(const glm::vec3& origin, const glm::vec3& d, float maxDistance, int layerMask,
    QueryTriggerInteraction triggers)
{
    glm::vec3 lo, hi;
    SweptBox(origin, origin, d, maxDistance, lo, hi);
    return Sweep(lo, hi, layerMask, triggers, false, [&](const Shape& s, CastResult& r) {
        return physics_detail::RayCast(s, origin, d, maxDistance, r);
    });
}

std::vector<RaycastHit> SphereHits(const glm::vec3& origin, float radius, const glm::vec3& d, float maxDistance,
    int layerMask, QueryTriggerInteraction triggers, bool keepStartInside)
{
    glm::vec3 lo, hi;
    // The start box is widened by the radius on all sides; without that, colliders touched only by
    // the sphere's rim would never become candidates.
    SweptBox(origin - glm::vec3(radius), origin + glm::vec3(radius), d, maxDistance, lo, hi);
    return Sweep(lo, hi, layerMask, triggers, keepStartInside, [&](const Shape& s, CastResult& r) {
        return physics_detail::SphereCast(s, origin, radius, d, maxDistance, r);
    });
}

std::vector<RaycastHit> CapsuleHits(const glm::vec3& p0, const glm::vec3& p1, float radius, const glm::vec3& d,
    float maxDistance, int layerMask, QueryTriggerInteraction triggers, bool keepStartInside)
{
    glm::vec3 lo, hi;
    // The box encloses both end spheres before it is swept: ends (0,0,0) and (0,2,0) with radius
    // 0.5 span (-0.5,-0.5,-0.5) to (0.5,2.5,0.5).
    SweptBox(glm::min(p0, p1) - glm::vec3(radius), glm::max(p0, p1) + glm::vec3(radius), d, maxDistance, lo, hi);
    return Sweep(lo, hi, layerMask, triggers, keepStartInside, [&](const Shape& s, CastResult& r) {
        return physics_detail::CapsuleCast(s, p0, p1, radius, d, maxDistance, r);
    });
}

// Relies on `hits` being sorted, so the front is the nearest. On a miss `hit` keeps its old
// contents.
bool First(std::vector<RaycastHit> hits, RaycastHit& hit)
{
    if (hits.empty()) {
        return false;
    }
    hit = hits.front();
    return true;
}

// Returns how many were written, not how many were found: five hits into a span of three give the
// three nearest and the value 3.
int Fill(const std::vector<RaycastHit>& hits, std::span<RaycastHit> results)
{
    const std::size_t count = std::min(hits.size(), results.size());
    std::copy_n(hits.begin(), count, results.begin());
    return static_cast<int>(count);
}

// Calls `out` once per overlapping entry in World's visiting order, unsorted. Callers that promise
// an order must sort afterwards, as OverlapList does.
template <class Out>
void Overlap(const Shape& query, int layerMask, QueryTriggerInteraction triggers, Out&& out)
{
    const physics_detail::Aabb box = physics_detail::BoundsOf(query);
    World::Get().ForCandidates(box.min, box.max, [&](const Entry& e) {
        if (Accepts(e, layerMask, triggers) && physics_detail::Overlaps(query, e.shape)) {
            out(e.collider);
        }
    });
}

std::vector<Collider*> OverlapList(const Shape& query, int layerMask, QueryTriggerInteraction triggers)
{
    std::vector<Collider*> found;
    Overlap(query, layerMask, triggers, [&](Collider* c) { found.push_back(c); });
    // Overlaps have no distance to sort by, so creation order makes the result repeatable.
    std::sort(found.begin(), found.end(), [](const Collider* a, const Collider* b) { return a->id() < b->id(); });
    return found;
}

Shape SphereShape(const glm::vec3& c, float r)
{
    Shape s;
    s.kind = ShapeKind::Sphere;
    s.a = c;
    s.radius = r;
    return s;
}

} // namespace

// Returns -1 for an unknown name. GetMask depends on that, since shifting by a negative layer
// would be invalid.
int LayerMask::NameToLayer(std::string_view name)
{
    for (const NamedLayer& entry : kLayers) {
        if (entry.name == name) {
            return entry.layer;
        }
    }
    return -1;
}

// A layer number missing from the table gives an empty string and no log.
std::string LayerMask::LayerToName(int layer)
{
    for (const NamedLayer& entry : kLayers) {
        if (entry.layer == layer) {
            return std::string(entry.name);
        }
    }
    return {};
}

// Sets one bit per known name: layers 3 and 5 would give 8 | 32 = 40. An unknown name is logged
// and skipped while the others still count; if none is known the mask is 0, which CheckQuery then
// refuses.
int LayerMask::GetMask(std::initializer_list<std::string_view> names)
{
    unsigned mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer < 0) {
            Debug::LogError(fmt::format("[Physics] LayerMask.GetMask: there is no layer named '{}'.", name));
            continue;
        }
        mask |= 1u << static_cast<unsigned>(layer);
    }
    return static_cast<int>(mask);
}

// Faces count as inside, so a point exactly on min or max is contained.
bool Bounds::Contains(const glm::vec3& p) const
{
    const glm::vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// Both accessors return null for a hit without a collider, so a hit that was never filled in can
// still be asked.
Transform* RaycastHit::transform() const { return collider == nullptr ? nullptr : collider->transform(); }
Rigidbody* RaycastHit::rigidbody() const { return collider == nullptr ? nullptr : collider->attachedRigidbody(); }

bool Physics::queriesHitTriggers() { return World::Get().hitTriggers; }
// Affects queries that pass UseGlobal, from the next one on.
void Physics::SetQueriesHitTriggers(bool value) { World::Get().hitTriggers = value; }
glm::vec3 Physics::gravity() { return World::Get().gravity; }
void Physics::SetGravity(const glm::vec3& value)
{
    // A refused value leaves the previous gravity in force.
    if (Finite(value)) {
        World::Get().gravity = value;
    } else {
        Debug::LogError("[Physics] a gravity that is not finite was refused.");
    }
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
    int layerMask, QueryTriggerInteraction triggers)
{
    glm::vec3 d;
    // The checks run left to right and stop at the first failure, so a bad call logs one error and
    // `d` is used only once it has been set.
    if (!CheckQuery("Raycast", origin, layerMask) || !CheckDirection("Raycast", direction, maxDistance, d)) {
        return false;
    }
    return First(RayHits(origin, d, maxDistance, layerMask, triggers), hit);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
    QueryTriggerInteraction triggers)
{
    // For callers who need only yes or no; the hit is filled in and thrown away.
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
    int layerMask, QueryTriggerInteraction triggers)
{
    glm::vec3 d;
    if (!CheckQuery("RaycastAll", origin, layerMask) || !CheckDirection("RaycastAll", direction, maxDistance, d)) {
        return {};
    }
    return RayHits(origin, d, maxDistance, layerMask, triggers);
}

int Physics::RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> results,
    float maxDistance, int layerMask, QueryTriggerInteraction triggers)
{
    // A refused query yields an empty list and therefore 0, the same result as finding nothing.
    return Fill(RaycastAll(origin, direction, maxDistance, layerMask, triggers), results);
}

bool Physics::Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit, int layerMask,
    QueryTriggerInteraction triggers)
{
    // Both ends are tested here because Raycast sees only the start and a direction derived from
    // the two.
    if (!Finite(start) || !Finite(end)) {
        Debug::LogError("[Physics] Linecast refused: an end point is not finite.");
        return false;
    }
    const glm::vec3 delta = end - start;
    const float length = glm::length(delta);
    // A segment this short has no usable direction. It counts as a plain miss, without the error
    // that CheckDirection would log.
    if (length < 1e-6f) {
        return false;
    }
    // The segment's length becomes the maximum distance, so nothing past `end` is reported:
    // (0,0,0) to (0,3,4) casts along (0, 0.6, 0.8) for 5 units.
    return Raycast(start, delta / length, hit, length, layerMask, triggers);
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
    float maxDistance, int layerMask, QueryTriggerInteraction triggers)
{
    glm::vec3 d;
    if (!CheckQuery("SphereCast", origin, layerMask) || !CheckRadius("SphereCast", radius) ||
        !CheckDirection("SphereCast", direction, maxDistance, d)) {
        return false;
    }
    // `false` skips colliders the sphere already overlaps at its start, so the result is the first
    // one it moves into.
    return First(SphereHits(origin, radius, d, maxDistance, layerMask, triggers, false), hit);
}

std::vector<RaycastHit> Physics::SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
    float maxDistance, int layerMask, QueryTriggerInteraction triggers)
{
    glm::vec3 d;
    if (!CheckQuery("SphereCastAll", origin, layerMask) || !CheckRadius("SphereCastAll", radius) ||
        !CheckDirection("SphereCastAll", direction, maxDistance, d)) {
        return {};
    }
    // Unlike SphereCast, this keeps colliders overlapped at the start, so its first entry can
    // differ from SphereCast's hit.
    return SphereHits(origin, radius, d, maxDistance, layerMask, triggers, true);
}

int Physics::SphereCastNonAlloc(const glm::vec3& origin, float radius, const glm::vec3& direction,
    std::span<RaycastHit> results, float maxDistance, int layerMask, QueryTriggerInteraction triggers)
{
    return Fill(SphereCastAll(origin, radius, direction, maxDistance, layerMask, triggers), results);
}

bool Physics::CapsuleCast(const glm::vec3& point1, const glm::vec3& point2, float radius, const glm::vec3& direction,
    RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction triggers)
{
    glm::vec3 d;
    // Each end point is checked on its own, because one finite end says nothing about the other.
    if (!CheckQuery("CapsuleCast", point1, layerMask) || !CheckQuery("CapsuleCast", point2, layerMask) ||
        !CheckRadius("CapsuleCast", radius) || !CheckDirection("CapsuleCast", direction, maxDistance, d)) {
        return false;
    }
    return First(CapsuleHits(point1, point2, radius, d, maxDistance, layerMask, triggers, false), hit);
}

std::vector<RaycastHit> Physics::CapsuleCastAll(const glm::vec3& point1, const glm::vec3& point2, float radius,
    const glm::vec3& direction, float maxDistance, int layerMask, QueryTriggerInteraction triggers)
{
    glm::vec3 d;
    if (!CheckQuery("CapsuleCastAll", point1, layerMask) || !CheckQuery("CapsuleCastAll", point2, layerMask) ||
        !CheckRadius("CapsuleCastAll", radius) || !CheckDirection("CapsuleCastAll", direction, maxDistance, d)) {
        return {};
    }
    // Keeps colliders overlapped at the start, which CapsuleCast leaves out.
    return CapsuleHits(point1, point2, radius, d, maxDistance, layerMask, triggers, true);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& position, float radius, int layerMask,
    QueryTriggerInteraction triggers)
{
    if (!CheckQuery("OverlapSphere", position, layerMask) || !CheckRadius("OverlapSphere", radius)) {
        return {};
    }
    return OverlapList(SphereShape(position, radius), layerMask, triggers);
}

// Writes straight into the span in World's visiting order. When more colliders overlap than fit,
// the extra ones are dropped, and those kept are not chosen by id or distance. OverlapSphere is
// the one to use when order matters.
int Physics::OverlapSphereNonAlloc(const glm::vec3& position, float radius, std::span<Collider*> results,
    int layerMask, QueryTriggerInteraction triggers)
{
    if (!CheckQuery("OverlapSphereNonAlloc", position, layerMask) || !CheckRadius("OverlapSphereNonAlloc", radius)) {
        return 0;
    }
    std::size_t count = 0;
    Overlap(SphereShape(position, radius), layerMask, triggers, [&](Collider* c) {
        if (count < results.size()) {
            results[count++] = c;
        }
    });
    return static_cast<int>(count);
}

std::vector<Collider*> Physics::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
    const glm::quat& orientation, int layerMask, QueryTriggerInteraction triggers)
{
    if (!CheckQuery("OverlapBox", center, layerMask)) {
        return {};
    }
    // Zero is accepted and gives a flat box. These are half sizes: (1, 1, 1) tests a box 2 units
    // wide.
    if (!Finite(halfExtents) || halfExtents.x < 0.0f || halfExtents.y < 0.0f || halfExtents.z < 0.0f) {
        Debug::LogError("[Physics] OverlapBox refused: the half extents must be finite and at least 0.");
        return {};
    }
    Shape s;
    s.kind = ShapeKind::Box;
    s.a = center;
    s.half = halfExtents;
    // Lets callers pass a quaternion that is not quite of unit length, as repeated multiplication
    // tends to produce.
    s.rotation = Quaternion::Normalize(orientation);
    return OverlapList(s, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapCapsule(const glm::vec3& point0, const glm::vec3& point1, float radius,
    int layerMask, QueryTriggerInteraction triggers)
{
    // The two points are the centres of the round ends, so the volume reaches one radius beyond
    // each of them.
    if (!CheckQuery("OverlapCapsule", point0, layerMask) || !CheckQuery("OverlapCapsule", point1, layerMask) ||
        !CheckRadius("OverlapCapsule", radius)) {
        return {};
    }
    Shape s;
    s.kind = ShapeKind::Capsule;
    s.a = point0;
    s.b = point1;
    s.radius = radius;
    return OverlapList(s, layerMask, triggers);
}

bool Physics::CheckSphere(const glm::vec3& position, float radius, int layerMask, QueryTriggerInteraction triggers)
{
    if (!CheckQuery("CheckSphere", position, layerMask) || !CheckRadius("CheckSphere", radius)) {
        return false;
    }
    bool any = false;
    // Visits all candidates even after a match, because the callback has no way to stop the
    // search.
    Overlap(SphereShape(position, radius), layerMask, triggers, [&](Collider*) { any = true; });
    return any;
}

glm::vec3 Physics::ClosestPoint(const glm::vec3& point, const Collider* collider)
{
    // The null test must come first, as the second half calls through the pointer. Callers can't
    // tell a refusal from a point that is already closest, since both return the input.
    if (collider == nullptr || !collider->isActiveAndEnabled()) {
        Debug::LogError("[Physics] ClosestPoint needs an enabled collider on an active object; the point is returned as it is.");
        return point;
    }
    if (!Finite(point)) {
        Debug::LogError("[Physics] ClosestPoint refused: the point is not finite.");
        return point;
    }
    // Uses the shape computed from the transform now, not the one stored in World, so no
    // SyncTransforms is needed beforehand.
    return physics_detail::ClosestPoint(collider->WorldShape(), point);
}

void Physics::SyncTransforms() { World::Get().ForceSync(); }

void Physics::Simulate(float step)
{
    // A step of 0 is an error here, not a no-op, so a paused caller should skip the call.
    if (!std::isfinite(step) || step <= 0.0f) {
        Debug::LogError(fmt::format("[Physics] Simulate refused: the step {} must be a positive number of seconds.", step));
        return;
    }
    World::Get().Step(step);
}

int Physics::activeTriggerPairs() { return World::Get().pairCount(); }

} // namespace engine
