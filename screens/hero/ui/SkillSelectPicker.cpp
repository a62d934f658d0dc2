// The picker half of the skill select screen: the offered skills of one
// kind, the focused skill's runes, the comparison text and the close.
#include "screens/hero/ui/SkillSelectPopupMenu.h"

#include "abilities/PassiveTalentAction.h"
#include "abilities/RuneAbilityTalentAction.h"
#include "abilities/TalentAction.h"
#include "abilities/records/AbilityData.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/hero/ui/LoadoutSlots.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/CollectionSlots.h"
#include "ui/localization/TextLocalizationDataReference.h"
#include "ui/slots/VelkoSkillSlot.h"
#include "ui/widgets/GameLockButton.h"
#include "ui/widgets/StyledTooltip.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;

namespace {

// A list the record does not have counts as empty, so nothing in it is owned.
bool Contains(const UserDataIntList& list, std::int32_t id)
{
    return list && std::find(list->begin(), list->end(), id) != list->end();
}

void SetText(const Ref<eui::TextLabel>& label, std::string text)
{
    if (label) label->SetText(std::move(text));
}

// The label remembers the text's id and takes the font of its language.
void BindPickerDescription(const Ref<eui::TextLabel>& label, const VelkoLocalizationId& id)
{
    if (label) TextLocalizationDataExtensions::SetLocalization(*label, id);
}

// (rule, skill) pairs of one kind in design order, none entries skipped.
struct SkillOffer {
    // The rule of the group the skill was listed under; all skills of a group share it.
    LevelUnlock Rule;
    // Not owned: it points into the talent tree's object, so an offer must not outlive the tree it
    // was collected from.
    ITalentActionId* Skill = nullptr;
    // Null for a passive that is not a TalentAction, while Skill is still set.
    std::shared_ptr<TalentAction> Talent;
};

// Flattens the tree's groups into one list, group by group and in order within each, and copies
// the group's rule to each skill.
std::vector<SkillOffer> CollectOffers(const TalentTreeData& tree, bool activeSkill)
{
    std::vector<SkillOffer> offers;
    if (activeSkill) {
        for (const auto& group : tree.ActiveAbilities) {
            for (const auto& skill : group.Value) {
                if (skill) offers.push_back({group.Key, skill.get(), skill});
            }
        }
    } else {
        for (const auto& group : tree.PassiveAbilities) {
            for (const auto& skill : group.Value) {
                // Passives are not held as TalentAction, so the cast has to be made at run time,
                // unlike for the active skills.
                if (skill) offers.push_back({group.Key, skill.get(), std::dynamic_pointer_cast<TalentAction>(skill)});
            }
        }
    }
    return offers;
}

// Writes a value and, when the rune changes it, an arrow and the new value in green. With one
// decimal, 8 and 6.5 give a white 8.0, the arrow and a green 6.5. A difference below 0.001 counts
// as rounding noise and shows the first value alone.
std::string ValueText(float base, float withRune, int decimals)
{
    const std::string pattern = "{0:F" + std::to_string(decimals) + "}";
    std::string text = "<color=#ffffffff>" + engine::StringFormat(pattern, base) + "</color>";
    if (std::fabs(withRune - base) >= 0.001f) {
        text += "-><color=#2ae320ff>" + engine::StringFormat(pattern, withRune) + "</color>";
    }
    return text;
}

template <class Slot>
void CenterPivot(Slot* slot)
{
    // With the pivot in the middle, scaling an entry grows it evenly to all sides and not from a
    // corner.
    if (auto* rect = slot->gameObject()->template GetComponent<eui::RectTransform>()) rect->pivot = {0.5f, 0.5f};
}

}  // namespace

