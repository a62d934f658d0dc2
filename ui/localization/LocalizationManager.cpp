/*
 * Loads the language packs, answers text and font lookups from them, and opens the translation
 * report on a long press. Once the assets and the configuration are ready, LoadLanguagePacks loads
 * English, starts the switch to the stored language and calls CompleteLoad. Lookups made before
 * that wait in dataLoadedEvent and are replayed then. Later lookups read _languagePacks directly
 * and use English while the wanted pack is absent. Update runs apart from all this and follows the
 * pointer from press to report.
 */
#include "ui/localization/LocalizationManager.h"

#include "app/AddressableGroupType.h"
#include "app/AddressablesManager.h"
#include "app/GameData.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/localization/LanguageReportMenu.h"
#include "ui/localization/TextLocalizationDataReference.h"
#include "ui/localization/VelkoLanguagePack.h"
#include "ui/localization/VelkoLocalization.h"
#include "ui/menus/UIManager.h"

#include <algorithm>
#include <cmath>

namespace Valdrenn {

namespace {

// Polled by WaitUntil in both loading routines. PackEntry reads the same configuration, so asking
// it earlier would look like a language without a pack.
bool ConfigurationLoaded()
{
    const std::shared_ptr<GameData> record = GameDataManager::LiveConfigRecord();
    return record != nullptr && record->IsLoaded();
}

// Gives nullopt both when the configuration group is absent and when the language has no entry;
// callers treat the two alike, as nothing to load.
std::optional<AssetReference> PackEntry(VelkoLanguages language)
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    if (!game) {
        return std::nullopt;
    }
    const auto it = game->LanguagePackAssetDict.find(language);
    if (it == game->LanguagePackAssetDict.end()) {
        return std::nullopt;
    }
    return it->second;
}

int LongTapMilliseconds()
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    return game ? game->LocalizationLongTapTimeMilliseconds : 2500;
}

} // namespace

LocalizationManager::LocalizationManager() = default;
LocalizationManager::~LocalizationManager() = default;

std::vector<engine::ui::RaycastResult> LocalizationManager::RaycastAllUIObjects()
{
    return engine::ui::EventSystem::RaycastAll(engine::Input::mousePosition());
}

void LocalizationManager::Initialize()
{
    MonoSingleton::Initialize();
    // The shared font list starts empty with each run of the manager.
    VelkoLanguagePack::ResetCachedFonts();
    AddressablesManager* assets = AddressablesManager::Instance();
    if (assets == nullptr) {
        engine::Debug::LogWarning(
            "[LocalizationManager] There is no AddressablesManager: the language packs are not loaded.");
        // Leaving here starts no load, so lookups keep waiting until SetLanguagePacks calls
        // CompleteLoad.
        return;
    }
    assets->OnInitialized([self = engine::Ref<LocalizationManager>(this)](bool remote) {
        if (LocalizationManager* manager = self.get()) {
            manager->Action(remote);
        }
    });
}

// The flag is ignored: the packs are loaded whether or not the assets came from remote.
void LocalizationManager::Action(bool)
{
    StartCoroutine(LoadLanguagePacks());
}

engine::Routine LocalizationManager::LoadLanguagePacks()
{
    co_yield engine::WaitUntil(&ConfigurationLoaded);
    engine::Ref<LocalizationManager> self(this);
    // English is waited for before anything else because Evaluate falls back to it.
    if (PackEntry(VelkoLanguages::English)) {
        engine::Routine load = LoadPack(VelkoLanguages::English, [self](VelkoLanguagePack* pack) {
            if (pack != nullptr && self) self->Store(VelkoLanguages::English, pack);
        });
        co_yield std::move(load);
    }
    // Only starts the load of the stored language, without waiting for it. CompleteLoad can
    // therefore run first, and replayed lookups get English until the pack arrives and
    // ChangeLanguage's callback updates the labels.
    if (engine::PlayerPrefs::HasKey(CurrentLanguageKey)) {
        ChangeLanguage(static_cast<VelkoLanguages>(engine::PlayerPrefs::GetInt(CurrentLanguageKey, 1)));
    }
    OptedInForTranslation = engine::PlayerPrefs::GetInt(OptInHelpTranslateKey, 0) == 1;
    CompleteLoad();
}

