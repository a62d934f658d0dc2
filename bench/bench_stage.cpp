// One whole story stage headless, as automatic repeat plays it: the load of
// the code-built stage map, three Enemies waves fought by the automatic
// hero, the victory routine (liveness poll against an in-process dev server
// over loopback, the reward list, the two-second supply chest) and the
// silent claim with the save of the changed tables, in fixed frames of
// 1/30 s. Each iteration is one stage;
// only the frames are timed. Reports the cost of each phase and how many
// times faster than real time the stage runs (simulated seconds over wall
// seconds of the whole iteration). BM_ClientStageRoad times the running
// client's whole stage road the same way.
#include "app/GameManager.h"
#include "battle/WaveTypes.h"
#include "client/ClientRun.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "app/SubsystemSeams.h"
#include "battle/GameOverHelper.h"
#include "battle/GameStatistics.h"
#include "battle/LevelManager.h"
#include "battle/testing/StageAirdrop.h"
#include "battle/testing/StageWorld.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "devserver/DevServer.h"
#include "framework/RESTHelper.h"
#include "framework/Seam.h"
#include "framework/tests/RESTGameHostFake.h"
#include "playerdata/RequestChangelog.h"
#include "items/CurrencyKinds.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/stages/Stage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

using Valdrenn::testing::StageWorld;
using Valdrenn::testing::InstallStageAirdrop;
using Clock = std::chrono::steady_clock;

// Automatic repeat runs: the claim is silent and the screens stay alone.
class Repeating final : public Valdrenn::IGameScreens {
public:
    bool AutoBattleActive() override { return true; }
};

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

