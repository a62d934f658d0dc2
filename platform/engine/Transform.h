// engine::Transform: position, rotation and scale of a GameObject and its
// place in the object tree. Every GameObject has exactly one, created with
// it; it cannot be added, removed or copied on its own.
//
// Conventions: y is up, z is forward, x is right; Euler angles are degrees,
// applied z, then x, then y. World values are derived from the parent chain;
// the world matrix, its inverse, the world rotation and scale are cached per
// transform and recomputed (by the same arithmetic, so to the same bits) only
// after this transform or an ancestor changed.
// Reparenting takes effect at once (activation hooks run when the object's
// active-in-hierarchy state changes). Main thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Component.h"

namespace engine {

namespace detail {
// Counts changes of any transform (position, rotation, scale, parent), so
// that caches of world poses (the physics broad phase) know when to refresh.
inline std::uint64_t transformEpoch = 0;
} // namespace detail

class Transform final : public Component {
public:
    ~Transform() override;

    glm::vec3 localPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& value) { _localPosition = value; Touch(); }
    glm::quat localRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& value) { _localRotation = value; Touch(); }
    glm::vec3 localScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& value) { _localScale = value; Touch(); }
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // Read many times a frame: the kept values are returned in place.
    glm::vec3 position() const
    {
        return _parent == nullptr ? _localPosition : (_stale & kPosition) == 0 ? _worldPosition : WorldPosition();
    }
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const
    {
        return _parent == nullptr ? _localRotation : (_stale & kRotation) == 0 ? _worldRotation : WorldRotation();
    }
    void SetRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    // World scale, ignoring skew.
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    void Translate(const glm::vec3& delta); // in world space

    // Tree. A null parent makes the object a root of its scene.
    Transform* parent() const { return _parent; }
    // Keeps the world pose when `worldPositionStays`, else the local values.
    // Refuses (with an error log) to make an object its own descendant.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(_children.size()); }
    // Null when `index` is out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return _children; }
    // A direct child by name, or a path of names separated by '/'; null on a miss.
    Transform* Find(std::string_view name) const;
    bool IsChildOf(const Transform* ancestor) const; // true for itself too
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling();
    void SetAsLastSibling();

    // The value of detail::transformEpoch at this transform's last change of
    // its local pose or its parent (0: never changed). The world pose can only
    // have changed since epoch E if this or an ancestor has a stamp above E.
    std::uint64_t changeStamp() const { return _changeStamp; }

    // Not copyable through the component hook; copies come with their object.
    std::unique_ptr<Component> Clone() const override { return nullptr; }

private:
    friend struct EngineAccess;
    Transform() = default;
    void Touch()
    {
        _changeStamp = ++detail::transformEpoch;
        Invalidate();
    }
    // Marks the cached world values of this transform and its descendants
    // stale. A stale cache bit on a transform is stale on all its
    // descendants too, so the walk stops at a transform already all stale.
    void Invalidate() const;
    const glm::mat4& WorldMatrix() const;
    const glm::mat4& WorldInverse() const;
    // position() and rotation() of a child whose kept value is stale.
    glm::vec3 WorldPosition() const;
    glm::quat WorldRotation() const;

    enum : std::uint8_t { kMatrix = 1, kInverse = 2, kRotation = 4, kScale = 8, kPosition = 64, kAllStale = 15 | 64 };

    // What a read of the position or rotation and a change stamp test touch
    // comes first, so that they mostly share one or two cache lines; the
    // matrices follow.
    Transform* _parent = nullptr;
    std::uint64_t _changeStamp = 0;
    // Cached world values; a bit of _stale set means that value is out of date.
    mutable std::uint8_t _stale = kAllStale;
    glm::vec3 _localPosition{0.0f};
    mutable glm::vec3 _worldPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    mutable glm::vec3 _worldScale{1.0f};
    std::vector<Transform*> _children;
    mutable glm::mat4 _world{1.0f};
    mutable glm::mat4 _worldInverse{1.0f};
};

// Euler helpers for the convention above (degrees).
glm::quat QuaternionFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuaternion(const glm::quat& rotation);

} // namespace engine