// Entry point for code that has no screen at hand. If the screen is not loaded the error is logged
// and the callback is dropped without being called.
void SkillSelectPopupMenu::ShowSkillSelect(VelkoSkillSlot* selectedSlot, bool activeSkill,
    const std::vector<VelkoSkillSlot*>& excludeList, SelectCallback callback)
{
    UIManager* manager = UIManager::Instance();
    SkillSelectPopupMenu* screen = manager != nullptr ? manager->GetMenu<SkillSelectPopupMenu>() : nullptr;
    if (screen == nullptr) {
        engine::Debug::LogError("The skill select screen is not loaded; the skill picker cannot open.");
        return;
    }
    // The picker is filled before the screen appears, so the player does not see the previous
    // choice.
    screen->ShowSpellPicker(selectedSlot, activeSkill, excludeList, std::move(callback));
    screen->Show();
}

// Redraws only the loadout row; the picker's entries stay as ShowSpellPicker built them.
void SkillSelectPopupMenu::Show()
{
    UIMenu::Show();
    RedrawSlots();
}

// Rebuilds the picker for one slot: the Empty entry, then the offered skills that no other slot
// holds, and at the end a focus that stores nothing. Without a talent tree only Empty is offered.
void SkillSelectPopupMenu::ShowSpellPicker(VelkoSkillSlot* selectedSlot, bool activeSkill,
    const std::vector<VelkoSkillSlot*>& excludeList, SelectCallback callback)
{
    Clear();
    _selectSpellCallback = std::move(callback);
    // Set before any entry is built, because GetRunes, LoadRunes and SelectSpell read it to tell
    // active skills from passive ones.
    _activeSkill = activeSkill;
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<TalentTreeData> tree = data != nullptr ? data->TalentTree() : nullptr;

    // The Empty entry: choosing it empties the slot.
    if (auto* empty = engine::Object::Instantiate(SkillSlotsPrefab, SkillSlotsContentTransform.get())) {
        VelkoSkillSlot* entry = empty->GetComponent<VelkoSkillSlot>();
        auto info = std::make_shared<UISpellInfo>();
        // Id 0 marks the Empty entry. ClickSpellSlot hides the rune panel for it and SelectSpell
        // reports no rune with it.
        info->Id = 0;
        // GetFirstAvailableSkill recognises the entry by this exact name, so the two must change
        // together.
        info->Name = "Empty";
        if (tree) {
            info->DescriptionLocalized = tree->EmptySkillLocalized;
            info->Description = tree->EmptySkillLocalized.GetDataDirect().first;
        }
        if (UIManager* manager = UIManager::Instance(); manager != nullptr && manager->EmptySpellSlotAssetReference) {
            info->IconAssetReference.AssetGUID = manager->EmptySpellSlotAssetReference->AssetGUID();
        }
        info->IconColor = Color::white();
        // The null talent is what reaches the callback when Empty is chosen, and StoreChoice
        // empties the slot on it.
        entry->Assign(SkillSlotSettings(info, nullptr, 0, true, LevelUnlock::None(), {}, {}));
        CenterPivot(entry);
        // The handler holds a bare this pointer. Clear and OnDestroy drop _entryClicks, so it does
        // not outlast the screen.
        _entryClicks.Add(entry->OnClick().Subscribe([this](VelkoSkillSlot* slot) { ClickSpellSlot(slot, true); }));
        _generatedSpellList.emplace_back(entry);
    }

    for (const SkillOffer& offer : tree ? CollectOffers(*tree, activeSkill) : std::vector<SkillOffer>{}) {
        const std::int32_t id = offer.Skill->TalentId();
        // Compared by skill id, since the excluded slots and the picker's entries are different
        // widgets with their own data.
        const bool excluded = std::any_of(excludeList.begin(), excludeList.end(),
            [id](VelkoSkillSlot* slot) { return slot != nullptr && slot->Data && slot->Data->Id == id; });
        if (excluded) continue;
        // Points into the user record, which the local shared pointer keeps alive for the whole
        // loop. Without a record no skill counts as owned.
        const UserDataIntList* owned = user ? (activeSkill ? &user->UnlockedActiveSkills : &user->UnlockedPassiveSkills) : nullptr;
        const bool unlocked = offer.Rule.IsUnlocked([owned, id] { return owned != nullptr && Contains(*owned, id); });
        engine::GameObject* object = engine::Object::Instantiate(SkillSlotsPrefab, SkillSlotsContentTransform.get());
        if (object == nullptr) continue;
        VelkoSkillSlot* entry = object->GetComponent<VelkoSkillSlot>();
        entry->TooltipEnabled = false;
        CenterPivot(entry);
        GameLockButton* badge = object->GetComponent<GameLockButton>();
        if (badge != nullptr) {
            // The letter keeps skills and runes apart where their numbers match: skill 12 is s12,
            // rune 12 is r12.
            badge->GameNotification = {GameNotificationType::Visit, engine::StringFormat("s{0}", id)};
        }
        auto info = std::make_shared<UISpellInfo>(offer.Skill->GetSkillInfo(false, 1));
        // Locked skills are listed as well, together with their rule.
        entry->Assign(SkillSlotSettings(info, offer.Talent, 0, unlocked, offer.Rule, {}, {}));
        _entryClicks.Add(entry->OnClick().Subscribe([this](VelkoSkillSlot* slot) { ClickSpellSlot(slot, true); }));
        _generatedSpellList.emplace_back(entry);
        if (badge != nullptr) {
            std::vector<GameLockButton::ChildNotification> children;
            // The skill's badge gets its runes as children, each with the rune's own unlock rule
            // and the same r key that AddRuneEntry gives the rune's entry.
            for (const RuneOffer& rune : GetRunes(id)) {
                if (!rune.second) continue;
                children.emplace_back(rune.first,
                    GameNotification{GameNotificationType::Visit, engine::StringFormat("r{0}", rune.second->Id)});
            }
            badge->ChildNotifications(std::move(children));
        }
    }

    // Starts from the first entry, normally Empty, and moves to the skill the slot already holds
    // if that is on offer.
    VelkoSkillSlot* focus = _generatedSpellList.empty() ? nullptr : _generatedSpellList.front().get();
    if (selectedSlot != nullptr && selectedSlot->IsAssigned()) {
        for (const auto& entry : _generatedSpellList) {
            if (entry && entry->Data && entry->Data->Id == selectedSlot->Data->Id) {
                focus = entry.get();
                break;
            }
        }
    }
    // Passing false keeps this from reaching SelectSpell; otherwise merely opening the picker
    // would store a choice.
    if (focus != nullptr) ClickSpellSlot(focus, false);
}

