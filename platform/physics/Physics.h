// engine::Physics: queries over the scene's colliders (ray, sphere and
// capsule casts, overlaps, closest points) and the fixed step that moves
// rigid bodies and raises trigger hooks. Headless and contact-free: bodies
// move by velocity and MovePosition only; nothing pushes anything.
//
// Layers: a game object's layer (0..31) selects which masks see it. The
// engine's named layers are built in (see LayerMask). Masks are bit sets of
// layers; Physics::DefaultRaycastLayers leaves out "Ignore Raycast".
//
// Bad input (a position or direction that is not finite, a zero direction,
// a negative radius or distance, an empty mask) logs an error and gives no
// hit; nothing here throws or loops without bound. Casts that start inside a
// collider do not report it (single-hit forms) or report it at distance 0
// with the normal against the cast direction (the All / NonAlloc forms of
// the sphere and capsule casts). Hit lists are ordered by distance, then by
// collider creation.
//
// Queries see every collider where its transform is now: the broad phase
// refreshes itself when any transform changed since it was built. Main
// thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Fwd.h"

namespace engine {

class Rigidbody;

// The engine's layer table: built-in layers and the game's named ones.
class LayerMask {
public:
    static constexpr int Default = 0;
    static constexpr int TransparentFX = 1;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int Water = 4;
    static constexpr int UI = 5;
    static constexpr int Unit = 8;
    static constexpr int Walkable = 9;
    static constexpr int Obstacle = 10;
    static constexpr int Building = 11;
    static constexpr int CameraHidden = 12;

    // -1 for a name the table does not hold.
    static int NameToLayer(std::string_view name);
    // Empty for a layer without a name (or out of 0..31).
    static std::string LayerToName(int layer);
    // The mask of the named layers; an unknown name logs an error and adds nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
};

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    bool Contains(const glm::vec3& p) const;
};

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

class Physics {
public:
    static constexpr int AllLayers = ~0;
    static constexpr int DefaultRaycastLayers = ~(1 << LayerMask::IgnoreRaycast);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Whether queries with UseGlobal report trigger colliders (default true).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    // Gravity for bodies with useGravity (default (0, -9.81, 0)).
    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& value);

    // ---- ray casts ----
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = Infinity,
        int layerMask = DefaultRaycastLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
        int layerMask = DefaultRaycastLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal)
    {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
    }
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Fills at most results.size() nearest hits; returns how many.
    static int RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> results,
        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit,
        int layerMask = DefaultRaycastLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // ---- sphere and capsule casts ----
    static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int SphereCastNonAlloc(const glm::vec3& origin, float radius, const glm::vec3& direction,
        std::span<RaycastHit> results, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The capsule between the centres point1 and point2 swept along direction.
    static bool CapsuleCast(const glm::vec3& point1, const glm::vec3& point2, float radius, const glm::vec3& direction,
        RaycastHit& hit, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> CapsuleCastAll(const glm::vec3& point1, const glm::vec3& point2, float radius,
        const glm::vec3& direction, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // ---- overlaps ----
    // Colliders touching the volume, in creation order.
    static std::vector<Collider*> OverlapSphere(const glm::vec3& position, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapSphereNonAlloc(const glm::vec3& position, float radius, std::span<Collider*> results,
        int layerMask = AllLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
        const glm::quat& orientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f), int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapCapsule(const glm::vec3& point0, const glm::vec3& point1, float radius,
        int layerMask = AllLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const glm::vec3& position, float radius, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The point of the collider nearest to `point` (the point itself when it
    // is inside; `point` with an error log for a disabled or null collider).
    static glm::vec3 ClosestPoint(const glm::vec3& point, const Collider* collider);

    // Refreshes the broad phase now (queries do it by themselves when needed).
    static void SyncTransforms();
    // One fixed step by hand (the engine loop runs it every fixed step):
    // rigid bodies move, then trigger pairs are diffed and hooks raised.
    static void Simulate(float step);
    // Live trigger pairs after the last step (for tests and summaries).
    static int activeTriggerPairs();
};

} // namespace engine
