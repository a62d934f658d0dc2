// The loadout half of the skill select screen: set-up, the row of active
// and passive slots drawn from the user record, the switch buttons, and the
// store callback that writes a picked skill into the record.
#include "screens/hero/ui/SkillSelectPopupMenu.h"

#include "abilities/PassiveTalentAction.h"
#include "abilities/RuneAbilityTalentAction.h"
#include "abilities/TalentAction.h"
#include "abilities/records/AbilityData.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/hero/SkillLoadoutRules.h"
#include "screens/hero/ui/LoadoutSlots.h"
#include "ui/slots/VelkoSkillSlot.h"
#include "ui/widgets/StyledTooltip.h"

#include <algorithm>

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;

namespace {

// Finds a component by child path. The result is an empty Ref when the child is missing or has no
// such component, so users test it before use and the screen works without that part.
template <class T>
Ref<T> HeroPart(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return Ref<T>(at == nullptr ? nullptr : at->gameObject()->GetComponent<T>());
}

}  // namespace

// Wires the screen to its widgets. Lists and subscriptions are reset before they are filled, so a
// second run does not list a slot twice. The active slots have to be gathered before the switch
// buttons, because the buttons are told apart by comparing them with the slots.
void SkillSelectPopupMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    engine::Transform* root = transform();
    SkillSlotsContentTransform = Ref<engine::Transform>(root->Find("Picker/Skills"));
    SkillRuneSlotsContentTransform = Ref<engine::Transform>(root->Find("Picker/Runes/Content"));
    RunesRootCanvasGroup = HeroPart<eui::CanvasGroup>(root, "Picker/Runes");
    SkillName = HeroPart<eui::TextLabel>(root, "Picker/SkillName");
    SkillDescription = HeroPart<eui::TextLabel>(root, "Picker/SkillDescription");
    CloseButton = HeroPart<eui::Button>(root, "CloseButton");
    SelectButton = HeroPart<eui::Button>(root, "Picker/SelectButton");
    DisplaySelectSpellSlot = HeroPart<VelkoSkillSlot>(root, "Picker/DisplaySlot");
    AbilityTooltipInfo = HeroPart<VelkoSimpleTooltip>(root, "Picker/AbilityInfo");
    ActiveSkillContentTransform = Ref<engine::Transform>(root->Find("Loadout/Active"));
    PassiveSkillContentTransform = Ref<engine::Transform>(root->Find("Loadout/Passive"));

    // The lists, rebuilt from the widgets under this screen.
    ActiveSkillSlots.clear();
    PassiveSkillSlots.clear();
    ActiveSwitchSlots.clear();
    _subscriptions = WidgetSubscriptions{};
    const Ref<SkillSelectPopupMenu> self(this);
    if (ActiveSkillContentTransform) {
        engine::GameObject* parent = ActiveSkillContentTransform->gameObject();
        for (VelkoSkillSlot* slot : parent->GetComponentsInChildren<VelkoSkillSlot>(true)) ActiveSkillSlots.emplace_back(slot);
        for (eui::Button* button : parent->GetComponentsInChildren<eui::Button>(true)) {
            // The search also returns a button that sits on a slot's own object. That one belongs
            // to the slot, so only buttons on other objects count as switches.
            const bool onSlot = std::any_of(ActiveSkillSlots.begin(), ActiveSkillSlots.end(),
                [button](const Ref<VelkoSkillSlot>& slot) { return slot->gameObject() == button->gameObject(); });
            if (!onSlot) ActiveSwitchSlots.emplace_back(button);
        }
    }
    if (PassiveSkillContentTransform) {
        for (VelkoSkillSlot* slot : PassiveSkillContentTransform->gameObject()->GetComponentsInChildren<VelkoSkillSlot>(true)) {
            PassiveSkillSlots.emplace_back(slot);
        }
    }
    for (const auto& slot : ActiveSkillSlots) {
        _subscriptions.Add(slot->OnClick().Subscribe([self](VelkoSkillSlot* pressed) {
            // Handlers keep a Ref and look the screen up at each press, so a press that arrives
            // after the screen is gone does nothing.
            if (SkillSelectPopupMenu* screen = self.get()) screen->OnClickSkill(pressed, true);
        }));
    }
    for (const auto& slot : PassiveSkillSlots) {
        _subscriptions.Add(slot->OnClick().Subscribe([self](VelkoSkillSlot* pressed) {
            if (SkillSelectPopupMenu* screen = self.get()) screen->OnClickSkill(pressed, false);
        }));
    }
    for (std::size_t i = 0; i < ActiveSwitchSlots.size(); ++i) {
        // The button's place in the child order is the number given to the swap, so reordering the
        // buttons in the template changes which slots they exchange. The swap changes the stored
        // loadout and not the widgets, hence the redraw after it.
        const auto index = static_cast<std::int32_t>(i);
        _subscriptions.Add(ActiveSwitchSlots[i]->onClick.Subscribe([self, index] {
            if (SkillSelectPopupMenu* screen = self.get()) {
                screen->SwapSkillSlot(index);
                screen->RedrawSlots();
            }
        }));
    }
    if (CloseButton) {
        _subscriptions.Add(CloseButton->onClick.Subscribe([self] {
            if (SkillSelectPopupMenu* screen = self.get()) screen->CloseClicked();
        }));
    }
    if (SelectButton) {
        _subscriptions.Add(SelectButton->onClick.Subscribe([self] {
            if (SkillSelectPopupMenu* screen = self.get()) screen->SelectSpell();
        }));
    }
}