// Focuses a skill: fills the texts and the display slot, loads its runes, redraws the info block
// and, for a real press, reports the choice. The display slot and _selectedSkill must be set
// before LoadRunes, because that ends in ClickRuneSlot, which reads both.
void SkillSelectPopupMenu::ClickSpellSlot(VelkoSkillSlot* slot, bool userInput)
{
    if (slot == nullptr || !slot->Data) return;
    if (UIManager* manager = UIManager::Instance()) manager->PlayButtonAudio();
    SetText(SkillName, slot->Data->Name);
    SetText(SkillDescription, slot->Data->Description);
    BindPickerDescription(SkillDescription, slot->Data->DescriptionLocalized);
    if (DisplaySelectSpellSlot) {
        DisplaySelectSpellSlot->Assign(
            SkillSlotSettings(slot->Data, slot->LinkedAbilityTalent, 0, true, LevelUnlock::None(), {}, {}));
    }
    _selectedSkill = Ref<VelkoSkillSlot>(slot);
    LoadRunes(slot, nullptr);
    // Null for Empty and for talents that are not abilities; DrawAbilityInfoTextV2 then hides the
    // info block.
    auto* ability = dynamic_cast<BaseAbilityTalentAction*>(slot->LinkedAbilityTalent.get());
    // Read only after LoadRunes, which clears the old rune and focuses the new one.
    RuneAbilityTalentAction* rune = _selectedRune ? _selectedRune->Data.get() : nullptr;
    DrawAbilityInfoTextV2(ability, rune);
    if (DisplaySelectSpellSlot) DisplaySelectSpellSlot->SelectedRune = VelkoRuneId(rune != nullptr ? rune->Id : 0);
    // The rune list begins with the Empty rune, so a skill without runes has one entry and no
    // panel, while a skill with three runes has four and shows it.
    const bool runePanel = DisplaySelectSpellSlot && DisplaySelectSpellSlot->Data && DisplaySelectSpellSlot->Data->Id != 0
        && _generatedRuneList.size() > 1;
    if (RunesRootCanvasGroup) {
        // Transparency alone would leave the hidden runes open to taps, so raycasts and
        // interaction are switched together with it.
        RunesRootCanvasGroup->blocksRaycasts = runePanel;
        RunesRootCanvasGroup->interactable = runePanel;
        RunesRootCanvasGroup->SetAlpha(runePanel ? 1.0f : 0.0f);
    }
    for (const auto& entry : _generatedSpellList) {
        if (entry) entry->ShowSelectedOutline(entry.get() == slot);
    }
    if (GameLockButton* badge = slot->gameObject()->GetComponent<GameLockButton>()) badge->ForceUpdateVisitClick();
    // A press counts as a choice at once; the Select button only runs the same step again.
    if (userInput) SelectSpell();
}

