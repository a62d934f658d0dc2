// VelkoLocalization: a label of a screen template with a fixed id. It fills
// in its text by itself once the language packs are loaded, and again on
// every language change (the localization manager calls UpdateLabel on
// every such label of the active scene). Until then the label keeps its
// template text.
//
// The font follows the language: when the pack's fonts do not hold the
// label's font, the label takes the first of them (its designed font is
// recorded at the first switch) and returns to the designed font when a
// language gives no fonts. Main thread only.
#pragma once

#include "app/records/VelkoLocalizationId.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/Asset.h"
#include "platform/engine/ui/UIElements.h"

#include <optional>
#include <string>

namespace Valdrenn {

class VelkoLocalization final : public engine::CopyableComponent<VelkoLocalization> {
public:
    // The id shown (set in the screen template).
    VelkoLocalizationId LocalizationId;

    // Evaluates LocalizationId in the current language, then applies the
    // fonts and the text. Nothing once the component is gone.
    void UpdateLabel();

    void Awake() override;

private:
    void ApplyFonts(const std::optional<VelkoLocalizationId::FontList>& fonts);
    void ApplyText(const std::optional<std::string>& text);

    engine::Ref<engine::ui::MeshText> _tmp;
    engine::Ref<engine::ui::Text> _text;
    bool _originalRecorded = false;
    engine::Ref<engine::FontAsset> _originalFontAsset;
    engine::Ref<engine::Font> _originalFont;
};

}  // namespace Valdrenn