void LocalizationManager::CompleteLoad()
{
    // Set before the actions run: one that asks for another text is then answered at once. If it
    // were queued instead, the clear below would drop it unanswered.
    _loaded = true;
    std::vector<std::function<void()>> waiting = dataLoadedEvent;
    for (const std::function<void()>& action : waiting) {
        if (action) action();
    }
    dataLoadedEvent.clear();
}

// Reports through done on either path, with null when there is no entry, no AddressablesManager or
// no delivered pack. The parameters are taken by value because the routine outlives the call that
// made it.
engine::Routine LocalizationManager::LoadPack(VelkoLanguages language, std::function<void(VelkoLanguagePack*)> done)
{
    const std::optional<AssetReference> entry = PackEntry(language);
    AddressablesManager* assets = AddressablesManager::Instance();
    if (!entry || assets == nullptr) {
        done(nullptr);
        co_return;
    }
    auto reference = std::make_shared<engine::AssetReference>(entry->AssetGUID);
    // Shared with the loader's callback, so the result has a home that does not depend on this
    // routine's frame.
    auto delivered = std::make_shared<engine::Ref<VelkoLanguagePack>>();
    engine::Routine load = assets->LoadAssetCoroutine<VelkoLanguagePack>(AddressableGroupType::ReleaseOnDestroy,
        reference, [delivered](VelkoLanguagePack* pack) { *delivered = engine::Ref<VelkoLanguagePack>(pack); });
    co_yield std::move(load);
    VelkoLanguagePack* pack = delivered->get();
    if (pack != nullptr) {
        // Done before the pack is handed on, so that no lookup meets a stored pack that is not
        // cached yet.
        pack->CacheLanguagePack();
    }
    done(pack);
}

// Replaces an earlier pack of the same language. The map holds only a Ref; packs built in
// SetLanguagePacks are kept alive by _ownedPacks.
void LocalizationManager::Store(VelkoLanguages language, VelkoLanguagePack* pack)
{
    _languagePacks[language] = engine::Ref<VelkoLanguagePack>(pack);
}

// Takes effect in two steps. The language changes and the event fires at once, while the labels
// are updated when the pack is there. After a first switch to German, Evaluate answers in English
// until the German pack is stored, then each VelkoLocalization found is updated. A pack that
// arrives after yet another switch does no harm, as it is stored under its own language.
void LocalizationManager::ChangeLanguage(VelkoLanguages languages)
{
    _currentLocalization = languages;
    LoadLanguage(languages, [] {
        for (VelkoLocalization* label : FindObjectsOfTypeAll<VelkoLocalization>()) {
            if (label != nullptr) label->UpdateLabel();
        }
    });
    LanguageChangedEvent.Invoke();
}

void LocalizationManager::LoadLanguage(VelkoLanguages language, std::function<void()> callback)
{
    // LoadLanguagePacks has already dealt with the English pack, so the callback runs within this
    // call.
    if (language == VelkoLanguages::English) {
        if (callback) callback();
        return;
    }
    StartCoroutine(LoadLanguageRoutine(language, std::move(callback)));
}

engine::Routine LocalizationManager::LoadLanguageRoutine(VelkoLanguages language, std::function<void()> callback)
{
    co_yield engine::WaitUntil(&ConfigurationLoaded);
    if (!PackEntry(language)) {
        co_return;
    }
    engine::Ref<LocalizationManager> self(this);
    // Carries the outcome from LoadPack's callback back into this routine. The caller's callback
    // runs only once the pack is stored, so labels updated by it find the new texts.
    auto arrived = std::make_shared<bool>(false);
    engine::Routine load = LoadPack(language, [self, language, arrived](VelkoLanguagePack* pack) {
        if (pack == nullptr || !self) return;
        self->Store(language, pack);
        *arrived = true;
    });
    co_yield std::move(load);
    if (*arrived && callback) {
        callback();
    }
}

