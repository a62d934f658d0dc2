// engine::Object: the base of everything that lives in a scene (game objects
// and their components). It carries a name, hide flags and an identity slot
// that engine::Ref<T> resolves; the slot reads as empty once the object is
// destroyed and is never handed to another object under the same reference.
//
// Threads: every engine object is created, used and destroyed on the main
// thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Fwd.h"

namespace engine {

// Object flags as the editor tooling knew them; only recorded here (nothing
// is saved or hidden by the headless engine), but kept so callers can set and
// test them.
enum class HideFlags : std::uint32_t {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,        // DontSaveInEditor | DontSaveInBuild | DontUnloadUnusedAsset
    HideAndDontSave = 61, // HideInHierarchy | DontSave | NotEditable
};
constexpr HideFlags operator|(HideFlags a, HideFlags b)
{
    return static_cast<HideFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr HideFlags operator&(HideFlags a, HideFlags b)
{
    return static_cast<HideFlags>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool HasFlags(HideFlags value, HideFlags flags) { return (value & flags) == flags; }

class Object {
public:
    virtual ~Object();

    // A component's name is its game object's name.
    virtual const std::string& name() const { return _name; }
    virtual void SetName(std::string name) { _name = std::move(name); }

    HideFlags hideFlags() const { return _hideFlags; }
    void SetHideFlags(HideFlags flags) { _hideFlags = flags; }

    // Unique for the run; never reused.
    int GetInstanceID() const { return _instanceId; }

    // True from the moment Destroy was requested (the object still answers
    // until the end of the frame) and after the destroy-now path started.
    bool destroyRequested() const { return _destroyRequested; }

    // Destroys `obj` at the end of the current frame (or, with `delaySeconds`
    // > 0, at the end of the first frame at which that much game time has
    // passed). A game object takes its children and components with it. A
    // null object is ignored. Destroy hooks run exactly once.
    static void Destroy(Object* obj, float delaySeconds = 0.0f);
    // Destroys at once: disable and destroy hooks run before this returns.
    // Safe during a frame: engine loops skip the removed entries.
    static void DestroyImmediate(Object* obj);
    // Moves the object's root game object into the scene that survives scene
    // loads ("DontDestroyOnLoad").
    static void DontDestroyOnLoad(Object* target);

    // Copies `original` with its subtree; components come through their
    // Clone hook. The copy is named `name`, or the original's name followed
    // by "(Clone)". It goes under `parent` (keeping its local pose), else into
    // the active scene. Awake and OnEnable run for the whole copy after it is
    // built, before this returns.
    static GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    static GameObject* Instantiate(const GameObject& original, Transform* parent, std::string name);
    // Builds a fresh object from a template, named `name` or the template's
    // name (no suffix), under `parent`. Awake runs after the factory built
    // the whole tree. An empty template logs an error and returns null.
    static GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    static GameObject* Instantiate(const Prefab& prefab, Transform* parent, std::string name);
    // Copies the component's object and returns the copy's matching component.
    template <class T> static T* Instantiate(const T& component, Transform* parent = nullptr);

    // Components of type T on objects active in the hierarchy, across every
    // loaded scene (including "DontDestroyOnLoad"), in creation order;
    // components whose destruction is already requested are left out.
    // Transforms are not searched. Cost: one pass over every live component.
    template <class T> static std::vector<T*> FindObjectsOfType();
    // The first of those, or null.
    template <class T> static T* FindObjectOfType();

protected:
    Object();
    // A copy gets its own identity; only name and flags are copied.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;

private:
    friend struct EngineAccess;
    template <class T> friend class Ref;

    std::string _name;
    HideFlags _hideFlags = HideFlags::None;
    std::uint32_t _slotIndex = 0;
    std::uint32_t _slotGeneration = 0;
    int _instanceId = 0;
    bool _destroyRequested = false;
    bool _destroyed = false; // destroy hooks ran (or are running)
};

} // namespace engine
