/*
 * Hosts the framework's per-frame work on one engine component and answers the REST layer's
 * callbacks. Start-up sets the log target, initialises VelkoEngine, plugs in the hooks and starts
 * the end-of-frame routine, in that order. The hooks are static and look the manager up at the
 * moment they are called, while design-dependent answers go through DesignValues, which turns a
 * missing or throwing source into none. Overlay calls share one lazily created instance, and the
 * counter of failed saves is kept apart from the overlay's own request count.
 */
#include "framework/VelkoEngineManager.h"

#include "framework/ByteArrayExtensions.h"
#include "framework/EngineLogger.h"
#include "framework/Logger.h"
#include "framework/RESTBase.h"
#include "framework/ServerTimeData.h"
#include "framework/VelkoTime.h"
#include "framework/VelkoEngine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

#include <cmath>

namespace VelkoCore {

void VelkoEngineManager::RuntimeInitializeOnLoad()
{
    engine::GameObject* object = engine::GameObject::Create("VelkoEngineManager");
    VelkoEngineManager* manager = object->AddComponent<VelkoEngineManager>();
    if (manager != nullptr) {
        manager->SetHideFlags(engine::HideFlags::DontSave);
    }
}

void VelkoEngineManager::RegisterBeforeFirstSceneLoad()
{
    engine::SceneManager::AddBeforeFirstSceneLoad(&VelkoEngineManager::RuntimeInitializeOnLoad);
}

void VelkoEngineManager::Initialize()
{
    MonoSingleton<VelkoEngineManager>::Initialize();
    // Set before VelkoEngine::Init so that anything logged through Logger from here on, start-up
    // included, reaches EngineLogger.
    Logger::SetLogTarget(std::make_shared<EngineLogger>());
    try {
        VelkoEngine::Init();
    } catch (...) {
        // Already initialised (an Update ran first): keep going.
    }
    ByteArrayExtensions::ZLibEncodeFunc = &ByteArrayExtensions::DefaultZLibEncode;
    ByteArrayExtensions::ZLibDecodeFunc = &ByteArrayExtensions::DefaultZLibDecode;
    InstallHooks();
    StartCoroutine(EndOfFrameRoutine());
}

void VelkoEngineManager::InstallHooks()
{
    // The request, coroutine and server-time hooks capture no manager and ask Instance() on each
    // call. A copy of a hook that outlives this component therefore finds no manager instead of
    // using a dangling pointer.
    RESTBase::CustomStartRequestHook = [] {
        if (VelkoEngineManager* manager = Instance()) {
            manager->ShowRequestOverlay();
        }
    };
    RESTBase::CustomEndRequestHook = [] {
        if (VelkoEngineManager* manager = Instance()) {
            manager->HideRequestOverlay();
        }
    };
    RESTBase::CustomUseThreadsForRequestsHook = [] {
        // The fallback is read from the member initialisers of EngineDesignValues, so changing a
        // default there changes this answer too.
        std::optional<EngineDesignValues> values = DesignValues();
        return values ? values->SaveDataWithThreads : EngineDesignValues{}.SaveDataWithThreads;
    };
    RESTBase::CustomThreadTimeoutHook = [] {
        std::optional<EngineDesignValues> values = DesignValues();
        const float seconds = values ? values->SaveDataWithThreadsTimeoutInSeconds
                                     : EngineDesignValues{}.SaveDataWithThreadsTimeoutInSeconds;
        try {
            return engine::TimeSpan::FromSeconds(seconds);
        } catch (const std::exception&) {
            // NaN or out of range: the default rather than a broken wait.
            return engine::TimeSpan::FromSeconds(EngineDesignValues{}.SaveDataWithThreadsTimeoutInSeconds);
        }
    };
    RESTBase::CustomStartCoroutineHook = [](engine::Routine routine) {
        VelkoEngineManager* manager = Instance();
        // The hook returns nothing, so the log line is the only sign that the routine will not
        // run.
        if (manager == nullptr) {
            Logger::Core().LogError("[VelkoEngineManager] No engine manager to host a routine; the routine is dropped.");
            return;
        }
        manager->StartCoroutine(std::move(routine));
    };
    // The server clock re-fetches the server time on this object after a
    // large jump of the device clock.
    VelkoTime::SetFetchServerTimeHook([](std::function<void(engine::DateTime)> onResult, std::function<void()> onFailed) {
        if (VelkoEngineManager* manager = Instance()) {
            manager->StartCoroutine(FetchServerTime(std::move(onResult), std::move(onFailed)));
        } else if (onFailed) {
            // With no manager the failure callback runs at once, inside the hook call, so the
            // caller must be ready for it before the hook returns.
            onFailed();
        }
    });
}

void VelkoEngineManager::RemoveHooks()
{
    // Destroy and ApplicationQuit both come here. A second pass only assigns empty hooks again, so
    // their order does not matter.
    RESTBase::CustomStartRequestHook = {};
    RESTBase::CustomEndRequestHook = {};
    RESTBase::CustomUseThreadsForRequestsHook = {};
    RESTBase::CustomThreadTimeoutHook = {};
    RESTBase::CustomStartCoroutineHook = {};
    VelkoTime::SetFetchServerTimeHook({});
}

void VelkoEngineManager::Destroy()
{
    RemoveHooks();
}

void VelkoEngineManager::ApplicationQuit()
{
    RemoveHooks();
}

engine::Routine VelkoEngineManager::FetchServerTime(std::function<void(engine::DateTime)> onResult,
    std::function<void()> onFailed)
{
    return FetchServerTimeRoutine(std::move(onResult), std::move(onFailed));
}

std::optional<EngineDesignValues> VelkoEngineManager::DesignValues()
{
    // The local copy keeps the callable alive while it runs, even if it replaces or clears
    // CustomDesignValuesHook itself.
    const auto hook = CustomDesignValuesHook;
    if (!hook) {
        return std::nullopt;
    }
    try {
        // An exception is logged and becomes none, so callers see the same answer as when no
        // design data is loaded.
        return hook();
    } catch (...) {
        Logger::Core().LogException(std::current_exception());
        return std::nullopt;
    }
}

void VelkoEngineManager::Update()
{
    VelkoEngine::Update();
    VelkoEngine::ExecuteDispatchContainer(DispatchContainerType::WaitForNewFrame);
}

engine::Routine VelkoEngineManager::EndOfFrameRoutine()
{
    // The wait ahead of the loop puts the first drain at an end of frame, even when the routine
    // starts in the middle of one. After that each pass drains once and waits again.
    co_yield engine::WaitForEndOfFrame{};
    for (;;) {
        VelkoEngine::ExecuteDispatchContainer(DispatchContainerType::WaitForEndOfFrame);
        co_yield engine::WaitForEndOfFrame{};
    }
}

void VelkoEngineManager::SetRequestLoadingPrefab(engine::Prefab overlayTemplate)
{
    // An overlay that already exists keeps running. The new template is used the next time
    // CreateOverlay makes an instance.
    _requestLoadingOverlayPrefab = std::move(overlayTemplate);
}

IRESTRequestLoadingOverlay* VelkoEngineManager::RequestOverlayInstance() const
{
    // Casts sideways from the engine component to the interface it also implements. A null
    // reference gives null through the cast, so callers need only one check.
    return dynamic_cast<IRESTRequestLoadingOverlay*>(_requestOverlayInstance.get());
}

void VelkoEngineManager::CreateOverlay()
{
    if (!_requestLoadingOverlayPrefab) {
        return;
    }
    engine::GameObject* object = engine::Object::Instantiate(_requestLoadingOverlayPrefab);
    if (object == nullptr) {
        return;
    }
    IRESTRequestLoadingOverlay* overlay = object->GetComponentInChildren<IRESTRequestLoadingOverlay>(true);
    // Null covers two cases: no overlay was found in the object, or the one found is not an engine
    // component and could not be held in the Ref. Either way the fresh object is destroyed so that
    // it does not stay in the scene.
    auto* component = dynamic_cast<engine::Component*>(overlay);
    if (component == nullptr) {
        Logger::Core().LogError("[VelkoEngineManager] The request overlay template \"" + _requestLoadingOverlayPrefab.name()
            + "\" has no request overlay component.");
        engine::Object::Destroy(object);
        return;
    }
    _requestOverlayInstance = engine::Ref<engine::Component>(component);
    overlay->OnRequestFinished();
}

void VelkoEngineManager::ShowRequestOverlay()
{
    if (RequestOverlayInstance() == nullptr) {
        CreateOverlay();
    }
    // Looked up again because CreateOverlay may have made nothing. From a count of 0, two
    // overlapping requests raise it to 2 and their two ends bring it back to 0.
    if (IRESTRequestLoadingOverlay* overlay = RequestOverlayInstance()) {
        overlay->SetRequestCount(overlay->RequestCount() + 1);
    }
}

void VelkoEngineManager::HideRequestOverlay()
{
    if (IRESTRequestLoadingOverlay* overlay = RequestOverlayInstance()) {
        overlay->SetRequestCount(overlay->RequestCount() - 1);
        return;
    }
    // The count is not lowered for an end that had no overlay. Lowering it would take 0 to -1, and
    // the next start would then only bring it back to 0.
    CreateOverlay();
}

void VelkoEngineManager::UpdateRequestFail()
{
    ++_failCount;
    std::optional<EngineDesignValues> values = DesignValues();
    // Failures are counted even while there are no design values. With a limit of 10, failures 1
    // to 9 return here and the tenth goes on. As the test is not for equality, failure 11 can
    // still block if there was no overlay at the tenth.
    if (!values || _failCount < values->RESTNumBlockFail) {
        return;
    }
    IRESTRequestLoadingOverlay* overlay = RequestOverlayInstance();
    if (overlay != nullptr && !overlay->Blocked()) {
        overlay->OnStartRequest();
    }
}

void VelkoEngineManager::ResetRequestFail()
{
    _failCount = 0;
    if (IRESTRequestLoadingOverlay* overlay = RequestOverlayInstance()) {
        overlay->OnRequestFinished();
    }
}

int VelkoEngineManager::RequestCount() const
{
    IRESTRequestLoadingOverlay* overlay = RequestOverlayInstance();
    return overlay != nullptr ? overlay->RequestCount() : 0;
}

// Both values of addressable give the same word.
std::string VelkoEngineManager::GetPlatform(bool addressable)
{
    (void)addressable;
    return "android";
}

} // namespace VelkoCore
