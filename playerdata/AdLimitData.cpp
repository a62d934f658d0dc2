/*
 * Counts and records advert watches directly in the JSON list that the shared user record holds.
 * Get and Add take the same path: fetch the record from PlayerSaveData, find the network's pair
 * with EntryOf, turn its value into watch times with Read. Get only filters what it read and
 * writes nothing. Add creates whatever is missing on that path, writes the new value back into the
 * list and then stores the record.
 */
#include "playerdata/AdLimitData.h"

#include "framework/VelkoTime.h"
#include "online/AdNetwork.h"
#include "platform/serializer/Json.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"

#include <algorithm>
#include <exception>

VALDRENN_RECORD_TABLES(Valdrenn::AdLimitData)

namespace Valdrenn {

namespace {

using Json = engine::serializer::Json;

// Compares calendar days, not elapsed time: 23:59 and 00:01 two minutes later are different days.
bool SameDate(const engine::DateTime& a, const engine::DateTime& b)
{
    return a.Date().Ticks() == b.Date().Ticks();
}

// The entry of `network` in the record's list, or null.
Json* EntryOf(Json& list, AdNetwork network)
{
    if (!list.is_array()) {
        return nullptr;
    }
    for (Json& entry : list) {
        const auto key = entry.find("Key");
        if (entry.is_object() && key != entry.end() && key->is_number_integer()
            && key->get<std::int32_t>() == static_cast<std::int32_t>(network)) {
            // Points into the list itself, so Add can write through it; growing the list
            // afterwards may invalidate it.
            return &entry;
        }
    }
    return nullptr;
}

AdLimitData Read(const Json& entry)
{
    const auto value = entry.find("Value");
    if (value == entry.end() || !value->is_object()) {
        // No watches yet; a pair that Add has just created has no "Value" and takes this way.
        return {};
    }
    try {
        return engine::serializer::FromJson<AdLimitData>(*value);
    } catch (const std::exception&) {
        // Read watch by watch: a time that does not read counts as an earlier
        // day (not counted today, dropped by the next Add), and the readable
        // watches of today still count against the limit.
        AdLimitData data;
        const auto times = value->find("WatchTimes");
        if (times == value->end() || !times->is_array()) {
            return data;
        }
        for (const Json& time : *times) {
            try {
                data.WatchTimes.push_back(engine::serializer::FromJson<engine::DateTime>(time));
            } catch (const std::exception&) {
            }
        }
        return data;
    }
}

}  // namespace

std::int32_t AdLimitData::Get(AdNetwork network)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> record = save.UserRecord();
    if (!save.DataLoaded() || !record || !record->Adlimits) {
        return 0;
    }
    const Json* entry = EntryOf(*record->Adlimits, network);
    if (entry == nullptr) {
        return 0;
    }
    const engine::DateTime today = ::VelkoTime::CurrentServerTime();
    const AdLimitData data = Read(*entry);
    // Watches of other days may still be stored, since only Add drops them, so the list's size is
    // not the count.
    return static_cast<std::int32_t>(std::count_if(data.WatchTimes.begin(), data.WatchTimes.end(),
        [&](const engine::DateTime& time) { return SameDate(time, today); }));
}

void AdLimitData::Add(AdNetwork network)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> record = save.UserRecord();
    if (!save.DataLoaded() || !record) {
        return;
    }
    if (!record->Adlimits || !record->Adlimits->is_array()) {
        record->Adlimits = Json::array();
    }
    Json* entry = EntryOf(*record->Adlimits, network);
    if (entry == nullptr) {
        Json added = Json::object();
        added["Key"] = static_cast<std::int32_t>(network);
        record->Adlimits->push_back(std::move(added));
        // Taken after the push, which may move the list's elements.
        entry = &record->Adlimits->back();
    }
    const engine::DateTime now = ::VelkoTime::CurrentServerTime();
    AdLimitData data = Read(*entry);
    data.WatchTimes.push_back(now);
    // Uses the same `now` as the push, so the new watch always stays. Two watches of yesterday,
    // one of today and the new one leave two.
    std::erase_if(data.WatchTimes, [&](const engine::DateTime& time) { return !SameDate(time, now); });
    (*entry)["Value"] = engine::serializer::ToJson(data);
    save.StoreUserRecord();
}

}  // namespace Valdrenn
