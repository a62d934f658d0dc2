// The wave's run (objective and completion by kind), its close and the
// event horde.
#include "battle/Wave.h"

#include "abilities/ItemEffectAction.h"
#include "abilities/UnitAbility.h"
#include "app/GameManager.h"
#include "battle/BattleScreens.h"
#include "battle/CollectTarget.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/hero/Hero.h"
#include "combat/units/HitInfo.h"
#include "combat/units/InteractableAlly.h"
#include "combat/units/SpawnInfo.h"
#include "combat/units/Unit.h"
#include "combat/weapons/UnitWeapon.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "framework/Seam.h"
#include "framework/SeedRandom.h"
#include "items/pickup/ItemDropHolder.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "playerdata/LiveGameGroup.h"
#include "progression/stages/Stage.h"
#include "progression/quests/StageQuest.h"
#include "tutorials/TutorialManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace Valdrenn {

namespace {

// Carries a wave from its announcement to its close. StartWave tells the quest, the units and the
// battle screen that the wave begins, waits on a condition chosen by WaveType, and then makes one
// shared loss check before the collect gate. WaveCompleted is the separate closing routine.
// StartEvent runs HordeEvent beside StartWave and stores its handle in EventCoroutine, which the
// Event wait reads to know that a fight is on. Teams, hero and map are looked up through managers
// that may be absent, and the waits look them up afresh whenever they are tested.
Map* RunLoadedMap()
{
    LevelManager* levels = LevelManager::Instance();
    return levels != nullptr ? levels->CurrentMap.get() : nullptr;
}

Hero* RunPlayerHero()
{
    GameManager* game = GameManager::Instance();
    return game != nullptr ? game->PlayerHero.get() : nullptr;
}

// The raw pointer does not keep the team alive, so fetch it again after a yield instead of holding
// it.
Team* RunPlayerTeam()
{
    TeamManager* teams = TeamManager::Instance();
    return teams != nullptr ? teams->PlayerTeam().get() : nullptr;
}

Team* RunEnemyTeam()
{
    TeamManager* teams = TeamManager::Instance();
    return teams != nullptr ? teams->EnemyTeam().get() : nullptr;
}

template <class Predicate>
bool RunAny(const std::vector<engine::Ref<Unit>>& units, Predicate predicate)
{
    // Null references are skipped before the predicate runs, so a predicate that returns true
    // still means "some unit exists". An empty list gives false.
    return std::any_of(units.begin(), units.end(), [&](const engine::Ref<Unit>& unit) { return unit && predicate(*unit); });
}

std::vector<Unit*> RunAliveUnits()
{
    TeamManager* teams = TeamManager::Instance();
    return teams != nullptr ? teams->GetAllAliveUnits() : std::vector<Unit*>{};
}

// The Enemies and Boss kinds switch this on for the fight and off again before they wait for the
// bodies.
void RunSetWaitForDeadUnits(bool value)
{
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->WaitForDeadUnits = value;
    }
}

IBattleScreens& RunScreens() { return VelkoCore::Seam<IBattleScreens>::Get(); }

void RunDefeatNow()
{
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->Defeat(false, false);
    }
}

}  // namespace

// The test that the waits and the final check share. With a hero and two allies, one fallen ally
// loses an escort, while elsewhere the battle goes on as long as one targetable unit is alive.
// Without a player team it reads as lost.
bool Wave::LossRule(bool escort)
{
    const Team* team = RunPlayerTeam();
    if (team == nullptr) {
        return true;
    }
    if (escort) {
        // Being listed as dead is not enough: the unit must also read as not alive.
        return RunAny(team->DeadUnits, [](const Unit& unit) { return unit.IsTargetable() && !unit.IsAlive(); });
    }
    return !RunAny(team->AliveUnits, [](const Unit& unit) { return unit.IsTargetable(); });
}

bool Wave::EnemiesDead()
{
    const Team* team = RunEnemyTeam();
    // A missing enemy team counts as defeated, so a wait on it ends. Untargetable units do not
    // hold the wave open.
    return team == nullptr || !RunAny(team->AliveUnits, [](const Unit& unit) { return unit.IsTargetable(); });
}

bool Wave::BodiesCleared()
{
    const Team* team = RunEnemyTeam();
    return team == nullptr || !RunAny(team->DeadUnits, [](const Unit& unit) { return unit.IsTargetable() && unit.IsClaimed(); });
}

