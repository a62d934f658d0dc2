// SkillSelectMenu: the plain loadout screen. It shows the hero's active and
// passive slots from the user record and lets the player swap neighbouring
// active slots (each swap is stored at once); presses on its slots do
// nothing. Save refreshes the items and saves the dirty tables, Close saves
// them too (a swap is not undone). Finds its widgets by name
// (HeroTemplates.cpp). Main thread only.
#pragma once

#include "platform/engine/Ref.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>
#include <vector>

namespace engine::ui {
class Button;
}

namespace Valdrenn {

class VelkoSkillSlot;

class SkillSelectMenu final : public engine::CopyableComponent<SkillSelectMenu, UIMenu> {
public:
    engine::Ref<engine::Transform> ActiveSkillContentTransform, PassiveSkillContentTransform;
    engine::Ref<engine::ui::Button> SaveButton, CloseButton;
    std::vector<engine::Ref<VelkoSkillSlot>> ActiveSkillSlots, PassiveSkillSlots;
    std::vector<engine::Ref<engine::ui::Button>> ActiveSwitchSlots;

    bool ReportAnalytics() const override { return true; }
    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void OnDestroy() override;

    // The stored loadout drawn into the slots (the slots keep the template's
    // unlock rules).
    void RedrawSlots();
    void SwapSkillSlot(std::int32_t index);
    void OnClickSkill(VelkoSkillSlot*, bool) {}
    void SaveClicked();
    void CloseClicked();

private:
    WidgetSubscriptions _subscriptions;
};

}  // namespace Valdrenn
