/*
 * Runs the mailbox screen from set-up to collect. Show clears the rows and starts RefreshMailBox,
 * which loads the cached record, appends claimable server mails and builds the rows. A row's click
 * comes back through CollectEntry, waits for a poll in CollectAfterPoll and ends in Collect, which
 * changes the record, grants the contents and removes or redraws the row. Rows and record are tied
 * by value, not by index, so an entry has to be looked up with the contents it was stored with.
 * Both routines can outlive the screen and test their Refs after waiting.
 */
#include "social/ui/MailboxUI.h"

#include "app/GameManager.h"
#include "app/SubsystemSeams.h"
#include "app/gamedata/settings/GameSaveSettings.h"
#include "framework/GameObjectExtensions.h"
#include "framework/Logger.h"
#include "framework/RESTGet.h"
#include "framework/RESTPost.h"
#include "framework/SeedRandom.h"
#include "items/GameHelper.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/serializer/Json.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/PlayerRuleServices.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/RequestHelper.h"
#include "playerdata/TableSaveSettings.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "rewards/RewardMenu.h"
#include "screens/shop/ShopProductData.h"
#include "social/ui/MailboxContents.h"
#include "social/ui/MailboxEntryPanel.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>
#include <variant>

namespace Valdrenn {

using engine::Ref;
namespace ui = engine::ui;

namespace {

// Empty until AddressablesAwake sets it and again after OnDestroy, so callers of Current have to
// expect null.
Ref<MailboxUI>& CurrentScreen()
{
    static Ref<MailboxUI> screen;
    return screen;
}

PlayerSaveData& MailboxSave() { return PlayerSaveData::Instance(); }

// The cached mailbox table and its record; none before the table loaded.
std::pair<std::shared_ptr<MailboxDB>, std::shared_ptr<MailboxSaveData>> CachedMailbox()
{
    std::shared_ptr<MailboxDB> table = MailboxSave().Mailbox().CurrentData();
    std::shared_ptr<MailboxSaveData> record = table ? table->GetData(true) : nullptr;
    return {std::move(table), std::move(record)};
}

// The comparison is strict: exactly 30 seconds do not count as elapsed, 30.1 do.
bool Elapsed(engine::DateTime since, engine::DateTime now)
{
    return (now - since).TotalSeconds() > MailboxUI::RefreshSeconds;
}

// The server's mails that may be claimed, as entries in the order of the
// claim answer; mails whose data does not read are skipped with a log line.
std::vector<MailBoxEntry> ClaimableEntries(const std::vector<RemoteMailBoxEntry>& mails,
    const std::vector<RemoteMailBoxEntry>& claimable)
{
    std::vector<MailBoxEntry> entries;
    for (const RemoteMailBoxEntry& claim : claimable) {
        VelkoCore::Logger::Core().Log("Can claim id: " + std::to_string(claim.Id));
        // The entry's data is read from the fetched mail; the claim answer only supplies the id.
        // An id that was not among the fetched mails is passed over.
        const auto mail = std::find_if(mails.begin(), mails.end(), [&](const RemoteMailBoxEntry& m) { return m.Id == claim.Id; });
        if (mail == mails.end()) {
            continue;
        }
        // A mail without data is treated like one that does not parse.
        std::optional<MailBoxEntry> entry = mail->Data ? MailboxEntries::Parse(*mail->Data) : std::nullopt;
        if (!entry) {
            engine::Debug::LogWarning(fmt::format("The server mail {} does not hold a mailbox entry and was skipped.", claim.Id));
            continue;
        }
        entries.push_back(std::move(*entry));
    }
    return entries;
}

}  // namespace

MailboxUI* MailboxUI::Current() { return CurrentScreen().get(); }

// Finds the widgets, connects the buttons and sets the refresh times. The subscriptions are
// cleared before new ones are added, so a repeated set-up does not make one click run its handler
// twice.
void MailboxUI::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    CurrentScreen() = Ref<MailboxUI>(this);
    EntryContentTransform = Ref<engine::Transform>(transform()->Find("Entries"));
    CloseButton = Ref<ui::Button>(FindWidget<ui::Button>("CloseButton"));
    AcceptAllButton = Ref<ui::Button>(FindWidget<ui::Button>("AcceptAllRoot/AcceptAllButton"));
    engine::Transform* acceptAll = transform()->Find("AcceptAllRoot");
    AcceptAllRoot = Ref<engine::GameObject>(acceptAll ? acceptAll->gameObject() : nullptr);
    const Ref<MailboxUI> self(this);
    _subscriptions.Clear();
    if (CloseButton) {
        _subscriptions.Add(CloseButton->onClick.Subscribe([self] {
            if (self) self->CloseClicked();
        }));
    }
    if (AcceptAllButton) {
        _subscriptions.Add(AcceptAllButton->onClick.Subscribe([self] {
            if (self) self->AcceptAllClicked();
        }));
    }
    // The two times start differently on purpose of the first show: the minimum date makes the
    // server mails due at once, while the current time lets the cached table be used for the first
    // 30 seconds.
    RemoteLastRefreshed = engine::DateTime::MinValue();
    LastRefreshed = engine::DeviceClock::UtcNow();
    // Hidden until a refresh has produced at least one row.
    if (AcceptAllRoot) AcceptAllRoot->SetActive(false);
}

