// The stage driver's battle: the wave loop, the shield refill, the combat
// clock with the arena tiers, and the two ends of a battle.
#include "battle/LevelManager.h"

#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "battle/BattleScreens.h"
#include "battle/GameStatistics.h"
#include "battle/Map.h"
#include "battle/Wave.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "combat/particles/VelkoParticle.h"
#include "combat/units/Unit.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "dimensions/DimensionStage.h"
#include "framework/Seam.h"
#include "items/ItemData.h"
#include "online/AnalyticsManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/media/Cameras.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/stages/Stage.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"
#include "progression/quests/StageQuest.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Valdrenn {

namespace {

// Runs a battle from its first wave to its recorded end. StartGame resets the state and starts a
// WaveRoutine, and each routine plays one wave, picks the next and starts a fresh routine for it,
// until a loss check or the end of the walk leads to Defeat or Victory. Those two write the
// statistics, show the result and call CleanupWave, whose change of _waveLoopGeneration tells a
// routine still in progress to stop. Update runs beside this and advances the map's combat time
// while CombatStarted is set and BattleEnded is not.
Team* BattlePlayerTeam()
{
    TeamManager* teams = TeamManager::Instance();
    return teams != nullptr ? teams->PlayerTeam().get() : nullptr;
}

Hero* BattlePlayerHero()
{
    GameManager* game = GameManager::Instance();
    return game != nullptr ? game->PlayerHero.get() : nullptr;
}

IBattleScreens& BattleScreens() { return VelkoCore::Seam<IBattleScreens>::Get(); }

// Returned by value, so a caller can kill units while walking the result without changing the list
// under its own loop.
std::vector<Unit*> BattleAliveUnits()
{
    TeamManager* teams = TeamManager::Instance();
    return teams != nullptr ? teams->GetAllAliveUnits() : std::vector<Unit*>{};
}

// The name of the equipped Body item; none when nothing is equipped there.
std::optional<std::string> BattleBodyItemName()
{
    const std::shared_ptr<InventoryDB> table = PlayerSaveData::Instance().Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = table ? table->Cached : nullptr;
    if (!inventory || !inventory->EquippedItems) {
        return std::nullopt;
    }
    const auto found = inventory->EquippedItems->find(ItemTypes::Body);
    if (found == inventory->EquippedItems->end() || !found->second) {
        return std::nullopt;
    }
    return found->second->GetItemName();
}

}  // namespace

// A missing player team counts as lost, and so does an empty alive list, because none_of is true
// for an empty range. In an escort stage the alive list is not looked at: a single targetable
// death in the player team decides.
bool LevelManager::EarlyLoss(bool escort)
{
    const Team* team = BattlePlayerTeam();
    if (team == nullptr) {
        return true;
    }
    if (escort) {
        return std::any_of(team->DeadUnits.begin(), team->DeadUnits.end(), [](const engine::Ref<Unit>& unit) {
            return unit && unit->IsTargetable() && !unit->IsAlive();
        });
    }
    return std::none_of(team->AliveUnits.begin(), team->AliveUnits.end(),
                        [](const engine::Ref<Unit>& unit) { return unit && unit->IsTargetable(); });
}

bool LevelManager::LateLoss(bool escort)
{
    // The escorted ally who died during the last wave's close has left the
    // alive list already: an escort stage is judged on the dead list, as in
    // the early check.
    if (escort) {
        return EarlyLoss(true);
    }
    const Team* team = BattlePlayerTeam();
    if (team == nullptr) {
        return true;
    }
    // Stricter than the early check: a unit that is still listed as alive but has already died
    // does not save the battle.
    return std::none_of(team->AliveUnits.begin(), team->AliveUnits.end(), [](const engine::Ref<Unit>& unit) {
        return unit && unit->IsTargetable() && unit->IsAlive();
    });
}

engine::Routine LevelManager::StartGame()
{
    if (CurrentMap) {
        CurrentMap->CombatTime = 0;
    }
    CombatStarted = true;
    BattleEnded = false;
    for (const engine::Ref<Wave>& wave : _waves) {
        if (wave) wave->Cleanup();
    }
    // Stopped directly and not through CleanupWave, which would also send GameOver to the battle
    // screens.
    if (ActiveWaveCoroutine && ActiveWaveCoroutine.running()) {
        engine::Routines::Stop(ActiveWaveCoroutine);
    }
    ActiveWaveCoroutine = {};
    // Has to change before StartWave, because the new routine takes its copy of the number when it
    // begins and would otherwise count as stopped after its first step.
    ++_waveLoopGeneration;
    StartWave();
    co_return;
}

