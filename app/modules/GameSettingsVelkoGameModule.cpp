/*
 * Applies quality, frame rate, resolution, volume and locale settings from two sources. The
 * player's settings arrive through callbacks registered at initialisation, design data through a
 * game data subscription. Design values pass through PlayerPrefs, which the static update methods
 * read back, so a quality change later can apply them again without the record. The results go to
 * the shared GraphicsSettings; the instance itself holds just the subscription.
 */
#include "app/modules/GameSettingsVelkoGameModule.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "app/ObjectPoolManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/services/GraphicsSettings.h"

#include <fmt/format.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <locale>

namespace Valdrenn {

using engine::services::GraphicsSettings;

GameSettingsVelkoGameModule::~GameSettingsVelkoGameModule()
{
    // The subscribed callback captures this, so it must be removed before the module goes. The
    // manager is looked up again because it may already be gone.
    if (_subscribed) {
        if (GameDataManager* manager = GameDataManager::RuntimeInstance()) {
            manager->RemoveGameDataUpdate(_gameDataToken);
        }
    }
}

int GameSettingsVelkoGameModule::CurrentQualitySetting()
{
    // Without a stored player choice, the engine's current level counts.
    return Subsystem<ILocalSettings>().Quality().value_or(GraphicsSettings::QualityLevel);
}

void GameSettingsVelkoGameModule::InitializeModule()
{
    // Numbers and dates format and parse the same on every device.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");

    ILocalSettings& settings = Subsystem<ILocalSettings>();
    settings.OnQualityChanged([](int value) { ChangeQualityLevel(value); });
    settings.OnShowStatsChanged([](bool show) { Subsystem<IGameScreens>().ShowPerformanceMonitor(show); });
    settings.OnVolumeChanged([](float volume) { UpdateVolume(volume); });
    // The change callbacks are registered by now, so a change raised during loading reaches them.
    settings.LoadAndApplyStored();
    // Comes after loading, so this zero replaces a count that a quality change may have set there.
    GraphicsSettings::VSyncCount = 0;
    GraphicsSettings::SleepTimeout = GraphicsSettings::NeverSleep;
    if (GameDataManager* manager = GameDataManager::RuntimeInstance()) {
        _gameDataToken = manager->GameDataUpdate(
            [this](const std::shared_ptr<GameData>& record) { GameManagerDataLoadedEvent(record); });
        _subscribed = true;
    }
}

void GameSettingsVelkoGameModule::LateInitializeModule()
{
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    if (pools == nullptr) {
        return;
    }
    pools->SetPoolObjectCustomCreateAction([](IVelkoPool* instance) { Subsystem<ICombatUnits>().OnPoolObjectCreated(instance); });
}

void GameSettingsVelkoGameModule::GameManagerDataLoadedEvent(const std::shared_ptr<GameData>& gameData)
{
    // Records of other types fail the cast and are ignored.
    auto record = std::dynamic_pointer_cast<GameManagerData>(gameData);
    if (!record) {
        return;
    }
    UpdateQuality(*record);
    UpdateResolution(*record, NativeResolution);
}

void GameSettingsVelkoGameModule::ApplyDesignValue(const char* key, int expected, const std::function<void()>& apply)
{
    if (engine::PlayerPrefs::HasKey(key) && engine::PlayerPrefs::GetInt(key) == expected) {
        return;
    }
    // The store must come before apply, because the apply functions read the value back from
    // PlayerPrefs.
    engine::PlayerPrefs::SetInt(key, expected);
    apply();
}

void GameSettingsVelkoGameModule::UpdateQuality(const GameManagerData& record)
{
    auto game = record.GetGroup<GameManagerData::GameGroup>();
    if (!game) {
        return;
    }
    ApplyDesignValue("antiAliasing", game->AntiAliasing, [] { UpdateAntiAliasing(); });
    ApplyDesignValue("vSyncCount", game->VSyncCount, [] { UpdateVerticalSyncCount(); });
    ApplyDesignValue("UseSwappy", game->UseSwappy ? 1 : 0, [] { UpdateTargetFramerate(CurrentQualitySetting(), false); });
}

void GameSettingsVelkoGameModule::ChangeQualityLevel(int value)
{
    const auto& names = GraphicsSettings::QualityNames;
    // An index outside the name list gives an empty name in the log instead of an out-of-range
    // read.
    const std::string name = value >= 0 && static_cast<std::size_t>(value) < names.size() ? names[static_cast<std::size_t>(value)] : std::string();
    engine::Debug::Log("[ChangeQualityLevel] Changed quality level to: " + name);
    int level = value;
    if (GraphicsSettings::SystemMemorySize < 1025) {
        // Below this memory size only levels 0 and 1 are used: a request for 3 becomes 1.
        level = std::clamp(level, 0, 1);
    }
    if (level != GraphicsSettings::QualityLevel) {
        GraphicsSettings::SetQualityLevel(level, true);
    }
    // These follow SetQualityLevel so that the stored values win over whatever the level change
    // itself sets.
    UpdateAntiAliasing();
    UpdateVerticalSyncCount();
    UpdateTargetFramerate(value, false);
}

void GameSettingsVelkoGameModule::UpdateAntiAliasing()
{
    GraphicsSettings::AntiAliasing = engine::PlayerPrefs::HasKey("antiAliasing") ? engine::PlayerPrefs::GetInt("antiAliasing") : 0;
}

void GameSettingsVelkoGameModule::UpdateVerticalSyncCount()
{
    GraphicsSettings::VSyncCount = engine::PlayerPrefs::HasKey("vSyncCount") ? engine::PlayerPrefs::GetInt("vSyncCount") : 1;
}

void GameSettingsVelkoGameModule::UpdateTargetFramerate(int qualityLevel, bool silent)
{
    // Caps the display rate at 60: a 120 Hz screen counts as 60, a 50 Hz screen stays at 50.
    const int hz = std::min(GraphicsSettings::RefreshRate, 60);
    // Until design data has stored a choice, frame pacing runs at 60 whatever the quality level.
    if (!engine::PlayerPrefs::HasKey("UseSwappy")) {
        ApplyFramePacing(60, silent);
        return;
    }
    const int s = engine::PlayerPrefs::GetInt("UseSwappy");
    int rate = std::min(hz, 60);
    auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    // Both lists must exist and cover the level, whichever one is then used; otherwise the rate
    // stays at the capped display rate.
    if (game && game->QualityFrameRatesList && game->SwappyQualityFrameRatesList && qualityLevel >= 0
        && static_cast<std::size_t>(qualityLevel) < game->QualityFrameRatesList->size()
        && static_cast<std::size_t>(qualityLevel) < game->SwappyQualityFrameRatesList->size()) {
        const auto index = static_cast<std::size_t>(qualityLevel);
        const int r = s == 1 ? (*game->SwappyQualityFrameRatesList)[index] : (*game->QualityFrameRatesList)[index];
        // With hz at 60, an entry of 30 gives 30, 90 gives 60, and a negative entry gives 0.
        rate = r < 0 ? 0 : std::min(hz, r);
    }
    if (s == 1) {
        ApplyFramePacing(rate, silent);
    } else {
        // Clears the interval that an earlier call of ApplyFramePacing may have left.
        GraphicsSettings::RenderFrameInterval = 0;
        GraphicsSettings::TargetFrameRate = rate;
    }
    if (!silent) {
        engine::Debug::Log(fmt::format("[Swappy={0}] Set framerate to: {1} (renderFrameInterval={2})",
            s == 1 ? "True" : "False", rate, GraphicsSettings::RenderFrameInterval));
    }
}

void GameSettingsVelkoGameModule::ApplyFramePacing(int rate, bool silent)
{
    GraphicsSettings::TargetFrameRate = 60;
    GraphicsSettings::ApplyFramePacing(rate);
    // The rate is a divisor below, so zero has to leave here; RenderFrameInterval is then not set
    // by this method.
    if (rate == 0) {
        return;
    }
    const int hz = std::min(GraphicsSettings::RefreshRate, 60);
    // Integer arithmetic: at 60 Hz with VSyncCount 1 the base is 60, and a rate of 30 gives
    // interval 2. With VSyncCount 2 the base is 30 and the same rate gives interval 1.
    const int base = GraphicsSettings::VSyncCount < 1 ? 60 : hz / GraphicsSettings::VSyncCount;
    GraphicsSettings::RenderFrameInterval = base / rate;
    if (!silent) {
        engine::Debug::Log(fmt::format("Target framerate set to {0} (renderFrameInterval={1}, hz={2})", rate,
            GraphicsSettings::RenderFrameInterval, GraphicsSettings::RefreshRate));
    }
}

void GameSettingsVelkoGameModule::UpdateVolume(float volume)
{
    GraphicsSettings::MasterVolume = volume;
}

void GameSettingsVelkoGameModule::UpdateResolution(
    const GameManagerData& record, std::optional<std::pair<int, int>>& nativeResolution)
{
    auto game = record.GetGroup<GameManagerData::GameGroup>();
    if (!game) {
        return;
    }
    // Remembered before the first SetResolution. Later calls must scale from this size, since the
    // screen size may by then be the reduced one and would shrink again.
    if (!nativeResolution) {
        nativeResolution = std::make_pair(GraphicsSettings::ScreenWidth, GraphicsSettings::ScreenHeight);
    }
    const auto [nativeWidth, nativeHeight] = *nativeResolution;
    float factor = 0.0f;
    int width = 0;
    // A target width takes precedence over the plain factor and only ever shrinks. For a native
    // width of 2400, a target of 1800 gives factor 0.75, while 1000 would give about 0.42 and is
    // raised to 0.5, so the width becomes 1200.
    if (game->ScaleGameToResolution > 0 && game->ScaleGameToResolution < nativeWidth) {
        factor = static_cast<float>(game->ScaleGameToResolution) / static_cast<float>(nativeWidth);
        if (factor < 0.5f) {
            width = nativeWidth / 2;
            factor = 0.5f;
        } else {
            width = game->ScaleGameToResolution;
        }
    } else if (game->ScaleGameResolutionByFactor > 0.0f
        && game->ScaleGameResolutionValueCheck <= static_cast<float>(nativeWidth * nativeHeight)) {
        // Used only when the native pixel count reaches ScaleGameResolutionValueCheck. Rounding
        // goes up: 1001 wide at 0.75 is 750.75 and becomes 751.
        factor = game->ScaleGameResolutionByFactor;
        width = static_cast<int>(std::ceil(static_cast<float>(nativeWidth) * factor));
    } else {
        return;
    }
    // The same factor as for the width keeps the aspect ratio, apart from rounding.
    const int height = static_cast<int>(std::ceil(static_cast<float>(nativeHeight) * factor));
    engine::Debug::Log(fmt::format("Set resolution to: {0}, {1} (factor={2})", width, height, factor));
    GraphicsSettings::SetResolution(width, height, true);
}

}  // namespace Valdrenn
