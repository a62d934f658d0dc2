// MailboxUI: the mailbox screen. Each show lists the entries of the cached
// mailbox record, newest first, one MailboxEntryPanel per entry, after a
// refresh (RefreshMailBox) that reloads the mailbox table at most every
// RefreshSeconds of the device clock and, as often, fetches the server's
// mails (GET "v2/user/mailbox/remote"), asks which may be claimed (POST the
// ids) and appends those as entries. A row's collect grants its rewards
// through the claim road (a product through the purchase event); when the
// inventory is short, only items are taken as far as they fit and the rest
// stays in the mail. Collect all takes the items of every row that way.
//
// At most one refresh runs at a time; it runs on the game manager's object
// so that it outlives the screen's hiding, and ends on every road (a mail or
// content that does not read is skipped with a log line). Hiding saves the
// dirty tables. Widgets are found by child name (MailboxTemplates.cpp).
// Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/system/DateTime.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::ui {
class Button;
}  // namespace engine::ui

namespace Valdrenn {

class MailboxEntryPanel;
struct MailboxSaveData;

class MailboxUI final : public engine::CopyableComponent<MailboxUI, UIMenu> {
public:
    static constexpr const char* RemotePath = "v2/user/mailbox/remote";
    // Least time between two reloads of the table, and between two fetches
    // of server mails.
    static constexpr double RefreshSeconds = 30.0;

    // ---- template values ----
    engine::Prefab MailBoxEntryPanelPrefab;

    // ---- widgets (found by child name) ----
    engine::Ref<engine::Transform> EntryContentTransform;  // "Entries"
    engine::Ref<engine::ui::Button> CloseButton;           // "CloseButton"
    engine::Ref<engine::ui::Button> AcceptAllButton;       // "AcceptAllRoot/AcceptAllButton"
    engine::Ref<engine::GameObject> AcceptAllRoot;         // "AcceptAllRoot"

    // ---- run-time state (device UTC) ----
    engine::DateTime LastRefreshed;
    engine::DateTime RemoteLastRefreshed;

    // The set-up screen instance; null before set-up.
    static MailboxUI* Current();

    bool ReportAnalytics() const override { return true; }
    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void OnDestroy() override;

    void ClearEntries();
    // Starts the refresh unless one runs.
    void LoadEntries();
    bool Refreshing() const { return _refreshRoutine.running(); }
    // Whether a collect still waits for its liveness poll.
    bool Collecting() const;
    void CloseClicked() { Hide(); }
    // The collect-all confirmation.
    void AcceptAllClicked();
    void AcceptAll();
    // Collects one row after the liveness poll.
    void CollectEntry(MailboxEntryPanel* mailboxEntryPanel);
    // Takes the inventory items of one row as far as they fit.
    void TryCollectItems(MailboxEntryPanel* mailboxEntryPanel);

    // The live rows, newest entry first.
    std::vector<MailboxEntryPanel*> EntryPanels() const;

private:
    static engine::Routine RefreshMailBox(engine::Ref<MailboxUI> screen);
    static engine::Routine CollectAfterPoll(engine::Ref<MailboxUI> screen, engine::Ref<MailboxEntryPanel> panel);
    void Collect(MailboxEntryPanel& panel);
    // The taking shared by TryCollectItems and AcceptAll (MailboxTaking.cpp).
    void TakeItems(const std::vector<MailboxEntryPanel*>& rows, std::int32_t free, const std::string& title,
        engine::Ref<engine::ui::Button> button);
    void RemoveRow(MailboxEntryPanel& panel);

    std::vector<engine::Ref<MailboxEntryPanel>> _entryPanels;
    engine::Coroutine _refreshRoutine;
    std::vector<engine::Coroutine> _collectRoutines;
    WidgetSubscriptions _subscriptions;
};

// The screen's template ("UI/MailboxUI", GUID "ui-MailboxUI") and its row
// template; RegisterMailboxMenuTemplates registers the screen in the asset
// catalog and returns its reference for UIManager::UIMenuAssetReferences.
engine::Prefab MailboxUITemplate();
engine::Prefab MailboxEntryPanelTemplate();
std::vector<engine::AssetReferenceGameObjectPtr> RegisterMailboxMenuTemplates();

}  // namespace Valdrenn
