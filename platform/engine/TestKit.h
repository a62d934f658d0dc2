// Helpers for tests of code that runs on the engine.
//
//   engine::ScopedEngine engine;      // boots with a manual clock
//   auto* go = engine::GameObject::Create("Unit");
//   engine.Step();                    // one frame of 1/60 s
//   engine.Step(0.5);                 // one frame after 0.5 s
//   engine.StepFrames(10);
//
// ScopedEngine boots the engine on a ManualClock, points PlayerPrefs at a
// fresh temporary folder (removed afterwards) and shuts everything down in
// its destructor (OnApplicationQuit is broadcast then; scene builders and
// before-first-scene hooks are forgotten, see
// SceneManager::ClearRegistrations). Only one may be
// alive at a time. Nothing ever sleeps: time moves only when a test says so.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/engine/Application.h"
#include "platform/engine/Time.h"

namespace engine {

class ScopedEngine {
public:
    static constexpr double kDefaultStep = 1.0 / 60.0;

    // `boot` false leaves Boot to the test (register scenes and hooks first,
    // then call Boot()).
    explicit ScopedEngine(bool boot = true);
    ~ScopedEngine();
    ScopedEngine(const ScopedEngine&) = delete;
    ScopedEngine& operator=(const ScopedEngine&) = delete;

    void Boot();
    // Advances the clock by `seconds`, then runs one frame.
    void Step(double seconds = kDefaultStep);
    void StepFrames(int frames, double seconds = kDefaultStep);
    // Moves the clock without running a frame.
    void Advance(double seconds) { _clock->Advance(seconds); }

    ManualClock& clock() { return *_clock; }
    const std::filesystem::path& dataFolder() const { return _dataFolder; }

private:
    std::shared_ptr<ManualClock> _clock;
    std::filesystem::path _dataFolder;
    bool _booted = false;
};

// A fresh, empty temporary folder removed with the object.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

} // namespace engine
