// The start of an arena fight (ArenaFight::Fight and PracticeFight): the
// ticket check, the arena stage check, the server's start, the ticket spend
// and the stage load.
#include "social/ArenaFight.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/GameOverHelper.h"
#include "battle/LevelManager.h"
#include "framework/Logger.h"
#include "framework/RESTPost.h"
#include "framework/RequestFailHandler.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "online/AnalyticsManager.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/stages/Stage.h"
#include "screens/shop/ShopScreensPresenter.h"

#include <fmt/format.h>

#include <typeindex>

namespace Valdrenn {

namespace {

// Returns a reference to the flag GameOverHelper keeps, so assigning through it changes the mode
// for the battle code too.
bool& PracticeMode() { return GameOverHelper::ArenaPracticeMode(); }

void Interactable(const ArenaFight::StartHooks& hooks, bool value)
{
    if (hooks.SetFightInteractable) hooks.SetFightInteractable(value);
}

// A start that stops before the stage loads leaves no practice mark.
void Stopped(bool practice)
{
    // A ranked start leaves the flag alone; only a start that began as practice clears it.
    if (practice) PracticeMode() = false;
}

// Checks everything that can fail locally, then asks the server, then spends the ticket, then
// loads. Moving the spend earlier would cost the player a ticket for a refused start.
engine::Routine FightRoutine(std::optional<std::int32_t> userId, ArenaFight::StartHooks hooks)
{
    // Read once, because the routine pauses at several yields and all its later choices must agree
    // on one mode.
    const bool practice = PracticeMode();
    LevelManager* levels = LevelManager::Instance();
    if (!levels || !levels->CanLoadMap()) {
        if (levels) levels->ShowUnableToStartAnotherLevelModal();
        // Undoes the disabling done in Fight, since no fight follows.
        Interactable(hooks, true);
        Stopped(practice);
        co_return;
    }
    // Without an arena stage the fight could never load: stop before the
    // server's start and before any ticket is spent.
    const std::shared_ptr<ArenaUIData> arena = GameDataManager::RuntimeInstance() ? GameDataManager::RuntimeInstance()->ArenaUI() : nullptr;
    const std::shared_ptr<Stage> stage = arena ? arena->ArenaStage : nullptr;
    if (!stage) {
        VelkoCore::Logger::Core().LogError("The arena design data has no arena stage; the fight cannot load.");
        Interactable(hooks, true);
        Stopped(practice);
        co_return;
    }
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (!practice && userId) {
        VelkoCore::Logger::Core().Log(fmt::format("Arena start with opponent id {0}", *userId));
        // Cleared before the request because success is judged below by whether this store holds a
        // value; a leftover from the previous fight would pass as a new start.
        ArenaFight::ArenaBattleData().reset();
        // Three states: unset while the request is pending, false after a failure or an answer
        // without a battle session, true once the start data is stored.
        auto outcome = std::make_shared<std::optional<bool>>();
        auto failed = std::make_shared<VelkoCore::RequestFailHandler>([outcome] { *outcome = false; }, true);
        VelkoCore::RESTPost<ArenaBattleData> start(fmt::format("v2/user/arena/start/{0}", *userId), {},
            [outcome](std::optional<ArenaBattleData> answer) {
                if (answer && answer->BattleSession) ArenaFight::ArenaBattleData() = std::move(answer);
                *outcome = ArenaFight::ArenaBattleData().has_value();
            },
            failed);
        co_yield start;
        // Waits until one of the two callbacks has set the outcome, so the dereference after it
        // always finds a value.
        engine::WaitUntil known([outcome] { return outcome->has_value(); });
        co_yield known;
        if (!**outcome) co_return;  // nothing spent; the button stays disabled
        // Fetched again, since the level manager seen before the request may be gone after the
        // wait.
        levels = LevelManager::Instance();
        if (!levels) co_return;
    }
    const std::shared_ptr<GameManagerData::GameGroup> game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    if (!practice) {
        if (std::shared_ptr<UserDataSaveData> user = save.UserRecord()) {
            // Must be tested before the ticket is consumed, as the count no longer equals the
            // maximum afterwards. With a maximum of 5, holding 5 restarts the regeneration time
            // now, while holding 4 keeps the time already running.
            if (game && save.ArenaTicket().GetValue() == game->MaxArenaTickets) {
                user->ArenaTimeLastClaimTicks = ::VelkoTime::CurrentServerTime().Ticks();
                save.UserData_()->SaveData(user);
            }
        }
        save.ArenaTicket().Consume(1);
        save.SaveDirtyData();
        AnalyticsManager::Parameters parameters;
        parameters["attack_target"] = userId.value_or(0);
        parameters["practice"] = false;
        AnalyticsManager::SubmitEvent("arena_fight", parameters, {std::type_index(typeid(ArenaTicket))});
    } else {
        AnalyticsManager::Parameters parameters;
        parameters["practice"] = true;
        AnalyticsManager::SubmitEvent("arena_fight", parameters, {std::type_index(typeid(ArenaTicket))});
    }
    GameManager* manager = GameManager::Instance();
    if (manager) manager->SetBlendTime(0);
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    for (const std::shared_ptr<IDropable>& drop : stage->GetRewards()) {
        if (auto* gold = dynamic_cast<Gold*>(drop.get())) {
            // Assigned rather than added, and done before the load, so repeated fights on the same
            // stage object do not pile up gold. Stage level 37 gives 370; without a user record it
            // is 0.
            gold->Value = 10 * (user ? user->CurrentStageLevel : 0);
            break;
        }
    }
    engine::Routine load = levels->LoadMap(stage, GameMode::Arena, false);
    // The routine resumes here when the load routine ends, so the blend time is set to 1 and the
    // Loaded hook is called only afterwards.
    co_yield std::move(load);
    if (manager) manager->SetBlendTime(1);
    if (hooks.Loaded) hooks.Loaded();
}

}  // namespace

std::string ArenaFight::NoTicketText()
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    // Without the live config the text reads 0 minutes.
    return fmt::format("Not enough Arena Ticket to start a battle.\nYou gain 1 Arena Ticket every {0} minutes.",
        game ? game->MinutesPerArenaTicket : 0);
}

