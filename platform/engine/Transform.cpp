#include "platform/engine/Transform.h"

#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/EngineState.h"

namespace engine {

namespace {
constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};

float WrapDegrees(float degrees)
{
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // Values a hair under 360 read as 0, as a rotation does.
    if (wrapped >= 359.9999f) {
        wrapped = 0.0f;
    }
    return wrapped;
}

// Whether values are finite: a product with zero is a zero for a finite
// value and NaN for any other, and a sum of zeros is zero. Summed in plain
// registers: every matrix rebuild asks it of ten values and then nine.
float ZeroIfFinite(const glm::vec3& v) { return v.x * 0.0f + v.y * 0.0f + v.z * 0.0f; }
bool Finite(const glm::vec3& v) { return ZeroIfFinite(v) == 0.0f; }

// The same value to the bit (signed zeros and NaN payloads told apart). A
// set that leaves a local value as it was (a unit walking on with its facing
// unchanged, one standing still) is no change: the stamp and the cached world
// values stay, so the broad phase does not read the collider again (the pose
// it would read is the one it holds).
template <class T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Bits of Transform::_stale beside the stale bits of the cached values: set
// once the world matrix was compared with the identity since the last
// change, and the answer. A map or a pool holder at the origin is the parent
// of most moving objects, and a product with it can be skipped.
constexpr std::uint8_t kIdentityKnown = 16;
constexpr std::uint8_t kIdentityWorld = 32;

bool IsIdentity(const glm::mat4& m)
{
    static const glm::mat4 identity(1.0f);
    return std::memcmp(&m, &identity, sizeof m) == 0;
}

// identity * m as the matrix product gives it, for a finite m whose bottom
// row holds no negative value and no -0 (a local matrix in its written-out
// form with finite entries, LocalMatrix's `plain`): each entry of m is summed
// with zeros of either sign, and at least one +0 when it is zero itself, so
// the product is m with every -0 turned into +0, which is what adding +0 does.
glm::mat4 PlusZero(const glm::mat4& m)
{
    const glm::vec4 zero(0.0f);
    return glm::mat4(m[0] + zero, m[1] + zero, m[2] + zero, m[3] + zero);
}

// translate(p) * rotate(q) * scale(s), written out: the rotation's columns
// scaled, the position as the last column. For finite values every entry
// equals that of the product of the three matrices (each is one product
// r * s, the product's other terms adding zeros); values that are not
// finite take the product itself, so that they spread as it spreads them.
// `plain` tells whether the matrix is the written-out form with every entry
// finite: its bottom row is (0, 0, 0, 1), so a product with an identity
// parent may be skipped (see PlusZero).
glm::mat4 LocalMatrix(const glm::vec3& p, const glm::quat& q, const glm::vec3& s, bool& plain)
{
    const float inputs = ZeroIfFinite(p) + ZeroIfFinite(s) + (q.x * 0.0f + q.y * 0.0f + q.z * 0.0f + q.w * 0.0f);
    if (!(inputs == 0.0f)) {
        plain = false;
        return glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(q) * glm::scale(glm::mat4(1.0f), s);
    }
    const glm::mat3 r = glm::mat3_cast(q);
    const glm::vec3 x = r[0] * s.x, y = r[1] * s.y, z = r[2] * s.z;
    plain = ZeroIfFinite(x) + ZeroIfFinite(y) + ZeroIfFinite(z) == 0.0f;
    return glm::mat4(glm::vec4(x, 0.0f), glm::vec4(y, 0.0f), glm::vec4(z, 0.0f), glm::vec4(p, 1.0f));
}
} // namespace

glm::quat QuaternionFromEuler(const glm::vec3& degrees)
{
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward);
}

