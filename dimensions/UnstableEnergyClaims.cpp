/*
 * Keeps one timer going that renews itself through the energy fetch. ScheduleNextClaimTime works
 * out the wait and starts ClaimWhenDue, which sleeps until the due time, then hands
 * ScheduleNextClaimTime back to the fetch as its callback. The slot behind Pending() is the only
 * shared state, and a filled slot turns further scheduling calls into no-ops.
 */
#include "dimensions/UnstableEnergyClaims.h"

#include "app/GameManager.h"
#include "dimensions/ActiveDimension.h"
#include "dimensions/UserDimensionSaveData.h"
#include "framework/Logger.h"
#include "framework/VelkoTime.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Time.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"

#include <fmt/format.h>

namespace Valdrenn {

namespace {

struct PendingClaim {
    engine::Coroutine routine;
    double due = 0;
};

std::optional<PendingClaim>& Pending()
{
    static std::optional<PendingClaim> pending;
    // A routine that ended without fetching (its game manager's object was
    // destroyed) pends nothing: the chain may start again.
    if (pending && !pending->routine.running()) pending.reset();
    return pending;
}

engine::Routine ClaimWhenDue(double due)
{
    // Waiting before testing means even a due time already past yields once, so the slot is filled
    // before this routine can clear it.
    do {
        co_yield engine::WaitForSeconds(0.5f);
    } while (static_cast<double>(engine::Time::realtimeSinceStartup()) < due);
    // Cleared before the fetch: this routine is still running, so its callback would otherwise
    // find a pending claim and schedule nothing.
    Pending().reset();
    PlayerSaveData::Instance().TryFetchUnstableEnergy(&UnstableEnergyClaims::ScheduleNextClaimTime, {}, {},
                                                      &UnstableEnergyClaims::ScheduleNextClaimTime);
}

}  // namespace

void UnstableEnergyClaims::ScheduleNextClaimTime()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    UserDataDB* userTable = save.UserData_();
    const std::shared_ptr<UserDataSaveData> user = userTable ? userTable->GetData(true) : nullptr;
    const std::shared_ptr<UserDimensionSaveData> dimension = CurrentDimensionSave();
    if (!user || !dimension) return;
    if (Pending()) return;
    GameManager* game = GameManager::Instance();
    if (game == nullptr) return;
    const std::int32_t max = save.GetUserMaxUnstableEnergy(user.get(), dimension.get());
    const double regen = save.GetUserUnstableEnergyRegenSeconds(dimension.get());
    const engine::DateTime last(dimension->UnstableEnergyLastClaimTicks, engine::DateTimeKind::Utc);
    const double elapsed = (::VelkoTime::CurrentServerTime() - last).TotalSeconds();
    // With a period of 300 s and 120 s elapsed, energy below the maximum waits 180 s. After 400 s
    // the wait is -100, so the claim runs at the first half-second check. At the maximum it is the
    // full 300 s.
    double wait = regen;
    if (user->UnstableEnergy < max) {
        wait = regen - elapsed;
        VelkoCore::Logger::Core().Log(fmt::format("[UnstableEnergy] Scheduled for next claim: {}s", wait));
    }
    const double due = static_cast<double>(engine::Time::realtimeSinceStartup()) + wait;
    engine::Coroutine routine = game->StartCoroutine(ClaimWhenDue(due));
    Pending() = PendingClaim{routine, due};
}

std::optional<double> UnstableEnergyClaims::PendingDueTime()
{
    return Pending() ? std::optional<double>(Pending()->due) : std::nullopt;
}

void UnstableEnergyClaims::Reset()
{
    // Without a game manager nothing is stopped, but the slot is still emptied.
    if (Pending()) {
        if (GameManager* game = GameManager::Instance()) game->StopCoroutine(Pending()->routine);
    }
    Pending().reset();
}

}  // namespace Valdrenn
