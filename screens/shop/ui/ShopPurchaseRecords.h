// The user record's cooldown and limit records looked up by product guid.
// While a ScopedRecordIndex lives (one pass over the shop's tiles), look-ups
// go through an index built once, and again after a list changed length;
// otherwise they walk the lists. Main thread only.
#pragma once

#include "platform/system/DateTime.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {
struct UserDataSaveData;
}

namespace Valdrenn::shop_records {

class PurchaseRecordIndex;

// How often the guid stands among the limited purchases.
std::size_t PurchaseCount(const UserDataSaveData& user, const std::string& guid);
// Whether any cooldown record names the guid (well-formed or not).
bool HasCooldownRecord(const UserDataSaveData& user, const std::string& guid);
// The first well-formed cooldown record of `guid`; a stored end later than
// `limit` is lowered to it (the record marked changed).
std::optional<engine::DateTime> CooldownEnd(UserDataSaveData& user, const std::string& guid,
                                            std::optional<engine::DateTime> limit, bool& changed);

class ScopedRecordIndex {
public:
    explicit ScopedRecordIndex(const std::shared_ptr<UserDataSaveData>& user);
    ~ScopedRecordIndex();
    ScopedRecordIndex(const ScopedRecordIndex&) = delete;
    ScopedRecordIndex& operator=(const ScopedRecordIndex&) = delete;

private:
    std::unique_ptr<PurchaseRecordIndex> _index;
};

}  // namespace Valdrenn::shop_records