void MailboxUI::OnDestroy()
{
    // Cleared only if it still points here, so destroying an old screen does not unregister a
    // newer one.
    if (CurrentScreen().get() == this) CurrentScreen() = Ref<MailboxUI>();
}

void MailboxUI::Show()
{
    UIMenu::Show();
    ClearEntries();
    LoadEntries();
}

void MailboxUI::Hide()
{
    UIMenu::Hide();
    // Back on the hub: its after-open checks (tutorials, prompts) run again.
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) hub->UpdateTutorialBlockers();
    MailboxSave().SaveDirtyData();
}

// Destroys the rows on screen only; the entries stay in the cached record and LoadEntries can list
// them again.
void MailboxUI::ClearEntries()
{
    _entryPanels.clear();
    VelkoCore::TransformExtensions::ClearChildTransforms(EntryContentTransform.get(), true);
}

void MailboxUI::LoadEntries()
{
    // Two refreshes side by side would each add a row for the same entry. A show during a running
    // refresh gets its rows from that one.
    if (_refreshRoutine.running()) {
        return;
    }
    _refreshRoutine = StartOnGameManager(RefreshMailBox(Ref<MailboxUI>(this)), this);
}

// Skips destroyed rows. The raw pointers hold only until a collect or ClearEntries destroys the
// rows.
std::vector<MailboxEntryPanel*> MailboxUI::EntryPanels() const
{
    std::vector<MailboxEntryPanel*> rows;
    for (const Ref<MailboxEntryPanel>& row : _entryPanels) {
        if (row) rows.push_back(row.get());
    }
    return rows;
}

