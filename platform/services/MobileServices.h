// MobileServices: the device's mobile-services layer, the SDK that carries
// local notifications and the advertising consent calls. The game
// initialises it once at start-up, before anything schedules a notification
// or passes on consent; initialising it again does nothing more. The
// stand-in records the calls; tests read them. Main thread only.
#pragma once

namespace engine::services {

class MobileServices {
public:
    static void Initialize()
    {
        ++_initializeCalls;
        _initialized = true;
    }
    static bool IsInitialized() { return _initialized; }
    // Initialize calls since the last Reset.
    static int InitializeCalls() { return _initializeCalls; }
    static void Reset()
    {
        _initialized = false;
        _initializeCalls = 0;
    }

private:
    static inline bool _initialized = false;
    static inline int _initializeCalls = 0;
};

} // namespace engine::services
