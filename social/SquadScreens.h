// The squad screen's presenter and its calls into other screens.
//
// ISquadScreens: what rules (the hub's squad notices) ask of the squad
// screen without knowing it. The squad screen answers it (installed from
// client/); with nothing installed the refresh ends at once and its first
// call logs that the squad screen is not built.
//
// SquadScreenHooks: the squad rows' call points into screens other folders
// build (the friends screen's invite mode, the chat screen's profile
// request). An unbound hook is skipped and its first miss logs that its
// screen is not built. Main thread only.
#pragma once

#include "framework/Seam.h"
#include "platform/engine/Coroutine.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Valdrenn {

class ISquadScreens {
public:
    static constexpr const char* WaitsFor = "the squad screen";
    virtual ~ISquadScreens() = default;
    // SquadMenu.RefreshView(fromCache), run to its end by the caller.
    virtual engine::Routine RefreshView(bool fromCache);
};

inline ISquadScreens& SquadScreens() { return VelkoCore::Seam<ISquadScreens>::Get(); }

struct SquadScreenHooks {
    // Called with the picked friend's request id and name.
    using InviteCallback = std::function<void(std::int32_t friendId, const std::string& friendName)>;
    // Shows the friends screen in squad-invite mode; picking a friend calls
    // the callback, hiding the screen ends the mode.
    std::function<void(InviteCallback)> ShowFriendsForSquadInvite;
    // Opens a player's profile by name (the chat screen's profile request).
    std::function<void(const std::string& playerName)> ShowProfile;

    static SquadScreenHooks& Current();
};

}  // namespace Valdrenn