// Static and given a Ref by value, because the routine can still be waiting when the screen is
// destroyed. All waiting happens before the rows are built, so the building runs in one piece and
// a Show cannot clear the list halfway through it.
engine::Routine MailboxUI::RefreshMailBox(Ref<MailboxUI> screen)
{
    if (!screen) co_return;
    const engine::DateTime now = engine::DeviceClock::UtcNow();
    const bool reload = Elapsed(screen->LastRefreshed, now);
    // Set before the load is waited for, so a failed load also counts and is not forced again
    // until the interval has passed.
    if (reload) screen->LastRefreshed = now;
    auto loaded = std::make_shared<std::shared_ptr<MailboxDB>>();
    engine::Routine load = MailboxSave().Mailbox().GetData(nullptr, reload, [loaded](std::shared_ptr<MailboxDB> t) { *loaded = std::move(t); });
    co_yield std::move(load);
    const std::shared_ptr<MailboxDB> table = *loaded;
    if (!screen || !table) co_return;
    std::shared_ptr<MailboxSaveData> record = table->GetData(true);
    if (!record) co_return;
    bool needsStoring = false;

    if (Elapsed(screen->RemoteLastRefreshed, engine::DeviceClock::UtcNow())) {
        screen->RemoteLastRefreshed = engine::DeviceClock::UtcNow();
        // The answers are kept outside the routine's frame: a request may
        // answer after the routine was stopped.
        using Mails = std::vector<RemoteMailBoxEntry>;
        auto mails = std::make_shared<Mails>();
        VelkoCore::RESTGet<Mails> get(RemotePath,
            request_helper_detail::CompressionParams(TableSaveSettings::Current().PreferredCompression),
            [mails](std::optional<Mails> answer) { *mails = answer.value_or(Mails{}); });
        co_yield get;
        if (!mails->empty()) {
            engine::serializer::Json ids = engine::serializer::Json::array();
            // Ids 12 and 15 are sent as the text "[12,15]" under "data".
            for (const RemoteMailBoxEntry& mail : *mails) ids.push_back(mail.Id);
            auto claimable = std::make_shared<Mails>();
            VelkoCore::RESTPost<Mails> post(RemotePath, {{std::string("data"), ids.dump()}},
                [claimable](std::optional<Mails> answer) { *claimable = answer.value_or(Mails{}); });
            co_yield post;
            for (const MailBoxEntry& entry : ClaimableEntries(*mails, *claimable)) {
                // New mails go to the end of the record; the reversed walk below turns that into
                // the top of the screen.
                MailboxEntries::Append(*record, entry);
                needsStoring = true;
            }
        }
        if (!screen) {
            // The mails are already in the record at this point, so they are saved even though no
            // screen is left to show them.
            if (needsStoring) table->SaveData(record);
            co_return;
        }
    }

    // Expired entries leave the record; unreadable ones stay as stored and
    // get no row. The newest entry is the first row.
    using Slot = std::variant<engine::serializer::Json, std::shared_ptr<MailBoxEntry>>;
    // Holds the surviving entries in stored order, each as a parsed entry or as untouched JSON.
    // The rows and the rewritten record are both made from it.
    std::vector<Slot> slots;
    if (record->Entries && record->Entries->is_array()) {
        for (const engine::serializer::Json& stored : *record->Entries) {
            if (std::optional<MailBoxEntry> entry = MailboxEntries::FromStored(stored)) {
                // Shared between the slot and its row, so a change made through one is seen by the
                // other.
                if (!entry->IsExpired()) slots.emplace_back(std::make_shared<MailBoxEntry>(std::move(*entry)));
            } else {
                engine::Debug::LogWarning("A mailbox entry could not be read; it is kept but not listed.");
                slots.emplace_back(stored);
            }
        }
    }
    // Stored entries A, B, C give rows C, B, A, while `slots` itself keeps its order for the
    // record.
    for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
        auto* entry = std::get_if<std::shared_ptr<MailBoxEntry>>(&*it);
        // Unreadable JSON, or a missing prefab or parent, gives no row; the slot is still written
        // back below.
        if (entry == nullptr || !screen->MailBoxEntryPanelPrefab || !screen->EntryContentTransform) continue;
        engine::GameObject* row = engine::Object::Instantiate(screen->MailBoxEntryPanelPrefab, screen->EntryContentTransform.get());
        auto* panel = row ? row->GetComponent<MailboxEntryPanel>() : nullptr;
        if (panel == nullptr) continue;
        panel->Screen = screen;
        panel->SetEntryData(*entry);
        screen->_entryPanels.emplace_back(panel);
        (*entry)->Read = true;
    }
    // Written after the rows are made, from the same objects they hold, so the stored form
    // includes the Read flag and agrees with the row's entry when a collect looks it up by value.
    engine::serializer::Json kept = engine::serializer::Json::array();
    for (const Slot& slot : slots) {
        if (const auto* entry = std::get_if<std::shared_ptr<MailBoxEntry>>(&slot)) {
            kept.push_back(MailboxEntries::ToStored(**entry));
        } else {
            kept.push_back(std::get<engine::serializer::Json>(slot));
        }
    }
    record->Entries = std::move(kept);
    if (screen->AcceptAllRoot) screen->AcceptAllRoot->SetActive(!screen->_entryPanels.empty());
    if (needsStoring) table->SaveData(record);
}

// ---------------------------------------------------------- one collect

void MailboxUI::CollectEntry(MailboxEntryPanel* mailboxEntryPanel)
{
    if (mailboxEntryPanel == nullptr) return;
    // Drops the handles of finished collects before adding one, so the list does not grow with
    // each click. Different rows may be collected at the same time, each with its own routine.
    std::erase_if(_collectRoutines, [](const engine::Coroutine& routine) { return !routine.running(); });
    _collectRoutines.push_back(
        StartOnGameManager(CollectAfterPoll(Ref<MailboxUI>(this), Ref<MailboxEntryPanel>(mailboxEntryPanel)), this));
}

bool MailboxUI::Collecting() const
{
    return std::any_of(_collectRoutines.begin(), _collectRoutines.end(),
        [](const engine::Coroutine& routine) { return routine.running(); });
}

engine::Routine MailboxUI::CollectAfterPoll(Ref<MailboxUI> screen, Ref<MailboxEntryPanel> panel)
{
    // Shared with the callback so that it has somewhere valid to write even if the routine is
    // gone. It starts as false, so a poll that never answers counts as failed.
    auto reachable = std::make_shared<bool>(false);
    engine::Routine poll = GameHelper::Poll([reachable](bool ok) { *reachable = ok; });
    co_yield std::move(poll);
    // A failed poll showed its own popup; the row's button stays disabled
    // until the next show.
    if (!*reachable || !screen || !panel) co_return;
    screen->Collect(*panel);
}