bool Wave::EscortStage()
{
    const Map* map = RunLoadedMap();
    if (map == nullptr || !map->CurrentStage) {
        return false;
    }
    // The cast gives null both for another kind of quest and for a stage without one.
    return std::dynamic_pointer_cast<EscortStageQuest>(map->CurrentStage->GetQuestObject()) != nullptr;
}

// The order matters: skills are allowed first, then the quest and the units hear of the wave, then
// the objective is shown, and the wait for the kind comes last. The waits merely end on a loss;
// acting on it is left to the check at the end.
engine::Routine Wave::StartWave()
{
    const engine::Ref<Wave> self(this);
    if (!TutorialName.empty()) {
        if (TutorialManager* tutorials = TutorialManager::Instance()) {
            tutorials->StartTutorialByName(TutorialName);
        }
    }
    const bool escort = EscortStage();
    for (Unit* unit : RunAliveUnits()) {
        unit->CanCastSkills = true;
    }
    if (Map* map = RunLoadedMap(); map != nullptr && map->CurrentStage) {
        if (const std::shared_ptr<StageQuest> objective = map->CurrentStage->GetQuestObject()) {
            // The instance needs no test of its own here, since a loaded map was reached through
            // it.
            objective->StartWave(LevelManager::Instance()->CurrentWaveIndex);
        }
    }
    // The list is asked for again because the quest's own start ran in between and may have
    // changed who is alive.
    for (Unit* unit : RunAliveUnits()) {
        // Caught per unit, so one that throws is logged and the rest still hear that the wave
        // began.
        try {
            unit->StartWave(WaveType);
        } catch (const std::exception& error) {
            engine::Debug::LogError(fmt::format("{} could not start {}: {}", unit->gameObject()->name(), ToString(), error.what()));
        }
    }

    // The objective line.
    const auto objectiveText = [this]() -> std::optional<std::string> {
        switch (WaveType) {
        case WaveTypes::Enemies: return std::string("Defeat enemies");
        case WaveTypes::Event: {
            const Map* map = RunLoadedMap();
            const InteractableAlly* ally = map != nullptr ? map->CurrentInteractableAlly.get() : nullptr;
            return ally != nullptr ? ally->EventObjectName : std::string();
        }
        case WaveTypes::Boss: return std::string("Kill elite");
        case WaveTypes::Conversation: return std::string("Talk to target");
        case WaveTypes::Finish: return std::string("Escape the area");
        case WaveTypes::Horde:
        case WaveTypes::Trial: return std::string("Survive the horde");
        default: return std::nullopt;
        }
    };
    // Start, Empty, Octopus and Arena are valid but have no text, so they are named here;
    // otherwise they would be reported as errors.
    const bool known = WaveType == WaveTypes::Start || WaveType == WaveTypes::Empty || WaveType == WaveTypes::Octopus ||
                       WaveType == WaveTypes::Arena || objectiveText().has_value();
    if (!known) {
        engine::Debug::LogError(fmt::format("Argument out of range: WaveType ({}) of {}", static_cast<std::int32_t>(WaveType), ToString()));
        // Leaves before the final check, so an unknown kind neither waits nor causes a defeat.
        co_return;
    }
    // A collect target announces its own objective and takes the place of the kind's text.
    if (CollectTarget) {
        CollectTarget->StartWave();
    } else if (const std::optional<std::string> text = objectiveText()) {
        RunScreens().StartObjective(*text);
    }

    // The kind's completion; every wait also ends on a loss.
    const auto lost = [escort] { return LossRule(escort); };
    switch (WaveType) {
    case WaveTypes::Enemies: {
        RunSetWaitForDeadUnits(true);
        bool enemiesDied = false;
        {
            engine::WaitUntil killed([self, lost, &enemiesDied] {
                // Refreshed before the loss is tested, so after the wait it tells whether the
                // enemies fell. If both sides fall in one frame the bodies are still awaited, and
                // the final check then gives the defeat.
                enemiesDied = EnemiesDead();
                return !self || enemiesDied || lost();
            });
            co_yield killed;
        }
        RunSetWaitForDeadUnits(false);
        // After a loss the bodies are not awaited and the routine goes straight to the final
        // check.
        if (enemiesDied) {
            engine::WaitUntil cleared([self] { return !self || BodiesCleared(); });
            co_yield cleared;
        }
        break;
    }
    case WaveTypes::Event: {
        engine::WaitUntil done([self, lost] {
            if (!self) return true;
            // While the event horde runs, a loss alone ends the wait. The ally has usually been
            // spoken to by then, and testing HasInteractedWith here would close the wave in the
            // middle of the fight.
            if (self->EventCoroutine && self->EventCoroutine.running()) return lost();
            const Map* map = RunLoadedMap();
            const InteractableAlly* ally = map != nullptr ? map->CurrentInteractableAlly.get() : nullptr;
            return lost() || ally == nullptr || ally->HasInteractedWith;
        });
        co_yield done;
        break;
    }
    case WaveTypes::Boss: {
        // Collected once at the start, so an elite that joins later is not waited for. With none
        // in the list the bosses count as dead at once.
        std::vector<engine::Ref<Unit>> bosses;
        if (const Team* enemies = RunEnemyTeam()) {
            for (const engine::Ref<Unit>& unit : enemies->AliveUnits) {
                const std::shared_ptr<UnitData> data = unit ? unit->UnitData() : nullptr;
                if (data && (data->UnitType == UnitType::Elite || data->UnitType == UnitType::Boss)) {
                    bosses.push_back(unit);
                }
            }
        }
        RunSetWaitForDeadUnits(true);
        bool bossesDied = false;
        {
            engine::WaitUntil killed([self, lost, &bosses, &bossesDied] {
                // A boss whose object is gone or that can no longer be targeted counts as dead.
                bossesDied = !RunAny(bosses, [](const Unit& unit) { return unit.IsTargetable() && unit.IsAlive(); });
                return !self || bossesDied || lost();
            });
            co_yield killed;
        }
        if (bossesDied && self && BossKillAction) {
            // Called through a copy, so the action may replace or clear BossKillAction without
            // destroying the function that is running.
            const std::function<void()> action = BossKillAction;
            action();
        }
        RunSetWaitForDeadUnits(false);
        if (bossesDied) {
            engine::WaitUntil cleared([self] { return !self || BodiesCleared(); });
            co_yield cleared;
        }
        // Members are touched from here on, so the routine must stop if the wave went away during
        // the waits.
        if (!self) co_return;
        BossKillAction = nullptr;
        if (const Team* enemies = RunEnemyTeam()) {
            // The remaining escorts die with the bosses. The list is copied because a death may
            // change AliveUnits during the loop.
            std::vector<engine::Ref<Unit>> alive = enemies->AliveUnits;
            for (const engine::Ref<Unit>& unit : alive) {
                if (unit) unit->Kill(false, false, false);
            }
        }
        break;
    }
    case WaveTypes::Conversation: {
        engine::WaitUntil done([self, lost] {
            const Map* map = RunLoadedMap();
            const InteractableAlly* ally = map != nullptr ? map->CurrentInteractableAlly.get() : nullptr;
            // Without an ally there is nobody to talk to, and the wave ends at once.
            return !self || lost() || ally == nullptr || ally->HasInteractedWith;
        });
        co_yield done;
        break;
    }
    case WaveTypes::Arena: {
        GameManager* game = GameManager::Instance();
        Hero* player = RunPlayerHero();
        Hero* opponent = game != nullptr ? game->ArenaEnemyHero.get() : nullptr;
        // A missing hero takes no target; the teams' own tests decide.
        if (player != nullptr && opponent != nullptr) {
            if (UnitBehavior* behavior = opponent->Behavior()) behavior->SetTarget(player);
            if (UnitBehavior* behavior = player->Behavior()) behavior->SetTarget(opponent);
        }
        const Team* enemies = RunEnemyTeam();
        // If no enemy stands at the start there is no duel to wait for, and the final check
        // follows directly.
        if (enemies != nullptr && !RunAny(enemies->AliveUnits, [](const Unit&) { return true; })) {
            break;
        }
        engine::WaitUntil done([self] {
            const Team* enemy = RunEnemyTeam();
            const Team* players = RunPlayerTeam();
            // The enemy side is gone when it has no targetable unit left, the player side when it
            // has no unit left at all.
            const bool enemyGone = enemy == nullptr || !RunAny(enemy->AliveUnits, [](const Unit& u) { return u.IsTargetable(); });
            const bool playersGone = players == nullptr || !RunAny(players->AliveUnits, [](const Unit&) { return true; });
            return !self || enemyGone || playersGone;
        });
        co_yield done;
        break;
    }
    case WaveTypes::Finish: {
        engine::WaitUntil done([self, lost] {
            if (!self) return true;
            if (lost()) return true;
            const engine::Transform* target = self->MoveTarget.get();
            const Team* players = RunPlayerTeam();
            // One living member of the player team is enough, not necessarily the hero. Height
            // counts in the distance: 2 across and 2 up is about 2.83 and arrives, 2 and 2.5 is
            // about 3.2 and does not.
            return target != nullptr && players != nullptr && RunAny(players->AliveUnits, [target](const Unit& unit) {
                       return glm::distance(unit.LastTransformPosition, target->position()) < 3.0f;
                   });
        });
        co_yield done;
        break;
    }
    case WaveTypes::Horde: {
        // The horde watches the player team itself and returns on a win or a loss; the check below
        // tells which it was.
        engine::Routine horde = ExecuteHordeData(HordeId.GetData());
        co_yield std::move(horde);
        break;
    }
    case WaveTypes::Trial: {
        engine::Routine level = RunTrialLevel();
        co_yield std::move(level);
        break;
    }
    // The kinds without a condition pass straight to the final check.
    default: break;
    }
    if (!self) {
        co_return;
    }

    // The final check and the collect gate.
    if (RunPlayerHero() == nullptr || LossRule(escort)) {
        RunDefeatNow();
        co_return;
    }
    // Holds the wave open until the objective is fully collected, even when the enemies fell
    // first; without a collect target it passes at once.
    engine::WaitUntil collected([self] {
        return !self || !self->CollectTarget || self->CollectTarget->GetInteractionPercentage() >= 1.0f;
    });
    co_yield collected;
}

