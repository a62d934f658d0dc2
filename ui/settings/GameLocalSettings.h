// GameLocalSettings: the live local settings of the game (GameManager's
// Settings) and the way the application core reaches them (ILocalSettings).
// The live record starts with every member at zero; the game-settings module
// subscribes and then applies the stored record once, forced, at start-up.
// Live() is installed by the client's first scene. Main thread only.
#pragma once

#include "app/SubsystemSeams.h"
#include "ui/settings/LocalSettingsData.h"

namespace Valdrenn {

class GameLocalSettings final : public ILocalSettings {
public:
    // The one live record of the process.
    static LocalSettingsData& Settings();
    // The service over the live record: what the client installs and what
    // rules call directly (the HUD-effect setting and its changes).
    static GameLocalSettings& Live();

    // Serves `record` (tests give their own; the game the live one).
    explicit GameLocalSettings(LocalSettingsData& record = Settings());

    std::optional<int> Quality() override;
    void OnQualityChanged(std::function<void(int)> listener) override;
    void OnShowStatsChanged(std::function<void(bool)> listener) override;
    void OnVolumeChanged(std::function<void(float)> listener) override;
    void OnNotificationSettingsChanged(std::function<void(bool)> listener) override;
    bool NotificationEnabled(const std::string& flag) override;
    void LoadAndApplyStored() override;
    bool HudEffectEnabled() override;
    engine::EventSubscription OnHudEffectChanged(std::function<void(bool)> listener) override;

private:
    LocalSettingsData& _record;
    // Raised with the setting's changes; shared with the field's listener,
    // which may outlive this object.
    std::shared_ptr<engine::Event<bool>> _hudEffectChanged;
};

}  // namespace Valdrenn