void LevelManager::StartWave()
{
    const bool escort = Wave::EscortStage();
    if (ActiveWaveCoroutine && ActiveWaveCoroutine.running()) {
        engine::Debug::LogError("Can't start a new wave. There is already an active wave");
        return;
    }
    ++_wavesStarted;
    ActiveWaveCoroutine = StartCoroutine(WaveRoutine(escort));
}

// Sets CurrentWave as a side effect but leaves CurrentWaveIndex to the caller, which stores the
// result when a wave was found. With three waves an infinite walk visits 0, 1, 2, 1, 0, 1 and so
// on.
std::int32_t LevelManager::NextWaveIndex(bool advance)
{
    const std::int32_t i = CurrentWaveIndex;
    const auto size = static_cast<std::int64_t>(_waves.size());
    // An index outside the list empties CurrentWave, and that is how the caller learns that the
    // walk has ended.
    const auto lookup = [&](std::int64_t c) {
        CurrentWave = c >= 0 && c < size ? _waves[static_cast<std::size_t>(c)] : engine::Ref<Wave>();
        return static_cast<bool>(CurrentWave);
    };
    std::int64_t c = i;
    if (InfiniteWaves) {
        c = !advance ? i : IndexMoveTowards ? i + 1 : i - 1;
        // At index 2 of three waves the first try is 3, which fails, so the direction flips and 1
        // is taken. With a single wave both 1 and -1 fail, CurrentWave stays empty and the battle
        // ends even though the walk is infinite.
        if (!lookup(c)) {
            const bool wasTowards = IndexMoveTowards;
            IndexMoveTowards = !IndexMoveTowards;
            c = wasTowards ? i - 1 : i + 1;
            lookup(c);
        }
    } else {
        c = advance ? i + 1 : i;
        lookup(c);
    }
    return static_cast<std::int32_t>(c);
}

engine::Routine LevelManager::WaveRoutine(bool escort)
{
    // Copied once for the whole routine. Every stop of the loop raises the member, so a difference
    // after a co_yield means that the battle ended or was restarted during that step.
    const std::uint64_t generation = _waveLoopGeneration;
    // A victory or defeat inside a step stops this routine after the step:
    // nothing more may run then.
    const auto stopped = [this, generation] { return generation != _waveLoopGeneration; };
    // Defeat already stops this routine through CleanupWave, but the running step still finishes,
    // so each caller has to co_return right after it.
    const auto lose = [this] {
        Defeat(false, false);
        ActiveWaveCoroutine = {};
    };
    // 1.
    if (!CurrentWave) {
        engine::Debug::LogError("No waves left, defeat, should not happen");
        lose();
        co_return;
    }
    // 2.
    if (EarlyLoss(escort)) {
        lose();
        co_return;
    }
    // Held separately because CurrentWave may point elsewhere by the time a step returns. The Ref
    // is tested again after each wait, since the wave can be destroyed in the meantime.
    const engine::Ref<Wave> wave = CurrentWave;
    // 3.
    co_yield wave->StartWave();
    if (stopped() || !wave) co_return;
    // 4.
    if (EarlyLoss(escort)) {
        lose();
        co_return;
    }
    // 5.
    co_yield wave->WaveCompleted();
    if (stopped() || !wave) co_return;
    // 6.
    if (CurrentMap && CurrentMap->FinalWave) {
        CurrentWave = CurrentMap->FinalWave;
        const engine::Ref<Wave> final = CurrentWave;
        const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
        const std::int32_t storyLevel = user ? user->CurrentStageLevel : 0;
        // Story level 10 gives a Boss wave and 12 an Event wave. Without a user record the level
        // counts as 0, which also gives Boss.
        co_yield final->GenerateWave(storyLevel % 5 != 0 ? WaveTypes::Event : WaveTypes::Boss);
        if (stopped() || !final) co_return;
        co_yield final->StartWave();
        if (stopped() || !final) co_return;
        if (LateLoss(escort)) {
            lose();
            co_return;
        }
        co_yield final->WaveCompleted();
        if (stopped()) co_return;
        // Checked a second time because the player's units can still die while the final wave is
        // being completed.
        if (LateLoss(escort)) {
            Defeat(false, false);
        } else {
            Victory();
        }
        ActiveWaveCoroutine = {};
        co_return;
    }
    // 7.
    const bool advance = wave->WaveType != WaveTypes::Trial || wave->IsTrialCompleted();
    // A Trial wave that was not completed passes false, so the same index is looked up again and
    // that wave is generated and played once more. Other waves move the walk on.
    const std::int32_t next = NextWaveIndex(advance);
    // 8.
    if (CurrentWave) {
        CurrentWaveIndex = next;
        if (CurrentMap && CurrentMap->CurrentStage) {
            // The stage objective is told the new index before the wave is generated, so
            // CurrentWaveIndex has to be stored first.
            if (const std::shared_ptr<StageQuest> objective = CurrentMap->CurrentStage->GetQuestObject()) {
                objective->GenerateWave(CurrentWaveIndex);
            }
        }
        const engine::Ref<Wave> upcoming = CurrentWave;
        co_yield upcoming->GenerateWave(upcoming->WaveType);
        if (stopped()) co_return;
        // This routine is still running here, and StartWave refuses to start while the handle
        // shows a running one. Clearing it lets the next routine take its place, after which this
        // one must end at once.
        ActiveWaveCoroutine = {};
        StartWave();
        co_return;
    }
    // 9.
    engine::Debug::Log(fmt::format("No waves left,! (wave index {0} not found)", next));
    // Running out of waves is the normal end of a finite walk: surviving it is a victory, and the
    // late check decides whether anyone did.
    if (LateLoss(escort)) {
        Defeat(false, false);
    } else {
        Victory();
    }
    ActiveWaveCoroutine = {};
}