engine::Routine Wave::WaveCompleted()
{
    const engine::Ref<Wave> self(this);
    engine::Debug::Log(gameObject()->name() + " -> WaveCompleted");
    {
        // Lets the hero finish an ability in progress before the pickups, the heal and the reload;
        // a missing hero ends the wait too.
        engine::WaitUntil idle([] {
            const Hero* hero = RunPlayerHero();
            return hero == nullptr || !hero->CurrentActiveAbility;
        });
        co_yield idle;
    }
    if (!self) co_return;
    GameManager* game = GameManager::Instance();
    if (game != nullptr) {
        const std::vector<engine::Ref<ItemDropHolder>> drops = ItemDropHolder::DropsOnGround();
        for (const engine::Ref<ItemDropHolder>& drop : drops) {
            // Started on the game manager and not awaited, so the close goes on while the pickups
            // fly and they do not depend on this wave.
            if (drop) game->StartCoroutine(drop->MoveToPlayer(1.0f));
        }
    }
    for (Unit* unit : RunAliveUnits()) {
        unit->WaveCompleted(WaveType);
    }
    if (CollectTarget) {
        CollectTarget->WaveCompleted();
    }
    RunScreens().CompleteObjective();

    Hero* hero = RunPlayerHero();
    const Map* map = RunLoadedMap();
    if (map != nullptr && map->GameMode != GameMode::Arena && hero != nullptr && hero->IsAlive()) {
        const float factor = LiveGameGroup().HealFactorPerWave;
        // Keeps a broken or zero factor from reaching Heal. A factor of 0.1 with 500 maximum
        // health heals 50.
        if (std::isfinite(factor) && factor > 0 && hero->UnitStats.MaxHealth > 0) {
            HitInfo heal;
            // The hero is both source and target of the heal, and the wave is recorded as its
            // cause.
            heal.Attacker = engine::Ref<Unit>(hero);
            heal.Target = engine::Ref<Unit>(hero);
            heal.AmountHeal = factor * hero->UnitStats.MaxHealth;
            heal.InfoObject = HitInfoObject(static_cast<engine::Object*>(this));
            hero->Heal(heal);
        }
        if (TeamManager* teams = TeamManager::Instance()) {
            // Walks the units of the teams, not just the player's hero, so other heroes get their
            // shield refilled as well.
            for (Unit* unit : teams->GetAllUnits()) {
                if (auto* each = dynamic_cast<Hero*>(unit)) {
                    LevelManager::Instance()->UpdateShield(*each);
                }
            }
        }
    }
    // Looked up again because the calls above run a lot of battle code, after which the map may be
    // unloaded.
    if (RunLoadedMap() == nullptr) {
        co_return;
    }
    hero = RunPlayerHero();
    // A full clip starts no reload: 30 of 30 is left alone, 29 of 30 reloads. The effect tested
    // below also prevents it.
    if (hero != nullptr && game != nullptr && hero->UnitWeapon().Ammo < hero->UnitWeapon().MaxClipSize() &&
        !hero->HasCachedItemEffect<NoReloadItemEffect>()) {
        game->StartCoroutine(hero->Reload());
    }
}

