/*
 * Asks the player to confirm a sale, showing a title, a description, the rewards and up to two
 * buttons. AddressablesAwake has to run first: it finds the widgets by the names
 * SellPopupMenuTemplate gives them and sends both buttons to OnButton. ShowYesNoModal then fills
 * the popup found by Current and shows it last. A press runs the stored action and, if
 * HideOnResponseClicked is set, hides the popup, which also destroys the reward slots. The popup
 * holds one pair of actions, so a new question replaces the one before.
 */
#include "screens/inventory/ui/SellPopupMenu.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/EventSystem.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "screens/inventory/ui/ScreenParts.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

Ref<SellPopupMenu>& LastSellPopup()
{
    static Ref<SellPopupMenu> popup;
    return popup;
}

SellPopupMenu* PopupToShow()
{
    SellPopupMenu* popup = SellPopupMenu::Current();
    if (popup == nullptr) {
        engine::Debug::LogError("The sell popup is not loaded; the sale cannot be confirmed now.");
    }
    return popup;
}

}  // namespace

// Prefers an instantiated popup, then the menu the manager holds, and last the popup that was set
// up most recently. That last step also serves when there is no manager or its menus are not
// loaded, and it can still be null.
SellPopupMenu* SellPopupMenu::Current()
{
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && manager->MenuLoaded()) {
        if (auto* popup = manager->FindInstantiatedMenu<SellPopupMenu>()) return popup;
        if (auto* popup = manager->GetMenu<SellPopupMenu>()) return popup;
    }
    return LastSellPopup().get();
}

// Returns false, without calling either action, when there is no popup. True means only that the
// question is on screen; the answer comes later through the actions. A button without a text is
// hidden.
bool SellPopupMenu::ShowYesNoModal(const std::string& title, const std::string& description,
    const Rewards& sellRewards, std::optional<std::string> yesText, std::optional<std::string> noText,
    Action yesAction, Action noAction)
{
    SellPopupMenu* popup = PopupToShow();
    if (popup == nullptr) return false;
    popup->SetConfirmButtonText(yesText);
    popup->SetCancelButtonText(noText);
    popup->_confirmAction = std::move(yesAction);
    popup->_cancelAction = std::move(noAction);
    popup->SetText1(title);
    popup->SetText2(description);
    popup->SetSellRewards(sellRewards);
    popup->Show();
    return true;
}

// The missing cancel text is what hides the second button, leaving a single choice.
bool SellPopupMenu::ShowOkModal(const std::string& title, const std::string& description, const Rewards& sellRewards,
    std::optional<std::string> okText, Action okAction)
{
    return ShowYesNoModal(title, description, sellRewards, std::move(okText), std::nullopt, std::move(okAction), nullptr);
}

// An empty title hides the label.
void SellPopupMenu::SetText1(const std::string& text)
{
    if (ui::TextLabel* label = m_Text1.get()) {
        label->SetText(text);
        screenparts::SetShown(label->gameObject(), !text.empty());
    }
}

void SellPopupMenu::SetText2(const std::string& text)
{
    if (ui::TextLabel* label = m_Text2.get()) {
        label->SetText(text);
        screenparts::SetShown(label->gameObject(), !text.empty());
    }
}

// The optional decides whether the button appears: nullopt hides it, while an empty string still
// shows it, with an empty label.
void SellPopupMenu::SetConfirmButtonText(const std::optional<std::string>& text)
{
    if (text) screenparts::Text(m_ConfirmButtonText, *text);
    screenparts::SetShown(m_ConfirmButton, text.has_value());
}

void SellPopupMenu::SetCancelButtonText(const std::optional<std::string>& text)
{
    if (text) screenparts::Text(m_CancelButtonText, *text);
    screenparts::SetShown(m_CancelButton, text.has_value());
}

// Removes the slots of the previous question first, or they would stay in the list beside the new
// ones. The new slots are remembered so that ClearRewards can destroy them.
void SellPopupMenu::SetSellRewards(const Rewards& rewards)
{
    ClearRewards();
    for (RewardPanelEntry* entry :
        RewardPanelEntry::VisualizeRewards(rewards, RewardPanelEntryPrefab, SellRewardContentRectTransform.get())) {
        _rewardSlots.emplace_back(entry);
    }
}

void SellPopupMenu::ClearRewards()
{
    // A slot may already be gone, so each Ref is checked before its object is destroyed.
    for (const Ref<RewardPanelEntry>& slot : _rewardSlots) {
        if (RewardPanelEntry* live = slot.get()) engine::Object::DestroyImmediate(live->gameObject());
    }
    _rewardSlots.clear();
}

void SellPopupMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    LastSellPopup() = Ref<SellPopupMenu>(this);
    engine::Transform* root = transform();
    m_Text1 = screenparts::Part<ui::TextLabel>(root, "Title");
    m_Text2 = screenparts::Part<ui::TextLabel>(root, "Description");
    m_ConfirmButton = screenparts::Part<ui::Button>(root, "Buttons/ConfirmButton");
    m_ConfirmButtonText = screenparts::Part<ui::TextLabel>(root, "Buttons/ConfirmButton/Text");
    m_CancelButton = screenparts::Part<ui::Button>(root, "Buttons/CancelButton");
    m_CancelButtonText = screenparts::Part<ui::TextLabel>(root, "Buttons/CancelButton/Text");
    SellRewardContentRectTransform = Ref<engine::Transform>(root->Find("Rewards"));
    _rewardSlots.clear();
    // Drops earlier click subscriptions, so a repeated set-up does not make one press run its
    // action twice.
    _subscriptions.Clear();
    const Ref<SellPopupMenu> self(this);
    for (const auto& [button, confirm] : {std::pair{m_ConfirmButton, true}, std::pair{m_CancelButton, false}}) {
        if (ui::Button* live = button.get()) {
            // A plain copy for the lambda, because structured bindings cannot be captured before
            // C++20.
            const bool isConfirm = confirm;
            _subscriptions.Add(live->onClick.Subscribe([self, isConfirm] {
                if (SellPopupMenu* popup = self.get()) popup->OnButton(isConfirm);
            }));
        }
    }
}

void SellPopupMenu::OnButton(bool confirm)
{
    // Copied first: the action may ask this popup a new question.
    const Action action = confirm ? _confirmAction : _cancelAction;
    if (action) action();
    if (HideOnResponseClicked) Hide();
}

void SellPopupMenu::Hide()
{
    UIMenu::Hide();
    ClearRewards();
}

// Builds the layout in code. The node names must match the paths in AddressablesAwake, such as
// "Buttons/ConfirmButton". The root sits at (960, 540), half of its 1920 by 1080 size, and the
// children are placed relative to it.
engine::Prefab SellPopupMenuTemplate()
{
    return engine::Prefab("SellPopupMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 40;
        TemplateLabel(root, "Title", {0, 300}, {900, 80});
        TemplateLabel(root, "Description", {0, 150}, {900, 200});
        TemplateNode(root, "Rewards", {0, -50}, {900, 160});
        engine::GameObject& buttons = TemplateNode(root, "Buttons", {0, -300}, {900, 120});
        TemplateButton(buttons, "ConfirmButton", {200, 0});
        TemplateButton(buttons, "CancelButton", {-200, 0});
        auto* popup = root.AddComponent<SellPopupMenu>();
        popup->RewardPanelEntryPrefab = RewardPanelEntryTemplate();
    });
}

}  // namespace Valdrenn
