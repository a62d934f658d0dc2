// GameSettingsVelkoGameModule: applies the device-side graphics and audio
// settings: the player's local settings (quality, performance monitor,
// volume), the graphics values design data prescribes (anti-aliasing,
// vertical sync, frame pacing, frame rates per quality, resolution scaling)
// and the process-wide defaults (invariant number formats, no screen sleep).
// Design values are remembered in the device store ("antiAliasing",
// "vSyncCount", "UseSwappy") and applied again only when they change.
// Main thread only.
#pragma once

#include "app/VelkoGameModule.h"
#include "platform/engine/Event.h"
#include "app/Fwd.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Valdrenn {

class GameSettingsVelkoGameModule final : public VelkoGameModule<GameSettingsVelkoGameModule> {
public:
    static inline std::optional<std::pair<int, int>> NativeResolution;

    ~GameSettingsVelkoGameModule() override;

    void InitializeModule() override;
    void LateInitializeModule() override;
    void GameManagerDataLoadedEvent(const std::shared_ptr<GameData>& gameData);

    static void ChangeQualityLevel(int value);
    static void UpdateAntiAliasing();
    static void UpdateVerticalSyncCount();
    static void UpdateTargetFramerate(int qualityLevel, bool silent);
    static void UpdateVolume(float volume);
    static void UpdateQuality(const GameManagerData& record);
    // Resolution scaling; `nativeResolution` is the caller's remembered
    // native size (set on the first call).
    static void UpdateResolution(const GameManagerData& record, std::optional<std::pair<int, int>>& nativeResolution);

    // The store-when-different rule: when `key` holds `expected` nothing
    // happens; otherwise `expected` is stored and `apply` runs.
    static void ApplyDesignValue(const char* key, int expected, const std::function<void()>& apply);

    // The local quality setting (GameManager's Settings.Quality).
    static int CurrentQualitySetting();

private:
    static void ApplyFramePacing(int rate, bool silent);
    engine::EventToken _gameDataToken{};
    bool _subscribed = false;
};

}  // namespace Valdrenn
