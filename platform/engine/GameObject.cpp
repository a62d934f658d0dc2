/*
 * Builds, finds, activates and destroys game objects, and attaches and destroys their components.
 * Activation flows down the tree: creation, SetActive and FinishBuilding all end in RefreshActive,
 * which recomputes an object's state from its parent's, runs the component hooks and recurses into
 * the children. Hooks may change the tree or destroy the very object being handled, so flags are
 * set before the hook they guard and Refs are tested after it. Destruction marks a whole subtree
 * first, then runs its hooks in two passes, and frees memory last.
 */
#include "platform/engine/GameObject.h"

#include <typeinfo>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/EngineState.h"

namespace engine {

GameObject::GameObject(std::string name) { SetName(std::move(name)); }

GameObject::~GameObject()
{
    // Components first, while the object still names them.
    while (!_components.empty()) {
        // Last to first, so the Transform, which is pushed first at creation, outlives the other
        // components.
        _components.pop_back();
    }
}

GameObject* GameObject::Create(std::string name, Transform* parent)
{
    VALDRENN_ASSERT_MAIN_THREAD("GameObject::Create");
    return EngineAccess::NewGameObject(std::move(name), parent, false);
}

// With `building` true the object counts as inactive, so components attached to it get no Awake or
// OnEnable until FinishBuilding is called on it.
GameObject* EngineAccess::NewGameObject(std::string name, Transform* parent, bool building)
{
    if (parent != nullptr && IsDestroyed(*parent->gameObject())) {
        Debug::LogError(fmt::format("[GameObject] cannot create '{}' under a destroyed parent; it is created at the scene root.", name));
        parent = nullptr;
    }
    auto* object = new GameObject(std::move(name));
    RegisterObject(*object);
    object->_building = building;
    auto transform = std::unique_ptr<Transform>(new Transform());
    transform->_gameObject = object;
    transform->_transform = transform.get();
    RegisterObject(*transform);
    // A raw pointer beside the owning list: growth of the vector moves the unique_ptr, not the
    // Transform, so it stays valid.
    object->_transform = transform.get();
    // Room for the usual few components (a rect, a graphic, a control) in one
    // allocation.
    object->_components.reserve(4);
    object->_components.push_back(std::move(transform));
    if (parent != nullptr) {
        GameObject* parentObject = parent->gameObject();
        object->_sceneHandle = parentObject->_sceneHandle;
        parent->_children.push_back(object->_transform);
        object->_transform->_parent = parent;
        // The link to the parent is already in place, and the object holds only its Transform
        // here, so this sets the active flag without running Awake or OnEnable.
        RefreshActive(*object, parentObject->_activeInHierarchy);
    } else {
        SceneData& scene = ActiveSceneData();
        object->_sceneHandle = scene.handle;
        scene.roots.push_back(object);
        RefreshActive(*object, true);
    }
    return object;
}

// Lifts the building flag and recomputes the state of the whole tree under `root`. Awake and
// OnEnable held back during the build run from here, with the tree already assembled.
void EngineAccess::FinishBuilding(GameObject& root)
{
    root._building = false;
    Transform* parent = root._transform->_parent;
    RefreshActive(root, parent == nullptr || parent->gameObject()->_activeInHierarchy);
}

GameObject* GameObject::Find(std::string_view name)
{
    // Search the tree order of every scene.
    std::vector<GameObject*> stack;
    World& world = TheWorld();
    auto searchScene = [&](SceneData& scene) -> GameObject* {
        for (GameObject* root : scene.roots) {
            stack.assign(1, root);
            while (!stack.empty()) {
                GameObject* object = stack.back();
                stack.pop_back();
                // Skipping also prunes the subtree, since the children have not been pushed yet.
                if (!object->_activeInHierarchy || object->destroyRequested()) {
                    continue;
                }
                if (object->name() == name) {
                    return object;
                }
                // Pushed in reverse so that the first child is popped first: for children A and B
                // the stack gets B, then A, and A's descendants are visited before B.
                const auto& children = object->_transform->children();
                for (auto it = children.rbegin(); it != children.rend(); ++it) {
                    stack.push_back((*it)->gameObject());
                }
            }
        }
        return nullptr;
    };
    for (auto& scene : world.scenes) {
        if (GameObject* found = searchScene(*scene)) {
            return found;
        }
    }
    if (world.dontDestroy) {
        return searchScene(*world.dontDestroy);
    }
    return nullptr;
}

Scene GameObject::scene() const { return Scene(_sceneHandle); }

void GameObject::SetActive(bool value)
{
    // A destroyed object only records the flag; no hooks run for it.
    if (_activeSelf == value || EngineAccess::IsDestroyed(*this)) {
        _activeSelf = value;
        return;
    }
    _activeSelf = value;
    Transform* parent = _transform->parent();
    EngineAccess::RefreshActive(*this, parent == nullptr || parent->gameObject()->_activeInHierarchy);
}

GameObject* GameObject::parentObject() const
{
    Transform* parent = _transform->parent();
    return parent == nullptr ? nullptr : parent->gameObject();
}

int GameObject::childCount() const { return _transform->childCount(); }

GameObject* GameObject::child(int index) const
{
    Transform* t = _transform->GetChild(index);
    return t == nullptr ? nullptr : t->gameObject();
}

// Sets the object's effective state and carries a change down to its children. An unchanged state
// ends the walk at once, because the children depend on nothing else above them.
void EngineAccess::RefreshActive(GameObject& object, bool parentActive)
{
    const bool active = parentActive && object._activeSelf && !object._building && !object._destroyed;
    if (active == object._activeInHierarchy) {
        return;
    }
    object._activeInHierarchy = active;
    // Done for all the components before the first hook, so a hook does not run while a sibling's
    // run state is still the old one.
    for (const auto& component : object._components) {
        NoteRunState(*component);
    }
    Ref<GameObject> self(&object);
    // Components may add components from their hooks: walk by index.
    for (std::size_t i = 0; i < object._components.size(); ++i) {
        Component* component = object._components[i].get();
        if (active) {
            CallAwakeAndEnable(*component);
        } else {
            // The flag pairs each OnDisable with an earlier OnEnable. It is cleared before the
            // call so that a nested deactivation cannot run the hook twice.
            if (component->_enabledCalled) {
                component->_enabledCalled = false;
                CallHook([&] { component->OnDisable(); });
            }
            if (component->_routineCount > 0) {
                Routines::StopAll(component);
            }
        }
        // `self` is tested first because `object` may be gone. If the state was flipped, the
        // nested call has already handled the remaining components and children.
        if (!self || object._activeInHierarchy != active) {
            return; // a hook destroyed the object or flipped it again
        }
    }
    for (std::size_t i = 0; i < object._transform->_children.size(); ++i) {
        GameObject* child = object._transform->_children[i]->gameObject();
        RefreshActive(*child, active);
        if (!self || object._activeInHierarchy != active) {
            return;
        }
    }
}

// Runs Awake at most once per component, then OnEnable if it is due. Calling it again is harmless:
// both flags are set before their hooks.
void EngineAccess::CallAwakeAndEnable(Component& component)
{
    // An object's only Transform is the one it was made with.
    if (component._destroyed || (component._gameObject != nullptr && &component == component._gameObject->_transform)) {
        return;
    }
    Ref<Component> ref(&component);
    if (!component._awoken) {
        component._awoken = true;
        CallHook([&] { component.Awake(); });
        // Awake may have destroyed the component, so the Ref is tested before any member is read
        // again.
        if (!ref) {
            return;
        }
    }
    // Read after Awake, which may have disabled the component or deactivated its object; OnEnable
    // is then left for a later activation.
    if (component._enabled && !component._enabledCalled && component._gameObject->_activeInHierarchy && !component._destroyed) {
        component._enabledCalled = true;
        CallHook([&] { component.OnEnable(); });
    }
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component)
{
    if (EngineAccess::IsDestroyed(*this)) {
        Debug::LogError(fmt::format("[AddComponent] '{}' is destroyed; the component is not added.", name()));
        return nullptr;
    }
    Component* raw = component.get();
    raw->_gameObject = this;
    raw->_transform = _transform;
    EngineAccess::RegisterObject(*raw);
    _components.push_back(std::move(component));
    EngineAccess::AddToFrameLists(*raw);
    // Queued even when the object is inactive. The queue holds a Ref, not a pointer, as the
    // component may be destroyed before it is processed.
    TheWorld().pendingStart.push_back(Ref<Component>(raw));
    Ref<Component> ref(raw);
    if (_activeInHierarchy) {
        EngineAccess::CallAwakeAndEnable(*raw);
    }
    // Null if Awake destroyed the component at once, where `raw` would dangle.
    return ref.get();
}

// Only sets flags: no hooks run and nothing is unlinked or freed here.
void EngineAccess::MarkSubtreeRequested(GameObject& object)
{
    object._destroyRequested = true;
    for (auto& component : object._components) {
        component->_destroyRequested = true;
    }
    for (Transform* child : object._transform->_children) {
        MarkSubtreeRequested(*child->gameObject());
    }
}

// Changes the handles only; the scenes' root lists are not touched.
void EngineAccess::SetSceneRecursive(GameObject& object, std::uint32_t scene)
{
    object._sceneHandle = scene;
    for (Transform* child : object._transform->_children) {
        SetSceneRecursive(*child->gameObject(), scene);
    }
}

namespace {
// Parents come before their children in `out`, an order that the destruction passes rely on.
void CollectSubtree(GameObject& object, std::vector<Ref<GameObject>>& out)
{
    out.emplace_back(&object);
    for (Transform* child : object.transform()->children()) {
        CollectSubtree(*child->gameObject(), out);
    }
}

} // namespace

// Destroys the subtree immediately. For a root with one child the hooks run as root OnDisable,
// child OnDisable, root OnDestroy, child OnDestroy.
void EngineAccess::DestroyGameObjectNow(GameObject& root)
{
    if (root._destroyed) {
        return;
    }
    std::vector<Ref<GameObject>> subtree;
    CollectSubtree(root, subtree);
    // The whole subtree is marked before any hook runs. A hook that then destroys one of these
    // objects returns early, one that adds a component is refused, and none of them can become
    // active again.
    for (auto& ref : subtree) {
        GameObject& object = *ref;
        object._destroyed = object._destroyRequested = true;
        for (auto& component : object._components) {
            component->_destroyRequested = true;
        }
    }
    // Disable hooks and routine stops, parents before children.
    for (auto& ref : subtree) {
        GameObject& object = *ref;
        object._activeInHierarchy = false;
        for (const auto& component : object._components) {
            NoteRunState(*component);
        }
        // By index, since a hook may destroy a component and so shrink the list during the walk.
        for (std::size_t i = 0; i < object._components.size(); ++i) {
            Component* component = object._components[i].get();
            if (component->_enabledCalled) {
                component->_enabledCalled = false;
                CallHook([&] { component->OnDisable(); });
            }
            if (component->_routineCount > 0) {
                Routines::StopAll(component);
            }
        }
    }
    // Destroy hooks, once, for components that were awoken.
    for (auto& ref : subtree) {
        GameObject& object = *ref;
        for (std::size_t i = 0; i < object._components.size(); ++i) {
            Component* component = object._components[i].get();
            // Skips components that a hook has already destroyed individually.
            if (!component->_destroyed) {
                component->_destroyed = true;
                if (component->_awoken) {
                    CallHook([&] { component->OnDestroy(); });
                }
            }
        }
    }
    // Out of the tree, then gone.
    if (Transform* parent = root._transform->_parent) {
        // Only the root is unlinked from outside; links inside the subtree vanish with its
        // objects.
        std::erase(parent->_children, root._transform);
        root._transform->_parent = nullptr;
        root._transform->Invalidate();
    } else {
        RemoveRoot(root);
    }
    // Children are deleted before their parents. Each component and object leaves the engine's
    // lists before its memory is freed.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* object = it->get();
        if (object == nullptr) {
            continue;
        }
        for (auto& component : object->_components) {
            RemoveFromFrameLists(*component);
            ReleaseObject(*component);
        }
        ReleaseObject(*object);
        delete object;
    }
}

void EngineAccess::DestroyComponentNow(Component& component)
{
    if (component._destroyed) {
        return;
    }
    if (dynamic_cast<Transform*>(&component) != nullptr) {
        Debug::LogError("Destroying a Transform is not allowed; destroy its GameObject instead.");
        return;
    }
    // Set before the hooks, so a hook that destroys this same component again returns at the top.
    component._destroyed = component._destroyRequested = true;
    if (component._enabledCalled) {
        component._enabledCalled = false;
        CallHook([&] { component.OnDisable(); });
    }
    if (component._routineCount > 0) {
        Routines::StopAll(&component);
    }
    if (component._awoken) {
        CallHook([&] { component.OnDestroy(); });
    }
    GameObject* object = component._gameObject;
    RemoveFromFrameLists(component);
    ReleaseObject(component);
    // Takes ownership so that the component is erased from the list first and destroyed only on
    // return, when its destructor sees a consistent list. The caller's reference dangles
    // afterwards.
    std::unique_ptr<Component> owned;
    for (auto it = object->_components.begin(); it != object->_components.end(); ++it) {
        if (it->get() == &component) {
            owned = std::move(*it);
            object->_components.erase(it);
            break;
        }
    }
}

} // namespace engine