// True means only that the routine was handed to the game manager; the start can still stop later,
// which the caller learns through the hooks. The ticket is checked here but spent in the routine.
bool ArenaFight::Fight(std::optional<std::int32_t> userId, StartHooks hooks)
{
    if (!PracticeMode() && !PlayerSaveData::Instance().ArenaTicket().Has(1)) {
        PopupNotices().ShowOk(std::string(NoTicketTitle), NoTicketText(), std::string("Ok"), [] {
            ShopScreens().FocusObjectInShop(std::type_index(typeid(ArenaTicket)));
        });
        return false;
    }
    // Has to come before the hooks are moved into the routine on the next line.
    Interactable(hooks, false);
    StartOnGameManager(FightRoutine(userId, std::move(hooks)));
    return true;
}

engine::Routine ArenaFight::PracticeFight(std::int32_t accountId, StartHooks hooks)
{
    // Set before Fight is called, which reads it to skip the ticket check, and the routine reads
    // it again to skip the server start and the spend.
    PracticeMode() = true;
    auto build = std::make_shared<std::shared_ptr<UserArenaDB>>();
    engine::Routine fetch =
        ArenaCalls::GetOpponentBuild(accountId, [build](std::shared_ptr<UserArenaDB> b) { *build = std::move(b); });
    co_yield std::move(fetch);
    if (!*build) {
        PracticeMode() = false;
        co_return;
    }
    // FullData now points to the same object, so the preparation below changes the build the
    // battle reads; its returned map is not needed here.
    FullData() = *build;
    (void)PrepareOpponentItems(*FullData());
    Fight(accountId, std::move(hooks));
}

}  // namespace Valdrenn