// Takes one of three ways. An entry without a product is granted whole if it fits, or goes to
// TryCollectItems if it does not. An entry with a product always hands the product over and keeps
// its other rewards in the mail if they do not fit. In the granting ways the record is changed and
// saved before anything is granted.
void MailboxUI::Collect(MailboxEntryPanel& panel)
{
    const auto [table, record] = CachedMailbox();
    const std::shared_ptr<InventoryDB> inventoryTable = MailboxSave().Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = inventoryTable ? inventoryTable->GetData(true) : nullptr;
    if (!table || !record || !inventory || !panel.EntryData) {
        engine::Debug::LogError("The mailbox or the inventory has not loaded; the mail cannot be collected now.");
        // Nothing was changed, so the row can be tried again.
        if (panel.CollectButton) panel.CollectButton->SetInteractable(true);
        return;
    }
    MailBoxEntry& entry = *panel.EntryData;
    // Copied now, because an unnamed entry takes its title from its contents, which may be cut
    // below, and the row may be destroyed.
    const std::string title = panel.ShownTitle();
    const mailbox_contents::ReadBack contents = mailbox_contents::Read(entry);
    const mailbox_contents::DropList rewards = mailbox_contents::ClaimRewards(contents);
    const std::int32_t required = GameHelper::GetRequiredInventorySpaceFromRewards(&rewards, std::nullopt, false);
    // Added in 64 bits so the sum cannot overflow. With 40 unlocked and 37 used, 3 required slots
    // fit (40 >= 40) and 4 do not (40 >= 41 fails).
    const bool room = std::int64_t{inventory->InventorySlotsUnlocked} >= std::int64_t{inventory->InventorySize} + required;
    auto claim = [&title](const mailbox_contents::DropList& drops) {
        RewardClaimSettings settings;
        settings.Title = title;
        settings.ClaimType = RewardClaimSettings::RewardClaimType::Default;
        settings.Randomizer = SharedSeedRandom();
        settings.CanClaimExperienceBoost = true;
        RewardMenu::TryClaimReward(settings, drops, [] { VelkoCore::Logger::Core().Log("Mailbox item collected!"); });
    };
    auto submitEvent = [&title] {
        Subsystem<IPlayerRuleServices>().SubmitParameterEvent("claim_reward_mailbox", {{"mailbox_name", title}});
    };

    if (!mailbox_contents::HasProduct(contents)) {
        if (!room) {
            TryCollectItems(&panel);
            return;
        }
        MailboxEntries::Remove(*record, entry);
        table->SaveData(record);
        // An entry with no rewards simply leaves the mail, with no claim and no event.
        if (!rewards.empty()) {
            claim(rewards);
            submitEvent();
        }
        RemoveRow(panel);
        MailboxSave().SaveDirtyData();
        return;
    }

    // A product is handed to the purchase event. The entry's other rewards
    // are granted with it when they fit; otherwise they stay in the mail.
    const std::vector<std::shared_ptr<ShopProductData>> products = mailbox_contents::Products(contents);
    // True only if there are other rewards and they lack space; an entry with nothing but products
    // is removed whole.
    const bool keepOthers = !rewards.empty() && !room;
    if (keepOthers) {
        // Copied before the products are erased, since Replace has to find the entry as it was
        // stored.
        const MailBoxEntry before = entry;
        std::erase_if(entry.Content, [](const MailBoxContent& c) { return c.Type == MailBoxContent::ContentType::ShopItemProductData; });
        MailboxEntries::Replace(*record, before, entry);
    } else {
        MailboxEntries::Remove(*record, entry);
    }
    table->SaveData(record);
    if (!keepOthers && !rewards.empty()) {
        claim(rewards);
    }
    for (const std::shared_ptr<ShopProductData>& product : products) {
        MailboxSave().InvokePurchaseData(*product);
    }
    submitEvent();
    if (keepOthers) {
        // With the products gone, the redraw shows the remaining rewards, and the button is
        // enabled so they can be collected later.
        panel.SetEntryData(panel.EntryData);
        if (panel.CollectButton) panel.CollectButton->SetInteractable(true);
    } else {
        RemoveRow(panel);
    }
    MailboxSave().SaveDirtyData();
}

// Takes the row out of the list, along with any dead Refs, and then destroys it at once. Callers
// must not use the panel, or a reference to its entry, afterwards.
void MailboxUI::RemoveRow(MailboxEntryPanel& panel)
{
    std::erase_if(_entryPanels, [&panel](const Ref<MailboxEntryPanel>& row) { return !row || row.get() == &panel; });
    engine::Object::DestroyImmediate(panel.gameObject());
}

}  // namespace Valdrenn
