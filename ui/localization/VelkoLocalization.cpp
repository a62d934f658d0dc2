/*
 * Keeps one label's text and font in step with the current language. Awake looks up the label
 * widgets and registers an update with the localization manager; UpdateLabel asks the id for its
 * data and routes the answers to ApplyText and ApplyFonts. When both label kinds are present, the
 * mesh label is the one written to.
 */
#include "ui/localization/VelkoLocalization.h"

#include "platform/engine/GameObject.h"
#include "ui/localization/LocalizationManager.h"

#include <algorithm>

namespace Valdrenn {

void VelkoLocalization::Awake()
{
    _tmp = engine::Ref<engine::ui::MeshText>(GetComponent<engine::ui::MeshText>());
    _text = engine::Ref<engine::ui::Text>(GetComponent<engine::ui::Text>());
    if (LocalizationManager* manager = LocalizationManager::RuntimeInstance()) {
        manager->UpdateOnDataLoad([self = engine::Ref<VelkoLocalization>(this)] {
            if (self) self->UpdateLabel();
        });
    }
}

void VelkoLocalization::UpdateLabel()
{
    // A label that has not woken yet (inactive since it was made) is looked
    // up now, so a language change reaches it too.
    if (!_tmp && !_text) {
        _tmp = engine::Ref<engine::ui::MeshText>(GetComponent<engine::ui::MeshText>());
        _text = engine::Ref<engine::ui::Text>(GetComponent<engine::ui::Text>());
    }
    // The callbacks hold a Ref, not a bare this, so an answer that comes after the component is
    // destroyed does nothing.
    engine::Ref<VelkoLocalization> self(this);
    LocalizationId.GetData(
        std::nullopt,
        [self](const std::optional<std::string>& text) {
            if (self) self->ApplyText(text);
        },
        [self](const std::optional<VelkoLocalizationId::FontList>& fonts) {
            if (self) self->ApplyFonts(fonts);
        });
}

void VelkoLocalization::ApplyFonts(const std::optional<VelkoLocalizationId::FontList>& fonts)
{
    engine::ui::MeshText* tmp = _tmp.get();
    // With fonts A and B, a label drawn in B stays as it is, while one drawn in C records C and
    // takes A. A missing or empty list then brings C back.
    if (fonts && tmp != nullptr && !fonts->empty()) {
        const engine::Ref<engine::FontAsset> current(tmp->font());
        if (std::find(fonts->begin(), fonts->end(), current) != fonts->end()) {
            return;
        }
        // Recorded once: at a later switch from A to D the current font is A, which must not
        // replace the designed one.
        if (!_originalRecorded) {
            _originalRecorded = true;
            _originalFontAsset = current;
            _originalFont = current ? current->sourceFontFile : engine::Ref<engine::Font>();
        }
        tmp->SetFont(fonts->front().get());
    } else if (tmp != nullptr && _originalRecorded) {
        tmp->SetFont(_originalFontAsset.get());
    } else if (engine::ui::Text* text = _text.get(); text != nullptr && _originalRecorded) {
        text->SetFont(_originalFont.get());
    }
}

void VelkoLocalization::ApplyText(const std::optional<std::string>& text)
{
    // No value leaves the label alone, whereas an empty string is written and blanks it.
    if (!text) {
        return;
    }
    if (engine::ui::MeshText* tmp = _tmp.get()) {
        tmp->SetText(*text);
    } else if (engine::ui::Text* label = _text.get()) {
        label->SetText(*text);
    }
}

}  // namespace Valdrenn
