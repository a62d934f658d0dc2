/*
 * Default answers for the player record when no implementation is installed: reads give null or an
 * empty token, and actions are dropped without being run.
 */
#include "app/PlayerRecord.h"

#include "platform/engine/Debug.h"

#include <atomic>

namespace Valdrenn {

namespace {

// The exchange returns the previous value, so just the first call sees false and logs. Each slot
// passes its own static flag, so a warning from UserRecord does not silence StoreUserRecord.
void LogNotBuiltOnce(std::atomic<bool>& logged, const char* slot)
{
    if (!logged.exchange(true)) {
        engine::Debug::LogWarning(std::string("IPlayerRecord::") + slot + ": player data is not built");
    }
}

}  // namespace

std::shared_ptr<UserDataSaveData> IPlayerRecord::UserRecord()
{
    static std::atomic<bool> logged{false};
    LogNotBuiltOnce(logged, "UserRecord");
    return nullptr;
}

void IPlayerRecord::StoreUserRecord()
{
    static std::atomic<bool> logged{false};
    LogNotBuiltOnce(logged, "StoreUserRecord");
}

engine::EventToken IPlayerRecord::AddUserSaveListener(Action action)
{
    (void)action;
    static std::atomic<bool> logged{false};
    LogNotBuiltOnce(logged, "AddUserSaveListener");
    return {};
}

void IPlayerRecord::RemoveUserSaveListener(engine::EventToken token) { (void)token; }

void IPlayerRecord::InvokeOnDataLoaded(Action action, bool uniqueAction, std::string key)
{
    (void)action, (void)uniqueAction, (void)key;
    static std::atomic<bool> logged{false};
    LogNotBuiltOnce(logged, "InvokeOnDataLoaded");
}

}  // namespace Valdrenn
