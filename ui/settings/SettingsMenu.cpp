#include "ui/settings/SettingsMenu.h"

#include "framework/JsonExtensions.h"
#include "framework/Logger.h"
#include "platform/engine/PlayerPrefs.h"

#include <exception>
#include <string>

namespace Valdrenn {

LocalSettingsData SettingsMenu::LoadSettings()
{
    if (!engine::PlayerPrefs::HasKey(SettingsPlayerPrefsKey)) {
        return LocalSettingsData::LoadDefault();
    }
    std::string text = engine::PlayerPrefs::GetString(SettingsPlayerPrefsKey);
    if (text.empty()) {
        text = "{}";
    }
    LocalSettingsData settings;
    try {
        // The reader fills a fresh record and hands it over only when the
        // whole text was read.
        settings = VelkoCore::JsonExtensions::DeserializeJson<LocalSettingsData>(text);
    } catch (const std::exception& error) {
        engine::PlayerPrefs::SetString(SettingsBackupPlayerPrefsKey, text);
        VelkoCore::Logger::Game().LogError(std::string("[SettingsMenu] The stored settings could not be read (")
            + error.what() + "); the defaults apply and the stored text is kept under \""
            + SettingsBackupPlayerPrefsKey + "\".");
        return LocalSettingsData::LoadDefault();
    }
    settings.UpdateSettings();
    return settings;
}

void SettingsMenu::SaveSettings(const LocalSettingsData& settings)
{
    engine::PlayerPrefs::SetString(SettingsPlayerPrefsKey,
        VelkoCore::JsonExtensions::SerializeToJson(settings, false, false));
}

} // namespace Valdrenn
