// The mailbox's short-inventory collects: the items of one row
// (TryCollectItems) or of every row (AcceptAll) are taken as far as the free
// inventory slots allow. What does not fit stays in the mail: a multiple
// item drop that fits only in part leaves the rest of its roll as items, and
// an entry whose items were all taken keeps its other rewards.
#include "social/ui/MailboxUI.h"

#include "framework/Logger.h"
#include "framework/SeedRandom.h"
#include "items/ItemData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "rewards/RewardClaimSettings.h"
#include "rewards/RewardMenu.h"
#include "social/ui/MailboxContents.h"
#include "social/ui/MailboxEntryPanel.h"
#include "ui/menus/ModalPopupMenu.h"

#include <algorithm>
#include <set>

namespace Valdrenn {

using engine::Ref;
namespace ui = engine::ui;

namespace {

constexpr const char* kUhOh = "Uh oh...";

PlayerSaveData& PlayerData() { return PlayerSaveData::Instance(); }

// Null until the inventory table has loaded; callers have to test it.
std::shared_ptr<InventorySaveData> Inventory()
{
    const std::shared_ptr<InventoryDB> table = PlayerData().Inventory().CurrentData();
    return table ? table->GetData(true) : nullptr;
}

// Unlocked slots minus used ones: 40 unlocked with 37 used gives 3. An inventory that has not
// loaded counts as 0 free slots.
std::int32_t FreeSlots()
{
    const std::shared_ptr<InventorySaveData> inventory = Inventory();
    return inventory ? inventory->InventorySlotsUnlocked - inventory->InventorySize : 0;
}

// Makes a popup or claim callback that enables the button again. It holds a Ref and tests it when
// it runs, since the row that owns the button may have been destroyed by then.
std::function<void()> Enabler(Ref<ui::Button> button)
{
    return [button] {
        if (button) button->SetInteractable(true);
    };
}

// Adds up the slots the contents need: rooms of 2 and 4 give 6.
std::int32_t RoomOf(const std::vector<mailbox_contents::InventoryContent>& contents)
{
    std::int32_t room = 0;
    for (const auto& content : contents) room += content.Room;
    return room;
}

}  // namespace

// Collect comes here when an entry without a product does not fit as a whole. With no free slot it
// only reports the space needed, and the popup's callback brings the row's button back; otherwise
// TakeItems handles this single row.
void MailboxUI::TryCollectItems(MailboxEntryPanel* mailboxEntryPanel)
{
    if (mailboxEntryPanel == nullptr || !mailboxEntryPanel->EntryData) return;
    const std::int32_t free = FreeSlots();
    if (free == 0) {
        const std::int32_t need = RoomOf(mailbox_contents::InventoryContents(*mailboxEntryPanel->EntryData));
        ModalPopupMenu::ShowOkModal(kUhOh,
            engine::StringFormat("Not enough inventory space to collect your items in the mailbox.\nItems in mail: {0}", need),
            "Ok", Enabler(mailboxEntryPanel->CollectButton));
        return;
    }
    TakeItems({mailboxEntryPanel}, free, mailboxEntryPanel->EntryData->EntryName.value_or(""),
        mailboxEntryPanel->CollectButton);
}

void MailboxUI::AcceptAllClicked()
{
    const Ref<MailboxUI> self(this);
    ModalPopupMenu::ShowYesNoModal("Mailbox",
        "Are you sure you want to collect all inventory items in your mailbox? This will only collect all inventory items "
        "until your inventory is full.",
        "Collect All", "No", [self] {
            if (self) self->AcceptAll();
        });
}

void MailboxUI::AcceptAll()
{
    // From here each way out has to pass Enabler(AcceptAllButton) on, or the button would stay
    // disabled.
    if (AcceptAllButton) AcceptAllButton->SetInteractable(false);
    std::vector<MailboxEntryPanel*> rows;
    for (const Ref<MailboxEntryPanel>& row : _entryPanels) {
        // A disabled collect button marks a row whose own collect is under way, so taking its
        // items here as well could grant them twice.
        if (row && row->CollectButton && row->CollectButton->interactable() && row->ValidEntryData) {
            rows.push_back(row.get());
        }
    }
    const std::int32_t free = FreeSlots();
    if (free == 0) {
        ModalPopupMenu::ShowOkModal(kUhOh, "Not enough inventory space to collect your items in the mailbox.", "Ok",
            Enabler(AcceptAllButton));
        return;
    }
    TakeItems(rows, free, "Mailbox Claim All", AcceptAllButton);
}

// Works in two stages. The loop first moves items from the rows' entries into `taken` and updates
// the cached record and the rows; after it, the record is saved and `taken` is claimed in one go.
// `free` is a budget shared by all the rows, and `button` is the one to enable again when the
// taking ends.
void MailboxUI::TakeItems(const std::vector<MailboxEntryPanel*>& rows, std::int32_t free, const std::string& title,
    Ref<ui::Button> button)
{
    const std::shared_ptr<MailboxDB> table = PlayerData().Mailbox().CurrentData();
    const std::shared_ptr<MailboxSaveData> record = table ? table->GetData(true) : nullptr;
    if (!record) {
        engine::Debug::LogError("The mailbox has not loaded; its items cannot be collected now.");
        Enabler(button)();
        return;
    }
    const RewardClaimSettings global = RewardClaimSettings::Global();
    mailbox_contents::DropList taken;
    // The inventory does not change during the loop, so the space left is counted from what was
    // taken: 5 free and 3 taken leaves 2.
    auto left = [&] { return free - static_cast<std::int32_t>(taken.size()); };
    // Takes up to `limit` of what the drop puts into the inventory (its room
    // is its limit, so only a roll of several items can be cut short); gives
    // back the items left over.
    auto add = [&](const std::shared_ptr<IDropable>& drop, std::int32_t limit) {
        mailbox_contents::DropList roll;
        if (drop) drop->TakeFromMail(roll, global, drop);
        // The max keeps a negative limit from turning into a huge unsigned count.
        const std::size_t count = std::min(roll.size(), static_cast<std::size_t>(std::max(0, limit)));
        taken.insert(taken.end(), roll.begin(), roll.begin() + static_cast<std::ptrdiff_t>(count));
        return mailbox_contents::DropList(roll.begin() + static_cast<std::ptrdiff_t>(count), roll.end());
    };

    for (MailboxEntryPanel* row : rows) {
        if (row == nullptr || !row->EntryData) continue;
        MailBoxEntry& entry = *row->EntryData;
        const std::vector<mailbox_contents::InventoryContent> contents = mailbox_contents::InventoryContents(entry);
        if (contents.empty()) continue;
        // The record is searched by value, so the entry is copied before its contents change; the
        // changed entry would no longer match the stored one.
        const MailBoxEntry before = entry;
        std::set<std::size_t> marked;
        // Items left of a partly taken roll, kept in the mail in its place.
        std::vector<MailBoxContent> rest;
        std::size_t restAt = 0;
        // Everything fits, so each inventory content is taken in full. Contents of other kinds are
        // not in this list and stay unmarked.
        if (left() >= RoomOf(contents)) {
            for (const auto& content : contents) {
                add(content.Drop, content.Room);
                marked.insert(content.Index);
            }
        } else {
            // Taken in order until the space is used up. With 3 free and rooms of 2 and 4, the
            // first is taken whole and leaves 1; if the second rolls four items, one is taken and
            // three go into `rest`. Items are left over only when the last slot was filled, so no
            // later roll can be split and a single restAt is enough.
            for (const auto& content : contents) {
                if (content.Room <= left()) {
                    add(content.Drop, content.Room);
                    marked.insert(content.Index);
                } else if (left() >= 1) {
                    // More room than is left: a roll of several items, taken
                    // in part.
                    for (const std::shared_ptr<IDropable>& item : add(content.Drop, left())) {
                        MailBoxContent kept;
                        kept.SetContent(item.get());
                        rest.push_back(std::move(kept));
                    }
                    marked.insert(content.Index);
                    restAt = content.Index;
                }
            }
        }
        // Contents that are not inventory items are never marked, so an entry holding one is not
        // whole and stays in the mail.
        const bool whole = marked.size() == entry.Content.size() && rest.empty();
        if (whole) {
            MailboxEntries::Remove(*record, before);
            // The list lets go of the row before the row is destroyed.
            std::erase_if(_entryPanels, [row](const Ref<MailboxEntryPanel>& r) { return !r || r.get() == row; });
            engine::Object::DestroyImmediate(row->gameObject());
        } else if (!marked.empty()) {
            std::vector<MailBoxContent> remaining;
            for (std::size_t i = 0; i < entry.Content.size(); ++i) {
                // The leftovers take the place of the roll they came from, so the order of the
                // contents is kept.
                if (!rest.empty() && i == restAt) remaining.insert(remaining.end(), rest.begin(), rest.end());
                if (!marked.contains(i)) remaining.push_back(entry.Content[i]);
            }
            entry.Content = std::move(remaining);
            MailboxEntries::Replace(*record, before, entry);
            // Redraws the row, as its title, icon or reward slot may depend on the contents just
            // removed.
            row->SetEntryData(row->EntryData);
        }
        // No slot is left, so the remaining rows keep their entries unchanged.
        if (left() <= 0) break;
    }
    // Saved before the claim below, so the items are out of the mail record by the time they are
    // granted.
    table->SaveData(record);
    if (taken.empty()) {
        ModalPopupMenu::ShowOkModal(kUhOh, "There are no inventory items to collect!", "Ok", Enabler(button));
        return;
    }
    RewardClaimSettings settings;
    settings.Title = title;
    settings.ClaimType = RewardClaimSettings::RewardClaimType::Default;
    settings.Randomizer = SharedSeedRandom();
    settings.CanClaimExperienceBoost = true;
    const std::function<void()> enable = Enabler(button);
    // Both callbacks enable the button, so it comes back whichever of them the claim runs.
    RewardMenu::TryClaimReward(settings, taken,
        [enable] {
            VelkoCore::Logger::Core().Log("Mailbox item collected!");
            enable();
        },
        enable);
}

}  // namespace Valdrenn
