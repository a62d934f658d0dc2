// The battle flow's test world: an engine on the fixed clock with the
// design-data manager, the managers of the first scene (assets, pools,
// teams, music, screens with their templates, the game manager and the
// stage driver), the headless battle's unit kinds and pistol, a hero
// template, and a small map template built in code and registered in the
// asset catalog: ground on the "Walkable" layer, two obstacles, a grid that
// the load scans, a hero spawn point, a scenery exporter with a few
// placements (ids 3 and 7), a handful of waves and, when asked, an intro
// dolly camera. Stage() gives a stage of design data that points at it.
// Load() runs LoadMap on the game manager and steps frames until it ends;
// a load that would wait for ever fails after a frame budget. One world at
// a time per process; main thread only.
#pragma once

#include "battle/BattleScreens.h"
#include "battle/WaveTypes.h"
#include "battle/ui/GameMenuPresenter.h"
#include "battle/GameMode.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/assets/AssetReference.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {
class GameDataManager;
class LevelManager;
class Stage;
}  // namespace Valdrenn

namespace Valdrenn::testing {

inline constexpr const char* kStageMapGuid = "guid-stage-map";
inline constexpr const char* kStagePropGuid = "guid-stage-prop";
inline constexpr const char* kStagePetGuid = "guid-stage-pet";
inline constexpr const char* kStageObjectiveGuid = "guid-stage-objective";
inline constexpr const char* kStatusPanelGuid = "guid-stage-status-panel";
inline constexpr std::int32_t kStageMapId = 7;
inline constexpr std::int32_t kStageCollectId = 41;
inline constexpr std::int32_t kStagePetId = 5;

// The battle screens as a test sees them: every call in order; the start
// wait ends at once.
class RecordingBattleScreens : public IBattleScreens {
public:
    std::vector<std::string> calls;
    // The automatic-repeat run as the game manager answers it (the world's
    // game-screens double; the real run's state also counts).
    bool autoBattle = false;
    void HeroCreated(Hero& hero) override;
    void Show() override { calls.emplace_back("GameMenu.Show"); }
    engine::Routine WaitForStart() override;
    void GameOver() override { calls.emplace_back("GameMenu.GameOver"); }
    void StartObjective(const std::string& text) override { calls.push_back("GameMenu.StartObjective(" + text + ")"); }
    void CompleteObjective() override { calls.emplace_back("GameMenu.CompleteObjective"); }
    // The collect objective's calls, kept apart from `calls`.
    std::vector<std::string> collectCalls;
    void StartCollectObjective(CollectTarget&) override { collectCalls.emplace_back("Start"); }
    void FinishCollectObjective(CollectTarget&) override { collectCalls.emplace_back("Finish"); }
    void SetInputDisabled(bool disabled) override
    {
        calls.emplace_back(disabled ? "GameMenu.InputDisabled(on)" : "GameMenu.InputDisabled(off)");
    }
    void ShowGameOver() override { calls.emplace_back("GameOverMenu.Show"); }
    void GameOverVictory(const std::shared_ptr<GameStatistics>& gameStats) override;
    void GameOverDefeat(const std::shared_ptr<GameStatistics>& gameStats, bool surrendered) override;
    // The figures the last game-over call was given.
    std::shared_ptr<GameStatistics> lastStats;
    void StageStarted(const std::shared_ptr<Stage>& stage, GameMode mode) override;
    void ReturnToHub() override { calls.emplace_back("Hub"); }
    void HideHubSquadMembers() override { calls.emplace_back("Hub.HideSquadMembers"); }
};

// The real battle screen with the recording double behind everything else.
class RecordingGameMenuScreens : public GameMenuScreens {
public:
    explicit RecordingGameMenuScreens(RecordingBattleScreens& recorder) : _recorder(recorder) {}
    void StageStarted(const std::shared_ptr<Stage>& stage, GameMode mode) override { _recorder.StageStarted(stage, mode); }
    void ReturnToHub() override { _recorder.ReturnToHub(); }
    void ShowGameOver() override { _recorder.ShowGameOver(); }
    void GameOverVictory(const std::shared_ptr<GameStatistics>& gameStats) override { _recorder.GameOverVictory(gameStats); }
    void GameOverDefeat(const std::shared_ptr<GameStatistics>& gameStats, bool surrendered) override
    {
        _recorder.GameOverDefeat(gameStats, surrendered);
    }

private:
    RecordingBattleScreens& _recorder;
};

class StageWorld {
public:
    struct Options {
        int waves = 3;
        // The map carries an intro dolly camera over three waypoints.
        bool introDolly = false;
        // The scenery exporter sits on the map root.
        bool exporter = true;
        // The second wave holds the collect objective kStageCollectId.
        bool objective = true;
        // When not 0: the last wave is a horde wave of this horde id.
        std::int32_t hordeId = 0;
        // The kinds of the waves in order (missing ones: Enemies).
        std::vector<WaveTypes> waveTypes = {};
        // The stage's spawn entry: this many melee zombies per Enemies
        // wave (Amount (n, n)); 0: the stage spawns nothing.
        int zombiesPerWave = 0;
        // The spawn disc radius of every wave.
        float waveRadius = 2.0f;
        // The real battle screen (GameMenu) answers the battle-screen calls;
        // the rest are still recorded.
        bool battleScreen = false;
        // The automatic-repeat screen (GPSMenu) is among the loaded screens.
        bool repeatScreen = false;
        // Further screens to load: each call registers its templates and
        // answers their references.
        std::vector<std::function<std::vector<engine::AssetReferenceGameObjectPtr>()>> moreScreens = {};
        double step = 1.0 / 30.0;
    };

    explicit StageWorld(Options options);
    StageWorld() : StageWorld(Options{}) {}
    ~StageWorld();
    StageWorld(const StageWorld&) = delete;
    StageWorld& operator=(const StageWorld&) = delete;

    // A stage of level 12 on the test map (with the zombie entry when asked).
    std::shared_ptr<Stage> MakeStage() const;
    // Runs LoadMap to its end on the game manager's object; false when it
    // had not ended after `frameBudget` frames.
    bool Load(std::shared_ptr<Stage> stage, GameMode mode, bool fromAutoBattle = false, int frameBudget = 1500);
    // The frames the last Load took.
    int LoadFrames() const { return _loadFrames; }

    LevelManager& Levels() const { return *_levels; }
    GameDataManager& Data() const { return *_data; }
    RecordingBattleScreens& Screens() { return _screens; }
    const RecordingBattleScreens& ScreensConst() const { return _screens; }
    RecordingBattleScreens& ScreensMutable() { return _screens; }
    // Steps until the wave loop has started (the screen's wait ends at
    // once): LevelManager::StartGame on the driver.
    void StartBattle();
    engine::ScopedEngine& Engine() { return _engine; }
    engine::LogCapture& Log() { return *_log; }
    void Step(int frames = 1) { _engine.StepFrames(frames, _options.step); }

private:
    struct Impl;
    Options _options;
    engine::ScopedEngine _engine;
    std::unique_ptr<engine::LogCapture> _log;
    std::unique_ptr<Impl> _impl;
    GameDataManager* _data = nullptr;
    LevelManager* _levels = nullptr;
    RecordingBattleScreens _screens;
    RecordingGameMenuScreens _gameMenuScreens{_screens};
    int _loadFrames = 0;
};

// The map template of `options` (also used to register it again).
engine::Prefab StageMapTemplate(const StageWorld::Options& options);

}  // namespace Valdrenn::testing