void LocalizationManager::UpdateOnDataLoad(std::function<void()> dataLoaded)
{
    if (_loaded) {
        if (dataLoaded) dataLoaded();
        return;
    }
    dataLoadedEvent.push_back(std::move(dataLoaded));
}

void LocalizationManager::Evaluate(const VelkoLocalizationId& id, std::optional<VelkoLanguages> preferredLanguage,
    TextCallback localizationValueCallback, FontsCallback fontsCallback)
{
    if (!_loaded) {
        engine::Ref<LocalizationManager> self(this);
        // The id and both callbacks are captured by copy, since the caller's objects may be gone
        // when the queue is replayed.
        UpdateOnDataLoad([self, id, preferredLanguage, localizationValueCallback, fontsCallback] {
            if (self) self->Evaluate(id, preferredLanguage, localizationValueCallback, fontsCallback);
        });
        return;
    }
    // Resolved only after loading, so a queued lookup without a preferred language uses the one
    // current at replay, not the one current when it was made.
    const VelkoLanguages language = preferredLanguage.value_or(_currentLocalization);
    VelkoLanguagePack* pack = nullptr;
    if (auto it = _languagePacks.find(language); it != _languagePacks.end()) {
        pack = it->second.get();
    }
    // The fallback covers a missing pack, not a missing text: once a pack is found, its own
    // Evaluate decides what an unknown id gives.
    if (pack == nullptr) {
        if (auto it = _languagePacks.find(VelkoLanguages::English); it != _languagePacks.end()) {
            pack = it->second.get();
        }
    }
    if (pack == nullptr) {
        // Both callbacks still run when there is no pack at all, so callers learn that nothing was
        // found. Fonts come before text here as well as below.
        if (fontsCallback) fontsCallback(std::nullopt);
        if (localizationValueCallback) localizationValueCallback(std::nullopt);
        return;
    }
    if (fontsCallback) fontsCallback(pack->GetFonts());
    if (localizationValueCallback) localizationValueCallback(pack->Evaluate(id, true));
}

void LocalizationManager::EvaluateAll(const VelkoLocalizationId& id,
    std::function<void(const std::map<VelkoLanguages, std::string>&)> localizationValueCallback)
{
    if (!localizationValueCallback) {
        return;
    }
    if (!_loaded) {
        engine::Ref<LocalizationManager> self(this);
        UpdateOnDataLoad([self, id, localizationValueCallback] {
            if (self) self->EvaluateAll(id, localizationValueCallback);
        });
        return;
    }
    std::map<VelkoLanguages, std::string> texts;
    // Only packs loaded so far contribute. A language without one is absent from the map instead
    // of appearing with the English text.
    for (const auto& [language, pack] : _languagePacks) {
        if (pack) texts[language] = pack->Evaluate(id, true);
    }
    localizationValueCallback(texts);
}

void LocalizationManager::SetLanguagePacks(const std::map<VelkoLanguages, LanguagePack>& packs)
{
    for (const auto& [language, given] : packs) {
        VelkoLanguagePackData data;
        for (const auto& [key, value] : given.Texts) {
            data.LanguageDatas.push_back({key, value});
        }
        data.FontAssetResourcePaths = given.FontAssetResourcePaths;
        auto pack = VelkoLanguagePack::Make("LanguagePack", std::move(data));
        pack->CacheLanguagePack();
        // The Ref is taken before the move below, which leaves the local pointer empty.
        Store(language, pack.get());
        _ownedPacks.push_back(std::move(pack));
    }
    CompleteLoad();
}

// ---------------------------------------------------------------- long press

void LocalizationManager::Update()
{
    const bool held = engine::Input::GetMouseButton(0);
    // True only in the first frame of a press. The clock and the hits are taken at that moment, so
    // a release before the threshold loses the time held so far.
    const bool wentDown = held && !_pointerWasHeld;
    _pointerWasHeld = held;
    if (OptedInForTranslation) {
        if (wentDown) {
            _holdDownRunning = true;
            _holdDownStartedAt = engine::Time::realtimeSinceStartupAsDouble();
            _results = RaycastAllUIObjects();
        }
        if (held && _holdDownRunning) {
            LongPressCheck();
        }
    }
}

