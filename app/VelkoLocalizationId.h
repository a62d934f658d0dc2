// VelkoLocalizationId: reference to a localized text by its id (empty = none).
// Resolution belongs to the localization manager.
#pragma once

#include "platform/serializer/Describe.h"

#include <string>

namespace Valdrenn {

struct VelkoLocalizationId {
    std::string LocalizationId;

    VelkoLocalizationId() = default;
    explicit VelkoLocalizationId(std::string id) : LocalizationId(std::move(id)) {}

    // The reference with no text.
    static VelkoLocalizationId None() { return VelkoLocalizationId(); }
    const std::string& ToString() const { return LocalizationId; }

    friend bool operator==(const VelkoLocalizationId&, const VelkoLocalizationId&) = default;
};
BOOST_DESCRIBE_STRUCT(VelkoLocalizationId, (), (LocalizationId))

}  // namespace Valdrenn
