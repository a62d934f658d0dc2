/*
 * Resolves scene handles against one process-wide World and fills scenes by running builders that
 * a separate Registry keeps by name. SceneManager::LoadScene checks the name, then loads at once
 * or, inside a frame, queues the load for RunPendingLoads. Both ways end in DoLoadScene, which
 * empties the old scenes in Single mode, creates the new scene data and runs the builder. The
 * active scene is stored as a handle, with 0 for none, and is looked up again when needed.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/EngineState.h"

namespace engine {

World& TheWorld()
{
    // Never destroyed: objects left at exit stay reachable, and no destroy
    // hook runs during static destruction.
    static World* world = new World();
    return *world;
}

// Built on first use, so registrations made during static initialisation work in any order.
Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// ---- Scene ----

bool Scene::IsValid() const { return EngineAccess::FindScene(_handle) != nullptr; }
bool Scene::isLoaded() const
{
    SceneData* data = EngineAccess::FindScene(_handle);
    return data != nullptr && data->loaded;
}
std::string Scene::name() const
{
    SceneData* data = EngineAccess::FindScene(_handle);
    return data == nullptr ? std::string() : data->name;
}
int Scene::rootCount() const
{
    SceneData* data = EngineAccess::FindScene(_handle);
    return data == nullptr ? 0 : static_cast<int>(data->roots.size());
}
// Returns a copy of the list, so a caller can destroy or move roots while iterating over it. The
// pointers in the copy do not keep their objects alive.
std::vector<GameObject*> Scene::GetRootGameObjects() const
{
    SceneData* data = EngineAccess::FindScene(_handle);
    return data == nullptr ? std::vector<GameObject*>{} : data->roots;
}

// ---- scene data ----

SceneData* EngineAccess::FindScene(std::uint32_t handle)
{
    if (handle == 0) {
        return nullptr;
    }
    World& world = TheWorld();
    for (auto& scene : world.scenes) {
        if (scene->handle == handle) {
            return scene.get();
        }
    }
    // The DontDestroyOnLoad scene lives outside world.scenes, so its handle needs a test of its
    // own.
    if (world.dontDestroy && world.dontDestroy->handle == handle) {
        return world.dontDestroy.get();
    }
    return nullptr;
}

SceneData& EngineAccess::CreateSceneData(std::string name)
{
    World& world = TheWorld();
    auto scene = std::make_unique<SceneData>();
    scene->handle = world.nextSceneHandle++;
    scene->name = std::move(name);
    world.scenes.push_back(std::move(scene));
    // The new scene becomes active only when there is no active scene; otherwise the caller
    // decides.
    if (world.activeScene == 0) {
        world.activeScene = world.scenes.back()->handle;
    }
    return *world.scenes.back();
}

SceneData& EngineAccess::ActiveSceneData()
{
    if (SceneData* scene = FindScene(TheWorld().activeScene)) {
        return *scene;
    }
    // Objects made with no scene loaded (a test without a boot) land here.
    SceneData& scene = CreateSceneData("Untitled");
    // CreateSceneData fills in only an active handle of 0; this also replaces a nonzero handle
    // that no longer resolves.
    TheWorld().activeScene = scene.handle;
    return scene;
}

SceneData& EngineAccess::DontDestroySceneData()
{
    World& world = TheWorld();
    if (!world.dontDestroy) {
        world.dontDestroy = std::make_unique<SceneData>();
        // Drawn from the same counter as the other scenes' handles, so FindScene cannot confuse
        // the two kinds.
        world.dontDestroy->handle = world.nextSceneHandle++;
        world.dontDestroy->name = "DontDestroyOnLoad";
    }
    return *world.dontDestroy;
}

// Finds the list through the object's stored scene handle, so when an object changes scene this
// must run before AddRoot overwrites that handle. The handle itself is left as it was.
void EngineAccess::RemoveRoot(GameObject& object)
{
    if (SceneData* scene = FindScene(object._sceneHandle)) {
        std::erase(scene->roots, &object);
    }
}

void EngineAccess::AddRoot(GameObject& object, SceneData& scene)
{
    scene.roots.push_back(&object);
    object._sceneHandle = scene.handle;
}

void EngineAccess::DoLoadScene(const std::string& name, LoadSceneMode mode)
{
    Registry& registry = TheRegistry();
    auto it = registry.builders.find(name);
    World& world = TheWorld();
    if (mode == LoadSceneMode::Single) {
        for (std::size_t i = 0; i < world.scenes.size(); ++i) {
            // This reference stays good if a destroy hook adds a scene: the vector may move its
            // pointers, but not the SceneData they own. The outer loop rereads the size, so such a
            // scene is emptied too.
            auto& roots = world.scenes[i]->roots;
            // Destroy hooks that make new objects cannot keep this going for ever.
            for (int guard = 0; !roots.empty() && guard < 1000000; ++guard) {
                DestroyGameObjectNow(*roots.front());
            }
        }
        world.scenes.clear();
        world.activeScene = 0;
    }
    SceneData& scene = CreateSceneData(name);
    if (mode == LoadSceneMode::Single || world.activeScene == 0) {
        world.activeScene = scene.handle;
    }
    // A name without a builder, or with an empty one, still leaves a new empty scene behind.
    if (it != registry.builders.end() && it->second) {
        const std::uint32_t previous = world.activeScene;
        world.activeScene = scene.handle; // the builder's objects go into its scene
        CallHook([&] { it->second(Scene(scene.handle)); });
        // An Additive load gives the active place back once the builder is done. With scene 3
        // active and scene 4 being added, the builder runs with 4 active, then 3 returns, even if
        // the builder picked another scene itself.
        if (mode == LoadSceneMode::Additive && FindScene(previous) != nullptr) {
            world.activeScene = previous;
        }
    }
}

void EngineAccess::RunPendingLoads()
{
    World& world = TheWorld();
    while (!world.pendingLoads.empty()) {
        // Copied out and erased before loading, because hooks and builders may queue more loads
        // and so change the vector. Those loads run in this same loop, after the ones already
        // waiting.
        World::PendingLoad load = world.pendingLoads.front();
        world.pendingLoads.erase(world.pendingLoads.begin());
        DoLoadScene(load.name, load.mode);
    }
}

// ---- SceneManager ----

void SceneManager::RegisterScene(std::string name, SceneBuilder builder)
{
    Registry& registry = TheRegistry();
    // Replacing a builder keeps the name's original place in the order, so the default first scene
    // does not change.
    if (registry.builders.find(name) == registry.builders.end()) {
        registry.builderOrder.push_back(name);
    }
    registry.builders[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name)
{
    return TheRegistry().builders.find(name) != TheRegistry().builders.end();
}

void SceneManager::SetFirstScene(std::string name) { TheRegistry().firstScene = std::move(name); }

// The result refers to a string inside the registry; copy it if registrations may change while it
// is in use.
const std::string& SceneManager::firstScene()
{
    Registry& registry = TheRegistry();
    if (registry.firstScene.empty() && !registry.builderOrder.empty()) {
        return registry.builderOrder.front();
    }
    return registry.firstScene;
}

void SceneManager::AddBeforeFirstSceneLoad(Hook hook)
{
    if (hook) {
        TheRegistry().beforeFirstScene.push_back(std::move(hook));
    }
}

// True means the load was accepted. Inside a frame the new scene does not exist yet when this
// returns.
bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode)
{
    VALDRENN_ASSERT_MAIN_THREAD("SceneManager::LoadScene");
    if (!HasScene(name)) {
        Debug::LogError(fmt::format("[SceneManager] no scene named '{}' is registered; nothing is loaded.", name));
        return false;
    }
    World& world = TheWorld();
    if (world.inFrame) {
        world.pendingLoads.push_back({std::string(name), mode});
    } else {
        EngineAccess::DoLoadScene(std::string(name), mode);
    }
    return true;
}

// With no active scene this creates and activates "Untitled", so sceneCount can go from 0 to 1.
Scene SceneManager::GetActiveScene() { return Scene(EngineAccess::ActiveSceneData().handle); }

// Searches only world.scenes, so the DontDestroyOnLoad scene is refused and the active scene stays
// unchanged.
bool SceneManager::SetActiveScene(Scene scene)
{
    World& world = TheWorld();
    for (auto& data : world.scenes) {
        if (data->handle == scene._handle) {
            world.activeScene = scene._handle;
            return true;
        }
    }
    return false;
}

int SceneManager::sceneCount() { return static_cast<int>(TheWorld().scenes.size()); }

Scene SceneManager::GetSceneAt(int index)
{
    World& world = TheWorld();
    if (index < 0 || index >= static_cast<int>(world.scenes.size())) {
        return Scene();
    }
    return Scene(world.scenes[static_cast<std::size_t>(index)]->handle);
}

// Names need not be unique: when one scene was loaded twice, the earlier load is returned.
Scene SceneManager::GetSceneByName(std::string_view name)
{
    for (auto& data : TheWorld().scenes) {
        if (data->name == name) {
            return Scene(data->handle);
        }
    }
    return Scene();
}

// Touches only the registry; scenes already loaded stay in the World.
void SceneManager::ClearRegistrations() { TheRegistry() = Registry{}; }

Scene SceneManager::CreateScene(std::string name) { return Scene(EngineAccess::CreateSceneData(std::move(name)).handle); }

} // namespace engine
