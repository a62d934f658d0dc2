// LoadoutsPanel: the build's skills with their runes, its skin and pet
// passives and the skin's colour markers. Ids the design data does not know
// leave their slot empty.
#include "screens/inventory/ui/LoadoutsMenu.h"

#include "abilities/PassiveTalentAction.h"
#include "abilities/RuneAbilityTalentAction.h"
#include "abilities/TalentAction.h"
#include "abilities/records/AbilityData.h"
#include "abilities/records/AbilityIds.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/records/UserSkinData.h"
#include "screens/inventory/ui/ScreenParts.h"
#include "social/PlayerSnapshots.h"
#include "ui/slots/VelkoItemSlot.h"
#include "ui/slots/VelkoSkillSlot.h"

#include <algorithm>
#include <string>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

// The first rune the ability can carry whose id is among the build's runes;
// 0 without one.
template <class Id>
std::int32_t RuneOf(const std::map<Id, UnlockAbilities>& runes, const Id& ability,
    const std::optional<std::vector<std::int32_t>>& chosen)
{
    // A build without a rune list gives 0, the same answer as an ability that has no rune entries
    // or none that was chosen.
    if (!chosen) return 0;
    const auto list = runes.find(ability);
    if (list == runes.end()) return 0;
    // The ability's own entries set the order, not the build's list: with entries carrying runes 5
    // and 8 and chosen ids {8, 5}, the result is 5. An entry may hold no rune, so the pointer is
    // tested before its id is read.
    for (const auto& [unlock, rune] : list->second.Abilities) {
        if (rune && std::find(chosen->begin(), chosen->end(), rune->Id) != chosen->end()) return rune->Id;
    }
    return 0;
}

void Fill(VelkoSkillSlot* slot, const std::shared_ptr<UISpellInfo>& info, std::shared_ptr<TalentAction> talent, std::int32_t rune)
{
    // Returning here leaves the slot as it was, so whatever it showed before stays. The callers
    // rely on ClearSlots having run first.
    if (slot == nullptr || !info) return;
    // The talent may be null, as it is for the skin and pet passives; the slot is then filled from
    // the info alone.
    slot->Assign(SkillSlotSettings(info, std::move(talent), rune, true, LevelUnlock::None(), {}, {}));
}

}  // namespace

void LoadoutsPanel::WireSkillParts()
{
    engine::Transform* root = transform();
    // Emptied first because the loop below appends; wiring the panel again would otherwise list
    // each slot twice.
    ActiveSkillSlots.clear();
    PassiveSkillSlots.clear();
    // Each path is paired with the address of its member list, so one loop fills both. A missing
    // parent node leaves its list empty, and DrawSkills then draws nothing in that row.
    for (const auto& [path, list] : {std::pair{"Skills/Active", &ActiveSkillSlots}, std::pair{"Skills/Passive", &PassiveSkillSlots}}) {
        engine::Transform* parent = root->Find(path);
        if (parent == nullptr) continue;
        // The order in which the slots are found becomes their position, and DrawSkills matches
        // slots to skill ids by that position.
        for (VelkoSkillSlot* slot : parent->gameObject()->GetComponentsInChildren<VelkoSkillSlot>(true)) list->emplace_back(slot);
    }
    SkinPassiveSlot = screenparts::Part<VelkoSkillSlot>(root, "Passives/Skin");
    PetPassiveSlot = screenparts::Part<VelkoSkillSlot>(root, "Passives/Pet");
    SkinPassiveText = screenparts::Part<ui::TextLabel>(root, "Passives/SkinText");
    PetPassiveText = screenparts::Part<ui::TextLabel>(root, "Passives/PetText");
    AttributeRed = screenparts::ObjectAt(root, "Attributes/Red");
    AttributeGreen = screenparts::ObjectAt(root, "Attributes/Green");
    AttributeBlue = screenparts::ObjectAt(root, "Attributes/Blue");
}

std::vector<VelkoActiveAbilityId> LoadoutsPanel::GetActiveSkillSlots(const std::optional<std::vector<std::int32_t>>& ids)
{
    std::vector<VelkoActiveAbilityId> slots;
    if (ids) {
        // No id is dropped here, even one without data, so index i in the result still means entry
        // i of the build.
        for (std::int32_t id : *ids) slots.emplace_back(id);
    }
    return slots;
}

std::vector<VelkoPassiveAbilityId> LoadoutsPanel::GetPassiveSkillSlots(const std::optional<std::vector<std::int32_t>>& ids)
{
    std::vector<VelkoPassiveAbilityId> slots;
    if (ids) {
        for (std::int32_t id : *ids) slots.emplace_back(id);
    }
    return slots;
}

