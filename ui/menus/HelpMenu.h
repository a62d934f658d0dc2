// HelpMenu: the inventory's help screen. CloseButton hides it; each other
// button hides it and starts its tutorial through the tutorial manager
// (EquipButton, UpgradeButton, SellButton, AdjustSkillsButton: the equip,
// upgrade, sell and skill-slot tutorials), which refuses while another
// tutorial runs or tutorials are suppressed. Main thread only.
#pragma once

#include "platform/engine/Ref.h"
#include "ui/menus/UIMenu.h"

namespace engine::ui {
class Button;
}  // namespace engine::ui

namespace Valdrenn {

class HelpMenu final : public engine::CopyableComponent<HelpMenu, UIMenu> {
public:
    // Finds the buttons under the screen (by those names) and wires them.
    void AddressablesAwake() override;

    engine::Ref<engine::ui::Button> CloseButton;
    engine::Ref<engine::ui::Button> EquipButton;
    engine::Ref<engine::ui::Button> UpgradeButton;
    engine::Ref<engine::ui::Button> SellButton;
    engine::Ref<engine::ui::Button> AdjustSkillsButton;

private:
    // Hides the screen, then starts the first listed hub tutorial of class T.
    template <class T>
    void HideAndStart();
};

}  // namespace Valdrenn
