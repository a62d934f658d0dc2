// UserDataDB: the user-data table ("v2/user/dataV2") as a server-backed
// record of UserDataSaveData. GetData parses the table's data text and
// applies the load rules (defaults for a new account, one-time conversions,
// caps, expired boosts); AllDataLoaded applies the rules that run once all
// tables are loaded. Either marks the table dirty when its rules changed the
// record against the data as loaded. Main thread.
#pragma once

#include "playerdata/UserDataSaveData.h"
#include "playerdata/VelkoDatabaseObject.h"

#include <memory>

namespace Valdrenn {

// Instantiated once, in PlayerTableInstances.cpp.
extern template class VelkoDatabaseObject<UserDataSaveData>;

class UserDataDB : public VelkoDatabaseObject<UserDataSaveData> {
public:
    // With fromCache and a cached record: that record, unchanged. Otherwise
    // a new record parsed from Data (empty when there is none or it is the
    // JSON literal null) with the load rules applied; stored with SaveData
    // (dirty) when it differs from the loaded copy or there is none. A data
    // text that is not JSON throws the serializer's error.
    std::shared_ptr<UserDataSaveData> GetData(bool fromCache) override;

    void AllDataLoaded() override;

    // The load rules on `record`, in their fixed order (exposed for tests).
    static void ApplyLoadRules(UserDataSaveData& record);
};
BOOST_DESCRIBE_STRUCT(UserDataDB, (VelkoDatabaseObject<UserDataSaveData>), ())

}  // namespace Valdrenn
