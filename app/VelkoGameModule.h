// Game modules: plain objects owned by GameManager that bundle one
// cross-cutting service each (REST settings, JSON, consent, notifications,
// graphics settings, server log, Sign in with Apple, adverts, hub).
//
// The manager drives every module of its list, in list order and on the main
// thread: Initialize (registration, then InitializeModule), LateInitialize,
// the frame Update of IGameModuleUpdate modules, OnConsentReceived, Logout and
// ApplicationQuit. OnEnable / OnDisable reach only modules whose
// ModuleInitialized is true, which the typed registration of
// VelkoGameModule<T> never sets.
#pragma once

#include "app/ValdrennAppConsent.h"

#include <stdexcept>
#include <string>
#include <typeinfo>

namespace Valdrenn {

class VelkoGameModuleBase {
public:
    virtual ~VelkoGameModuleBase() = default;

    bool ModuleInitialized() const { return _moduleInitialized; }

    // RegisterGameModule, then InitializeModule.
    void Initialize()
    {
        RegisterGameModule();
        InitializeModule();
    }
    void LateInitialize() { LateInitializeModule(); }

    // The base sets ModuleInitialized.
    virtual void RegisterGameModule() { _moduleInitialized = true; }
    virtual void InitializeModule() = 0;
    virtual void LateInitializeModule() {}
    virtual void ApplicationQuit() {}
    virtual void Logout() {}
    virtual void OnConsentReceived(const ValdrennAppConsent& consent) { (void)consent; }
    virtual void OnEnable() {}
    virtual void OnDisable() {}

    // The module's type name, for logs.
    virtual std::string ModuleName() const;

private:
    bool _moduleInitialized = false;
};

// Modules that want a frame call.
class IGameModuleUpdate {
public:
    virtual ~IGameModuleUpdate() = default;
    virtual void Update() = 0;
};

// T is the concrete module type itself. Registration stores this module in
// Active() of T (replacing an earlier one; never cleared) and leaves
// ModuleInitialized false. A module whose class is not T fails registration
// with std::bad_cast.
template <class T>
class VelkoGameModule : public VelkoGameModuleBase {
public:
    // The registered instance of T, or null before registration.
    static T* Active() { return _active; }

    void RegisterGameModule() override
    {
        T* self = dynamic_cast<T*>(this);
        if (self == nullptr || typeid(*this) != typeid(T)) {
            throw std::bad_cast();
        }
        _active = self;
    }

    // Active() never outlives its module: a registered module that is
    // destroyed (its manager went away) leaves Active() null.
    ~VelkoGameModule() override
    {
        if (_active == static_cast<VelkoGameModuleBase*>(this)) {
            _active = nullptr;
        }
    }

private:
    static inline T* _active = nullptr;
};

// A placeholder that accepts every call and does nothing.
class PusherVelkoGameModule final : public VelkoGameModule<PusherVelkoGameModule> {
public:
    void InitializeModule() override {}
    void ApplicationQuit() override {}
    void Logout() override {}
};

}  // namespace Valdrenn
