// IPlayerRecord: what the application core reads of the signed-in player's
// data: the user record (the A/B assignment is kept in it, A/B conditions
// test it) and the moment the player's tables are loaded (modules start
// their per-player work then). Player data answers it
// (playerdata/PlayerRecordSource.cpp, installed at start-up wherever player
// data is linked), so the core includes no rule of a later subsystem; tests
// may install fakes with VelkoCore::ScopedSeam. With nothing installed there
// is no player: no user record, nothing stored, no save to listen to, and
// the player's data never loads (an action waiting for it never runs); the
// first call of each slot in a process logs that player data is not built.
// Main thread only.
#pragma once

#include "framework/Seam.h"
#include "platform/engine/Event.h"
#include "playerdata/Fwd.h"

#include <functional>
#include <memory>
#include <string>

namespace Valdrenn {

class IPlayerRecord {
public:
    using Action = std::function<void()>;
    virtual ~IPlayerRecord() = default;

    // The live user record; null without a user-data table.
    virtual std::shared_ptr<UserDataSaveData> UserRecord();
    // Writes the live user record back to its table.
    virtual void StoreUserRecord();
    // `action` runs after every save of the user record until the token is
    // removed.
    virtual engine::EventToken AddUserSaveListener(Action action);
    virtual void RemoveUserSaveListener(engine::EventToken token);
    // Runs `action` now when the player's data is loaded, else once it is
    // (PlayerSaveData::InvokeOnDataLoaded: a unique action replaces the one
    // waiting under the same key).
    virtual void InvokeOnDataLoaded(Action action, bool uniqueAction = false, std::string key = {});
};

// The installed player record (or the default above).
inline IPlayerRecord& PlayerRecord() { return VelkoCore::Seam<IPlayerRecord>::Get(); }

}  // namespace Valdrenn