void LevelManager::UpdateShield(Unit& unit)
{
    AttributeValueFloat* shield = unit.Shield();
    if (shield == nullptr) {
        return;
    }
    const float current = shield->Value();
    const float maximum = unit.UnitStats.MaxShield;
    // Left untouched because the min at the end would cut such a shield down to the maximum.
    if (current > maximum) {
        return;
    }
    const float factor = LiveGameGroup().ShieldFactorPerWave;
    // The factor comes from live game data. A NaN would pass through std::min into the shield, and
    // a negative factor would drain it.
    if (!std::isfinite(factor) || factor < 0) {
        return;
    }
    const std::shared_ptr<UnitData> data = unit.UnitData();
    GameManager* game = GameManager::Instance();
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    if (data && data->ShieldParticleAssetReference.RuntimeKeyIsValid() && game != nullptr && pools != nullptr) {
        // The particle may arrive on a later frame, when the unit is already gone, so the callback
        // holds a Ref and tests it before reading the position.
        const engine::Ref<Unit> target(&unit);
        std::function<void(DefaultVelkoParticle*)> place = [target](DefaultVelkoParticle* particle) {
            if (particle == nullptr || !target) return;
            particle->Initialize(target->transform()->position() + glm::vec3(0, 1, 0), particle->transform()->rotation());
        };
        game->StartCoroutine(pools->GetAssetReferenceCoroutine<DefaultVelkoParticle>(
            AddressableGroupType::Game,
            std::make_shared<engine::AssetReferenceGameObject>(data->ShieldParticleAssetReference.AssetGUID),
            std::move(place)));
    }
    // With a maximum of 200 and a factor of 0.25 a refill adds 50: a shield of 60 becomes 110, and
    // one of 170 stops at 200. This happens whether or not a particle could be started.
    shield->SetValue(std::min(current + maximum * factor, maximum));
}

// Returns the hero's shared record, not a copy, so later changes to it show up for everyone who
// holds it. Without a hero the fresh record is attached to nothing.
std::shared_ptr<GameStatistics> LevelManager::GetGameStats(bool stopRecord)
{
    Hero* hero = BattlePlayerHero();
    if (hero == nullptr) {
        return std::make_shared<GameStatistics>();
    }
    if (!hero->GameStatistics) {
        hero->GameStatistics = std::make_shared<GameStatistics>();
    }
    // Time and kills are counted on the map and brought over only here, so the record is as
    // current as the last call.
    if (CurrentMap) {
        hero->GameStatistics->CombatTime = CurrentMap->CombatTime;
        hero->GameStatistics->EnemyKilled = CurrentMap->EnemyKilled;
    }
    if (stopRecord) {
        hero->StopRecordUnitStats();
    }
    return hero->GameStatistics;
}

void LevelManager::StartHordeEvent(std::function<void()> victoryAction, std::function<void()> defeatAction)
{
    // Without a current wave no event starts, and neither callback is called from here.
    if (LevelManager* self = Instance(); self != nullptr && self->CurrentWave) {
        self->CurrentWave->StartEvent(Wave::EventTypes::Horde, std::move(victoryAction), std::move(defeatAction));
    }
}

