// VelkoLocalizationId: reference to a localized text by its id (no text =
// none). The text and its fonts come from the localization manager
// (LocalizationManager::Evaluate). The key is written to JSON as "id".
// Equality and the hash use the key only (ordinal; two empty texts are
// equal; the hash of no text is 0). Main thread only.
#pragma once

#include "app/records/AssetReference.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/Asset.h"
#include "platform/serializer/Describe.h"
#include "app/records/VelkoLanguages.h"

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Valdrenn {

struct VelkoLocalizationId {
    // Font assets of a language, shared by every pack (see VelkoLanguagePack).
    using FontList = std::vector<engine::Ref<engine::FontAsset>>;
    // None stands for "no pack at all": no text, no fonts.
    using TextCallback = std::function<void(const std::optional<std::string>& text)>;
    using FontsCallback = std::function<void(const std::optional<FontList>& fonts)>;

    std::string LocalizationId;

    VelkoLocalizationId() = default;
    explicit VelkoLocalizationId(std::string id) : LocalizationId(std::move(id)) {}

    // The reference with no text.
    static VelkoLocalizationId None() { return VelkoLocalizationId(); }

    // Hands the key, the language (none: the current one) and both callbacks
    // to LocalizationManager::RuntimeInstance()->Evaluate, which calls them at
    // once when the language packs are loaded and later otherwise. Without a
    // localization manager nothing is called.
    void GetData(std::optional<VelkoLanguages> preferredLanguage, TextCallback textCallback,
                 FontsCallback fontsCallback) const;
    // The text and fonts as GetData has delivered them by the time it
    // returns: the empty text and an empty font list when nothing was
    // delivered yet (the evaluation waits for the packs, or there is no
    // manager); the empty text and no font list when no pack is loaded.
    std::pair<std::string, std::optional<FontList>> GetDataDirect(
        std::optional<VelkoLanguages> preferredLanguage = std::nullopt) const;
    // "$" + key + "$".
    std::string ToString() const { return "$" + LocalizationId + "$"; }

    bool Equals(const VelkoLocalizationId& other) const { return LocalizationId == other.LocalizationId; }
    // True only for a VelkoLocalizationId with an equal key.
    bool Equals(const std::any& other) const {
        if (other.type() != typeid(VelkoLocalizationId)) return false;
        return Equals(*std::any_cast<VelkoLocalizationId>(&other));
    }
    std::int32_t GetHashCode() const;

    friend bool operator==(const VelkoLocalizationId& a, const VelkoLocalizationId& b) { return a.Equals(b); }
    friend bool operator!=(const VelkoLocalizationId& a, const VelkoLocalizationId& b) { return !a.Equals(b); }
};
BOOST_DESCRIBE_STRUCT(VelkoLocalizationId, (), (LocalizationId))
inline void DescribeMarks(engine::serializer::Marks<VelkoLocalizationId>& m) { m["LocalizationId"].JsonProperty("id"); }

}  // namespace Valdrenn

template <>
struct std::hash<Valdrenn::VelkoLocalizationId> {
    std::size_t operator()(const Valdrenn::VelkoLocalizationId& value) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(value.GetHashCode()));
    }
};

// Type tables built once, in VelkoLocalizationId.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::VelkoLocalizationId)
