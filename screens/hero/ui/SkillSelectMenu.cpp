/*
 * Runs a loadout screen that works directly on the stored loadout and keeps no pending copy.
 * Waking finds the widgets and hooks up the buttons; each showing draws the slots from the record
 * again. A swap goes to the shared loadout rules and is followed by a redraw, since the widgets do
 * not follow the record by themselves. Both ways out write dirty data and hide the screen, but
 * only Save refreshes the items.
 */
#include "screens/hero/ui/SkillSelectMenu.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/PlayerSaveData.h"
#include "screens/hero/SkillLoadoutRules.h"
#include "screens/hero/ui/LoadoutSlots.h"
#include "ui/slots/VelkoSkillSlot.h"

#include <algorithm>

namespace Valdrenn {

using engine::Ref;

// Collects the slots before the switch buttons, since a button on a slot's own object must be left
// out. A button missing from the template gives an empty Ref and is simply not hooked up.
void SkillSelectMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    engine::Transform* root = transform();
    auto button = [root](const char* path) {
        engine::Transform* at = root->Find(path);
        return Ref<engine::ui::Button>(at == nullptr ? nullptr : at->gameObject()->GetComponent<engine::ui::Button>());
    };
    SaveButton = button("SaveButton");
    CloseButton = button("CloseButton");
    ActiveSkillContentTransform = Ref<engine::Transform>(root->Find("Loadout/Active"));
    PassiveSkillContentTransform = Ref<engine::Transform>(root->Find("Loadout/Passive"));
    ActiveSkillSlots.clear();
    PassiveSkillSlots.clear();
    ActiveSwitchSlots.clear();
    _subscriptions = WidgetSubscriptions{};
    if (ActiveSkillContentTransform) {
        engine::GameObject* parent = ActiveSkillContentTransform->gameObject();
        for (VelkoSkillSlot* slot : parent->GetComponentsInChildren<VelkoSkillSlot>(true)) ActiveSkillSlots.emplace_back(slot);
        for (engine::ui::Button* b : parent->GetComponentsInChildren<engine::ui::Button>(true)) {
            const bool onSlot = std::any_of(ActiveSkillSlots.begin(), ActiveSkillSlots.end(),
                [b](const Ref<VelkoSkillSlot>& slot) { return slot->gameObject() == b->gameObject(); });
            if (!onSlot) ActiveSwitchSlots.emplace_back(b);
        }
    }
    if (PassiveSkillContentTransform) {
        for (VelkoSkillSlot* slot : PassiveSkillContentTransform->gameObject()->GetComponentsInChildren<VelkoSkillSlot>(true)) {
            PassiveSkillSlots.emplace_back(slot);
        }
    }
    const Ref<SkillSelectMenu> self(this);
    for (std::size_t i = 0; i < ActiveSwitchSlots.size(); ++i) {
        // The button's position among the switches is the swap index, so the child order in the
        // template matters.
        const auto index = static_cast<std::int32_t>(i);
        _subscriptions.Add(ActiveSwitchSlots[i]->onClick.Subscribe([self, index] {
            if (SkillSelectMenu* screen = self.get()) {
                screen->SwapSkillSlot(index);
                screen->RedrawSlots();
            }
        }));
    }
    if (SaveButton) {
        _subscriptions.Add(SaveButton->onClick.Subscribe([self] {
            if (SkillSelectMenu* screen = self.get()) screen->SaveClicked();
        }));
    }
    if (CloseButton) {
        _subscriptions.Add(CloseButton->onClick.Subscribe([self] {
            if (SkillSelectMenu* screen = self.get()) screen->CloseClicked();
        }));
    }
}

void SkillSelectMenu::OnDestroy()
{
    _subscriptions = WidgetSubscriptions{};
    UIMenu::OnDestroy();
}

void SkillSelectMenu::Show()
{
    // The redraw at each showing picks up loadout changes made elsewhere while the screen was
    // hidden.
    UIMenu::Show();
    RedrawSlots();
    // The first slot is pressed as the picking screen does; here a press
    // does nothing.
    if (!ActiveSkillSlots.empty() && ActiveSkillSlots.front()) {
        VelkoSkillSlot* first = ActiveSkillSlots.front().get();
        first->OnClick().Invoke(first);
    }
}

void SkillSelectMenu::Hide() { UIMenu::Hide(); }

void SkillSelectMenu::RedrawSlots() { DrawLoadoutSlots(ActiveSkillSlots, PassiveSkillSlots); }

void SkillSelectMenu::SwapSkillSlot(std::int32_t index) { SwapStoredSkillSlots(index); }

// The refresh comes before the save, so anything it marks dirty is written in the same go. If the
// player's data is not loaded the save is skipped, but the screen still closes.
void SkillSelectMenu::SaveClicked()
{
    RefreshItemsAfterLoadoutChange(false);
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (save.DataLoaded()) save.SaveDirtyData();
    Hide();
}

// Leaves the items as they are; swaps made on this screen are already in the record and are saved
// here.
void SkillSelectMenu::CloseClicked()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (save.DataLoaded()) save.SaveDirtyData();
    Hide();
}

}  // namespace Valdrenn
