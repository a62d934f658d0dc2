/*
 * Forwards each hub call to whatever module SignalRVelkoGameModule::Active() returns at that
 * moment. The pointer is fetched anew for every call and not kept, so a replaced or absent module
 * needs no handling here. Sends made without a module vanish silently, and the connection query
 * then answers false.
 */
#include "online/SignalRGameHub.h"

#include "online/SignalRVelkoGameModule.h"

namespace Valdrenn {

using HalvaneWebAPIShared::Websocket::WSChatData;
using HalvaneWebAPIShared::Websocket::WSDimensionLeaderboardSubmitEntry;
using HalvaneWebAPIShared::Websocket::WSGameSync;

std::unique_ptr<VelkoGameModuleBase> SignalRGameHub::CreateModule()
{
    return std::make_unique<SignalRVelkoGameModule>();
}

void SignalRGameHub::SendChatMessage(const std::string& eventName, const WSChatData& data)
{
    if (auto* hub = SignalRVelkoGameModule::Active()) hub->SendChatMessage(eventName, data);
}

void SignalRGameHub::SendGameSync(const WSGameSync& gameSync, GameSyncCallback callback)
{
    // Without an active module the callback is destroyed unrun. With a module but no connection,
    // the module does run it, with a record that holds only the sync type.
    if (auto* hub = SignalRVelkoGameModule::Active()) hub->SendGameSync(gameSync, std::move(callback));
}

void SignalRGameHub::SendBlueprintPull(int internalBlueprintId)
{
    if (auto* hub = SignalRVelkoGameModule::Active()) hub->SendBlueprintPull(internalBlueprintId);
}

void SignalRGameHub::SendItemDataPull(const std::string& itemJsonBase64, int pullType)
{
    if (auto* hub = SignalRVelkoGameModule::Active()) hub->SendItemDataPull(itemJsonBase64, pullType);
}

void SignalRGameHub::SendDimensionLeaderboardUpdate(const WSDimensionLeaderboardSubmitEntry& entry)
{
    if (auto* hub = SignalRVelkoGameModule::Active()) hub->SendDimensionLeaderboardUpdate(entry);
}

bool SignalRGameHub::WebsocketConnected()
{
    auto* hub = SignalRVelkoGameModule::Active();
    return hub != nullptr && hub->WebsocketConnected();
}

void SignalRGameHub::SendGetChatHistory(const std::string& channel)
{
    if (auto* hub = SignalRVelkoGameModule::Active()) hub->SendGetChatHistory(channel);
}

}  // namespace Valdrenn
