// Player data's answer to the application core's IPlayerRecord: the user
// record and the data-loaded actions of PlayerSaveData. Installed at
// start-up in every program that links player data.
#include "app/PlayerRecord.h"
#include "playerdata/PlayerSaveData.h"

namespace Valdrenn {

namespace {

class PlayerRecordSource final : public IPlayerRecord {
public:
    std::shared_ptr<UserDataSaveData> UserRecord() override { return PlayerSaveData::Instance().UserRecord(); }
    void StoreUserRecord() override { PlayerSaveData::Instance().StoreUserRecord(); }
    engine::EventToken AddUserSaveListener(Action action) override
    {
        return PlayerSaveData::Instance().UserData().SaveAction.AddListener(std::move(action));
    }
    void RemoveUserSaveListener(engine::EventToken token) override
    {
        PlayerSaveData::Instance().UserData().SaveAction.RemoveListener(token);
    }
    void InvokeOnDataLoaded(Action action, bool uniqueAction, std::string key) override
    {
        PlayerSaveData::Instance().InvokeOnDataLoaded(std::move(action), uniqueAction, std::move(key));
    }
};

PlayerRecordSource playerRecordSource;
[[maybe_unused]] const bool playerRecordSourceInstalled =
    (VelkoCore::Seam<IPlayerRecord>::Install(&playerRecordSource), true);

}  // namespace

}  // namespace Valdrenn