// Lists the runes of a skill with their unlock rules. Active and passive skills have separate
// tables, so the same id can mean two skills and _activeSkill decides which is asked. An unknown
// id or a missing tree gives an empty list. An entry's rune can be null, which callers skip.
std::vector<SkillSelectPopupMenu::RuneOffer> SkillSelectPopupMenu::GetRunes(std::int32_t id) const
{
    std::vector<RuneOffer> runes;
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<TalentTreeData> tree = data != nullptr ? data->TalentTree() : nullptr;
    if (!tree) return runes;
    const UnlockAbilities* found = nullptr;
    if (_activeSkill) {
        auto it = tree->RuneActiveAbilities.find(VelkoActiveAbilityId(id));
        if (it != tree->RuneActiveAbilities.end()) found = &it->second;
    } else {
        auto it = tree->RunePassiveAbilities.find(VelkoPassiveAbilityId(id));
        if (it != tree->RunePassiveAbilities.end()) found = &it->second;
    }
    if (found != nullptr) {
        for (const auto& pair : found->Abilities) runes.emplace_back(pair.Key, pair.Value);
    }
    return runes;
}

// Builds one rune entry and adds it to the list. Returns null, with nothing added, when the prefab
// gives no object.
VelkoRuneSlot* SkillSelectPopupMenu::AddRuneEntry(std::shared_ptr<RuneAbilityTalentAction> rune, bool unlocked,
    const LevelUnlock& rule)
{
    engine::GameObject* object = engine::Object::Instantiate(SkillRuneSlotsPrefab, SkillRuneSlotsContentTransform.get());
    if (object == nullptr) return nullptr;
    VelkoRuneSlot* entry = object->GetComponent<VelkoRuneSlot>();
    entry->TooltipEnabled = false;
    entry->Unlocked = unlocked;
    // Done before Assign, which takes the rune over by move. The Empty rune, id 0, gets no badge
    // key.
    if (rune && rune->Id != 0) {
        if (GameLockButton* badge = object->GetComponent<GameLockButton>()) {
            badge->GameNotification = {GameNotificationType::Visit, engine::StringFormat("r{0}", rune->Id)};
        }
    }
    entry->Assign(std::move(rune), unlocked, rule);
    _entryClicks.Add(entry->OnClick().Subscribe([this](VelkoRuneSlot* slot) { ClickRuneSlot(slot, true); }));
    eui::LayoutElement* layout = object->GetComponent<eui::LayoutElement>();
    // The prefab need not carry a layout element; one is added so that a layout group has a
    // preferred size to use. The rectangle gets the same square size for when no group sets it.
    if (layout == nullptr) layout = object->AddComponent<eui::LayoutElement>();
    layout->preferredWidth = RuneSize;
    layout->preferredHeight = RuneSize;
    if (auto* rect = object->GetComponent<eui::RectTransform>()) rect->sizeDelta = {RuneSize, RuneSize};
    _generatedRuneList.emplace_back(entry);
    return entry;
}

