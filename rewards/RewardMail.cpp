// The claim road's mailbox fallback: mails of the grant and the notice of
// a short inventory.
#include "rewards/RewardClaimRoad.h"

#include "framework/IRandomizer.h"
#include "platform/engine/Debug.h"
#include "platform/system/DateTime.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "social/MailboxRecords.h"
#include "app/PopupNotices.h"

namespace Valdrenn::RewardClaimRoad {

engine::TimeSpan MailExpiry() { return engine::TimeSpan::FromDays(RewardMenu::MailExpiryDays); }

// The mailbox is checked before anything is changed, so on false the caller can still refuse the
// whole grant. The mail is only stored in the table here; writing the save is left to the caller
// or a later step.
bool AddMail(const std::optional<std::string>& name, VelkoCore::IRandomizer& source, const DropList& drops)
{
    const std::shared_ptr<MailboxDB> table = Save().Mailbox().CurrentData();
    const std::shared_ptr<MailboxSaveData> record = table ? table->GetData(true) : nullptr;
    if (!record) {
        engine::Debug::LogError("The mailbox has not loaded, so rewards meant for it cannot be kept there.");
        return false;
    }
    record->CreateEntry(name, &source, drops, MailExpiry());
    table->SaveData(record);
    return true;
}

// The "Inventory is full." notice of a short grant, or the caller's action.
RewardMenu::Action InventoryFullHandling(const RewardClaimSettings& settings, std::int32_t required,
    RewardMenu::Action inventoryFullAction)
{
    // Claims other than Default show no popup. The wrapper tests for an empty action, so the
    // caller may run the result without a check of its own.
    if (settings.ClaimType != RewardMenu::ClaimType::Default) {
        return [inventoryFullAction] {
            if (inventoryFullAction) {
                inventoryFullAction();
            }
        };
    }
    // The title is copied because the returned action may wait in the queue long after the
    // settings reference has ended. A missing title shows as empty quotes.
    const std::string title = settings.Title.value_or("");
    return [title, required, inventoryFullAction] {
        PopupNotices().ShowOk("Inventory is full.",
            engine::StringFormat("Not enough inventory space to claim '{0}'. The item(s) are moved to your mailbox.\n"
                                 "Required inventory: {1}",
                title, required),
            "Ok", inventoryFullAction);
    };
}

}  // namespace Valdrenn::RewardClaimRoad
