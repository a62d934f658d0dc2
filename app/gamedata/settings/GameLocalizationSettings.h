// GameLocalizationSettings, a base of the `Game` configuration group
// (GameManagerData::GameGroup). Main thread only.
#pragma once

#include "app/records/AssetReference.h"
#include "app/records/VelkoLocalizationId.h"
#include "framework/VelkoPair.h"
#include "platform/serializer/Describe.h"
#include "app/records/VelkoLanguages.h"

#include <cstdint>
#include <map>
#include <string>

namespace Valdrenn {

// Localization, audio, screens and pools.
struct GameLocalizationSettings {
    // display name of each language
    std::map<VelkoLanguages, std::string> LanguageDictionary{
        {VelkoLanguages::English, "English"}, {VelkoLanguages::Dutch, "Nederlands"},
        {VelkoLanguages::German, "Deutsch"}, {VelkoLanguages::Spanish, "Español"},
        {VelkoLanguages::French, "Français"}, {VelkoLanguages::Portuguese, "Português"},
        {VelkoLanguages::Russian, "Русский"}, {VelkoLanguages::Chinese, "中文"},
        {VelkoLanguages::Japanese, "日本語"}, {VelkoLanguages::Korean, "한국어"},
        {VelkoLanguages::Vietnamese, "Tiếng Việt"}, {VelkoLanguages::Italian, "Italiano"},
        {VelkoLanguages::Polish, "Polski"}};
    // language pack asset of each language (the built-in packs of
    // data/languages/, registered under "lang-<Language>")
    std::map<VelkoLanguages, AssetReference> LanguagePackAssetDict{
        {VelkoLanguages::English, AssetReference{"lang-English"}}, {VelkoLanguages::German, AssetReference{"lang-German"}}};
    // milliseconds of a long tap that opens the translation report
    std::int32_t LocalizationLongTapTimeMilliseconds = 2500;
    // most sound sources kept by the music manager
    std::int32_t MaxAudioClips = 8;
    std::int32_t InfoTextPoolCount = 30;
    std::int32_t InfoTextPoolUICount = 15;
    std::int32_t StatusEffectPanelPoolCount = 30;
    // most tips on the defeat screen
    std::int32_t GameOverMaxTips = 4;
    // seconds without input before the idle fader starts
    float GameIdleTimer = 0.0f;
    // seconds of the idle fade
    float GameIdleTimerFadeIn = 0.0f;
    // when above 0, log buffer size of the crash-report service, set when the record loads
    std::int32_t CrashReportLogBufferSize = 10;
};
BOOST_DESCRIBE_STRUCT(GameLocalizationSettings, (), (LanguageDictionary, LanguagePackAssetDict, LocalizationLongTapTimeMilliseconds, MaxAudioClips, InfoTextPoolCount, InfoTextPoolUICount, StatusEffectPanelPoolCount, GameOverMaxTips, GameIdleTimer, GameIdleTimerFadeIn, CrashReportLogBufferSize))

}  // namespace Valdrenn

// Type tables built once, in app/gamedata/settings/GameSettings.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::GameLocalizationSettings)
