#include "app/records/VelkoLocalizationId.h"

#include "app/records/ContentIdBase.h"
#include "ui/localization/LocalizationManager.h"

namespace Valdrenn {

void VelkoLocalizationId::GetData(std::optional<VelkoLanguages> preferredLanguage, TextCallback textCallback,
                                  FontsCallback fontsCallback) const {
    if (LocalizationManager* manager = LocalizationManager::RuntimeInstance())
        manager->Evaluate(*this, preferredLanguage, std::move(textCallback), std::move(fontsCallback));
}

std::pair<std::string, std::optional<VelkoLocalizationId::FontList>> VelkoLocalizationId::GetDataDirect(
    std::optional<VelkoLanguages> preferredLanguage) const {
    // Shared with the callbacks, which may run after this call returned (when
    // the packs load later) and must not write into a finished frame.
    auto result = std::make_shared<std::pair<std::string, std::optional<FontList>>>(std::string(), FontList{});
    GetData(
        preferredLanguage, [result](const std::optional<std::string>& text) { result->first = text.value_or(""); },
        [result](const std::optional<FontList>& fonts) { result->second = fonts; });
    return *result;
}

std::int32_t VelkoLocalizationId::GetHashCode() const { return ContentIdTextHash(LocalizationId); }

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::VelkoLocalizationId)
