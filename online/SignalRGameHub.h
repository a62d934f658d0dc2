// The real-time hub as the application core reaches it (IGameHub): the module
// for the default module list and the sends, forwarded to the registered
// SignalRVelkoGameModule (dropped when there is none). Installed by client/.
#pragma once

#include "app/SubsystemSeams.h"

namespace Valdrenn {

class SignalRGameHub final : public IGameHub {
public:
    std::unique_ptr<VelkoGameModuleBase> CreateModule() override;
    void SendChatMessage(const std::string& eventName, const HalvaneWebAPIShared::Websocket::WSChatData& data) override;
    void SendGameSync(const HalvaneWebAPIShared::Websocket::WSGameSync& gameSync, GameSyncCallback callback) override;
    void SendBlueprintPull(int internalBlueprintId) override;
    void SendItemDataPull(const std::string& itemJsonBase64, int pullType) override;
    void SendDimensionLeaderboardUpdate(const HalvaneWebAPIShared::Websocket::WSDimensionLeaderboardSubmitEntry& entry) override;
    bool WebsocketConnected() override;
    void SendGetChatHistory(const std::string& channel) override;
};

}  // namespace Valdrenn
