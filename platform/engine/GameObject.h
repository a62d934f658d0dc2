// engine::GameObject: a named node of a scene with a Transform and a list of
// components. Scenes own their game objects: create them with
// GameObject::Create and end them with Object::Destroy; hold engine::Ref to
// refer to one across frames. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Cast.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"

namespace engine {

namespace detail {
// Counts changes of any object's layer, so that the physics broad phase
// re-reads its colliders' layers only after one changed.
inline std::uint64_t layerEpoch = 0;
} // namespace detail

class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new, active game object in the active scene, or under `parent`
    // (which puts it in the parent's scene). Before any scene is loaded it
    // goes into the scene being loaded first.
    static GameObject* Create(std::string name = "New Game Object", Transform* parent = nullptr);
    // The first active game object with that name (any loaded scene), or null.
    static GameObject* Find(std::string_view name);

    Transform* transform() const { return _transform; }
    Scene scene() const;

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    // Deactivating runs OnDisable on the enabled components of the subtree
    // and stops every routine hosted there; activating runs Awake (first
    // time) and OnEnable.
    void SetActive(bool value);

    int layer() const { return _layer; }
    void SetLayer(int layer)
    {
        if (layer != _layer) {
            _layer = layer;
            ++detail::layerEpoch;
        }
    }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    // Adds a T built from `args`. Awake (and OnEnable) run before this
    // returns when the object is active in the hierarchy. The result may
    // already be destroyed-requested if Awake asked for it, but is never
    // dangling when this returns (destruction is deferred to the frame end
    // unless Awake destroyed it immediately, in which case null is returned).
    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    // First component of type T (or derived), or null. Includes disabled ones.
    template <class T> T* GetComponent() const;
    template <class T> bool TryGetComponent(T*& out) const;
    template <class T> std::vector<T*> GetComponents() const;
    // This object first, then its descendants depth-first. Inactive objects
    // are skipped unless `includeInactive`.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its ancestors.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    // All components in order; the Transform is first.
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    int componentCount() const { return static_cast<int>(_components.size()); }

    // Tree shortcuts (the same as through transform()).
    GameObject* parentObject() const;
    int childCount() const;
    GameObject* child(int index) const; // null when out of range

private:
    friend struct EngineAccess;
    explicit GameObject(std::string name);

    Component* AttachComponent(std::unique_ptr<Component> component);
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    std::vector<std::unique_ptr<Component>> _components;
    Transform* _transform = nullptr;
    std::uint32_t _sceneHandle = 0;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _building = false; // being built by Instantiate: counts as inactive
};

// ---- templates ----

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args)
{
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    static_assert(!std::is_same_v<T, Transform>, "every GameObject already has its Transform");
    Ref<Component> added(AttachComponent(std::unique_ptr<Component>(new T(std::forward<Args>(args)...))));
    return static_cast<T*>(added.get());
}

template <class T>
T* GameObject::GetComponent() const
{
    for (const auto& component : _components) {
        if (auto* typed = Cast<T>(component.get())) {
            return typed;
        }
    }
    return nullptr;
}

template <class T>
bool GameObject::TryGetComponent(T*& out) const
{
    out = GetComponent<T>();
    return out != nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const
{
    std::vector<T*> out;
    for (const auto& component : _components) {
        if (auto* typed = Cast<T>(component.get())) {
            out.push_back(typed);
        }
    }
    return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const
{
    if (!includeInactive && !_activeInHierarchy) {
        return;
    }
    for (const auto& component : _components) {
        if (auto* typed = Cast<T>(component.get())) {
            out.push_back(typed);
            if (firstOnly) {
                return;
            }
        }
    }
    for (int i = 0, n = childCount(); i < n; ++i) {
        child(i)->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) {
            return;
        }
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const
{
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const
{
    for (const GameObject* object = this; object != nullptr; object = object->parentObject()) {
        if (!includeInactive && !object->_activeInHierarchy) {
            continue;
        }
        if (T* found = object->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const
{
    std::vector<T*> out;
    for (const GameObject* object = this; object != nullptr; object = object->parentObject()) {
        if (!includeInactive && !object->_activeInHierarchy) {
            continue;
        }
        for (T* found : object->GetComponents<T>()) {
            out.push_back(found);
        }
    }
    return out;
}

template <class T> T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
template <class T> bool Component::TryGetComponent(T*& out) const { return _gameObject->TryGetComponent<T>(out); }
template <class T> std::vector<T*> Component::GetComponents() const { return _gameObject->GetComponents<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const
{
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const
{
    return _gameObject->GetComponentsInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const
{
    return _gameObject->GetComponentInParent<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponentsInParent(bool includeInactive) const
{
    return _gameObject->GetComponentsInParent<T>(includeInactive);
}

} // namespace engine

#include "platform/engine/Transform.h"

namespace engine {
namespace detail {
// The engine's list of live components in creation order (Transforms
// excluded); may hold nulls for entries removed during a frame.
const std::vector<Component*>& LiveComponents();
// The component at the same place in `copy` as `component` is in its object
// tree; null when the copy has no such component.
Component* MatchingComponent(const Component& component, GameObject& copy);
} // namespace detail

template <class T>
std::vector<T*> Object::FindObjectsOfType()
{
    std::vector<T*> out;
    for (Component* component : detail::LiveComponents()) {
        if (component == nullptr || component->destroyRequested() || !component->gameObject()->activeInHierarchy()) {
            continue;
        }
        if (auto* typed = Cast<T>(component)) {
            out.push_back(typed);
        }
    }
    return out;
}

template <class T>
T* Object::FindObjectOfType()
{
    for (Component* component : detail::LiveComponents()) {
        if (component == nullptr || component->destroyRequested() || !component->gameObject()->activeInHierarchy()) {
            continue;
        }
        if (auto* typed = Cast<T>(component)) {
            return typed;
        }
    }
    return nullptr;
}

template <class T>
T* Object::Instantiate(const T& component, Transform* parent)
{
    static_assert(std::is_base_of_v<Component, T>, "Instantiate<T> copies a component's object");
    GameObject* copy = Instantiate(*component.gameObject(), parent);
    return copy == nullptr ? nullptr : dynamic_cast<T*>(detail::MatchingComponent(component, *copy));
}
} // namespace engine