void Wave::StartEvent(EventTypes eventType, std::function<void()> victoryAction, std::function<void()> defeatAction)
{
    if (eventType != EventTypes::Horde) {
        return;
    }
    // The handle must be kept: the Event wait in StartWave reads it to tell a running fight from
    // an ally not yet spoken to.
    EventCoroutine = StartCoroutine(HordeEvent(std::move(victoryAction), std::move(defeatAction)));
}

engine::Routine Wave::HordeEvent(std::function<void()> victoryAction, std::function<void()> defeatAction)
{
    if (Map* map = RunLoadedMap(); map != nullptr && map->CurrentInteractableAlly) {
        // The ally is hidden for the length of the fight.
        map->CurrentInteractableAlly->gameObject()->SetActive(false);
    }
    const auto aliveEnemies = [] {
        const Team* enemies = RunEnemyTeam();
        return enemies == nullptr ? 0
                                  : static_cast<int>(std::count_if(enemies->AliveUnits.begin(), enemies->AliveUnits.end(),
                                                                   [](const engine::Ref<Unit>& u) { return static_cast<bool>(u); }));
    };
    // Tops the field up about once a second until MaxEnemies units have been placed. The enemies
    // alive include those that the event did not spawn.
    while (SpawnedEnemies < MaxEnemies) {
        const int alive = aliveEnemies();
        if (alive < ActiveEnemiesAtOnce) {
            const int wanted = ActiveEnemiesAtOnce - alive;
            const Map* map = RunLoadedMap();
            const std::shared_ptr<Stage> stage = map != nullptr ? map->CurrentStage : nullptr;
            if (stage && !stage->SpawnInfos.empty()) {
                // The upper bound is exclusive, so the size of the list is a valid limit for the
                // index.
                const int pick = VelkoCore::SeedRandom::Default().Next(0, static_cast<int>(stage->SpawnInfos.size()));
                SpawnInfo& entry = stage->SpawnInfos[static_cast<std::size_t>(pick)];
                // The smallest of the free places, the pool's stock and the rest of the total.
                // With 3 at once, 1 alive, 4 of 6 spawned and 5 in the pool, it asks for min(2, 5,
                // 2) = 2.
                const int count = std::min({wanted, entry.UnitsAvailableInPool(), MaxEnemies - SpawnedEnemies});
                if (count > 0) {
                    TeamManager* teams = TeamManager::Instance();
                    const engine::Ref<Wave> self(this);
                    std::function<void(std::vector<Unit*>)> place = [self, teams](std::vector<Unit*> units) {
                        for (Unit* unit : units) {
                            if (unit == nullptr || !self) continue;
                            SetUnit(self.get(), *unit, teams != nullptr ? teams->EnemyTeam() : nullptr);
                            self->SpawnUnit(*unit, std::nullopt);
                            // Counted when placed, not when asked for: a unit that was not
                            // delivered is requested again on a later pass.
                            ++self->SpawnedEnemies;
                        }
                    };
                    co_yield entry.GetUnitsFromPool(count, std::move(place));
                }
            }
        }
        // Also waited when nothing could be spawned, so an empty pool does not turn this into a
        // busy loop.
        co_yield engine::WaitForSeconds(1.0f);
    }
    {
        engine::WaitUntil cleared([this] {
            const Team* enemies = RunEnemyTeam();
            // Here IsAlive counts, not IsTargetable, so an untargetable enemy also keeps the event
            // open.
            return SpawnedEnemies == MaxEnemies &&
                   (enemies == nullptr || !RunAny(enemies->AliveUnits, [](const Unit& u) { return u.IsAlive(); }));
        });
        co_yield cleared;
    }
    // Cleared before the callbacks, so the Event wait stops seeing a running fight and an event
    // started by a callback keeps its own handle.
    EventCoroutine = {};
    const Team* players = RunPlayerTeam();
    // The enemies being gone is not yet a victory; a targetable unit must still stand in the
    // player team.
    if (players != nullptr && RunAny(players->AliveUnits, [](const Unit& u) { return u.IsTargetable(); })) {
        if (victoryAction) victoryAction();
    } else if (defeatAction) {
        defeatAction();
    }
}

}  // namespace Valdrenn