// Replaces the rune entries with those of the given skill and focuses the stored rune. A slot with
// nothing assigned returns early and leaves the current entries in place.
void SkillSelectPopupMenu::LoadRunes(VelkoSkillSlot* selectedSlot, const UserDataSaveData* userData)
{
    if (selectedSlot == nullptr || !selectedSlot->IsAssigned()) return;
    // Keeps the record alive while the plain pointer is used, for callers that pass none.
    std::shared_ptr<UserDataSaveData> cached;
    if (userData == nullptr) {
        cached = PlayerSaveData::Instance().UserRecord();
        userData = cached.get();
    }
    for (const auto& entry : _generatedRuneList) {
        if (entry) engine::Object::DestroyImmediate(entry->gameObject());
    }
    _generatedRuneList.clear();
    // The old entry has just been destroyed, so the selection is cleared too; ClickRuneSlot sets
    // it again below.
    _selectedRune = {};
    // Added first, so the front of the list is the Empty rune that the focus falls back on.
    AddRuneEntry(std::make_shared<EmptyRuneAbilityTalentAction>(), true, LevelUnlock::None());
    for (const RuneOffer& offer : GetRunes(selectedSlot->Data->Id)) {
        if (!offer.second) continue;
        const std::int32_t runeId = offer.second->Id;
        const bool unlocked = offer.first.IsUnlocked(
            [userData, runeId] { return userData != nullptr && Contains(userData->UnlockedRunes, runeId); }, userData);
        AddRuneEntry(offer.second, unlocked, offer.first);
    }
    // The stored rune of the skill's active slot; passives and skills not
    // in the loadout focus the Empty rune.
    VelkoRuneSlot* focus = _generatedRuneList.empty() ? nullptr : _generatedRuneList.front().get();
    if (_activeSkill && userData != nullptr && userData->SelectedActiveSkills) {
        const auto& skills = *userData->SelectedActiveSkills;
        const auto at = std::find(skills.begin(), skills.end(), selectedSlot->Data->Id);
        // Skills and runes are stored as two lists matched by position. With skills 4, 7, 9 and
        // runes 0, 31, skill 7 sits at index 1 and gets rune 31; skill 9 at index 2 has no rune
        // stored and falls back to Empty. The size test covers a rune list that is shorter than
        // the skill list.
        const std::size_t index = static_cast<std::size_t>(at - skills.begin());
        if (at != skills.end() && userData->SelectedActiveRunes && index < userData->SelectedActiveRunes->size()) {
            const std::int32_t stored = (*userData->SelectedActiveRunes)[index];
            for (const auto& entry : _generatedRuneList) {
                if (entry && entry->Data && entry->Data->Id == stored) {
                    focus = entry.get();
                    break;
                }
            }
        }
    }
    // Not a user press, so the stored rune is shown without being stored again.
    if (focus != nullptr) ClickRuneSlot(focus, false);
}

