#include "app/records/VelkoLocalizationId.h"

#include "app/records/ContentIdBase.h"

namespace Valdrenn {

// GetData and GetDataDirect ask the localization manager: ui/localization/LocalizationManager.cpp.

std::int32_t VelkoLocalizationId::GetHashCode() const { return ContentIdTextHash(LocalizationId); }

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::VelkoLocalizationId)
