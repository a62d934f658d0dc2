/*
 * Gives each test its own engine run, with a hand-driven clock, a private data folder and reset
 * device state. The ScopedEngine constructor clears leftovers before it installs its own clock and
 * preferences, and the destructor undoes this after shutdown. Step moves the clock first, so the
 * frame that follows sees the elapsed time.
 */
#include "platform/engine/TestKit.h"

#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Screen.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <system_error>

#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/assets/Resources.h"
#include "platform/engine/Scene.h"

namespace engine {

TemporaryFolder::TemporaryFolder()
{
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / fmt::format("valdrenn-test-{}-{}-{:08x}", ::getpid(), counter++, random());
        std::error_code error;
        // Creating an existing directory returns false, so a folder is adopted only if this call
        // made it; otherwise another name is tried. After 100 failures the path stays empty and
        // the destructor removes nothing.
        if (std::filesystem::create_directory(candidate, error)) {
            _path = candidate;
            return;
        }
    }
    Debug::LogError("[TemporaryFolder] could not create a temporary folder.");
}

TemporaryFolder::~TemporaryFolder()
{
    if (!_path.empty()) {
        std::error_code error;
        std::filesystem::remove_all(_path, error);
    }
}

namespace {
// The screen, the pointer and the hit test's pointer state start fresh in
// every test.
void ResetDeviceState()
{
    Screen::Reset();
    Input::Reset();
    ui::EventSystem::Reset();
}
} // namespace

ScopedEngine::ScopedEngine(bool boot) : _clock(std::make_shared<ManualClock>())
{
    Application::Shutdown(); // whatever an earlier test left
    static std::atomic<unsigned> counter{0};
    _dataFolder = std::filesystem::temp_directory_path() /
                  fmt::format("valdrenn-engine-{}-{}-{}", ::getpid(), counter++,
                      std::chrono::steady_clock::now().time_since_epoch().count());
    PlayerPrefs::Open(_dataFolder);
    // Installed before any boot, so a test that boots later already reads manual time.
    Time::SetClock(_clock);
    ResetDeviceState();
    if (boot) {
        Boot();
    }
}

ScopedEngine::~ScopedEngine()
{
    // Shutdown comes first, so quit handlers still find the preferences and their folder in place.
    Application::Shutdown();
    SceneManager::ClearRegistrations();
    Resources::UnloadAll();
    ResetDeviceState();
    PlayerPrefs::SetStore(nullptr);
    std::error_code error;
    std::filesystem::remove_all(_dataFolder, error);
}

void ScopedEngine::Boot()
{
    ApplicationOptions options;
    // Boot gets the same clock object that Step advances.
    options.clock = _clock;
    Application::Boot(options);
    _booted = true;
}

void ScopedEngine::Step(double seconds)
{
    _clock->Advance(seconds);
    Application::RunFrame();
}

void ScopedEngine::StepFrames(int frames, double seconds)
{
    for (int i = 0; i < frames; ++i) {
        Step(seconds);
    }
}

} // namespace engine