// Focuses a rune: rewrites the name and description around it, sets the Select button and redraws
// the info block with the rune's effect. A real press also reports the choice.
void SkillSelectPopupMenu::ClickRuneSlot(VelkoRuneSlot* slot, bool userInput)
{
    if (slot == nullptr || !slot->Data) return;
    if (UIManager* manager = UIManager::Instance()) manager->PlayButtonAudio();
    RuneAbilityTalentAction& rune = *slot->Data;
    // Name and text come from the display slot's data and not from the labels, which still carry
    // the last rune's lines; building on those would pile up one rune after another.
    const UISpellInfo* shown = DisplaySelectSpellSlot ? DisplaySelectSpellSlot->Data.get() : nullptr;
    const std::string skillName = shown != nullptr ? shown->Name : std::string();
    const std::string skillText = shown != nullptr ? shown->Description : std::string();
    if (rune.Id != 0) {
        SetText(SkillName, skillName + "\n<color=#cf7508>" + rune.RuneName + "</color>");
        // Tied to the focused skill before the rune's texts are asked for below.
        rune.LinkedAbility = _selectedSkill ? _selectedSkill->LinkedAbilityTalent : nullptr;
        const std::string own = rune.TalentDescription();
        std::string text;
        // An appending rune keeps the skill's text and adds its own line under it, or nothing if
        // it has none. Any other rune replaces the skill's text with its own.
        if (rune.AppendDescription) {
            text = "\n<color=#ffffffff><size=32>" + skillText + "</size></color>";
            if (!own.empty()) {
                text += "\n<color=#cf7508>" + rune.RuneName + ": </color><color=#ffffffff><size=32>"
                    + rune.GetRuntimeDescription(own, 0) + "</size></color>";
            }
        } else {
            text = rune.GetRuntimeDescription(own, 0);
        }
        SetText(SkillDescription, std::move(text));
        BindPickerDescription(SkillDescription, rune.TalentDescriptionLocalization());
    } else {
        SetText(SkillDescription, skillText);
        BindPickerDescription(SkillDescription, shown != nullptr ? shown->DescriptionLocalized : VelkoLocalizationId::None());
        // The line break keeps the name at two lines, as it is with a rune's name below it.
        SetText(SkillName, skillName + "\n");
    }
    // A locked rune or skill can still be focused and read; the button needs both to be unlocked.
    if (SelectButton) SelectButton->SetInteractable(slot->Unlocked && _selectedSkill && _selectedSkill->Unlocked);
    _selectedRune = Ref<VelkoRuneSlot>(slot);
    if (_selectedSkill) {
        // The skill's badge has its runes as children, so it is brought up to date when one of
        // them is focused.
        if (GameLockButton* badge = _selectedSkill->gameObject()->GetComponent<GameLockButton>()) badge->UpdateButtonState();
    }
    DrawAbilityInfoTextV2(
        _selectedSkill ? dynamic_cast<BaseAbilityTalentAction*>(_selectedSkill->LinkedAbilityTalent.get()) : nullptr, &rune);
    for (const auto& entry : _generatedRuneList) {
        if (entry) entry->ShowSelectedOutline(entry.get() == slot);
    }
    if (userInput) SelectSpell();
}

// Hands the focused skill, its lock state and its rune to whoever opened the picker. Does nothing
// before a skill is focused or without a callback.
void SkillSelectPopupMenu::SelectSpell()
{
    if (!_selectedSkill || !_selectSpellCallback) return;
    std::int32_t rune = 0;
    // The rune stays 0 for the Empty entry, for passives and when no rune is focused, so a rune
    // left over in the list is not reported for them.
    if (_selectedSkill->Data && _selectedSkill->Data->Id != 0 && _activeSkill && _selectedRune && _selectedRune->Data) {
        rune = _selectedRune->Data->Id;
    }
    // Copied: the callback may open the picker again and replace itself.
    const SelectCallback callback = _selectSpellCallback;
    callback(_selectedSkill->LinkedAbilityTalent, _selectedSkill->Unlocked, VelkoRuneId(rune));
}

