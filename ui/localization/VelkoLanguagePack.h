// VelkoLanguagePack: one language's texts by localization id and the paths
// of the font assets (built-in resources) that draw its script. A content
// asset: the asset catalog loads it (its JSON form is VelkoLanguagePackData,
// authored in data/languages/).
//
// Fonts are shared: every pack that caches adds its fonts to one list for
// the whole class, each font falling back on every other, and every pack
// answers GetFonts with that list. Main thread only.
#pragma once

#include "app/records/VelkoLocalizationId.h"
#include "platform/engine/assets/Asset.h"
#include "platform/serializer/Describe.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Valdrenn {

// One row of a pack.
struct VelkoLanguageData {
    // The localization id, without dollar signs.
    std::string Key;
    // The text in the pack's language (may span lines).
    std::string Value;
};
BOOST_DESCRIBE_STRUCT(VelkoLanguageData, (), (Key, Value))

// The stored form of a pack.
struct VelkoLanguagePackData {
    std::vector<VelkoLanguageData> LanguageDatas;
    std::vector<std::string> FontAssetResourcePaths;
};
BOOST_DESCRIBE_STRUCT(VelkoLanguagePackData, (), (LanguageDatas, FontAssetResourcePaths))

class VelkoLanguagePack final : public engine::Asset {
public:
    using FontList = VelkoLocalizationId::FontList;

    // Rows in order; keys are meant to be unique (a repeated key keeps its
    // first row, see CacheLanguagePack).
    std::vector<VelkoLanguageData> LanguageDatas;
    std::vector<std::string> FontAssetResourcePaths;

    // A pack named `name` from its stored form.
    static std::unique_ptr<VelkoLanguagePack> Make(std::string name, VelkoLanguagePackData data);
    // A pack from the JSON of VelkoLanguagePackData; none (logged with the
    // reason) when the text does not read as one.
    static std::unique_ptr<VelkoLanguagePack> FromJson(std::string name, std::string_view json);

    // Builds the id dictionary from the rows (a repeated key is logged and
    // its later rows ignored), loads the fonts of FontAssetResourcePaths not
    // cached yet (by name) into the shared list, makes every cached font
    // fall back on every other and logs "Cached Fonts: <count>".
    void CacheLanguagePack();
    // The shared font list (cached fonts that still exist).
    FontList GetFonts() const;
    // The row's text for the id (the cache is built first when needed); a
    // missing id gives the empty text with allowNull, else the id text.
    std::string Evaluate(const VelkoLocalizationId& localizationId, bool allowNull);
    bool IsCached() const { return _cached; }

    // Empties the shared font list (a new run of the localization manager
    // starts with none cached).
    static void ResetCachedFonts();
    static const FontList& CachedFonts();

private:
    std::unordered_map<VelkoLocalizationId, std::string> _cachedDictionary;
    bool _cached = false;
};

}  // namespace Valdrenn

// Type tables built once, in VelkoLanguagePack.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::VelkoLanguageData)
VALDRENN_EXTERN_RECORDS(Valdrenn::VelkoLanguagePackData)