void LevelManager::RecordBattleEnd(bool victory, const std::shared_ptr<GameStatistics>& gameStats, bool surrendered,
                                   bool forceQuit)
{
    const Stage* stage = CurrentMap ? CurrentMap->CurrentStage.get() : nullptr;
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    // The stage supplies the level and quest id used throughout, so without one neither the record
    // nor the event is touched.
    if (stage == nullptr) {
        engine::Debug::LogError("The battle ended without a loaded stage: nothing recorded");
        return;
    }
    const Hero* hero = BattlePlayerHero();
    // Without a hero the lifetime totals still count; the records bound to
    // the hero's gear level are left alone.
    const std::optional<std::int32_t> gearLevel = hero != nullptr ? std::optional<std::int32_t>(hero->AverageGearLevel())
                                                                  : std::nullopt;
    if (user) {
        gameStats->AddToUserData(*user, gearLevel, stage->Level);
        if (victory) {
            VelkoAnalyticsSession::UpdateVictoryCount(stage->Level, user.get(), false);
        } else {
            VelkoAnalyticsSession::UpdateDefeatCount(stage->Level, user.get(), false);
        }
    }

    AnalyticsManager::Parameters parameters = AnalyticsManager::Parameters::object();
    AnalyticsManager::AddOrReplace(parameters, "stage_level", stage->Level);
    AnalyticsManager::AddOrReplace(parameters, "stage_quest", stage->QuestId);
    if (!victory) {
        // A surrender without a forced quit is sent as "true_false". The field is left out of
        // victories.
        AnalyticsManager::AddOrReplace(parameters, "stage_surrender_quit",
                                       fmt::format("{}_{}", surrendered ? "true" : "false", forceQuit ? "true" : "false"));
    }
    // Read after the counters were updated above, so with a user record the event reports totals
    // taken after this battle's update.
    AnalyticsManager::AddOrReplace(parameters, "stage_wins", VelkoAnalyticsSession::GetVictoryCount(stage->Level, user.get()));
    AnalyticsManager::AddOrReplace(parameters, "stage_loses", VelkoAnalyticsSession::GetDefeatCount(stage->Level, user.get()));
    AnalyticsManager::AddOrReplace(parameters, "stage_complete_time", gameStats->CombatTime);
    if (const std::optional<std::string> body = BattleBodyItemName()) {
        AnalyticsManager::AddOrReplace(parameters, "user_body_item", *body);
    }
    if (stage->IsCompletableOnce) {
        AnalyticsManager::AddOrReplace(parameters, "stage_advance", true);
    }
    AnalyticsManager::SubmitEvent(victory ? "game_stage_victory" : "game_stage_defeat", std::move(parameters), {});

    if (user) {
        if (victory && stage->IsCompletableOnce) {
            // The list is optional and is created by the first such victory. The search below
            // keeps a quest id from being added twice when the stage is won again.
            if (!user->CompletedQuests) user->CompletedQuests.emplace();
            std::vector<std::string>& done = *user->CompletedQuests;
            if (std::find(done.begin(), done.end(), stage->QuestId) == done.end()) {
                done.push_back(stage->QuestId);
            }
        }
        if (UserDataDB* table = save.UserData_()) {
            // Saved last, so that the statistics, the counters and the completed quest go into the
            // store together.
            table->SaveData(user);
        }
    }
}

void LevelManager::Victory()
{
    // Set before anything else, so that Update no longer advances the clock while the battle is
    // being closed.
    BattleEnded = true;
    // Taken before the remaining enemies are killed below, so that those deaths are not part of
    // the figures copied from the map.
    const std::shared_ptr<GameStatistics> gameStats = GetGameStats(true);
    CanSaveGame = true;
    TeamManager* teams = TeamManager::Instance();
    const Team* enemies = teams != nullptr ? teams->EnemyTeam().get() : nullptr;
    for (Unit* unit : BattleAliveUnits()) {
        // Stopping an ability can make the unit disappear, so it is looked at again through a Ref
        // before its team is read. Only the enemy team is killed; the others just stop acting.
        const engine::Ref<Unit> alive(unit);
        unit->StopAbility(false, false);
        if (alive && enemies != nullptr && unit->Team().get() == enemies) {
            unit->Kill(false, false, false);
        }
    }
    if (auto* dimension = CurrentMap ? dynamic_cast<DimensionStage*>(CurrentMap->CurrentStage.get()) : nullptr) {
        dimension->StageCompleteApply(true);
    }
    if (const Stage* stage = CurrentMap ? CurrentMap->CurrentStage.get() : nullptr) {
        DailyCompleteQuest daily;
        daily.QuestObjectId = stage->QuestId;
        QuestManager::SendQuestMessage(daily, true);
        StageQuest played;
        QuestManager::SendQuestMessage(played, true);
    }
    RecordBattleEnd(true, gameStats, false, false);
    BattleScreens().ShowGameOver();
    BattleScreens().GameOverVictory(gameStats);
    // Comes last because it stops the wave routine, which may be the very one that called this
    // method. That routine then sees the new generation, or returns by itself.
    CleanupWave();
}