// Shows cost, range, cast time and cooldown in two columns, each with the rune's change. It asks
// the talent for its values twice, first as it stands and then with the rune put in, and compares
// the two.
void SkillSelectPopupMenu::DrawAbilityInfoTextV2(BaseAbilityTalentAction* abilityTalent, RuneAbilityTalentAction* runeTalent)
{
    if (!AbilityTooltipInfo) return;
    if (abilityTalent == nullptr) {
        AbilityTooltipInfo->gameObject()->SetActive(false);
        return;
    }
    AbilityTooltipInfo->gameObject()->SetActive(true);
    std::string columns[2];
    int counter = 0;
    auto add = [&](const std::string& line) {
        // Lines alternate between the columns, even counts to the left and odd to the right.
        columns[counter % 2] += line + "\n";
        ++counter;
    };
    const UISpellInfo base = abilityTalent->GetSkillInfo(false, 1);
    // The talent's own rune is put back after the preview.
    std::optional<VelkoRuneId> own = std::exchange(abilityTalent->OverrideRune,
        VelkoRuneId(runeTalent != nullptr ? runeTalent->Id : 0));
    // OverrideRune now holds the previewed rune, or rune 0 when none is given, so the talent
    // answers with that rune's values.
    const UISpellInfo withRune = abilityTalent->GetSkillInfo(false, 1);
    // Has to happen before leaving: the talent object is shared with the slots, and a preview left
    // in it would change their values too.
    abilityTalent->OverrideRune = std::move(own);
    const UISpellInfo diff = withRune - base;
    // The difference is tested as well, so a cost that only the rune brings is shown: 0 and 10
    // give 0.0 and 10.0 with the arrow between. If both are zero the line is left out.
    if (base.PowerCost > 0 || diff.PowerCost != 0) add(ValueText(base.PowerCost, withRune.PowerCost, 1) + " Energy");
    if (base.Range > 0 || diff.Range != 0) add(ValueText(base.Range, withRune.Range, 0) + "yd range");
    // Added even when empty, so an instant skill still uses up a cell. With cost and range shown,
    // the blank goes left and the cooldown stays on the right under the range.
    add(base.CastTime > 0 ? ValueText(base.CastTime, withRune.CastTime, 1) + "s cast" : std::string());
    if (base.Cooldown > 0) add(ValueText(base.Cooldown, withRune.Cooldown, 1) + "s cooldown");
    AbilityTooltipInfo->infoLeft = columns[0];
    AbilityTooltipInfo->infoRight = columns[1];
    AbilityTooltipInfo->UpdateTooltip();
}

// Null before a skill is focused and after Clear.
VelkoSkillSlot* SkillSelectPopupMenu::SelectedSkill() const { return _selectedSkill.get(); }

VelkoRuneSlot* SkillSelectPopupMenu::SelectedRune() const { return _selectedRune.get(); }

// The first entry in list order that is unlocked and is not Empty. Empty has to be ruled out by
// name, since it is an assigned and unlocked entry itself. Null when nothing qualifies.
VelkoSkillSlot* SkillSelectPopupMenu::GetFirstAvailableSkill() const
{
    for (const auto& entry : _generatedSpellList) {
        if (entry && entry->IsAssigned() && entry->Data->Name != "Empty" && entry->Unlocked) return entry.get();
    }
    return nullptr;
}

// Drops the click handlers before destroying the widgets they listen to, then empties the lists
// and the selection. The callback is kept, but SelectSpell does nothing until a skill is focused
// again.
void SkillSelectPopupMenu::Clear()
{
    _entryClicks = WidgetSubscriptions{};
    for (const auto& entry : _generatedSpellList) {
        if (entry) engine::Object::DestroyImmediate(entry->gameObject());
    }
    for (const auto& entry : _generatedRuneList) {
        if (entry) engine::Object::DestroyImmediate(entry->gameObject());
    }
    _generatedSpellList.clear();
    _generatedRuneList.clear();
    _selectedSkill = {};
    _selectedRune = {};
}

// Takes the picker down first, then refreshes the items and saves, so changes the refresh marks
// dirty are written too. With the player's data not loaded the save is skipped and the screen
// still hides.
void SkillSelectPopupMenu::CloseClicked()
{
    Clear();
    RefreshItemsAfterLoadoutChange(true);
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (save.DataLoaded()) save.SaveDirtyData();
    UIMenu::Hide();
}

}  // namespace Valdrenn