glm::vec3 EulerFromQuaternion(const glm::quat& rotation)
{
    // R = Ry * Rx * Rz; m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float r12 = m[2][1];
    float x, y, z;
    if (std::abs(r12) < 0.999999f) {
        x = std::asin(-r12);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        x = r12 < 0.0f ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

Transform::~Transform() = default;

glm::vec3 Transform::localEulerAngles() const { return EulerFromQuaternion(_localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees)
{
    _localRotation = QuaternionFromEuler(degrees);
    Touch();
}

void Transform::Invalidate() const
{
    if ((_stale & (kAllStale | kIdentityKnown)) == kAllStale) {
        return;
    }
    _stale = kAllStale;
    for (const Transform* child : _children) {
        child->Invalidate();
    }
}

const glm::mat4& Transform::WorldMatrix() const
{
    if (_stale & kMatrix) {
        bool plain = false;
        const glm::mat4 local = LocalMatrix(_localPosition, _localRotation, _localScale, plain);
        if (_parent == nullptr) {
            _world = local;
        } else if (plain && EngineAccess::WorldIsIdentity(*_parent)) {
            _world = PlusZero(local);
        } else {
            _world = _parent->WorldMatrix() * local;
        }
        _stale &= static_cast<std::uint8_t>(~kMatrix);
    }
    return _world;
}

const glm::mat4& Transform::WorldInverse() const
{
    if (_stale & kInverse) {
        _worldInverse = glm::inverse(WorldMatrix());
        _stale &= static_cast<std::uint8_t>(~kInverse);
    }
    return _worldInverse;
}

bool EngineAccess::WorldIsIdentity(const Transform& t)
{
    if ((t._stale & kIdentityKnown) == 0) {
        const bool identity = IsIdentity(t.WorldMatrix());
        t._stale = static_cast<std::uint8_t>((t._stale & ~kIdentityWorld) | kIdentityKnown | (identity ? kIdentityWorld : 0));
    }
    return (t._stale & kIdentityWorld) != 0;
}

glm::mat4 Transform::localToWorldMatrix() const { return WorldMatrix(); }

glm::mat4 Transform::worldToLocalMatrix() const { return WorldInverse(); }

glm::vec3 Transform::WorldPosition() const
{
    // Asked several times between changes (agents, colliders and behaviours
    // each read it): kept until this transform or one above it changes.
    if (EngineAccess::WorldIsIdentity(*_parent) && Finite(_localPosition)) {
        // identity * (p, 1): each coordinate summed with zeros, the last a +0.
        _worldPosition = _localPosition + glm::vec3(0.0f);
    } else {
        _worldPosition = glm::vec3(_parent->WorldMatrix() * glm::vec4(_localPosition, 1.0f));
    }
    _stale &= static_cast<std::uint8_t>(~kPosition);
    return _worldPosition;
}

void Transform::SetPosition(const glm::vec3& world)
{
    // The parent's inverse is not touched by this transform's change, so it
    // can be read first.
    const glm::vec3 local =
        _parent == nullptr ? world : glm::vec3(_parent->WorldInverse() * glm::vec4(world, 1.0f));
    if (SameBits(local, _localPosition)) {
        return; // unchanged: the stamp and the cached world values stay
    }
    Touch();
    _localPosition = local;
}

glm::quat Transform::WorldRotation() const
{
    _worldRotation = _parent->rotation() * _localRotation;
    _stale &= static_cast<std::uint8_t>(~kRotation);
    return _worldRotation;
}

void Transform::SetRotation(const glm::quat& world)
{
    const glm::quat local = _parent == nullptr ? world : glm::inverse(_parent->rotation()) * world;
    if (SameBits(local, _localRotation)) {
        return;
    }
    Touch();
    _localRotation = local;
}

glm::vec3 Transform::eulerAngles() const { return EulerFromQuaternion(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuaternionFromEuler(degrees)); }

glm::vec3 Transform::lossyScale() const
{
    if (_parent == nullptr) {
        return _localScale;
    }
    if (_stale & kScale) {
        _worldScale = _parent->lossyScale() * _localScale;
        _stale &= static_cast<std::uint8_t>(~kScale);
    }
    return _worldScale;
}

glm::vec3 Transform::forward() const { return rotation() * kForward; }
glm::vec3 Transform::right() const { return rotation() * kRight; }
glm::vec3 Transform::up() const { return rotation() * kUp; }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const
{
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const
{
    return glm::vec3(WorldInverse() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }

void Transform::Translate(const glm::vec3& delta) { SetPosition(position() + delta); }

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    GameObject* object = gameObject();
    if (parent == _parent || object == nullptr || EngineAccess::IsDestroyed(*object)) {
        return;
    }
    if (parent != nullptr && parent->IsChildOf(this)) {
        Debug::LogError(fmt::format("[Transform] cannot put '{}' under '{}': it would become its own descendant.",
            object->name(), parent->gameObject()->name()));
        return;
    }
    if (parent != nullptr && EngineAccess::IsDestroyed(*parent->gameObject())) {
        Debug::LogError(fmt::format("[Transform] cannot put '{}' under a destroyed object.", object->name()));
        return;
    }
    Touch();
    const glm::vec3 worldPosition = position();
    const glm::quat worldRotation = rotation();
    const glm::vec3 worldScale = lossyScale();

    if (_parent != nullptr) {
        std::erase(_parent->_children, this);
        _parent = nullptr;
    } else {
        EngineAccess::RemoveRoot(*object);
    }
    if (parent != nullptr) {
        parent->_children.push_back(this);
        _parent = parent;
        EngineAccess::SetSceneRecursive(*object, EngineAccess::SceneOf(*parent->gameObject()));
    } else {
        SceneData* scene = EngineAccess::FindScene(EngineAccess::SceneOf(*object));
        EngineAccess::AddRoot(*object, scene != nullptr ? *scene : EngineAccess::ActiveSceneData());
    }
    Invalidate();  // the world values read above were under the old parent
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const glm::vec3 parentScale = parent == nullptr ? glm::vec3(1.0f) : parent->lossyScale();
        for (int i = 0; i < 3; ++i) {
            _localScale[i] = parentScale[i] == 0.0f ? worldScale[i] : worldScale[i] / parentScale[i];
        }
    }
    EngineAccess::RefreshActive(*object, parent == nullptr || parent->gameObject()->activeInHierarchy());
}

Transform* Transform::root() const
{
    const Transform* node = this;
    while (node->_parent != nullptr) {
        node = node->_parent;
    }
    return const_cast<Transform*>(node);
}

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return _children[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const
{
    const Transform* node = this;
    while (!name.empty() && node != nullptr) {
        const std::size_t slash = name.find('/');
        const std::string_view part = name.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : node->_children) {
            if (child->gameObject()->name() == part) {
                next = child;
                break;
            }
        }
        node = next;
        name = slash == std::string_view::npos ? std::string_view{} : name.substr(slash + 1);
    }
    return node == this ? nullptr : const_cast<Transform*>(node);
}

bool Transform::IsChildOf(const Transform* ancestor) const
{
    for (const Transform* node = this; node != nullptr; node = node->_parent) {
        if (node == ancestor) {
            return true;
        }
    }
    return false;
}

namespace {
std::vector<GameObject*>* SiblingRoots(Transform& t)
{
    SceneData* scene = EngineAccess::FindScene(EngineAccess::SceneOf(*t.gameObject()));
    return scene == nullptr ? nullptr : &scene->roots;
}

template <class T>
void MoveTo(std::vector<T*>& list, T* item, int index)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) {
        return;
    }
    list.erase(it);
    const auto clamped = std::clamp<std::ptrdiff_t>(index, 0, static_cast<std::ptrdiff_t>(list.size()));
    list.insert(list.begin() + clamped, item);
}
} // namespace

int Transform::GetSiblingIndex() const
{
    if (_parent != nullptr) {
        auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
        return static_cast<int>(it - _parent->_children.begin());
    }
    auto* roots = SiblingRoots(const_cast<Transform&>(*this));
    if (roots == nullptr) {
        return 0;
    }
    auto it = std::find(roots->begin(), roots->end(), gameObject());
    return it == roots->end() ? 0 : static_cast<int>(it - roots->begin());
}

void Transform::SetSiblingIndex(int index)
{
    if (_parent != nullptr) {
        MoveTo(_parent->_children, this, index);
    } else if (auto* roots = SiblingRoots(*this)) {
        MoveTo(*roots, gameObject(), index);
    }
}

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

} // namespace engine
