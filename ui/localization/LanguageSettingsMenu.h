// LanguageSettingsMenu: the list of the game's languages, opened from the
// settings screen. Each row (LanguageButtonEntry) shows a language's name
// and whether it is the chosen one; pressing a row stores the language under
// "CurrentLanguage" and switches to it. Main thread only.
#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "app/records/VelkoLanguages.h"
#include "ui/menus/UIMenu.h"

#include <vector>

namespace engine::ui {
class Button;
class TextLabel;
class Toggle;
} // namespace engine::ui

namespace Valdrenn {

class LanguageButtonEntry;

class LanguageSettingsMenu final : public engine::CopyableComponent<LanguageSettingsMenu, UIMenu> {
public:
    // Template of one row (a LanguageButtonEntry with its button, toggle and
    // label).
    engine::Prefab LanguageButtonEntryPrefab;

    // The languages listed, in order: every value but All, ascending.
    static std::vector<VelkoLanguages> ListedLanguages();

    // One row per listed language, made anew each time.
    void Show() override;
    void Hide() override;
    // Hides the list and shows the settings screen.
    void CloseClicked();
    void AddressablesAwake() override;

    std::vector<LanguageButtonEntry*> Entries() const;

private:
    void ClearRows();

    engine::Ref<engine::ui::Button> CloseButton;
    engine::Ref<engine::Transform> LanguageContentRectTransform;
};

// Listens to the language change for as long as it exists.
class LanguageButtonEntry final : public engine::Component {
public:
    engine::Ref<engine::ui::Button> Button;
    engine::Ref<engine::ui::Toggle> InnerToggle;
    engine::Ref<engine::ui::TextLabel> LanguageText;

    VelkoLanguages Language() const { return _language; }
    // Keeps the language, writes its display name (when the design data
    // has one) and updates the toggle.
    void SetLanguage(VelkoLanguages language);
    // Stores the language under "CurrentLanguage" and switches to it.
    void Select();
    // The toggle is on exactly when the stored language is this row's.
    void UpdateVisuals();

    void Awake() override;
    void OnDestroy() override;

private:
    VelkoLanguages _language = VelkoLanguages::English;
    engine::EventToken _languageChanged{};
    bool _listening = false;
};

}  // namespace Valdrenn
