// LocalizationManager: the language packs and the look-up of localized texts
// by id. Only the look-up that content references use exists so far: packs
// are handed in whole (SetLanguagePacks); loading them from their assets,
// community translation and the text parser join with the localization code.
// Main thread only.
#pragma once

#include "app/AssetReference.h"
#include "app/VelkoLocalizationId.h"
#include "framework/MonoSingleton.h"
#include "ui/VelkoLanguages.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Valdrenn {

class LocalizationManager final : public VelkoCore::MonoSingleton<LocalizationManager> {
public:
    using TextCallback = VelkoLocalizationId::TextCallback;
    using FontsCallback = VelkoLocalizationId::FontsCallback;

    // One language: texts by localization id and the font assets they need.
    struct LanguagePack {
        std::unordered_map<std::string, std::string> Texts;
        std::vector<AssetReference> Fonts;
    };

    // Every substring between `start` and `end` (non-greedy, at least one
    // character, never across a line break), left to right; empty for an
    // empty source.
    static std::vector<std::string> ExtractFromString(const std::string& source, const std::string& start,
        const std::string& end);
    // The text with every "$id$" marker replaced by the id's text in the
    // current language (the empty text before the packs are loaded or
    // without a manager), and the first font list an evaluation gave.
    // Markers inside <noparse> runs are left alone: outside text escaped
    // with engine::ui::RichText::Escape never expands.
    static std::pair<std::string, std::vector<AssetReference>> ParseForLocalization(const std::string& text);

    // The manager's single instance (none before its creation).
    static LocalizationManager* RuntimeInstance() { return Instance(); }

    // The language of texts asked for without a preferred one.
    VelkoLanguages CurrentLanguage = VelkoLanguages::English;

    // Whether the language packs are loaded.
    bool IsLoaded() const { return _loaded; }

    // Installs the packs, marks them loaded and then answers every look-up
    // that waited, in the order they were asked.
    void SetLanguagePacks(std::map<VelkoLanguages, LanguagePack> packs) {
        _packs = std::move(packs);
        _loaded = true;
        std::vector<Pending> waiting = std::move(_pending);
        _pending.clear();
        for (Pending& p : waiting) Answer(p.Id, p.PreferredLanguage, p.Text, p.Fonts);
    }

    // Looks `id` up in the pack of `preferredLanguage`, else of
    // CurrentLanguage, else of English, and hands the text to `textCallback`
    // and that pack's fonts to `fontsCallback`. An id the pack lacks gives the
    // empty text (with the pack's fonts); no pack at all gives the empty text
    // and no fonts. Both
    // callbacks run at once when the packs are loaded, otherwise once they
    // are. Either callback may be empty.
    void Evaluate(const VelkoLocalizationId& id, std::optional<VelkoLanguages> preferredLanguage,
                  TextCallback textCallback, FontsCallback fontsCallback) {
        if (!_loaded) {
            _pending.push_back({id, preferredLanguage, std::move(textCallback), std::move(fontsCallback)});
            return;
        }
        Answer(id, preferredLanguage, textCallback, fontsCallback);
    }

private:
    struct Pending {
        VelkoLocalizationId Id;
        std::optional<VelkoLanguages> PreferredLanguage;
        TextCallback Text;
        FontsCallback Fonts;
    };

    void Answer(const VelkoLocalizationId& id, std::optional<VelkoLanguages> preferredLanguage,
                const TextCallback& textCallback, const FontsCallback& fontsCallback) const {
        auto pack = preferredLanguage ? _packs.find(*preferredLanguage) : _packs.end();
        if (pack == _packs.end()) pack = _packs.find(CurrentLanguage);
        if (pack == _packs.end()) pack = _packs.find(VelkoLanguages::English);
        std::string text;
        std::vector<AssetReference> fonts;
        if (pack != _packs.end()) {
            if (auto it = pack->second.Texts.find(id.LocalizationId); it != pack->second.Texts.end()) text = it->second;
            fonts = pack->second.Fonts;
        }
        if (textCallback) textCallback(text);
        if (fontsCallback) fontsCallback(fonts);
    }

    std::map<VelkoLanguages, LanguagePack> _packs;
    bool _loaded = false;
    std::vector<Pending> _pending;
};

}  // namespace Valdrenn
