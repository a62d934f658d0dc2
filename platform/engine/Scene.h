// Scenes: named sets of root game objects. The engine keeps the loaded
// scenes; `Scene` is a small handle that reads as invalid once its scene is
// unloaded. A scene is filled by its builder, a C++ function registered under
// the scene's name (the composition root registers the first scene's).
//
// Before the first scene loads, the engine runs the hooks registered with
// SceneManager::AddBeforeFirstSceneLoad, in registration order; game objects
// they create live in the first scene (or in the "DontDestroyOnLoad" scene
// when they ask for it). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Fwd.h"

namespace engine {

class Scene {
public:
    Scene() = default;

    bool IsValid() const;
    bool isLoaded() const;
    // Empty for an invalid handle.
    std::string name() const;
    std::uint32_t handle() const { return _handle; }
    int rootCount() const;
    // Root objects in order (creation, then sibling moves).
    std::vector<GameObject*> GetRootGameObjects() const;

    friend bool operator==(const Scene& a, const Scene& b) { return a._handle == b._handle; }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Application;
    friend struct EngineAccess;
    explicit Scene(std::uint32_t handle) : _handle(handle) {}
    std::uint32_t _handle = 0;
};

enum class LoadSceneMode { Single, Additive };

class SceneManager {
public:
    using SceneBuilder = std::function<void(Scene scene)>;
    using Hook = std::function<void()>;

    // Registers (or replaces) the builder of the scene `name`.
    static void RegisterScene(std::string name, SceneBuilder builder);
    static bool HasScene(std::string_view name);
    // The scene Application::Boot loads first. Defaults to the first scene
    // registered.
    static void SetFirstScene(std::string name);
    static const std::string& firstScene();

    // Run once, before the first scene loads (at Application::Boot), in
    // registration order. Hooks added after boot run at the next boot.
    static void AddBeforeFirstSceneLoad(Hook hook);

    // Loads `name` at the end of the current frame (at once when no frame is
    // running): Single destroys every object of the loaded scenes except the
    // "DontDestroyOnLoad" scene, then builds the new one; Additive keeps them.
    // Logs an error and returns false for a name with no builder.
    static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);

    static Scene GetActiveScene();
    static bool SetActiveScene(Scene scene);
    // Loaded scenes, in load order; the "DontDestroyOnLoad" scene is not
    // counted here (but its objects are found by searches).
    static int sceneCount();
    static Scene GetSceneAt(int index);
    static Scene GetSceneByName(std::string_view name);
    // Creates an empty loaded scene.
    static Scene CreateScene(std::string name);

    // Forgets every scene builder, the first-scene choice and the
    // before-first-scene hooks (tests; ScopedEngine does it when it ends).
    static void ClearRegistrations();
};

} // namespace engine
