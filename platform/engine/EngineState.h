// Internal to platform/engine: the engine's world (scenes, frame lists,
// pending destruction) and the one friend through which the engine's .cpp
// files reach the private state of objects. Not for use outside this folder.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace engine {

struct SceneData {
    std::uint32_t handle = 0;
    std::string name;
    std::vector<GameObject*> roots;
    bool loaded = true;
};

struct World {
    // Scenes. `scenes` are the loaded ones in load order; `dontDestroy` is
    // the scene that survives loads (created on first use).
    std::vector<std::unique_ptr<SceneData>> scenes;
    std::unique_ptr<SceneData> dontDestroy;
    std::uint32_t activeScene = 0;
    std::uint32_t nextSceneHandle = 1;
    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
    };
    std::vector<PendingLoad> pendingLoads;

    // Components in creation order (Transforms excluded); nulls are removed
    // entries, compacted at the end of a frame once they are an eighth.
    std::vector<Component*> behaviours;
    // Per entry of `behaviours`: which frame hooks its component overrides
    // (FrameHookBits), found when it is attached, and whether it runs frame
    // hooks now (EngineAccess::RunsFrameHooks, kept up to date by
    // NoteRunState), so that a step passes over the others without reading
    // them.
    std::vector<std::uint8_t> behaviourHooks;
    // Per frame hook (fixed, frame, late): the indices in `behaviours` of the
    // components that override it, in creation order, so that a step visits
    // only those; rebuilt when `behaviours` is compacted.
    std::vector<std::uint32_t> hookLists[3];
    std::size_t behaviourHoles = 0;
    std::vector<Ref<Component>> pendingStart;

    // Destruction.
    std::vector<Ref<Object>> pendingDestroy;
    struct Delayed {
        Ref<Object> target;
        double at;
    };
    std::vector<Delayed> delayedDestroy;

    bool booted = false;
    bool inFrame = false;
    bool focused = true;
    bool paused = false;
    // While Shutdown destroys every object (Application::isTearingDown).
    bool tearingDown = false;
};

World& TheWorld();

// Registrations that outlive a run (they are program set-up).
struct Registry {
    std::map<std::string, SceneManager::SceneBuilder, std::less<>> builders;
    std::vector<std::string> builderOrder;
    std::string firstScene;
    std::vector<SceneManager::Hook> beforeFirstScene;
};
Registry& TheRegistry();

struct EngineAccess {
    // Objects.
    static void RegisterObject(Object& object);
    static void ReleaseObject(Object& object);
    static bool IsDestroyed(const Object& object) { return object._destroyed; }
    static void MarkDestroyRequested(Object& object) { object._destroyRequested = true; }

    // Game objects.
    static GameObject* NewGameObject(std::string name, Transform* parent, bool building);
    static void FinishBuilding(GameObject& root);
    static void RefreshActive(GameObject& object, bool parentActive);
    static void DestroyGameObjectNow(GameObject& object);
    static void DestroyComponentNow(Component& component);
    static void MarkSubtreeRequested(GameObject& object);
    static void SetSceneRecursive(GameObject& object, std::uint32_t scene);
    static std::uint32_t SceneOf(const GameObject& object) { return object._sceneHandle; }
    static Component* AttachClone(GameObject& object, std::unique_ptr<Component> component)
    {
        return object.AttachComponent(std::move(component));
    }

    // Components.
    static void CallAwakeAndEnable(Component& component);
    static bool Started(const Component& c) { return c._started; }
    static void RunStart(Component& component);
    static std::int32_t& RoutineCount(Component& c) { return c._routineCount; }
    // Started, enabled and on an active object: Update and LateUpdate run.
    static bool RunsFrameHooks(const Component& c)
    {
        return c._started && c._enabled && c._gameObject->_activeInHierarchy;
    }
    // After a change of any part of RunsFrameHooks: brings the component's
    // frame-list entry up to date.
    static void NoteRunState(Component& c);
    // Whether the transform's world matrix is exactly the identity, bit for
    // bit (tested once per change; defined with the transform's caches).
    static bool WorldIsIdentity(const Transform& t);

    // Frame steps.
    static void StartStep();
    static void FixedUpdateStep();
    static void UpdateStep();
    static void LateUpdateStep();
    static void DestructionStep();
    static void CompactBehaviours();
    // Puts a new component at the end of the frame lists.
    static void AddToFrameLists(Component& component);
    // Leaves a hole in its place (see `behaviours`).
    static void RemoveFromFrameLists(Component& component);
    static void BroadcastAll(const std::function<void(Component&)>& call);
    static void DestroyEverything();

    // Scenes.
    static SceneData* FindScene(std::uint32_t handle);
    static SceneData& ActiveSceneData();
    static SceneData& DontDestroySceneData();
    static SceneData& CreateSceneData(std::string name);
    static void DoLoadScene(const std::string& name, LoadSceneMode mode);
    static void RunPendingLoads();
    static void RemoveRoot(GameObject& object);
    static void AddRoot(GameObject& object, SceneData& scene);

    // Transform.
    static void Detach(Transform& t)
    {
        t._parent = nullptr;
        t.Invalidate();
    }
    static std::vector<Transform*>& Children(Transform& t) { return t._children; }
    static Transform*& Parent(Transform& t) { return t._parent; }
};

// Runs `hook` on `component`, logging any exception it throws.
template <class F>
void CallHook(F&& hook)
{
    try {
        hook();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogException(std::current_exception());
    }
}

namespace detail {
// Time.
void TimeReset(std::shared_ptr<IClock> clock);
void TimeBeginFrame();
// Starts the next fixed step of this frame when one is due (true), else
// leaves the fixed-step state; `stepsThisFrame` counts the steps run so far.
bool TimeBeginFixedStep(int stepsThisFrame);
void TimeEndFixedStep();
std::shared_ptr<IClock> CurrentClock();
// Routines.
void ResumeRoutines();
void ResumeEndOfFrame();
void StopAllRoutines();
// Main thread.
void SetMainThread(std::thread::id id);
} // namespace detail

} // namespace engine
