// ISocialScreens: what the hub's squad notices do on the squad screen,
// without knowing it. (Chat and friends are reached directly: the chat
// channels in social/ChatChannels.h, what they show through
// social/SocialPresenter.h.) The squad screen answers it once it exists
// (installed from client/); tests install recording doubles with
// VelkoCore::ScopedSeam. With nothing installed the call is dropped and the
// first call in a process logs that the squad screens are not built. Main
// thread only.
#pragma once

#include "framework/Seam.h"
#include "platform/engine/Coroutine.h"

namespace Valdrenn {

class ISocialScreens {
public:
    static constexpr const char* WaitsFor = "the social screens (squads)";
    virtual ~ISocialScreens() = default;

    // SquadMenu.RefreshView, run to its end by the caller.
    virtual engine::Routine RefreshSquadView(bool fromCache);
};

inline ISocialScreens& SocialScreens() { return VelkoCore::Seam<ISocialScreens>::Get(); }

}  // namespace Valdrenn
