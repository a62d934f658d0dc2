/*
 * Binds localization ids to labels and switches their fonts to ones from the language's font list.
 * The static functions of TextLocalizationDataExtensions find or add the reference component,
 * store the id on it where one is given, and then call UpdateLabel for the font alone or
 * UpdateLabelText for a ready pair. The recorded flags steer both methods, since they tell whether
 * the designed font has been saved. Separately, VelkoInputFieldFixer adjusts a field's caret in a
 * coroutine.
 */
#include "ui/localization/TextLocalizationDataReference.h"

#include "app/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <vector>

namespace Valdrenn {

namespace {

using FontList = VelkoLocalizationId::FontList;

// Tells whether the label already draws with a font of the list; callers then keep it, even when
// it is not the first one.
bool Holds(const FontList& fonts, engine::FontAsset* font)
{
    return std::find(fonts.begin(), fonts.end(), engine::Ref<engine::FontAsset>(font)) != fonts.end();
}

// The font files of the list's assets that exist.
std::vector<engine::Font*> SourceFonts(const FontList& fonts)
{
    std::vector<engine::Font*> out;
    for (const auto& asset : fonts) {
        if (asset && asset->sourceFontFile) out.push_back(asset->sourceFontFile.get());
    }
    return out;
}

engine::FontAsset* FirstOrNone(const FontList& fonts) { return fonts.empty() ? nullptr : fonts.front().get(); }

} // namespace

// Looks up only what is still missing, so a label component added later is found on the next call.
void TextLocalizationDataReference::Resolve()
{
    if (!_tmp) _tmp = engine::Ref<engine::ui::MeshText>(GetComponent<engine::ui::MeshText>());
    if (!_text) _text = engine::Ref<engine::ui::Text>(GetComponent<engine::ui::Text>());
    if (!_tmpIf) _tmpIf = engine::Ref<engine::ui::InputField>(GetComponent<engine::ui::InputField>());
}

// Sets both flags together. UpdateLabelText relies on this: once a mesh text label's font is
// recorded, the earlier branches are all skipped and the later mesh text branch takes over. A null
// font records empty originals.
void TextLocalizationDataReference::RecordFontAsset(engine::FontAsset* current)
{
    _fontAssetRecorded = true;
    _originalFontAsset = engine::Ref<engine::FontAsset>(current);
    _originalFont = current != nullptr ? current->sourceFontFile : engine::Ref<engine::Font>();
    _fontRecorded = true;
}

void TextLocalizationDataReference::UpdateLabel()
{
    Resolve();
    if (engine::ui::MeshText* tmp = _tmp.get()) {
        const std::optional<FontList> fonts = LocalizationId.GetDataDirect(PreferredLanguage).second;
        if (!fonts || Holds(*fonts, tmp->font())) {
            return;
        }
        // Records only before the first switch; a later call would save an already switched font
        // as the designed one.
        if (!_fontAssetRecorded) {
            RecordFontAsset(tmp->font());
        }
        tmp->SetFont(FirstOrNone(*fonts));
        return;
    }
    // A plain text label does not consult the font list here; it just returns to its recorded
    // font, if there is one.
    if (engine::ui::Text* text = _text.get(); text != nullptr && _fontRecorded) {
        text->SetFont(_originalFont.get());
    }
}

void TextLocalizationDataReference::UpdateLabelText(const LocalizedText& localizationId)
{
    Resolve();
    const auto& [text, fonts] = localizationId;
    if (!fonts) {
        return;
    }
    engine::ui::MeshText* tmp = _tmp.get();
    engine::ui::InputField* field = _tmpIf.get();
    engine::ui::Text* legacy = _text.get();
    if (tmp != nullptr && !_fontAssetRecorded) {
        // With the list {A, B}, a label drawing B keeps it and nothing is recorded. A label
        // drawing C has C recorded and changes to A.
        if (!Holds(*fonts, tmp->font())) {
            RecordFontAsset(tmp->font());
            tmp->SetFont(FirstOrNone(*fonts));
        }
        tmp->SetText(text);
    } else if (field != nullptr && !_fontAssetRecorded) {
        if (!Holds(*fonts, field->fontAsset())) {
            RecordFontAsset(field->fontAsset());
            field->SetFontAsset(FirstOrNone(*fonts));
        }
        field->SetText(text);
    } else if (legacy != nullptr && !_fontRecorded) {
        // Plain text draws with font files, not font assets, so the list is first reduced to the
        // files its assets have.
        const std::vector<engine::Font*> sources = SourceFonts(*fonts);
        if (std::find(sources.begin(), sources.end(), legacy->font()) == sources.end()) {
            _fontRecorded = true;
            _originalFont = engine::Ref<engine::Font>(legacy->font());
            legacy->SetFont(sources.empty() ? nullptr : sources.front());
        }
        legacy->SetText(text);
    } else if (tmp != nullptr) {
        // The designed font is already recorded here, so an empty list can return the label to it.
        if (!Holds(*fonts, tmp->font())) {
            tmp->SetFont(fonts->empty() ? _originalFontAsset.get() : fonts->front().get());
        }
        tmp->SetText(text);
    } else if (legacy != nullptr && _fontRecorded) {
        const std::vector<engine::Font*> sources = SourceFonts(*fonts);
        if (std::find(sources.begin(), sources.end(), legacy->font()) == sources.end()) {
            engine::FontAsset* first = FirstOrNone(*fonts);
            // Takes the first asset's font file, or the recorded font when the list is empty or
            // that asset has no file.
            legacy->SetFont(first != nullptr && first->sourceFontFile ? first->sourceFontFile.get() : _originalFont.get());
        }
        legacy->SetText(text);
    }
}

// Reusing the component matters because it holds the recorded fonts; a second one would record the
// switched font as the designed one.
TextLocalizationDataReference& TextLocalizationDataExtensions::ReferenceOf(engine::Component& component)
{
    if (auto* reference = component.GetComponent<TextLocalizationDataReference>()) {
        return *reference;
    }
    return *component.gameObject()->AddComponent<TextLocalizationDataReference>();
}

// Id and language are stored first because UpdateLabel reads both to get its font list.
void TextLocalizationDataExtensions::SetLocalization(engine::Component& component,
    const VelkoLocalizationId& localizationId, std::optional<VelkoLanguages> preferredLanguage)
{
    TextLocalizationDataReference& reference = ReferenceOf(component);
    reference.LocalizationId = localizationId;
    reference.PreferredLanguage = preferredLanguage;
    reference.UpdateLabel();
}

void TextLocalizationDataExtensions::SetLocalizationText(engine::Component& component,
    const VelkoLocalizationId& localizationId, std::optional<VelkoLanguages> preferredLanguage)
{
    TextLocalizationDataReference& reference = ReferenceOf(component);
    reference.LocalizationId = localizationId;
    reference.PreferredLanguage = preferredLanguage;
    reference.UpdateLabelText(localizationId.GetDataDirect());
}

void TextLocalizationDataExtensions::SetLocalizationText(engine::Component& component, const LocalizedText& localizationId)
{
    ReferenceOf(component).UpdateLabelText(localizationId);
}

void TextLocalizationDataExtensions::UpdateFontLocalization(engine::Component& component)
{
    TextLocalizationDataReference& reference = ReferenceOf(component);
    // Replaces an id bound earlier, since UpdateLabel would otherwise ask that id for its fonts.
    reference.LocalizationId = VelkoLocalizationId::None();
    reference.UpdateLabel();
}

void VelkoInputFieldFixer::OnEnable()
{
    GameManager* host = GameManager::Instance();
    if (host == nullptr || !host->gameObject()->activeInHierarchy()) {
        return;
    }
    // Runs on the GameManager, so the wait does not depend on the field's object staying active.
    // Without an active host this enable changes nothing, and the next one tries again.
    host->StartCoroutine(Fix(engine::Ref<engine::GameObject>(gameObject())));
}

// Static, with the object passed by value as a Ref, so nothing in the coroutine touches the fixer
// component after the wait.
engine::Routine VelkoInputFieldFixer::Fix(engine::Ref<engine::GameObject> field)
{
    co_yield nullptr;
    // The field may have been destroyed during the frame of waiting.
    if (!field || field->GetComponent<engine::ui::InputField>() == nullptr) {
        co_return;
    }
    for (engine::ui::RectTransform* rect : field->GetComponentsInChildren<engine::ui::RectTransform>(true)) {
        if (rect->gameObject()->name() != CaretName) {
            continue;
        }
        // Anchors at 0 and 1 with a zero sizeDelta stretch the caret over its parent's whole
        // rectangle. Only the first object with the caret name is changed.
        rect->anchorMin = {0.0f, 0.0f};
        rect->anchorMax = {1.0f, 1.0f};
        rect->sizeDelta = {0.0f, 0.0f};
        rect->anchoredPosition = {0.0f, 0.0f};
        rect->pivot = {0.5f, 0.5f};
        break;
    }
}

}  // namespace Valdrenn