void BM_StoryStageThreeWavesVictoryAndClaim(benchmark::State& state)
{
    using namespace Valdrenn;
    devserver::DevServer server;
    VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
    settings.Protocol = "http://";
    const std::string host = server.Host();
    settings.BaseUrl = [host] { return host; };
    settings.ServerConfigName.clear();
    // The signed-in player's id, which the change journal of the saves names.
    VelkoCore::testing::FakeRESTGameHost restHost;
    int userId = 6;
    restHost.fetchUserId = [&userId] { return userId; };

    double load = 0, waves[3] = {0, 0, 0}, victory = 0, save = 0, wall = 0, simulated = 0;
    double journal = 0;
    int won = 0;
    for (auto _ : state) {
        // A new player per stage: each starts from a record the server has not seen.
        const devserver::SessionTicket ticket = server.IssueSession(++userId);
        settings.SetSession(ticket.Session);
        settings.SetToken(ticket.Token);
        StageWorld::Options options;
        options.waves = 3;
        options.objective = false;
        options.waveTypes = {WaveTypes::Enemies, WaveTypes::Enemies, WaveTypes::Enemies};
        options.zombiesPerWave = 3;
        options.waveRadius = 3.0f;
        StageWorld world(options);
        InstallStageAirdrop(world.Data());
        world.Levels().InfiniteWaves = false;
        std::shared_ptr<Stage> stage = world.MakeStage();
        stage->CompleteRewardList = {std::make_shared<Gold>(5)};
        int frames = 0;
        const auto step = [&] {
            world.Step();
            ++frames;
        };

        const auto start = Clock::now();
        world.Load(stage, GameMode::Story);
        frames += world.LoadFrames();
        const auto loaded = Clock::now();
        world.StartBattle();
        auto waveStart = Clock::now();
        // Wave k (from 0) runs while k + 1 wave routines have started.
        const std::int64_t firstWave = world.Levels().WavesStarted();
        int wave = 0;
        const auto& calls = world.ScreensConst().calls;
        const auto ended = [&] {
            return std::find(calls.begin(), calls.end(), std::string("GameOverMenu.Victory")) != calls.end() ||
                   std::find(calls.begin(), calls.end(), std::string("GameOverMenu.Defeat(lost)")) != calls.end();
        };
        while (!ended() && frames < 30 * 600) {
            step();
            const int running = static_cast<int>(world.Levels().WavesStarted() - firstWave);
            if (running != wave && wave < 3) {
                const auto now = Clock::now();
                waves[wave] += Seconds(waveStart, now);
                waveStart = now;
                wave = running;
            }
        }
        const auto fought = Clock::now();
        if (wave >= 0 && wave < 3) waves[wave] += Seconds(waveStart, fought);

        Repeating repeating;
        VelkoCore::ScopedSeam<IGameScreens> installed(repeating);
        engine::Coroutine routine;
        if (ended() && world.ScreensConst().lastStats) {
            routine = GameManager::Instance()->StartCoroutine(GameOverHelper::Victory(world.ScreensConst().lastStats));
        }
        while (routine.running()) {
            step();
            std::this_thread::yield();
        }
        const auto claimed = Clock::now();

        PlayerSaveData& saveData = PlayerSaveData::Instance();
        saveData.SetAllowSaveData(true);
        saveData.SaveDirtyData();
        while (saveData.SaveRoutineActive() || saveData.IsRequestingSaving() || saveData.RequestCoroutineStart()) {
            step();
            std::this_thread::yield();
        }
        const auto saved = Clock::now();
        journal += static_cast<double>(RequestChangelog::LoadAll().size());

        won += saveData.UserRecord() && saveData.UserRecord()->Gold >= 5 ? 1 : 0;
        load += Seconds(start, loaded);
        victory += Seconds(fought, claimed);
        save += Seconds(claimed, saved);
        wall += Seconds(start, saved);
        simulated += frames * options.step;
        state.SetIterationTime(Seconds(start, saved));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = benchmark::Counter(load * 1e3 / n);
    for (int i = 0; i < 3; ++i) {
        state.counters["wave" + std::to_string(i + 1) + "_ms"] = benchmark::Counter(waves[i] * 1e3 / n);
    }
    state.counters["victory_ms"] = benchmark::Counter(victory * 1e3 / n);
    state.counters["claim_save_ms"] = benchmark::Counter(save * 1e3 / n);
    state.counters["x_real_time"] = benchmark::Counter(simulated / wall);
    state.counters["journal_left"] = benchmark::Counter(journal / n);
    state.counters["rewarded"] = benchmark::Counter(won, benchmark::Counter::kAvgIterations);
    settings.SetSession("");
    settings.SetToken("");
}
BENCHMARK(BM_StoryStageThreeWavesVictoryAndClaim)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The running client's stage road, as `valdrenn --stage 1-1` plays it: a new
// guest's whole run against an in-process dev server (boot, patch, sign-in,
// the start of play, the first story stage won in automatic mode through the
// screens, the claim, the saves, the quit), unpaced: one fixed step of
// 1/60 s per frame. Reports the frames, the game time and how many times
// faster than real time the run goes (game seconds over wall seconds).
void BM_ClientStageRoad(benchmark::State& state)
{
    using namespace Valdrenn;
    devserver::DevServer server;
    double frames = 0, game = 0, wall = 0;
    int won = 0;
    for (auto _ : state) {
        engine::TemporaryFolder userDir;
        PlayerSaveData::DestroyInstance();
        RequestChangelog::CachedChangelogs().clear();
        ClientOptions options;
        options.userDir = userDir.path().string();
        options.server = &server;
        options.timeoutSeconds = 120.0;
        options.stage.play = true;
        const auto start = Clock::now();
        const ClientResult result = RunClient(options);
        const double seconds = Seconds(start, Clock::now());
        state.SetIterationTime(seconds);
        wall += seconds;
        frames += static_cast<double>(result.run.frames);
        game += result.run.gameTime;
        won += result.ok && result.stage.result == "victory" ? 1 : 0;
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frames"] = benchmark::Counter(frames / n);
    state.counters["game_s"] = benchmark::Counter(game / n);
    state.counters["x_real_time"] = benchmark::Counter(game / wall);
    state.counters["won"] = benchmark::Counter(won, benchmark::Counter::kAvgIterations);
    PlayerSaveData::DestroyInstance();
}
BENCHMARK(BM_ClientStageRoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
