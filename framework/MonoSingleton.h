// MonoSingleton<T>: the base of every manager component. One live instance
// per type, reached through Instance().
//
// Creation (Awake): a second live instance writes "Failed to create a new
// instance of {T}, because the singleton already exists." to the engine log
// and destroys its own object. Otherwise the only active T in the loaded
// scenes is registered, Initialize() runs, and InitializeTask(token) starts
// as a main-thread task (its first step runs in a later drain of the main
// dispatch queue; nothing waits for it). With none or several active T
// found, "There are multiple MonoSingletons active of the type {T}. The
// newly created instance (this) will be destroyed." is written and the
// object destroyed.
//
// Quit: the registered instance is unregistered, its token cancelled and
// ApplicationQuit() runs. Destroy: the registered instance is unregistered
// and Destroy() runs. Unregistered components get none of these hooks.
//
// Derived managers override Initialize, InitializeTask, Start, Destroy and
// ApplicationQuit, never the engine's Awake / OnDestroy / OnApplicationQuit.
// Main thread only.
#pragma once

#include "framework/EngineVelkoTask.h"
#include "platform/engine/Component.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/tasks/CancellationToken.h"
#include "platform/tasks/Task.h"

#include <fmt/format.h>

#include <cstdlib>
#include <cxxabi.h>
#include <optional>
#include <string>
#include <typeinfo>

namespace VelkoCore {

struct MonoSingletonSettings {
    // Whether Instance() may search the loaded scenes when nothing is
    // registered.
    static inline bool TryFindObjectOfType = true;
};

// The full type name of T, namespaces included ("VelkoCore::GameObjectLoader").
std::string SingletonTypeName(const std::type_info& type);

template <class T>
class MonoSingleton : public engine::Component {
public:
    using engine::Object::Destroy;

    // The registered instance while alive. Otherwise, when
    // MonoSingletonSettings::TryFindObjectOfType, the first active T in the
    // loaded scenes, registered (without running Initialize); else null.
    static T* Instance()
    {
        if (T* alive = _instance.get()) {
            return alive;
        }
        if (!MonoSingletonSettings::TryFindObjectOfType) {
            return nullptr;
        }
        T* found = engine::Object::FindObjectOfType<T>();
        _instance = engine::Ref<T>(found);
        return found;
    }

    // Whether this component is the registered instance.
    bool IsRegisteredInstance() const { return _instance.get() == static_cast<const T*>(this); }

    // Synchronous set-up, run once at registration.
    virtual void Initialize() {}
    // Asynchronous set-up on a main-thread task, with a token that quitting
    // cancels. The base completes at once.
    virtual engine::tasks::Task<void> InitializeTask(engine::tasks::CancellationToken token)
    {
        (void)token;
        return engine::tasks::CompletedTask();
    }
    // Run when the registered instance is destroyed.
    virtual void Destroy() {}
    // Run when the application quits, for the registered instance.
    virtual void ApplicationQuit() {}

    // The registration (see the file comment).
    void Awake() final
    {
        T* registered = _instance.get();
        if (registered != nullptr && registered != static_cast<T*>(this)) {
            engine::Debug::LogError(fmt::format(
                "Failed to create a new instance of {0}, because the singleton already exists.", TypeName()));
            engine::Object::Destroy(gameObject());
            return;
        }
        std::vector<T*> found = engine::Object::FindObjectsOfType<T>();
        if (found.size() != 1) {
            engine::Debug::LogError(fmt::format("There are multiple MonoSingletons active of the type {0}. The newly "
                                                "created instance (this) will be destroyed.",
                TypeName()));
            engine::Object::Destroy(gameObject());
            return;
        }
        _instance = engine::Ref<T>(found.front());
        T* instance = found.front();
        instance->Initialize();
        instance->_source = engine::tasks::CancellationTokenSource();
        engine::tasks::CancellationToken token = instance->_source->Token();
        engine::Ref<T> ref(instance);
        EngineVelkoTask::StartNewTask(
            [ref, token]() -> engine::tasks::Task<void> {
                T* target = ref.get();
                if (target == nullptr) {
                    return engine::tasks::CompletedTask();
                }
                return target->InitializeTask(token);
            },
            token);
    }

    void OnApplicationQuit() final
    {
        if (!IsRegisteredInstance()) {
            return;
        }
        _instance.reset();
        if (_source) {
            try {
                _source->Cancel();
            } catch (...) {
                engine::Debug::LogException(std::current_exception());
            }
        }
        ApplicationQuit();
    }

    void OnDestroy() final
    {
        if (!IsRegisteredInstance()) {
            return;
        }
        _instance.reset();
        Destroy();
    }

protected:
    MonoSingleton() = default;
    MonoSingleton(const MonoSingleton& other) : engine::Component(other) {}

    static std::string TypeName() { return SingletonTypeName(typeid(T)); }

private:
    static inline engine::Ref<T> _instance;
    std::optional<engine::tasks::CancellationTokenSource> _source;
};

} // namespace VelkoCore
