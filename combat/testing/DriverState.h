// The stage driver's state that combat tests set, on the real LevelManager
// (the one running, else one made here): its flags, a current wave built in
// code, a loaded map built in code (its game mode and stage), the count of
// waves started and the automatic-repeat run's flag.
// The player's hero is the game manager's (one is made when none runs).
// The game-over screens that the driver's Victory and Defeat show are
// counted, so a test sees the battle end through the driver's own path.
// Its objects stay in the scene until the engine ends. Main thread only.
#pragma once

#include "battle/Fwd.h"
#include "app/SubsystemSeams.h"
#include "battle/BattleScreens.h"
#include "battle/GameMode.h"
#include "framework/Seam.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Valdrenn {
class Hero;
class LevelManager;
class Map;
class Stage;
class Wave;
}  // namespace Valdrenn

namespace Valdrenn::testing {

class DriverState {
public:
    DriverState();
    ~DriverState();
    DriverState(const DriverState&) = delete;
    DriverState& operator=(const DriverState&) = delete;

    LevelManager& Levels() { return *_levels; }
    // The driver's current wave, made on first use: WaveType `waveType`
    // unless set since, an event horde of no enemies (it ends at once).
    Wave& CurrentWave(WaveTypes waveType);
    // One more wave started: routines tied to the previous wave end.
    void NextWave();
    // The driver's loaded map, made on first use: a bare Story map with no
    // stage (the driver's own when one is loaded).
    Map& LoadedMap();
    // The loaded map's game mode.
    void SetGameMode(GameMode mode);
    // The loaded map's stage: `stage` as it is, or a story stage of `level`
    // (none: no stage).
    void SetStage(std::shared_ptr<Stage> stage);
    void SetStageLevel(std::optional<std::int32_t> level);
    // The current wave is the stage's first wave (on a loaded map), or no
    // wave is.
    void SetFirstWave(bool first);

    // The game manager's player hero (none: no hero), as the driver's hero
    // spawning sets it; a game manager without modules is made for it when
    // none runs, and taken down again with this state.
    void SetPlayerHero(Hero* hero);

    // The game screens' answer to "is the automatic-repeat run active".
    bool& AutoBattle() { return _gameScreens.autoBattle; }
    // The game-over screens shown by the driver: victories, and each
    // defeat's "surrendered" flag.
    int Victories() const { return _battleScreens.victories; }
    int Defeats() const { return static_cast<int>(_battleScreens.surrenders.size()); }
    const std::vector<bool>& Surrenders() const { return _battleScreens.surrenders; }

private:
    struct GameScreens final : IGameScreens {
        bool autoBattle = false;
        bool AutoBattleActive() override { return autoBattle; }
    };
    struct BattleEnds final : IBattleScreens {
        int victories = 0;
        std::vector<bool> surrenders;
        void GameOver() override {}
        void ShowGameOver() override {}
        void GameOverVictory(const std::shared_ptr<GameStatistics>&) override { ++victories; }
        void GameOverDefeat(const std::shared_ptr<GameStatistics>&, bool surrendered) override
        {
            surrenders.push_back(surrendered);
        }
    };

    LevelManager* _levels = nullptr;
    bool _madeGameManager = false;
    GameScreens _gameScreens;
    VelkoCore::ScopedSeam<IGameScreens> _gameScreensInstalled{_gameScreens};
    BattleEnds _battleScreens;
    VelkoCore::ScopedSeam<IBattleScreens> _battleScreensInstalled{_battleScreens};
};

}  // namespace Valdrenn::testing
