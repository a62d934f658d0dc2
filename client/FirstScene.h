// The composition root of the first scene: the engine manager starts before
// it, and its boot loader instantiates the manager templates in order.
#pragma once

#include "framework/VelkoEngineManager.h"
#include "platform/engine/Prefab.h"

#include <optional>

#include <string>
#include <vector>

namespace Valdrenn {

// The name of the first scene.
inline constexpr const char* kFirstSceneName = "Boot";

// Where the game manager's REST module points the client: the scheme with
// "://" and the host (with its port).
struct GameServerAddress {
    std::string Protocol = "https://";
    std::string BaseUrl;
};

// Splits "scheme://host[:port][/]" (no scheme: https).
GameServerAddress ParseGameServerAddress(const std::string& url);

// The manager templates the boot loader instantiates, in this order:
// AddressablesManager, GameDataManager, ObjectPoolManager, GameManager (its
// REST module pointed at `server`, its hero template registered and set),
// UIManager (the screen templates), LocalizationManager, MusicManager,
// LevelManager, TutorialManager.
std::vector<engine::Prefab> FirstSceneManagerTemplates(const GameServerAddress& server);

// The engine manager's design values (Game.SaveDataWithThreads, its time-out
// and Game.RESTNumBlockFail) from the live configuration record; none while
// the design-data manager holds none. On the main thread it reads the record
// and keeps a copy; on other threads it answers that copy.
std::optional<VelkoCore::EngineDesignValues> LiveEngineDesignValues();

// Installs the hooks through which the lower layers reach the screens (popups
// of failed requests and of the content update), the player's data and the
// engine manager's design values (LiveEngineDesignValues),
// registers VelkoEngineManager with the engine's before-first-scene hooks
// (once per process) and the first scene (its boot loader with the templates above) as the
// scene that Application::Boot loads. Call before every boot.
void RegisterFirstScene(const GameServerAddress& server);

// Stops the framework when the quit path has not (the game manager's quit
// does it; this is the fallback when the run ended without one). True when
// it had to stop it.
bool StopFramework();

} // namespace Valdrenn
