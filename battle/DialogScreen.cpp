/*
 * Default answers for when no dialogue screen is installed: the conversation routine finishes
 * without waiting, and the listener is dropped for an empty subscription.
 */
#include "battle/DialogScreen.h"

#include "framework/Seam.h"

namespace Valdrenn {

engine::Routine IDialogScreen::StartDialog(std::string conversation)
{
    (void)conversation;
    VelkoCore::SeamNotBuilt("IDialogScreen::StartDialog", "the dialogue screen");
    co_return;
}

engine::EventSubscription IDialogScreen::OnDialogStop(std::function<void(bool)> listener)
{
    (void)listener;
    VelkoCore::SeamNotBuilt("IDialogScreen::OnDialogStop", "the dialogue screen");
    return {};
}

}  // namespace Valdrenn
