// Labels whose text a screen sets from code remember the id they show and
// take a font that draws the current language:
//  - TextLocalizationDataReference, added at run time to the label's object,
//    holds the bound id (VelkoLocalizationId::None() for text no id stands
//    for), so the translation long press finds it, and switches the font.
//    Its designed fonts are recorded at the first switch and never cleared,
//    so the label can always return to them. It is not refreshed on a
//    language change: the screen sets it again.
//  - TextLocalizationDataExtensions binds a label (a mesh text label, an
//    input field or a plain text label) through that component, adding it
//    when the object has none.
//  - VelkoInputFieldFixer makes an input field's caret cover the field, one
//    frame after the field's object is enabled.
// Main thread only.
#pragma once

#include "app/records/VelkoLocalizationId.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/Asset.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "app/records/VelkoLanguages.h"

#include <optional>
#include <string>
#include <utility>

namespace Valdrenn {

using LocalizedText = std::pair<std::string, std::optional<VelkoLocalizationId::FontList>>;

class TextLocalizationDataReference final : public engine::CopyableComponent<TextLocalizationDataReference> {
public:
    VelkoLocalizationId LocalizationId;
    // The language whose fonts UpdateLabel asks for; none: the current one.
    std::optional<VelkoLanguages> PreferredLanguage;

    // Font only, from the bound id's font list; the text is left alone.
    void UpdateLabel();
    // Text and font from a ready (text, font list) pair; nothing when the
    // font list is none.
    void UpdateLabelText(const LocalizedText& localizationId);

private:
    void Resolve();
    void RecordFontAsset(engine::FontAsset* current);

    engine::Ref<engine::ui::MeshText> _tmp;
    engine::Ref<engine::ui::Text> _text;
    engine::Ref<engine::ui::InputField> _tmpIf;
    bool _fontAssetRecorded = false;
    bool _fontRecorded = false;
    engine::Ref<engine::FontAsset> _originalFontAsset;
    engine::Ref<engine::Font> _originalFont;
};

class TextLocalizationDataExtensions {
public:
    // Binds the id (the caller wrote the text already) and fixes the font.
    static void SetLocalization(engine::Component& component, const VelkoLocalizationId& localizationId,
        std::optional<VelkoLanguages> preferredLanguage = std::nullopt);
    // Binds the id and sets the text and font from its evaluation in the
    // current language (the empty text while the packs are not loaded).
    static void SetLocalizationText(engine::Component& component, const VelkoLocalizationId& localizationId,
        std::optional<VelkoLanguages> preferredLanguage = std::nullopt);
    // Sets text and font from a ready pair; the bound id stays.
    static void SetLocalizationText(engine::Component& component, const LocalizedText& localizationId);
    // Binds no id and fixes the font: text without an id still gets a font
    // that draws the current language.
    static void UpdateFontLocalization(engine::Component& component);

    // The object's reference, added when it has none.
    static TextLocalizationDataReference& ReferenceOf(engine::Component& component);
};

class VelkoInputFieldFixer final : public engine::CopyableComponent<VelkoInputFieldFixer> {
public:
    // Name of the caret object under the field.
    static constexpr const char* CaretName = "Caret";
    void OnEnable() override;

private:
    static engine::Routine Fix(engine::Ref<engine::GameObject> field);
};

}  // namespace Valdrenn
