/*
 * Counts wins and losses per stage level inside the user record. The public operations are thin:
 * each names one of the two maps by a member pointer and passes it to CountOf for reading or Count
 * for adding, while the reset replaces both maps. Writes change the record in place, and Store
 * hands it to the user table only when autoSave is set.
 */
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"

#include <memory>

namespace Valdrenn {

namespace {

using Counts = VelkoAnalyticsSession::Counts;

// `given`, or the live user record; null without one.
UserDataSaveData* RecordOr(UserDataSaveData* given)
{
    if (given != nullptr) {
        return given;
    }
    return PlayerSaveData::Instance().UserRecord().get();  // the table keeps it alive
}

std::int32_t CountOf(std::int32_t stageLevel, const UserDataSaveData* given, std::optional<Counts> VelkoAnalyticsSession::*map)
{
    // RecordOr takes a non-const pointer, so a const record given by the caller is used directly.
    const UserDataSaveData* record = given != nullptr ? given : RecordOr(nullptr);
    if (record == nullptr || !record->AnalyticsSession || !(*record->AnalyticsSession.*map)) {
        return 0;
    }
    const Counts& counts = *(*record->AnalyticsSession.*map);
    // find, not operator[], keeps a read from adding an entry for a level never counted.
    const auto it = counts.find(stageLevel);
    return it == counts.end() ? 0 : it->second;
}

void Store(UserDataSaveData& record)
{
    UserDataDB* table = PlayerSaveData::Instance().UserData_();
    if (table == nullptr) {
        return;
    }
    std::shared_ptr<UserDataSaveData> live = table->Cached;
    // A record other than the table's cached one is owned by the caller, so it is copied whole;
    // later changes to it do not reach the table. The cached record is passed on through its own
    // shared pointer without a copy.
    if (live.get() != &record) {
        live = std::make_shared<UserDataSaveData>(record);
    }
    table->SaveData(std::move(live));
}

void Count(std::int32_t stageLevel, UserDataSaveData* given, bool autoSave, std::optional<Counts> VelkoAnalyticsSession::*map)
{
    UserDataSaveData* record = RecordOr(given);
    if (record == nullptr) {
        return;
    }
    if (!record->AnalyticsSession) {
        record->AnalyticsSession.emplace();
    }
    std::optional<Counts>& counts = *record->AnalyticsSession.*map;
    // A session can be present with a map absent, as both are optional.
    if (!counts) {
        counts.emplace();
    }
    // A level not yet in the map starts at 0: the first call for level 12 gives 1, the second 2.
    ++(*counts)[stageLevel];
    if (autoSave) {
        Store(*record);
    }
}

}  // namespace

std::int32_t VelkoAnalyticsSession::GetVictoryCount(std::int32_t stageLevel, const UserDataSaveData* userData)
{
    return CountOf(stageLevel, userData, &VelkoAnalyticsSession::Victories);
}

std::int32_t VelkoAnalyticsSession::GetDefeatCount(std::int32_t stageLevel, const UserDataSaveData* userData)
{
    return CountOf(stageLevel, userData, &VelkoAnalyticsSession::Defeats);
}

void VelkoAnalyticsSession::UpdateVictoryCount(std::int32_t stageLevel, UserDataSaveData* userData, bool autoSave)
{
    Count(stageLevel, userData, autoSave, &VelkoAnalyticsSession::Victories);
}

void VelkoAnalyticsSession::UpdateDefeatCount(std::int32_t stageLevel, UserDataSaveData* userData, bool autoSave)
{
    Count(stageLevel, userData, autoSave, &VelkoAnalyticsSession::Defeats);
}

void VelkoAnalyticsSession::ResetVictoryDefeats(UserDataSaveData* userData, bool autoSave)
{
    UserDataSaveData* record = RecordOr(userData);
    if (record == nullptr) {
        return;
    }
    if (!record->AnalyticsSession) {
        record->AnalyticsSession.emplace();
    }
    // Assigning fresh maps also fills one that was absent; a session created just above already
    // has both empty.
    record->AnalyticsSession->Victories = Counts{};
    record->AnalyticsSession->Defeats = Counts{};
    if (autoSave) {
        Store(*record);
    }
}

}  // namespace Valdrenn
