/*
 * Fallback bodies of the presenter interface: each drops its arguments and reports its own slot
 * name through one shared helper. Because they are not pure virtual, a presenter that overrides
 * only some methods still compiles, and its other calls land here.
 */
#include "social/SocialPresenter.h"

namespace Valdrenn {

namespace {
// The slot name is a hand-written literal at each call, so renaming a method means changing its
// string too.
void NotBuilt(const char* slot) { VelkoCore::SeamNotBuilt(slot, ISocialPresenter::WaitsFor); }
}  // namespace

void ISocialPresenter::ChatChanged() { NotBuilt("ISocialPresenter::ChatChanged"); }
void ISocialPresenter::ChatUnread(int, bool) { NotBuilt("ISocialPresenter::ChatUnread"); }
void ISocialPresenter::ChatScrollDown() { NotBuilt("ISocialPresenter::ChatScrollDown"); }
void ISocialPresenter::ChatOpenState(bool) { NotBuilt("ISocialPresenter::ChatOpenState"); }
bool ISocialPresenter::HasChatInput()
{
    // False tells the caller that there is no input to fill.
    NotBuilt("ISocialPresenter::HasChatInput");
    return false;
}
void ISocialPresenter::SetChatInput(const std::string&, bool) { NotBuilt("ISocialPresenter::SetChatInput"); }
void ISocialPresenter::ClearChatInput() { NotBuilt("ISocialPresenter::ClearChatInput"); }
void ISocialPresenter::UpdateFriends(bool) { NotBuilt("ISocialPresenter::UpdateFriends"); }
void ISocialPresenter::ShowPlayerOptions(const std::string&, std::vector<PlayerOptionEntry>)
{
    // The entries arrive by value and are dropped here, so none of their Click handlers runs.
    NotBuilt("ISocialPresenter::ShowPlayerOptions");
}
void ISocialPresenter::ShowBlueprint(const std::shared_ptr<Blueprint>&) { NotBuilt("ISocialPresenter::ShowBlueprint"); }
void ISocialPresenter::ShowItem(const std::shared_ptr<ItemData>&) { NotBuilt("ISocialPresenter::ShowItem"); }
void ISocialPresenter::ShowContractBoard(const std::optional<std::string>&)
{
    NotBuilt("ISocialPresenter::ShowContractBoard");
}
void ISocialPresenter::ShowProfile(const UserProfileInfoDB&) { NotBuilt("ISocialPresenter::ShowProfile"); }
void ISocialPresenter::CreateSilentReport(const std::string&, const std::string&, const std::string&)
{
    NotBuilt("ISocialPresenter::CreateSilentReport");
}

}  // namespace Valdrenn
