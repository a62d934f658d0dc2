// engine::Component: behaviour attached to a GameObject. The engine calls the
// hooks below; every hook is empty in the base.
//
// Life of a component:
//  - Awake: the creation hook. Runs inside GameObject::AddComponent (and for
//    copies, inside Instantiate once the whole copy is built) when the object
//    is active in the hierarchy; otherwise at the object's first activation.
//  - OnEnable / OnDisable: whenever enabled && active-in-hierarchy changes.
//  - Start: once, at the start of the first frame in which the component is
//    enabled and active, before its first Update. A component added during a
//    frame gets Start and its first Update in the next frame.
//  - FixedUpdate: once per fixed step while enabled and active.
//  - Update, LateUpdate: once per frame while enabled and active.
//  - OnApplicationPause(bool), OnApplicationFocus(bool), OnApplicationQuit:
//    broadcast to every live component (enabled or not).
//  - OnDestroy: once, when the component or its object is destroyed, for
//    components that were awoken.
// An exception thrown by a hook is logged through Debug::LogException and the
// frame goes on.
//
// Ownership: the GameObject owns its components. Hold engine::Ref<T> to keep
// a reference across frames. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace engine {

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return _gameObject; }
    // The object's transform, kept beside the object pointer: read by most
    // hooks every frame, it then costs no visit to the GameObject.
    Transform* transform() const { return _transform; }
    const std::string& name() const override;
    void SetName(std::string name) override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return _enabled; }
    // Runs OnEnable / OnDisable when the effective state changes. Disabling a
    // component does not stop its routines; deactivating its object does.
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Creation hook (see above).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Once per fixed step (see Time), before the fixed-step systems (physics).
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}
    // Trigger hooks, raised by the physics step on the components of both
    // objects of a pair in which at least one collider is a trigger: enter
    // in the first fixed step they overlap, stay in each later one, exit in
    // the first step they no longer do (or at once when either collider is
    // disabled or destroyed).
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerStay(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }

    // Copy hook for Instantiate(GameObject copy): return a new component with
    // this one's settings (or derive from CopyableComponent<T>). The default
    // returns null: the component is left out of copies, with a warning.
    // Refs the hook copies that name an object (or component) of the tree
    // being copied are pointed at that object's copy once the whole tree is
    // built; Refs to objects outside the tree keep naming them. Raw pointers
    // are copied as they are. A component without a copy hook has no copy,
    // so Refs to it keep naming the original.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

    // Routines hosted by this component. The first step runs at once, up to
    // the first suspension; the result is none when the routine already
    // ended then (or when the object is inactive: logs an error, runs
    // nothing). Routines stop when the object is destroyed or deactivated.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& routine);
    void StopAllCoroutines();

    // Shortcuts to the game object's component queries.
    template <class T> T* GetComponent() const;
    template <class T> bool TryGetComponent(T*& out) const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

protected:
    Component() = default;
    // Copies the settings (enabled flag); the copy is unattached until the
    // engine adds it to an object.
    Component(const Component& other);

private:
    friend struct EngineAccess;
    friend class GameObject;

    GameObject* _gameObject = nullptr;
    Transform* _transform = nullptr; // _gameObject's, set with it
    std::int32_t _behaviourIndex = -1; // index in the engine's frame list, -1 = none
    std::int32_t _routineCount = 0;    // routines hosted here that still run
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false; // OnEnable ran without a matching OnDisable
};

// Old name for the same thing.
using MonoBehaviour = Component;

// Gives a component a copy hook built from its copy constructor:
//   class Spinner : public engine::CopyableComponent<Spinner> { ... };
template <class Derived, class Base = Component>
class CopyableComponent : public Base {
public:
    std::unique_ptr<Component> Clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

protected:
    CopyableComponent() = default;
    CopyableComponent(const CopyableComponent&) = default;
};

} // namespace engine

// The template members above are defined with GameObject.
#include "platform/engine/GameObject.h"
