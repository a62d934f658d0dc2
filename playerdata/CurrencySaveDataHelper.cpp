#include "playerdata/CurrencySaveDataHelper.h"

#include "playerdata/PlayerSaveData.h"

#include <algorithm>
#include <limits>

namespace Valdrenn {

UserDataSaveData* CurrencySaveDataHelperBase::Resolve(UserDataSaveData* data) const
{
    if (data != nullptr) {
        return data;
    }
    const std::shared_ptr<UserDataSaveData> live = _owner->UserRecord();
    return live.get();  // the table keeps the live record alive
}

std::int32_t CurrencySaveDataHelperBase::GetValue(UserDataSaveData* data) const
{
    const UserDataSaveData* record = Resolve(data);
    return record != nullptr && _getter ? _getter(*record) : 0;
}

void CurrencySaveDataHelperBase::Add(std::int32_t value, UserDataSaveData* data)
{
    if (value == 0) {
        return;
    }
    // A negative amount added is a consumption and stops at 0 as well.
    const std::int64_t current = GetValue(data);
    const std::int64_t next = current + value;
    Change(value < 0 ? std::max<std::int64_t>(std::min<std::int64_t>(0, current), next) : next, data);
}

void CurrencySaveDataHelperBase::Consume(std::int32_t value, UserDataSaveData* data)
{
    if (value == 0) {
        return;
    }
    const std::int64_t current = GetValue(data);
    const std::int64_t next = current - value;
    // Consuming more than is held leaves 0; a negative consumption adds.
    Change(value > 0 ? std::max<std::int64_t>(std::min<std::int64_t>(0, current), next) : next, data);
}

void CurrencySaveDataHelperBase::Change(std::int64_t next, UserDataSaveData* data)
{
    UserDataSaveData* record = Resolve(data);
    if (record == nullptr) {
        return;
    }
    if (_setter) {
        _setter(*record, static_cast<std::int32_t>(std::clamp<std::int64_t>(
                             next, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
    }
    // The live record is stored (the table dirty); a record the caller holds
    // apart from the table is only written.
    if (const std::shared_ptr<UserDataSaveData> live = _owner->UserRecord(); live.get() == record) {
        _owner->StoreUserRecord();
    }
    _valueChangedEvent.Invoke(GetValue(record));
}

}  // namespace Valdrenn
