// SettingsMenu: the settings screen and the store of the local settings
// record.
//
// The screen edits a detached copy of the record (LocalSettings, reloaded
// from the device store on every Show) and writes it back when the player
// applies or closes it; only the volume reaches the live settings while the
// slider moves. It also reaches the account actions: log out, the
// account-linking popup, the news (patch notes), the language screen, the
// community links, the issue report and the reset of the whole
// account on the server ("v2/user/reset_game", behind a six-digit code the
// player types). Tabs: Game, Audio, Notification, Controls, Account; the
// Account tab cannot be chosen while the title screen is open.
//
// Widgets are found by name under the screen (see SettingsMenuTemplate in
// ui/localization/LocalizationTemplates.h). Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/menus/UIMenu.h"
#include "ui/settings/LocalSettingsData.h"
#include "app/Fwd.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class Dropdown;
class Slider;
class Toggle;
} // namespace engine::ui

namespace Valdrenn {

enum class SettingsTabType { Game = 0, Audio = 1, Notification = 2, Controls = 3, Account = 4 };

class SettingsMenu final : public engine::CopyableComponent<SettingsMenu, UIMenu> {
public:
    struct SettingsTab {
        SettingsTabType TabType = SettingsTabType::Game;
        engine::Ref<engine::ui::Button> TabButton;
        engine::Ref<engine::GameObject> Content;
    };

    // The device key of the stored record.
    static constexpr const char* SettingsPlayerPrefsKey = "Settings";
    // Where a stored text that could not be read is kept, so that loading
    // the defaults instead loses nothing; the next save replaces only
    // SettingsPlayerPrefsKey.
    static constexpr const char* SettingsBackupPlayerPrefsKey = "Settings.Unreadable";
    static constexpr const char* ResetGamePath = "v2/user/reset_game";
    static constexpr const char* ResetFailedText = "Failed to reset your account. Response from server: ";

    // The stored record, migrated to the current version; the new-install
    // record when nothing is stored, or when the stored text is not a JSON
    // object of the record (that failure is logged, the text kept under
    // SettingsBackupPlayerPrefsKey). Loading never rewrites the stored text.
    static LocalSettingsData LoadSettings();
    // Stores `settings` as compact JSON, members at zero left out.
    static void SaveSettings(const LocalSettingsData& settings);

    // Template values.
    engine::ui::Color DefaultTabColor{0.6f, 0.6f, 0.6f, 1.0f};
    engine::ui::Color SelectedTabColor{1.0f, 1.0f, 1.0f, 1.0f};

    LocalSettingsData LocalSettings;
    std::vector<SettingsTab> Groups;

    bool ReportAnalytics() const override { return true; }
    void AddressablesAwake() override;
    void Show() override;
    // Closes the screen and restores normal game speed.
    void Hide() override;

    void SetTab(SettingsTabType type);
    void InitializeSettingsValues();
    // Quality now, the copy saved and applied to the live settings, hidden.
    void Apply();
    void Logout();
    void Privacy();
    void LinkAccount();
    void CreateReport();
    // Asks for the reset code, then for confirmation, then resets.
    void ResetAccount();
    void GameDataUpdate(const std::shared_ptr<GameData>& record) { (void)record; }

    // The movement options offered, as shown ("Click To Move").
    std::vector<std::string> MoveModeOptions() const;
    // A code in [0, 1000000) as six digits.
    static std::string ResetCode(int number);
    // The reset request for the user, waited for, then its answer handled.
    static engine::Routine DoResetGame(std::int32_t userId);
    // What the reset answer means: "1" a reset (logout, then the message and
    // a new sign-in); the JSON text null nothing; an error envelope or any
    // text that is no JSON the failure message with the server's words.
    static void HandleResetAnswer(const std::string& answer);

private:
    void WireToggle(const char* name, bool LocalSettingsData::*field);
    void ApplyAutoAimRow();

    engine::Ref<engine::ui::Button> CloseButton;
    engine::Ref<engine::ui::Button> ApplyButton;
    engine::Ref<engine::ui::Dropdown> QualityDropdown;
    engine::Ref<engine::ui::Dropdown> ManualMoveModeDropdown;
    engine::Ref<engine::ui::Slider> VolumeSlider;
    engine::Ref<engine::ui::Toggle> AutoAimToggle;
    engine::Ref<engine::ui::Toggle> AutoFireToggle;
    std::vector<std::pair<engine::Ref<engine::ui::Toggle>, bool LocalSettingsData::*>> _toggles;
    std::vector<ManualMoveMode> _moveModes;
};

}  // namespace Valdrenn
