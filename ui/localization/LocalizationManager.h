// LocalizationManager: the language packs, the current language and the
// look-up of localized texts by id.
//
// Start-up: when the asset system reports ready (its local stage, and again
// its remote stage) LoadLanguagePacks runs on the manager's object: it waits
// for the design data, loads the English pack named in the Game group's
// LanguagePackAssetDict, applies the language stored under "CurrentLanguage"
// (when stored), reads the translation opt-in "HelpTranslate", marks the
// packs loaded and then runs the work that waited (UpdateOnDataLoad), in
// order. Until then evaluations wait and ParseForLocalization blanks every
// marker.
//
// A language switch (ChangeLanguage) loads that language's pack (again, on
// every switch), refreshes every VelkoLocalization label of the active scene
// once it arrived and raises LanguageChangedEvent at once. Packs are never
// unloaded. Look-ups fall back to English when the asked language has no
// pack; without any pack they deliver none.
//
// The translation long press: while OptedInForTranslation, a press held for
// LocalizationLongTapTimeMilliseconds on one localized label opens the
// translation report screen for that label's id. Main thread only.
#pragma once

#include "app/records/VelkoLocalizationId.h"
#include "framework/MonoSingleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/EventSystem.h"
#include "app/records/VelkoLanguages.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Valdrenn {

class VelkoLanguagePack;

class LocalizationManager final : public VelkoCore::MonoSingleton<LocalizationManager> {
public:
    using TextCallback = VelkoLocalizationId::TextCallback;
    using FontsCallback = VelkoLocalizationId::FontsCallback;
    using FontList = VelkoLocalizationId::FontList;

    // Device keys: the chosen language (a VelkoLanguages value) and the
    // translation opt-in (1: on).
    static constexpr const char* CurrentLanguageKey = "CurrentLanguage";
    static constexpr const char* OptInHelpTranslateKey = "HelpTranslate";

    // A pack given in code (tests, tools): texts by id and font resource
    // paths.
    struct LanguagePack {
        std::unordered_map<std::string, std::string> Texts;
        std::vector<std::string> FontAssetResourcePaths;
    };

    LocalizationManager();
    ~LocalizationManager() override;

    // Every substring between `start` and `end` (non-greedy, at least one
    // character, never across a line break), left to right; empty for an
    // empty source.
    static std::vector<std::string> ExtractFromString(const std::string& source, const std::string& start,
        const std::string& end);
    // The text with every "$id$" marker replaced by the id's text in the
    // current language (the empty text before the packs are loaded or
    // without a manager), and the first font list an evaluation gave (none
    // when no pack is loaded; empty for a text without markers).
    // Markers inside <noparse> runs are left alone: outside text escaped
    // with engine::ui::RichText::Escape never expands.
    static std::pair<std::string, std::optional<FontList>> ParseForLocalization(const std::string& text);
    // Every component of type T under the root objects of the active scene,
    // inactive objects included.
    template <class T>
    static std::vector<T*> FindObjectsOfTypeAll();
    // The user-interface hit test at the pointer, topmost first.
    static std::vector<engine::ui::RaycastResult> RaycastAllUIObjects();

    // The manager's single instance (none before its creation).
    static LocalizationManager* RuntimeInstance() { return Instance(); }

    // Every pack loaded so far by language.
    const std::map<VelkoLanguages, engine::Ref<VelkoLanguagePack>>& LanguagePacks() const { return _languagePacks; }
    VelkoLanguages CurrentLocalization() const { return _currentLocalization; }
    engine::Event<> LanguageChangedEvent;
    // The long press is active (also set by the help-translate toggle).
    bool OptedInForTranslation = false;
    // Whether LoadLanguagePacks has completed at least once.
    bool IsLoaded() const { return _loaded; }

    // Switches the current language: loads its pack (refreshing every
    // VelkoLocalization label once it arrived) and raises
    // LanguageChangedEvent at once. Does not write the device store.
    void ChangeLanguage(VelkoLanguages languages);
    // English: the callback at once (its pack is loaded at start). Another
    // language: its pack is loaded from the catalog (every call), cached and
    // stored, then the callback runs; without a pack entry or a delivered
    // pack the callback never runs.
    void LoadLanguage(VelkoLanguages language, std::function<void()> callback);
    // Runs `dataLoaded` now when the packs are loaded, else queues it.
    void UpdateOnDataLoad(std::function<void()> dataLoaded);

    // Delivers the font list and then the text of `id` in preferredLanguage
    // (else the current language); a language without a pack answers from
    // English, no pack at all with none for both. A missing id is the empty
    // text. Both callbacks wait while the packs are not loaded; either may
    // be empty.
    void Evaluate(const VelkoLocalizationId& id, std::optional<VelkoLanguages> preferredLanguage,
                  TextCallback localizationValueCallback, FontsCallback fontsCallback);
    // The text of `id` in every loaded pack; waits like Evaluate. Nothing
    // without a callback.
    void EvaluateAll(const VelkoLocalizationId& id,
        std::function<void(const std::map<VelkoLanguages, std::string>&)> localizationValueCallback);

    // Installs packs made in code (each cached and stored, replacing one of
    // the same language), then completes start-up as LoadLanguagePacks does
    // without reading the device store: the packs count as loaded and the
    // waiting work runs.
    void SetLanguagePacks(const std::map<VelkoLanguages, LanguagePack>& packs);

    // --- singleton and frame hooks ---
    void Initialize() override;
    void Update() override;
    // The asset system's ready handler (its argument is ignored).
    void Action(bool remote);
    engine::Routine LoadLanguagePacks();

private:
    struct PressLabel {
        engine::ui::TextLabel* label = nullptr;
        std::optional<VelkoLocalizationId> id;
    };
    static PressLabel FindLabel(std::vector<engine::ui::RaycastResult> results);
    engine::Routine LoadLanguageRoutine(VelkoLanguages language, std::function<void()> callback);
    // Loads one pack asset and hands it over cached (null when none came).
    engine::Routine LoadPack(VelkoLanguages language, std::function<void(VelkoLanguagePack*)> done);
    void Store(VelkoLanguages language, VelkoLanguagePack* pack);
    void CompleteLoad();
    void LongPressCheck();

    std::map<VelkoLanguages, engine::Ref<VelkoLanguagePack>> _languagePacks;
    std::vector<std::unique_ptr<VelkoLanguagePack>> _ownedPacks;
    VelkoLanguages _currentLocalization = VelkoLanguages::English;
    std::vector<std::function<void()>> dataLoadedEvent;
    bool _loaded = false;
    // The press stopwatch (real time), and the press-time hit test.
    bool _pointerWasHeld = false;
    bool _holdDownRunning = false;
    double _holdDownStartedAt = 0.0;
    std::vector<engine::ui::RaycastResult> _results;
};

}  // namespace Valdrenn

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

template <class T>
std::vector<T*> Valdrenn::LocalizationManager::FindObjectsOfTypeAll()
{
    std::vector<T*> out;
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects()) {
        for (T* component : root->GetComponentsInChildren<T>(true)) {
            out.push_back(component);
        }
    }
    return out;
}