LocalizationManager::PressLabel LocalizationManager::FindLabel(std::vector<engine::ui::RaycastResult> results)
{
    // Moves hits that carry a Button to the front and keeps the raycast order within both groups.
    // Hits of image, label, button become button, image, label, so the button's own text is found
    // first. The list is a copy, so _results keeps its order.
    std::stable_partition(results.begin(), results.end(), [](const engine::ui::RaycastResult& r) {
        return r.gameObject != nullptr && r.gameObject->GetComponent<engine::ui::Button>() != nullptr;
    });
    PressLabel found;
    for (const engine::ui::RaycastResult& result : results) {
        if (result.gameObject == nullptr) {
            continue;
        }
        engine::ui::TextLabel* label = result.gameObject->GetComponentInChildren<engine::ui::MeshText>();
        if (label == nullptr) {
            label = result.gameObject->GetComponentInChildren<engine::ui::Text>();
        }
        if (label == nullptr) {
            continue;
        }
        found.label = label;
        if (auto* localization = label->GetComponent<VelkoLocalization>()) {
            found.id = localization->LocalizationId;
        } else if (auto* reference = label->GetComponent<TextLocalizationDataReference>()) {
            found.id = reference->LocalizationId;
        }
        // The first hit with a label ends the search even if that label has no localization; id
        // then stays empty and LongPressCheck rejects it.
        break;
    }
    return found;
}

void LocalizationManager::LongPressCheck()
{
    const double elapsed = engine::Time::realtimeSinceStartupAsDouble() - _holdDownStartedAt;
    // Whole milliseconds, as a stopwatch counts them (the clock's sums of
    // frame steps are rounded to the microsecond first).
    const long long milliseconds = static_cast<long long>(std::floor(elapsed * 1000.0 + 1e-6));
    // The small addition before the floor absorbs rounding in the clock: 2.4999999999 s gives
    // 2499.9999999 ms, which counts as 2500 instead of 2499 and so passes a threshold of 2500.
    if (milliseconds < LongTapMilliseconds()) {
        return;
    }
    // Cleared before the comparison, so one press is judged once; after a mismatch the player has
    // to press again.
    _holdDownRunning = false;
    const PressLabel atPress = FindLabel(_results);
    const PressLabel now = FindLabel(RaycastAllUIObjects());
    // The press counts only if the same label with the same id lies under the pointer at both
    // ends. Sliding to another text, or a label given a new id meanwhile, cancels it. The ids are
    // tested for presence before they are dereferenced.
    if (atPress.label == nullptr || atPress.label != now.label || !atPress.id || !now.id
        || atPress.id->LocalizationId.empty() || *atPress.id != *now.id) {
        return;
    }
    engine::Debug::Log("[LocalizationManager] Translation report for " + atPress.id->LocalizationId);
    UIManager* ui = UIManager::Instance();
    LanguageReportMenu* report = ui != nullptr ? ui->GetMenu<LanguageReportMenu>() : nullptr;
    if (report == nullptr) {
        return;
    }
    report->Show();
    report->LoadLocalizationId(*atPress.id);
}

// ---- VelkoLocalizationId (app/records/VelkoLocalizationId.h): its text comes from here ----

void VelkoLocalizationId::GetData(std::optional<VelkoLanguages> preferredLanguage, TextCallback textCallback,
                                  FontsCallback fontsCallback) const {
    // Without a manager neither callback is called, so a caller must not count on an answer.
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
    // Returns a copy of what is known now. While the packs are still loading, that is an empty
    // text with an empty font list; once loading is complete but no pack is found, the fonts are
    // nullopt instead. A later answer changes only the shared pair, not the value returned.
    return *result;
}

}  // namespace Valdrenn