void LevelManager::Defeat(bool surrendered, bool forceQuit)
{
    BattleEnded = true;
    // Holds only while this method runs and is cleared at its end, so code that needs it later has
    // to use the argument given to the defeat screen.
    Surrendered = surrendered;
    CanSaveGame = true;
    if (CurrentMap && CurrentMap->PlayerVirtualCamera) {
        CurrentMap->PlayerVirtualCamera->gameObject()->SetActive(false);
    }
    const std::shared_ptr<GameStatistics> gameStats = GetGameStats(true);
    if (!forceQuit) {
        if (const Team* players = BattlePlayerTeam()) {
            // A copy, because Kill can take units out of the team's own list while the loop is
            // walking it.
            const std::vector<engine::Ref<Unit>> alive = players->AliveUnits;
            for (const engine::Ref<Unit>& unit : alive) {
                if (unit) unit->Kill(false, false, false);
            }
        }
        // The list is fetched again after the kills, so it covers whoever is left, mainly the
        // enemies. A forced quit skips both loops.
        for (Unit* unit : BattleAliveUnits()) {
            unit->StopAbility(false, false);
        }
    }
    if (auto* dimension = CurrentMap ? dynamic_cast<DimensionStage*>(CurrentMap->CurrentStage.get()) : nullptr) {
        dimension->StageCompleteApply(false);
    }
    if (CurrentMap && CurrentMap->CurrentStage) {
        StageQuest played;
        QuestManager::SendQuestMessage(played, true);
    }
    RecordBattleEnd(false, gameStats, surrendered, forceQuit);
    BattleScreens().ShowGameOver();
    BattleScreens().GameOverDefeat(gameStats, surrendered);
    CleanupWave();
    // Drops collected during a lost battle are discarded, but not until the screens and
    // CleanupWave have run. Victory leaves the list as it is.
    CollectedItems.clear();
    Surrendered = false;
}

void LevelManager::Update()
{
    if (!CombatStarted || BattleEnded || !CurrentMap) {
        return;
    }
    Map& map = *CurrentMap;
    map.CombatTime += engine::Time::deltaTime();
    if (map.GameMode != GameMode::Arena) {
        return;
    }
    const GameManager* game = GameManager::Instance();
    if (game == nullptr) {
        return;
    }
    // Looked up every frame with the time just advanced; an empty result means that no tier
    // applies.
    const std::optional<std::pair<float, float>> tier = game->GetArenaDamageMultiplierTier(map.CombatTime);
    std::optional<VelkoCore::VelkoPair<float, float>> pair;
    if (tier) {
        pair = VelkoCore::VelkoPair<float, float>(tier->first, tier->second);
    }
    // Equal when both are empty or both hold the same pair. Without this test every hero's stats
    // would be recalculated on each frame of an arena fight.
    const bool same = pair.has_value() == map.CurrentArenaMultiplierTier.has_value() &&
                      (!pair || pair->Equals(*map.CurrentArenaMultiplierTier));
    if (same) {
        return;
    }
    // Stored before the heroes update, so the new tier is already on the map when their stats are
    // worked out. Losing a tier comes through here too, but writes no log line.
    map.CurrentArenaMultiplierTier = pair;
    if (tier) {
        engine::Debug::Log(fmt::format("Arena tier changed: Multiplier={0} ({1}s)", engine::FormatNumber(tier->second),
                                       engine::FormatNumber(tier->first)));
    }
    if (TeamManager* teams = TeamManager::Instance()) {
        for (Unit* unit : teams->GetAllUnits()) {
            if (unit != nullptr && unit->IsHero()) {
                unit->UpdateUnitStats(false);
            }
        }
    }
}

}  // namespace Valdrenn
