/*
 * Creates packs from stored data and answers text lookups from a dictionary filled on demand. Make
 * and FromJson just move the data in; CacheLanguagePack turns the rows into the dictionary and
 * registers the fonts, and Evaluate runs it at the first lookup if it has not run yet. The font
 * list is a static that outlives the packs, so it is pruned before it is extended or handed out.
 * Rows changed after caching take effect when CacheLanguagePack runs again.
 */
#include "ui/localization/VelkoLanguagePack.h"

#include "framework/JsonExtensions.h"
#include "platform/engine/Debug.h"
#include "platform/engine/assets/Resources.h"

#include <algorithm>
#include <exception>

namespace Valdrenn {

namespace {

VelkoLanguagePack::FontList& SharedFonts()
{
    static VelkoLanguagePack::FontList fonts;
    return fonts;
}

// Drops fonts that no longer exist (their resources were unloaded).
void PruneSharedFonts()
{
    auto& fonts = SharedFonts();
    // remove_if keeps the surviving fonts in order; the order matters because a label that
    // switches fonts takes the front of the list it is given.
    fonts.erase(std::remove_if(fonts.begin(), fonts.end(), [](const auto& font) { return !font; }), fonts.end());
}

} // namespace

std::unique_ptr<VelkoLanguagePack> VelkoLanguagePack::Make(std::string name, VelkoLanguagePackData data)
{
    auto pack = Create<VelkoLanguagePack>(std::move(name));
    pack->LanguageDatas = std::move(data.LanguageDatas);
    pack->FontAssetResourcePaths = std::move(data.FontAssetResourcePaths);
    return pack;
}

std::unique_ptr<VelkoLanguagePack> VelkoLanguagePack::FromJson(std::string name, std::string_view json)
{
    VelkoLanguagePackData data;
    try {
        data = VelkoCore::JsonExtensions::DeserializeJson<VelkoLanguagePackData>(json);
    } catch (const std::exception& error) {
        engine::Debug::LogError("[VelkoLanguagePack] The language pack \"" + name + "\" could not be read ("
            + error.what() + "); it is left out.");
        return nullptr;
    }
    // The name is moved here and not earlier, since the catch block above still needs it for its
    // message.
    return Make(std::move(name), std::move(data));
}

void VelkoLanguagePack::CacheLanguagePack()
{
    // Starting from an empty dictionary lets a second call pick up changed rows; emplace would
    // otherwise keep the old texts.
    _cachedDictionary.clear();
    for (const VelkoLanguageData& row : LanguageDatas) {
        if (!_cachedDictionary.emplace(VelkoLocalizationId(row.Key), row.Value).second) {
            engine::Debug::LogError("[VelkoLanguagePack] " + name() + ": the key \"" + row.Key
                + "\" is given twice; its first text is kept.");
        }
    }
    _cached = true;

    PruneSharedFonts();
    FontList& fonts = SharedFonts();
    for (const std::string& path : FontAssetResourcePaths) {
        // A path counts as known when a listed font's name equals the whole path string.
        const bool known = std::any_of(fonts.begin(), fonts.end(), [&](const auto& font) { return font->name() == path; });
        if (known) {
            continue;
        }
        for (engine::FontAsset* font : engine::Resources::LoadAll<engine::FontAsset>(path)) {
            fonts.emplace_back(font);
        }
    }
    // Runs over the whole list, not just the new fonts, so older ones learn of newcomers: with A
    // and B cached and C added, A gains C, B gains C, and C gains both. The find keeps repeated
    // calls from adding a fallback twice.
    for (const auto& font : fonts) {
        for (const auto& other : fonts) {
            if (other == font) {
                continue;
            }
            auto& table = font->fallbackFontAssetTable;
            if (std::find(table.begin(), table.end(), other) == table.end()) {
                table.push_back(other);
            }
        }
    }
    engine::Debug::Log("Cached Fonts: " + std::to_string(fonts.size()));
}

// Returns a copy, which later caching or a reset does not change; CachedFonts returns a reference
// to the live list.
VelkoLanguagePack::FontList VelkoLanguagePack::GetFonts() const
{
    PruneSharedFonts();
    return SharedFonts();
}

std::string VelkoLanguagePack::Evaluate(const VelkoLocalizationId& localizationId, bool allowNull)
{
    if (!_cached) {
        CacheLanguagePack();
    }
    if (auto it = _cachedDictionary.find(localizationId); it != _cachedDictionary.end()) {
        return it->second;
    }
    return allowNull ? std::string() : localizationId.LocalizationId;
}

// Packs keep their _cached flag, so Evaluate does not refill the list; that takes a new
// CacheLanguagePack call.
void VelkoLanguagePack::ResetCachedFonts() { SharedFonts().clear(); }

const VelkoLanguagePack::FontList& VelkoLanguagePack::CachedFonts()
{
    PruneSharedFonts();
    return SharedFonts();
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::VelkoLanguageData)
VALDRENN_RECORD_TABLES(Valdrenn::VelkoLanguagePackData)
