/*
 * Connects the help screen's buttons to their actions. AddressablesAwake finds the widgets by name
 * and gives each one found a click listener; the tutorial buttons share HideAndStart, which
 * differs just in the tutorial type it is instantiated with.
 */
#include "ui/menus/HelpMenu.h"

#include "platform/engine/ui/Controls.h"
#include "tutorials/ui/ClickSkillSlotTutorial.h"
#include "tutorials/ui/EquipTutorial.h"
#include "tutorials/ui/SellTutorial.h"
#include "tutorials/ui/UpgradeTutorial.h"
#include "tutorials/TutorialManager.h"

namespace Valdrenn {

using engine::Ref;
namespace ui = engine::ui;

template <class T>
void HelpMenu::HideAndStart()
{
    // The screen is hidden first, so the tutorial does not start underneath it, and it stays
    // hidden even if there is no tutorial manager.
    Hide();
    if (TutorialManager* tutorials = TutorialManager::Instance()) {
        tutorials->StartTutorial<T>();
    }
}

void HelpMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    const Ref<HelpMenu> self(this);
    auto wire = [&](Ref<ui::Button>& button, const char* name, void (HelpMenu::*action)()) {
        button = Ref<ui::Button>(FindWidget<ui::Button>(name));
        if (ui::Button* found = button.get()) {
            // The listener outlives this call, so it copies the Ref and the member pointer;
            // capturing by reference, as wire itself does, would leave it with dangling locals.
            found->onClick.AddListener([self, action] {
                if (HelpMenu* menu = self.get()) {
                    (menu->*action)();
                }
            });
        }
    };
    wire(CloseButton, "CloseButton", &HelpMenu::Hide);
    wire(EquipButton, "EquipButton", &HelpMenu::HideAndStart<EquipTutorial>);
    wire(UpgradeButton, "UpgradeButton", &HelpMenu::HideAndStart<UpgradeTutorial>);
    wire(SellButton, "SellButton", &HelpMenu::HideAndStart<SellTutorial>);
    wire(AdjustSkillsButton, "AdjustSkillsButton", &HelpMenu::HideAndStart<ClickSkillSlotTutorial>);
}

}  // namespace Valdrenn
