// SkillSelectPopupMenu: the skill and rune picker with the hero's loadout
// row. The row shows the active and passive slots from the user record; a
// press on a slot rebuilds the picker for it with a callback that writes
// the choice into the user record (the record is stored dirty; closing the
// screen saves the dirty tables). The picker lists every skill of the
// slot's kind the talent record offers (locked ones marked), the focused
// skill's runes and a comparison of what the focused rune changes, and
// hands every click to the callback; focusing on its own never calls it.
// The screen finds its widgets by name (HeroTemplates.cpp builds the
// layout). One instance, reached through UIManager::GetMenu. Main thread.
#pragma once

#include "abilities/records/AbilityIds.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "playerdata/LevelUnlock.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"
#include "abilities/Fwd.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine::ui {
class Button;
class CanvasGroup;
class TextLabel;
}

namespace Valdrenn {

class VelkoSkillSlot;
class VelkoRuneSlot;
class VelkoSimpleTooltip;
class RuneAbilityTalentAction;
class BaseAbilityTalentAction;
class TalentAction;
struct UserDataSaveData;

class SkillSelectPopupMenu final : public engine::CopyableComponent<SkillSelectPopupMenu, UIMenu> {
public:
    // (chosen skill or none for the Empty entry, the entry's unlocked flag, rune)
    using SelectCallback = std::function<void(std::shared_ptr<TalentAction>, bool, VelkoRuneId)>;
    using RuneOffer = std::pair<LevelUnlock, std::shared_ptr<RuneAbilityTalentAction>>;

    // Picker layout (found at set-up; templates set in the layout).
    engine::Prefab SkillSlotsPrefab;
    engine::Prefab SkillRuneSlotsPrefab;
    engine::Ref<engine::Transform> SkillSlotsContentTransform, SkillRuneSlotsContentTransform;
    engine::Ref<engine::ui::CanvasGroup> RunesRootCanvasGroup;
    engine::Ref<engine::ui::TextLabel> SkillName, SkillDescription;
    engine::Ref<engine::ui::Button> CloseButton, SelectButton;
    engine::Ref<VelkoSkillSlot> DisplaySelectSpellSlot;
    engine::Ref<VelkoSimpleTooltip> AbilityTooltipInfo;
    float RuneSize = 150.0f;

    // Loadout row.
    engine::Ref<engine::Transform> ActiveSkillContentTransform, PassiveSkillContentTransform;
    std::vector<engine::Ref<VelkoSkillSlot>> ActiveSkillSlots, PassiveSkillSlots;
    std::vector<engine::Ref<engine::ui::Button>> ActiveSwitchSlots;

    void AddressablesAwake() override;
    void Show() override;
    void OnDestroy() override;

    // Opens the screen's picker for `selectedSlot` (see ShowSpellPicker).
    static void ShowSkillSelect(VelkoSkillSlot* selectedSlot, bool activeSkill,
        const std::vector<VelkoSkillSlot*>& excludeList, SelectCallback callback);

    // Picker.
    void ShowSpellPicker(VelkoSkillSlot* selectedSlot, bool activeSkill, const std::vector<VelkoSkillSlot*>& excludeList,
        SelectCallback callback);
    void ClickSpellSlot(VelkoSkillSlot* slot, bool userInput);
    std::vector<RuneOffer> GetRunes(std::int32_t id) const;
    void LoadRunes(VelkoSkillSlot* selectedSlot, const UserDataSaveData* userData);
    void ClickRuneSlot(VelkoRuneSlot* slot, bool userInput);
    void SelectSpell();
    void DrawAbilityInfoTextV2(BaseAbilityTalentAction* abilityTalent, RuneAbilityTalentAction* runeTalent);
    VelkoSkillSlot* GetFirstAvailableSkill() const;
    void Clear();
    void CloseClicked();

    const std::vector<engine::Ref<VelkoSkillSlot>>& GeneratedSpellList() const { return _generatedSpellList; }
    const std::vector<engine::Ref<VelkoRuneSlot>>& GeneratedRuneList() const { return _generatedRuneList; }
    VelkoSkillSlot* SelectedSkill() const;
    VelkoRuneSlot* SelectedRune() const;
    bool ActiveSkill() const { return _activeSkill; }

    // Loadout row.
    void RedrawSlots();
    void SwapSkillSlot(std::int32_t index);
    void OnClickSkill(VelkoSkillSlot* slot, bool activeSkill);
    void FocusSlot(bool activeSkill, std::int32_t index);
    bool IsLastSlotAssigned() const;

private:
    // The store callback of a pressed row slot.
    void StoreChoice(engine::Ref<VelkoSkillSlot> slot, bool activeSkill, std::shared_ptr<TalentAction> talent,
        bool unlocked, VelkoRuneId rune);
    VelkoRuneSlot* AddRuneEntry(std::shared_ptr<RuneAbilityTalentAction> rune, bool unlocked, const LevelUnlock& rule);

    std::vector<engine::Ref<VelkoSkillSlot>> _generatedSpellList;
    std::vector<engine::Ref<VelkoRuneSlot>> _generatedRuneList;
    SelectCallback _selectSpellCallback;
    bool _activeSkill = true;
    engine::Ref<VelkoSkillSlot> _selectedSkill;
    engine::Ref<VelkoRuneSlot> _selectedRune;
    WidgetSubscriptions _subscriptions;
    WidgetSubscriptions _entryClicks;
};

}  // namespace Valdrenn
