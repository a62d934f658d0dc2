/*
 * Fills the language list with one row per language and lets a press on a row change the language.
 * Show builds the rows from ListedLanguages and gives each its language; Hide clears them again. A
 * press runs Select, which stores the choice in PlayerPrefs and then calls
 * LocalizationManager::ChangeLanguage. That raises LanguageChangedEvent, on which the listening
 * rows compare their own language with the stored one. The stored value, not a field of the menu,
 * decides which toggle is on.
 */
#include "ui/localization/LanguageSettingsMenu.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/GameObjectExtensions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/localization/TextLocalizationDataReference.h"
#include "ui/menus/UIManager.h"
#include "ui/settings/SettingsMenu.h"

#include <boost/describe/enum.hpp>
#include <boost/mp11/algorithm.hpp>

#include <algorithm>

namespace Valdrenn {

// Walks the described enumerators, so a language added to VelkoLanguages gets a row with no change
// here. All and None are both left out, and the sort makes the order follow the numeric values
// instead of the declaration.
std::vector<VelkoLanguages> LanguageSettingsMenu::ListedLanguages()
{
    std::vector<VelkoLanguages> out;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<VelkoLanguages>>([&](auto d) {
        if (d.value != VelkoLanguages::All && d.value != VelkoLanguages::None) out.push_back(d.value);
    });
    std::sort(out.begin(), out.end());
    return out;
}

void LanguageSettingsMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    CloseButton = engine::Ref<engine::ui::Button>(FindWidget<engine::ui::Button>("CloseButton"));
    if (engine::Transform* content = transform()->Find("Content")) {
        LanguageContentRectTransform = engine::Ref<engine::Transform>(content);
    }
    if (CloseButton) {
        CloseButton->onClick.AddListener([self = engine::Ref<LanguageSettingsMenu>(this)] {
            if (self) self->CloseClicked();
        });
    }
}

void LanguageSettingsMenu::ClearRows()
{
    if (engine::Transform* content = LanguageContentRectTransform.get()) {
        VelkoCore::TransformExtensions::ClearChildTransforms(content, true);
    }
}

void LanguageSettingsMenu::Show()
{
    UIMenu::Show();
    // Clearing before filling keeps a second Show, with no Hide in between, from listing the
    // languages twice.
    ClearRows();
    engine::Transform* content = LanguageContentRectTransform.get();
    if (content == nullptr) {
        return;
    }
    for (VelkoLanguages language : ListedLanguages()) {
        engine::GameObject* row = engine::Object::Instantiate(LanguageButtonEntryPrefab, content);
        if (auto* entry = row != nullptr ? row->GetComponent<LanguageButtonEntry>() : nullptr) {
            entry->SetLanguage(language);
        }
    }
}

void LanguageSettingsMenu::Hide()
{
    UIMenu::Hide();
    ClearRows();
}

void LanguageSettingsMenu::CloseClicked()
{
    Hide();
    if (UIManager* ui = UIManager::Instance()) {
        if (UIMenu* settings = ui->GetMenu<SettingsMenu>()) settings->Show();
    }
}

std::vector<LanguageButtonEntry*> LanguageSettingsMenu::Entries() const
{
    std::vector<LanguageButtonEntry*> out;
    if (engine::Transform* content = LanguageContentRectTransform.get()) {
        for (engine::Transform* child : content->children()) {
            if (auto* entry = child->gameObject()->GetComponent<LanguageButtonEntry>()) out.push_back(entry);
        }
    }
    return out;
}

void LanguageButtonEntry::Awake()
{
    // References that are already set are kept; the lookups only fill the empty ones.
    if (!Button) Button = engine::Ref<engine::ui::Button>(GetComponent<engine::ui::Button>());
    if (!InnerToggle) InnerToggle = engine::Ref<engine::ui::Toggle>(GetComponentInChildren<engine::ui::Toggle>(true));
    if (!LanguageText) {
        if (engine::Transform* label = transform()->Find("Text")) {
            LanguageText = engine::Ref<engine::ui::TextLabel>(label->gameObject()->GetComponent<engine::ui::TextLabel>());
        }
    }
    const engine::Ref<LanguageButtonEntry> self(this);
    if (Button) {
        Button->onClick.AddListener([self] {
            if (self) self->Select();
        });
    }
    // A row that awakes while there is no manager has nothing to listen to: _listening stays
    // false, and OnDestroy then leaves the unused token alone.
    if (LocalizationManager* manager = LocalizationManager::RuntimeInstance()) {
        _languageChanged = manager->LanguageChangedEvent.AddListener([self] {
            if (self) self->UpdateVisuals();
        });
        _listening = true;
    }
}

void LanguageButtonEntry::OnDestroy()
{
    if (!_listening) {
        return;
    }
    // Asked for anew instead of kept from Awake, since the manager may be gone before the row is.
    if (LocalizationManager* manager = LocalizationManager::RuntimeInstance()) {
        manager->LanguageChangedEvent.RemoveListener(_languageChanged);
    }
    _listening = false;
}

void LanguageButtonEntry::SetLanguage(VelkoLanguages language)
{
    _language = language;
    if (const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>()) {
        // A language with no entry in LanguageDictionary leaves the label's text as it was; the
        // toggle is updated all the same.
        if (auto it = game->LanguageDictionary.find(language); it != game->LanguageDictionary.end()) {
            if (engine::ui::TextLabel* label = LanguageText.get()) {
                label->SetText(it->second);
                TextLocalizationDataExtensions::UpdateFontLocalization(*label);
            }
        }
    }
    UpdateVisuals();
}

void LanguageButtonEntry::UpdateVisuals()
{
    if (engine::ui::Toggle* toggle = InnerToggle.get()) {
        // With nothing stored the comparison uses 1, so the row whose language has that value is
        // on.
        toggle->SetIsOn(static_cast<int>(_language) == engine::PlayerPrefs::GetInt(LocalizationManager::CurrentLanguageKey, 1));
    }
}

void LanguageButtonEntry::Select()
{
    // The choice must be stored before ChangeLanguage, because the event raised there makes the
    // rows read it back. In the other order the toggles would show the previous language.
    engine::PlayerPrefs::SetInt(LocalizationManager::CurrentLanguageKey, static_cast<int>(_language));
    if (LocalizationManager* manager = LocalizationManager::RuntimeInstance()) {
        manager->ChangeLanguage(_language);
    }
    // Needed when there is no manager, as no event then reaches this row.
    UpdateVisuals();
}

}  // namespace Valdrenn
