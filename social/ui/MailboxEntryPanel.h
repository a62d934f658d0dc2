// MailboxEntryPanel: one row of the mailbox screen. SetEntryData draws an
// entry of the cached mailbox record: a product's icon, or the one reward it
// holds in the reward slot (no icon for none or several), its title (the
// entry's name, else the name of its contents) and the time left until it
// expires. The collect button disables itself, plays the click sound and
// asks the screen to collect the row; it stays disabled while that collect
// runs, which keeps one entry from being collected twice at once.
//
// Parts are found by child name at set-up (see MailboxTemplates.cpp). The
// row holds the entry by shared pointer; the screen finds it in the record
// by value. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "social/MailboxRecords.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <memory>
#include <string>

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class MailboxUI;
class RewardPanelEntry;
// The reward slot's type under another name: the row's member takes its name.
using MailboxRewardSlot = RewardPanelEntry;

class MailboxEntryPanel final : public engine::CopyableComponent<MailboxEntryPanel, engine::Component> {
public:
    // ---- parts (found by child name) ----
    engine::Ref<engine::ui::TextLabel> EntryText;           // "EntryText"
    engine::Ref<engine::ui::TextLabel> EntrySubText;        // "EntrySubText"
    engine::Ref<engine::ui::Button> CollectButton;          // "CollectButton"
    engine::Ref<engine::ui::Image> IconImage;               // "Icon/IconRoot/IconImage"
    engine::Ref<engine::GameObject> IconRoot;               // "Icon/IconRoot"
    engine::Ref<MailboxRewardSlot> RewardPanelEntry;       // "Icon/RewardPanelEntry"
    engine::Ref<engine::ui::CanvasGroup> IconCanvasGroup;   // "Icon"

    // ---- run-time state ----
    std::shared_ptr<MailBoxEntry> EntryData;
    bool ValidEntryData = false;
    // The screen that collects this row.
    engine::Ref<MailboxUI> Screen;

    void Awake() override;
    // Draws `entry` (see the header note); the row keeps it.
    void SetEntryData(std::shared_ptr<MailBoxEntry> entry);
    void OnCollectClicked();
    // The title shown.
    std::string ShownTitle() const;

private:
    WidgetSubscriptions _subscriptions;
};

}  // namespace Valdrenn
