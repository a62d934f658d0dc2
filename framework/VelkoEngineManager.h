// VelkoEngineManager: the framework's anchor in the engine.
//
// RuntimeInitializeOnLoad (registered with the engine's before-first-scene
// hooks by RegisterBeforeFirstSceneLoad) creates the object
// "VelkoEngineManager" with this component, flagged don't-save. Its
// start-up (Initialize) makes EngineLogger the log target, initialises
// VelkoEngine, plugs the zlib functions into ByteArrayExtensions, installs
// the REST hooks and starts the end-of-frame routine. Each frame its Update
// runs VelkoEngine::Update and then the WaitForNewFrame container; at the end
// of each frame the routine drains the WaitForEndOfFrame container.
//
// It also keeps the request overlay: one instance made from the template on
// first use, a request count that only counts, and the failure-block rule
// (consecutive failed saves reaching Game.RESTNumBlockFail block input).
//
// The REST hooks and the server-time hook it installs are removed again when
// the registered manager is destroyed or the application quits, so a later
// engine session in the process (with or without a manager) never hands its
// requests to a manager that is gone.
//
// Design values: until design data exists (CustomDesignValuesHook unset or
// answering none) the REST hooks use worker parsing and a 5 s time-out, and
// the failure-block rule never blocks.
//
// Main thread only.
#pragma once

#include "framework/IRESTRequestLoadingOverlay.h"
#include "framework/MonoSingleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/system/DateTime.h"

#include <functional>
#include <optional>
#include <string>

namespace VelkoCore {

// The design values the engine manager reads (the Game group).
struct EngineDesignValues {
    bool SaveDataWithThreads = true;
    float SaveDataWithThreadsTimeoutInSeconds = 5.0f;
    int RESTNumBlockFail = 10;
};

class VelkoEngineManager : public MonoSingleton<VelkoEngineManager> {
public:
    // Answers the current design values, or none while no design data is
    // loaded. Asked anew at every read; installed by the design-data
    // manager. Any thread (the REST hooks read it from workers).
    static inline std::function<std::optional<EngineDesignValues>()> CustomDesignValuesHook;

    // Creates the "VelkoEngineManager" object (the engine's before-first-
    // scene hook).
    static void RuntimeInitializeOnLoad();
    // Adds RuntimeInitializeOnLoad to the engine's before-first-scene hooks.
    static void RegisterBeforeFirstSceneLoad();

    void Initialize() override;
    void Destroy() override;
    void ApplicationQuit() override;
    // The frame call.
    void Update() override;

    // The overlay template (a template whose object carries an
    // IRESTRequestLoadingOverlay component).
    const engine::Prefab& RequestLoadingOverlayPrefab() const { return _requestLoadingOverlayPrefab; }
    void SetRequestLoadingPrefab(engine::Prefab overlayTemplate);

    // REST start hook: creates the overlay on first use (reset to hidden),
    // then raises its count. Without a template nothing happens.
    void ShowRequestOverlay();
    // REST end hook: lowers the count of an existing overlay; with none,
    // creates and resets it and leaves the count alone.
    void HideRequestOverlay();

    // A failed save: counts it; at Game.RESTNumBlockFail or more, blocks an
    // existing, unblocked overlay (OnStartRequest).
    void UpdateRequestFail();
    // A successful save or a logout: count back to 0, overlay unblocked.
    void ResetRequestFail();

    int FailCount() const { return _failCount; }
    void SetFailCount(int count) { _failCount = count; }
    // The overlay's count, 0 without an overlay.
    int RequestCount() const;
    // The overlay instance, or null before its first use (or once destroyed).
    IRESTRequestLoadingOverlay* RequestOverlayInstance() const;

    // The platform word of server paths, store links and receipts.
    static std::string GetPlatform(bool addressable);

    // Routine (main thread): asks the game server for its time; onResult gets
    // it when a record arrived, otherwise onFailed runs. Either may be empty.
    // Never throws to its caller. The server clock runs it after a jump.
    static engine::Routine FetchServerTime(std::function<void(engine::DateTime)> onResult,
        std::function<void()> onFailed);

    // The current design values, or none.
    static std::optional<EngineDesignValues> DesignValues();

private:
    engine::Routine EndOfFrameRoutine();
    void CreateOverlay();
    void InstallHooks();
    static void RemoveHooks();

    engine::Prefab _requestLoadingOverlayPrefab;
    engine::Ref<engine::Component> _requestOverlayInstance;
    int _failCount = 0;
};

} // namespace VelkoCore
