// SettingsMenu: where the local settings record is stored. The settings
// screen itself joins here later; for now the store is what the game uses.
// Main thread only.
#pragma once

#include "ui/settings/LocalSettingsData.h"

namespace Valdrenn {

class SettingsMenu {
public:
    // The device key of the stored record.
    static constexpr const char* SettingsPlayerPrefsKey = "Settings";
    // Where a stored text that could not be read is kept, so that loading
    // the defaults instead loses nothing; the next save replaces only
    // SettingsPlayerPrefsKey.
    static constexpr const char* SettingsBackupPlayerPrefsKey = "Settings.Unreadable";

    // The stored record, migrated to the current version; the new-install
    // record when nothing is stored, or when the stored text is not a JSON
    // object of the record (that failure is logged, the text kept under
    // SettingsBackupPlayerPrefsKey). Loading never rewrites the stored text.
    static LocalSettingsData LoadSettings();
    // Stores `settings` as compact JSON, members at zero left out.
    static void SaveSettings(const LocalSettingsData& settings);
};

}  // namespace Valdrenn
