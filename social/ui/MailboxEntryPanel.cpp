/*
 * Draws one mail row and passes its click on to the screen. Awake looks up the child widgets and
 * has to run before SetEntryData, which fills whichever of them were found and chooses between a
 * product icon, the reward slot and a blank icon area. A click runs OnCollectClicked, which hands
 * the row to MailboxUI::CollectEntry. Row and screen work on the same entry object through
 * EntryData, so the screen calls SetEntryData again once part of the contents has left the mail.
 */
#include "social/ui/MailboxEntryPanel.h"

#include "framework/AddressablesExtensions.h"
#include "framework/TimespanExtensions.h"
#include "framework/VelkoTime.h"
#include "items/ItemData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "screens/shop/ShopProductData.h"
#include "social/ui/MailboxContents.h"
#include "social/ui/MailboxUI.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

using engine::Ref;
namespace ui = engine::ui;

namespace {

// Gives an empty Ref when the path or the component is absent, which is why each later use of a
// part tests it first.
template <class T>
Ref<T> Part(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return Ref<T>(at ? at->gameObject()->GetComponent<T>() : nullptr);
}

void SetActive(engine::GameObject* go, bool active)
{
    if (go != nullptr) go->SetActive(active);
}

}  // namespace

void MailboxEntryPanel::Awake()
{
    engine::Transform* root = transform();
    EntryText = Part<ui::TextLabel>(root, "EntryText");
    EntrySubText = Part<ui::TextLabel>(root, "EntrySubText");
    CollectButton = Part<ui::Button>(root, "CollectButton");
    IconImage = Part<ui::Image>(root, "Icon/IconRoot/IconImage");
    engine::Transform* iconRoot = root->Find("Icon/IconRoot");
    IconRoot = Ref<engine::GameObject>(iconRoot ? iconRoot->gameObject() : nullptr);
    RewardPanelEntry = Part<MailboxRewardSlot>(root, "Icon/RewardPanelEntry");
    IconCanvasGroup = Part<ui::CanvasGroup>(root, "Icon");
    if (RewardPanelEntry) RewardPanelEntry->ShowToolTip = false;
    // Clearing first keeps a second run from leaving two handlers on the button, which would start
    // two collects per click.
    _subscriptions.Clear();
    if (CollectButton) {
        const Ref<MailboxEntryPanel> self(this);
        _subscriptions.Add(CollectButton->onClick.Subscribe([self] {
            if (self) self->OnCollectClicked();
        }));
    }
}

void MailboxEntryPanel::SetEntryData(std::shared_ptr<MailBoxEntry> entry)
{
    EntryData = std::move(entry);
    // Stays false for a null entry; MailboxUI::AcceptAll passes over rows without this flag.
    ValidEntryData = false;
    if (!EntryData) return;
    const mailbox_contents::ReadBack contents = mailbox_contents::Read(*EntryData);
    ui::Image* icon = IconImage.get();
    engine::GameObject* slot = RewardPanelEntry ? RewardPanelEntry->gameObject() : nullptr;
    if (mailbox_contents::HasProduct(contents)) {
        // A product takes precedence over other rewards in the icon, and of several products the
        // first one is drawn.
        const std::shared_ptr<ShopProductData> product = mailbox_contents::Products(contents).front();
        SetActive(IconRoot.get(), true);
        const std::string guid = product->ContentImageAssetReference.RuntimeKeyIsValid()
            ? product->ContentImageAssetReference.AssetGUID
            : std::string();
        if (!guid.empty() && icon != nullptr) {
            SetActive(icon->gameObject(), true);
            VelkoCore::AddressablesExtensions::SetSprite(std::make_shared<engine::AssetReferenceSprite>(guid), icon, false);
        } else {
            // Without a usable image key the whole icon root is hidden, so no sprite of an earlier
            // entry stays visible.
            SetActive(icon ? icon->gameObject() : nullptr, false);
            SetActive(IconRoot.get(), false);
        }
        SetActive(slot, false);
        if (IconCanvasGroup) IconCanvasGroup->SetAlpha(1.0f);
    } else {
        const mailbox_contents::DropList rewards = mailbox_contents::SlotRewards(contents);
        if (rewards.size() == 1) {
            if (auto* item = dynamic_cast<ItemData*>(rewards.front().get())) item->UpdateItemData();
            if (RewardPanelEntry) RewardPanelEntry->SetData(rewards.front(), true);
            SetActive(icon ? icon->gameObject() : nullptr, false);
            SetActive(slot, true);
            if (IconCanvasGroup) IconCanvasGroup->SetAlpha(1.0f);
        } else {
            // None or several rewards: the slot is switched off and alpha 0 hides everything below
            // "Icon". The other two branches set alpha back to 1, as a row can be redrawn with
            // different contents.
            SetActive(icon ? icon->gameObject() : nullptr, true);
            SetActive(slot, false);
            if (IconCanvasGroup) IconCanvasGroup->SetAlpha(0.0f);
        }
    }
    ValidEntryData = true;
    if (EntryText) EntryText->SetText(ShownTitle());
    if (EntrySubText) {
        EntrySubText->SetText(VelkoCore::TimespanExtensions::ToSmallReadableString(
            EntryData->ExpiryDateTime - ::VelkoTime::CurrentServerTime(), true));
    }
}

// An empty name counts as no name. MailboxUI::Collect also uses this text as the title of the
// claim.
std::string MailboxEntryPanel::ShownTitle() const
{
    if (!EntryData) return {};
    if (EntryData->EntryName && !EntryData->EntryName->empty()) return *EntryData->EntryName;
    return EntryData->GetContentName();
}

void MailboxEntryPanel::OnCollectClicked()
{
    // Disabled before the screen is asked, because the collect waits for a poll and a second click
    // could arrive meanwhile. The screen enables it again if the row survives the collect.
    if (CollectButton) CollectButton->SetInteractable(false);
    if (UIManager* manager = UIManager::Instance()) manager->PlayButtonAudio();
    if (MailboxUI* screen = Screen ? Screen.get() : MailboxUI::Current()) screen->CollectEntry(this);
}

}  // namespace Valdrenn
