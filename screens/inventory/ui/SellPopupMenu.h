// SellPopupMenu: the confirmation of a sale. A title, a description, up to
// two buttons and one reward tile per drop the sale gives. A button whose
// text is absent is hidden, and its action is forgotten, so an Ok call never
// runs the cancel action of an earlier question. After either button the
// popup hides (HideOnResponseClicked) and runs the button's action. One
// instance, reached through UIManager::GetMenu or Current(). Main thread only.
#pragma once

#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class IDropable;
class RewardPanelEntry;

class SellPopupMenu final : public engine::CopyableComponent<SellPopupMenu, UIMenu> {
public:
    using Action = std::function<void()>;
    using Rewards = std::vector<std::shared_ptr<IDropable>>;

    bool HideOnResponseClicked = true;
    engine::Prefab RewardPanelEntryPrefab;

    engine::Ref<engine::ui::TextLabel> m_Text1, m_Text2, m_ConfirmButtonText, m_CancelButtonText;
    engine::Ref<engine::ui::Button> m_ConfirmButton, m_CancelButton;
    engine::Ref<engine::Transform> SellRewardContentRectTransform;

    // The menu manager's instance, else the last one set up; null for none.
    static SellPopupMenu* Current();
    // False when there is no popup to show (logged).
    static bool ShowYesNoModal(const std::string& title, const std::string& description, const Rewards& sellRewards,
        std::optional<std::string> yesText, std::optional<std::string> noText, Action yesAction, Action noAction);
    static bool ShowOkModal(const std::string& title, const std::string& description, const Rewards& sellRewards,
        std::optional<std::string> okText, Action okAction);

    void SetText1(const std::string& text);
    void SetText2(const std::string& text);
    void SetConfirmButtonText(const std::optional<std::string>& text);
    void SetCancelButtonText(const std::optional<std::string>& text);
    void SetSellRewards(const Rewards& rewards);

    const std::vector<engine::Ref<RewardPanelEntry>>& RewardSlots() const { return _rewardSlots; }

    void AddressablesAwake() override;
    void Hide() override;

private:
    void ClearRewards();
    void OnButton(bool confirm);

    Action _confirmAction, _cancelAction;
    std::vector<engine::Ref<RewardPanelEntry>> _rewardSlots;
    WidgetSubscriptions _subscriptions;
};

// The popup's layout ("SellPopupMenu") and its registration with the menu
// manager; the reference for UIMenuAssetReferences.
engine::Prefab SellPopupMenuTemplate();

}  // namespace Valdrenn