void LoadoutsPanel::DrawSkills(const std::optional<std::vector<std::int32_t>>& active,
    const std::optional<std::vector<std::int32_t>>& passive, const std::optional<std::vector<std::int32_t>>& activeRunes,
    const std::optional<std::vector<std::int32_t>>& passiveRunes)
{
    // The design data may not be loaded. Skills are still drawn without the talent tree, but each
    // gets rune 0.
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<TalentTreeData> tree = data != nullptr ? data->TalentTree() : nullptr;
    const std::vector<VelkoActiveAbilityId> actives = GetActiveSkillSlots(active);
    // Stops at the shorter list: with 4 slots and 6 ids the last two ids are not drawn, and with 2
    // ids the last two slots are not touched.
    for (std::size_t i = 0; i < ActiveSkillSlots.size() && i < actives.size(); ++i) {
        const std::shared_ptr<BaseAbilityTalentAction> ability = actives[i].GetData();
        // Skipping keeps the later skills in place: if the second of three ids has no data, the
        // third skill still goes into the third slot.
        if (!ability) continue;
        const std::int32_t rune = tree ? RuneOf(tree->RuneActiveAbilities, actives[i], activeRunes) : 0;
        Fill(ActiveSkillSlots[i].get(), std::make_shared<UISpellInfo>(ability->GetSkillInfo(false, 1)), ability, rune);
    }
    const std::vector<VelkoPassiveAbilityId> passives = GetPassiveSkillSlots(passive);
    for (std::size_t i = 0; i < PassiveSkillSlots.size() && i < passives.size(); ++i) {
        const std::shared_ptr<IPassiveTalentAction> ability = passives[i].GetData();
        if (!ability) continue;
        const std::int32_t rune = tree ? RuneOf(tree->RunePassiveAbilities, passives[i], passiveRunes) : 0;
        // Here the ability is held through the passive interface while the slot takes a
        // TalentAction. The cast gives null when the object is not one, and the slot is then
        // filled without a talent.
        Fill(PassiveSkillSlots[i].get(), std::make_shared<UISpellInfo>(ability->GetSkillInfo(false, 1)),
            std::dynamic_pointer_cast<TalentAction>(ability), rune);
    }
}

void LoadoutsPanel::DrawPassives(std::optional<std::int32_t> skin, const UserSkinData* skinData, std::optional<std::int32_t> pet, bool texts)
{
    // Cleared before anything is looked up, because the code below writes a text only when it
    // finds a passive; a build without one would otherwise keep the previous build's description.
    if (texts) {
        screenparts::Text(SkinPassiveText, "");
        screenparts::Text(PetPassiveText, "");
    }
    const PlayerSaveData& save = PlayerSaveData::Instance();
    if (skin) {
        const std::vector<std::shared_ptr<TalentAction>> passives = save.SelectedSkinPassives(skin, skinData);
        // Only the first of the skin's passives is shown. The cast gives null for an empty pointer
        // or a talent without the interface, and both leave the slot alone.
        auto* talent = passives.empty() ? nullptr : dynamic_cast<ITalentActionId*>(passives.front().get());
        if (talent != nullptr) {
            auto info = std::make_shared<UISpellInfo>(talent->GetSkillInfo(false, 1));
            Fill(SkinPassiveSlot.get(), info, nullptr, 0);
            if (texts) screenparts::Text(SkinPassiveText, info->Description);
        }
    }
    if (pet) {
        const std::shared_ptr<TalentAction> passive = save.SelectedPetsPassive(pet);
        // The passive may be a null pointer; dynamic_cast passes null through, so this one test
        // covers both no passive and one of another type.
        if (auto* talent = dynamic_cast<ITalentActionId*>(passive.get())) {
            auto info = std::make_shared<UISpellInfo>(talent->GetSkillInfo(false, 1));
            Fill(PetPassiveSlot.get(), info, nullptr, 0);
            if (texts) screenparts::Text(PetPassiveText, info->Description);
        }
    }
}

void LoadoutsPanel::SetLoadout(UserProfileInfoDB& profile)
{
    LoadoutIndex = 0;
    screenparts::SetShown(UnlockRoot, false);
    screenparts::SetShown(ButtonsRoot, true);
    // Must run before the drawing below, which skips slots that have no item, skill or passive and
    // so never empties them itself.
    ClearSlots();
    screenparts::SetShown(OuterBorder, false);
    screenparts::SetShown(RenameButton, false);
    screenparts::SetParentShown(utilitySpendText, true);
    // A profile without spent points shows "0". Entries are added up whatever their kind: values 3
    // and 2 give "5".
    std::int64_t utilities = 0;
    if (const auto spent = profile.GetUtils()) {
        for (const auto& entry : *spent) utilities += entry.Value;
    }
    screenparts::Text(utilitySpendText, std::to_string(utilities));
    screenparts::SetShown(SaveLoadoutButton, false);
    screenparts::SetShown(LoadLoadoutButton, false);
    screenparts::SetShown(NameText, false);
    if (const auto items = profile.GetEquippedItems()) {
        for (auto& [type, slot] : EquipmentSlotList) {
            const auto item = items->find(type);
            // The slot gets its own copy of the item, so it does not share the profile's object.
            if (slot && item != items->end() && item->second) slot->Assign(std::make_shared<ItemData>(*item->second));
        }
    }
    DrawSkills(profile.GetActiveSkills(), profile.GetPassiveSkills(), profile.GetActiveRunes(), profile.GetPassiveRunes());
    // Bound by reference so that the pointer taken on the next line stays valid throughout
    // DrawPassives.
    const std::optional<UserSkinData>& skinData = profile.GetSelectedSkinData();
    DrawPassives(profile.GetSelectedSkin(), skinData ? &*skinData : nullptr, profile.GetSelectedPet(), false);
}

void LoadoutsPanel::DrawAttributeMarkers(const UserSkinData* skinData)
{
    // No skin record counts as Neutral, which matches none of the three markers. At most one
    // marker is shown, and each call sets all three, so the previous build's colour goes away.
    const UnitAttributeType attribute = skinData != nullptr ? skinData->GetSelectedAttribute() : UnitAttributeType::Neutral;
    screenparts::SetShown(AttributeRed, skinData != nullptr && attribute == UnitAttributeType::Red);
    screenparts::SetShown(AttributeGreen, skinData != nullptr && attribute == UnitAttributeType::Green);
    screenparts::SetShown(AttributeBlue, skinData != nullptr && attribute == UnitAttributeType::Blue);
}

}  // namespace Valdrenn
