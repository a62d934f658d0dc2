#include "online/SocialScreens.h"

namespace Valdrenn {

namespace {

void NotBuilt(const char* slot) { VelkoCore::SeamNotBuilt(slot, ISocialScreens::WaitsFor); }

}  // namespace

void ISocialScreens::AddChatEntry(const WSChatData&) { NotBuilt("ISocialScreens::AddChatEntry"); }
void ISocialScreens::AddItemDataEntry(const WSChatData&) { NotBuilt("ISocialScreens::AddItemDataEntry"); }
void ISocialScreens::AddBlueprintEntry(const WSChatData&) { NotBuilt("ISocialScreens::AddBlueprintEntry"); }
void ISocialScreens::RemoveChatEntry(const WSChatData&) { NotBuilt("ISocialScreens::RemoveChatEntry"); }
void ISocialScreens::ScrollDown() { NotBuilt("ISocialScreens::ScrollDown"); }
bool ISocialScreens::IsMuted(const WSChatData&)
{
    NotBuilt("ISocialScreens::IsMuted");
    return false;
}
void ISocialScreens::ClearCanRequestChatHistorySquad() { NotBuilt("ISocialScreens::ClearCanRequestChatHistorySquad"); }
bool ISocialScreens::HasChatInput()
{
    NotBuilt("ISocialScreens::HasChatInput");
    return false;
}
void ISocialScreens::SetChatInput(const std::string&, bool) { NotBuilt("ISocialScreens::SetChatInput"); }
void ISocialScreens::UpdateFriends(bool) { NotBuilt("ISocialScreens::UpdateFriends"); }

}  // namespace Valdrenn
