/*
 * Gathers three signs of unsaved progress (dirty tables, a running save, the signed-in player's
 * journal) into one snapshot, and lets a coroutine wait until all three are clear. Nothing is kept
 * here between calls: each pass of the wait reads the live state again, may ask for a save, then
 * yields. The outcome goes into the result object shared with the caller, which must not be null.
 */
#include "client/PendingSaves.h"

#include "framework/Logger.h"
#include "online/VelkoLoginHelper.h"
#include "playerdata/IRESTRequestData.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/RequestChangelog.h"
#include "playerdata/RequestHelper.h"
#include "webapi/Dto/User.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace Valdrenn {

namespace {

// Wall-clock seconds: fixed-step frames run without waiting, so the engine's
// clocks would bound the wait by frames instead of time.
double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool Saving(const PlayerSaveData& save)
{
    return save.RequestCoroutineStart() || save.IsRequestingSaving() || save.SaveRoutineActive();
}

// Built outside the routine's body (g++ 12 and temporaries in coroutines).
engine::WaitUntil SettledOrDue(double due)
{
    return engine::WaitUntil([due] { return ReadPendingSaves().None() || Now() >= due; });
}

}  // namespace

std::string PendingSaves::Describe() const
{
    if (None()) return "nothing pending";
    std::vector<std::string> parts;
    if (dirtyTables > 0) parts.push_back(fmt::format("{} {} unsaved", dirtyTables, dirtyTables == 1 ? "table" : "tables"));
    if (saving) parts.emplace_back("a save running");
    if (journalEntries > 0) {
        parts.push_back(fmt::format("{} journal {} left", journalEntries, journalEntries == 1 ? "entry" : "entries"));
    }
    // With dirtyTables 1, saving true and journalEntries 0 this gives "1 table unsaved, a save
    // running".
    return fmt::format("{}", fmt::join(parts, ", "));
}

PendingSaves ReadPendingSaves()
{
    PendingSaves pending;
    const PlayerSaveData& save = PlayerSaveData::Instance();
    if (!save.DataLoaded()) return pending;
    for (const RequestHelperBase* helper : save.SaveOrder()) {
        const IRESTRequestData* record = helper->GetRequestData();
        // A helper without a record counts as clean.
        pending.dirtyTables += record != nullptr && record->GetDirty() ? 1 : 0;
    }
    pending.saving = Saving(save);
    if (const auto user = VelkoLoginHelper::SignedInUser()) {
        const auto& journal = RequestChangelog::CachedChangelogs();
        const auto entries = journal.find(user->id);
        // A player without a journal counts 0, as does nobody being signed in.
        pending.journalEntries = entries == journal.end() ? 0 : static_cast<int>(entries->second.size());
    }
    return pending;
}

engine::Routine WaitForPendingSaves(double seconds, std::shared_ptr<PendingSavesWait> result)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (!save.DataLoaded() || !save.AllowSaveData()) {
        result->left = ReadPendingSaves();
        // Before the data has loaded the reading is empty, so settled comes out true.
        result->settled = result->left.None();
        co_return;
    }
    // Zero or negative seconds still gets one reading, but gives up before asking for a save.
    const double until = Now() + (seconds > 0.0 ? seconds : 0.0);
    while (true) {
        const PendingSaves pending = ReadPendingSaves();
        if (pending.None()) {
            result->settled = true;
            result->left = pending;
            co_return;
        }
        if (Now() >= until) break;
        // Journal entries alone ask for no save; they are only waited for.
        if (!pending.saving && pending.dirtyTables > 0) save.SaveDirtyData();
        // Half a second of real time, or sooner once nothing is pending.
        auto wait = SettledOrDue(std::min(until, Now() + 0.5));
        // The pause never passes the deadline: with 0.2 s left it ends after 0.2 s, not 0.5 s.
        co_yield wait;
    }
    result->settled = false;
    // Read afresh for the warning, so it can differ from the loop's last reading; settled stays
    // false even if it is now clear.
    result->left = ReadPendingSaves();
    VelkoCore::Logger::Game().LogWarning(fmt::format(
        "[Saves] The pending saves did not end within {:g} s: {}.", seconds, result->left.Describe()));
}

}  // namespace Valdrenn