void SkillSelectPopupMenu::OnDestroy()
{
    // The picker's entry handlers hold a bare this pointer, so they are let go before the base
    // class tears the screen down.
    _entryClicks = WidgetSubscriptions{};
    _subscriptions = WidgetSubscriptions{};
    UIMenu::OnDestroy();
}

// Gives each slot its unlock rule and then draws the stored loadout into both rows.
void SkillSelectPopupMenu::RedrawSlots()
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    auto rules = [](const std::vector<Ref<VelkoSkillSlot>>& slots, const std::vector<LevelUnlock>* list) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            // Slots and rules are matched by position. With two rules and three slots, slots 0 and
            // 1 take theirs and slot 2 gets None, as every slot does when the config is not there.
            if (slots[i]) slots[i]->SetUnlockLevel(list != nullptr && i < list->size() ? (*list)[i] : LevelUnlock::None());
        }
    };
    rules(ActiveSkillSlots, game ? &game->ActiveSkillSlotUnlocks : nullptr);
    rules(PassiveSkillSlots, game ? &game->PassiveSkillSlotUnlocks : nullptr);
    DrawLoadoutSlots(ActiveSkillSlots, PassiveSkillSlots);
}

void SkillSelectPopupMenu::SwapSkillSlot(std::int32_t index)
{
    SwapStoredSkillSlots(index);
}

// Turns a press on a loadout slot into an open picker whose choice comes back through StoreChoice.
// A locked slot is logged and then ignored, before any outline changes.
void SkillSelectPopupMenu::OnClickSkill(VelkoSkillSlot* slot, bool activeSkill)
{
    if (slot == nullptr) return;
    engine::Debug::Log(engine::StringFormat("Click on skill: {0} (activeSkill={1}, unlocked={2})",
        slot->gameObject()->name(), activeSkill ? "True" : "False", slot->Unlocked ? "True" : "False"));
    if (!slot->Unlocked) return;
    const auto& row = activeSkill ? ActiveSkillSlots : PassiveSkillSlots;
    // Both rows are walked, so pressing a passive slot also takes the outline off an active one.
    for (const auto* list : {&ActiveSkillSlots, &PassiveSkillSlots}) {
        for (const auto& other : *list) {
            if (other) other->ShowSelectedOutline(other.get() == slot);
        }
    }
    // Skills held by the other slots of the same row are not offered, which keeps one skill out of
    // two slots. The pressed slot's own skill stays on offer so the picker can focus it: with 5, 8
    // and 9 in the row and 8 pressed, only 5 and 9 are left out.
    std::vector<VelkoSkillSlot*> exclude;
    for (const auto& other : row) {
        if (other && other.get() != slot && other->IsAssigned()) exclude.push_back(other.get());
    }
    const Ref<SkillSelectPopupMenu> self(this);
    const Ref<VelkoSkillSlot> pressed(slot);
    // The choice may come long after the press, so screen and slot are both held as Refs. The
    // screen is tested here, the slot in StoreChoice.
    SelectCallback store = [self, pressed, activeSkill](std::shared_ptr<TalentAction> talent, bool unlocked, VelkoRuneId rune) {
        if (SkillSelectPopupMenu* screen = self.get()) screen->StoreChoice(pressed, activeSkill, std::move(talent), unlocked, rune);
    };
    ShowSpellPicker(slot, activeSkill, exclude, std::move(store));
}

// Stores the pick first and then draws the slot from the answer, so the slot shows what the rules
// accepted and not merely what was pressed. The rune drawn is the answer's too.
void SkillSelectPopupMenu::StoreChoice(Ref<VelkoSkillSlot> slot, bool activeSkill, std::shared_ptr<TalentAction> talent,
    bool unlocked, VelkoRuneId rune)
{
    VelkoSkillSlot* shown = slot.get();
    if (shown == nullptr) return;
    const auto& row = activeSkill ? ActiveSkillSlots : PassiveSkillSlots;
    const auto at = std::find_if(row.begin(), row.end(), [shown](const Ref<VelkoSkillSlot>& s) { return s.get() == shown; });
    // The record is addressed by the slot's position in its row; -1 tells StorePickedSkill that
    // the slot is no longer in it.
    const std::int32_t index = at == row.end() ? -1 : static_cast<std::int32_t>(at - row.begin());
    const StoredPick pick = StorePickedSkill(activeSkill, index, talent, unlocked, rune);
    if (pick.Show && talent) {
        auto* skill = dynamic_cast<ITalentActionId*>(talent.get());
        auto info = std::make_shared<UISpellInfo>(skill->GetSkillInfo(false, 1));
        shown->Assign(SkillSlotSettings(info, talent, pick.Rune, true, LevelUnlock::None(), {}, {}));
    } else {
        // Reached when the rules say not to show the pick and for the Empty entry, which carries
        // no talent.
        shown->Unassign();
    }
}

// Raises the slot's own click event, so focusing from code takes the same path as a press,
// including the unlock check. An index outside the row is ignored.
void SkillSelectPopupMenu::FocusSlot(bool activeSkill, std::int32_t index)
{
    const auto& row = activeSkill ? ActiveSkillSlots : PassiveSkillSlots;
    if (index < 0 || static_cast<std::size_t>(index) >= row.size()) return;
    if (VelkoSkillSlot* slot = row[static_cast<std::size_t>(index)].get()) slot->OnClick().Invoke(slot);
}

// Looks at the active row only, where last means last in the child order. An empty row or a
// destroyed slot counts as not assigned.
bool SkillSelectPopupMenu::IsLastSlotAssigned() const
{
    return !ActiveSkillSlots.empty() && ActiveSkillSlots.back() && ActiveSkillSlots.back()->IsAssigned();
}

}  // namespace Valdrenn
