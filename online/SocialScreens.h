// ISocialScreens: what the hub's messages do on the chat and friends screens,
// without knowing those screens (the squad screen's refresh is
// social/SquadScreens.h). The social screens answer it once they exist
// (installed from client/); tests install recording doubles with
// VelkoCore::ScopedSeam. With nothing installed every call is dropped (reads
// answer false) and the first call of each slot in a process logs that the
// social screens are not built. Main thread only.
#pragma once

#include "framework/Seam.h"
#include "platform/engine/Coroutine.h"
#include "webapi/Websocket/WSRecords.h"

#include <string>

namespace Valdrenn {

class ISocialScreens {
public:
    static constexpr const char* WaitsFor = "the social screens (chat, friends, squads)";
    using WSChatData = HalvaneWebAPIShared::Websocket::WSChatData;
    virtual ~ISocialScreens() = default;

    // ChatMenu.
    virtual void AddChatEntry(const WSChatData& entry);
    virtual void AddItemDataEntry(const WSChatData& entry);
    virtual void AddBlueprintEntry(const WSChatData& entry);
    virtual void RemoveChatEntry(const WSChatData& entry);
    virtual void ScrollDown();
    virtual bool IsMuted(const WSChatData& entry);
    virtual void ClearCanRequestChatHistorySquad();
    // The chat input exists (the screen manager and ChatMenu.ChatInput).
    virtual bool HasChatInput();
    virtual void SetChatInput(const std::string& placeholder, bool interactable);
    // FriendsMenu.UpdateFriends.
    virtual void UpdateFriends(bool fromCache);
};

inline ISocialScreens& SocialScreens() { return VelkoCore::Seam<ISocialScreens>::Get(); }

}  // namespace Valdrenn
