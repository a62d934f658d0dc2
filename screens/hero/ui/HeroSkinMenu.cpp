/*
 * Runs the list, selection and common redraw steps of a hero skin screen. Set-up rebinds widget
 * references by path and subscribes the attribute buttons; BuildSkinSlots then fills the list, and
 * a click on a slot reaches SelectSkin. Selection and attribute clicks both write SelectedSkin or
 * SelectedAttribute first and then call the derived Refresh, which reads them back. Within one
 * redraw, RefreshPassiveAndMainSocket has to come before RefreshSocketsTagAndFocus, because the
 * first removes the old socket panels and the second creates new ones. Ownership and records come
 * from PlayerSaveData and are only read here.
 */
#include "screens/hero/ui/HeroSkinMenu.h"

#include "abilities/PassiveTalentAction.h"
#include "abilities/TalentAction.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/UnitGroupRecords.h"
#include "app/records/UnitGroupIds.h"
#include "framework/Logger.h"
#include "framework/StringExtensions.h"
#include "items/ui/SkinSocketPanel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/shop/ShopIds.h"
#include "screens/shop/SkinData.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/CollectionSlots.h"
#include "ui/widgets/GameLockButton.h"
#include "ui/widgets/StyledTooltip.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;

namespace {

// Also fixes the order of AttributeButtons, and each enumerator's name is the name of its button
// object under "AttributeRoot".
constexpr UnitAttributeType kSkinMenuAttributes[] = {UnitAttributeType::Neutral, UnitAttributeType::Red, UnitAttributeType::Green,
    UnitAttributeType::Blue};

// A path that finds no widget gives an empty Ref, so users of these references test them before
// use.
template <class T>
Ref<T> SkinMenuPart(const UIMenu& menu, std::string_view path)
{
    return Ref<T>(menu.FindWidget<T>(path));
}

// The description of a passive as the screens show it: its display record
// for a hero at unit level 1.
std::string SkinPassiveText(const std::shared_ptr<TalentAction>& passive)
{
    // The cast gives null both for a null passive and for one that carries no ITalentActionId, so
    // either case yields an empty text.
    auto* talent = dynamic_cast<ITalentActionId*>(passive.get());
    return talent != nullptr ? talent->GetSkillInfo(false, 1).Description : std::string();
}

}  // namespace

// Neutral and any value outside the enumeration are not colours. RecordAttribute relies on this to
// clean a stored value, and the main socket panel is shown only when this is true.
bool HeroSkinMenu::IsColour(UnitAttributeType attribute)
{
    return attribute == UnitAttributeType::Red || attribute == UnitAttributeType::Green || attribute == UnitAttributeType::Blue;
}

UnitAttributeType HeroSkinMenu::RecordAttribute(const UserSkinData& record)
{
    const UnitAttributeType attribute = record.GetSelectedAttribute();
    return IsColour(attribute) ? attribute : UnitAttributeType::Neutral;
}

// Null catalogue entries are dropped first, so the comparison can dereference both sides. Example:
// owned skin 3 and owned skin 7 of equal rarity and an unowned skin 9 of higher rarity come out as
// 7, 3, 9, since ownership is compared before rarity and rarity before index.
std::vector<std::shared_ptr<SkinData>> HeroSkinMenu::SkinListOrder()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<ShopUIData> shop = manager != nullptr ? manager->ShopUI() : nullptr;
    std::vector<std::shared_ptr<SkinData>> skins;
    if (!shop) return skins;
    for (const std::shared_ptr<SkinData>& skin : shop->SkinObjects) {
        if (skin) skins.push_back(skin);
    }
    const PlayerSaveData& save = PlayerSaveData::Instance();
    // The sort is stable, so entries that tie on all three keys keep their catalogue order.
    std::stable_sort(skins.begin(), skins.end(), [&save](const auto& a, const auto& b) {
        const bool ownsA = save.HasSkin(a->SkinIndex), ownsB = save.HasSkin(b->SkinIndex);
        if (ownsA != ownsB) return ownsA;
        if (a->Rarity != b->Rarity) return static_cast<std::int32_t>(a->Rarity) > static_cast<std::int32_t>(b->Rarity);
        return a->SkinIndex > b->SkinIndex;
    });
    return skins;
}

std::string HeroSkinMenu::FocusListText(const std::vector<VelkoFocusGroupId>& focuses)
{
    // A searched vector rather than a map, because a map would order the groups by id and lose the
    // order of first appearance.
    std::vector<std::pair<std::int32_t, std::int32_t>> groups;  // (group id, count) in first-seen order
    for (const VelkoFocusGroupId& focus : focuses) {
        auto found = std::find_if(groups.begin(), groups.end(), [&focus](const auto& g) { return g.first == focus.GroupId; });
        if (found == groups.end()) {
            groups.emplace_back(focus.GroupId, 1);
        } else {
            ++found->second;
        }
    }
    std::string text;
    // Example: group ids 5, 2, 5 are counted as (5, 2) and (2, 1), and with the names A and B the
    // text becomes "A II, B". The separator depends on whether the text is still empty, so a
    // skipped first group leaves no leading comma.
    for (const auto& [id, count] : groups) {
        const std::shared_ptr<FocusGroup> group = VelkoFocusGroupId(id).GetData();
        if (!group) continue;
        std::string entry = group->GetFocusName();
        // A count past what Roman numerals write (3999) is not expected of a
        // skin; it is shown as a number rather than thrown.
        if (count > 1) entry += " " + (count <= 3999 ? VelkoCore::NumberExtensions::ToRoman(count) : std::to_string(count));
        text += (text.empty() ? "" : ", ") + entry;
    }
    return text;
}

// Without a selection all three parts stay at their defaults. The record is a copy of the first
// one with a matching SkinId, so a ShownSkin taken before a change to the save does not show that
// change; take a new one for each redraw.
HeroSkinMenu::ShownSkin HeroSkinMenu::CurrentSkin() const
{
    ShownSkin shown;
    if (!SelectedSkin) return shown;
    shown.data = VelkoSkinId(SelectedSkin->SkinIndex).GetData();
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    if (user && user->UserSkinDatas) {
        for (const UserSkinData& record : *user->UserSkinDatas) {
            if (record.SkinId == SelectedSkin->SkinIndex) {
                shown.record = record;
                break;
            }
        }
    }
    // Ownership is asked of the save separately and not inferred from the presence of a record.
    shown.owned = PlayerSaveData::Instance().HasSkin(SelectedSkin->SkinIndex);
    return shown;
}

// A record without a colour and a missing record are different cases: the first gives Neutral, the
// second whatever the screen chooses, which is Red for HeroAwakenUI.
UnitAttributeType HeroSkinMenu::ShownAttributeOf(std::int32_t skinIndex) const
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    if (user && user->UserSkinDatas) {
        for (const UserSkinData& record : *user->UserSkinDatas) {
            if (record.SkinId == skinIndex) return RecordAttribute(record);
        }
    }
    return NoRecordAttribute();
}

// Slots whose object is gone or that have no skin assigned are passed over. While BuildSkinSlots
// is still running, only the slots built so far can be found.
VelkoSkinSlot* HeroSkinMenu::SlotOf(std::int32_t skinIndex) const
{
    for (const Ref<VelkoSkinSlot>& entry : _skinSlots) {
        VelkoSkinSlot* slot = entry.get();
        if (slot != nullptr && slot->Data && slot->Data->SkinIndex == skinIndex) return slot;
    }
    return nullptr;
}

void HeroSkinMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    // A copy of the template starts with the template's references and
    // lists: find the widgets afresh under this screen.
    _skinSlots.clear();
    // The lists are only emptied, not destroyed: in a fresh copy their entries would name the
    // template's objects, which must stay intact for later copies.
    _socketPanels.clear();
    CloseButton = SkinMenuPart<eui::Button>(*this, "CloseButton");
    NameText = SkinMenuPart<eui::TextLabel>(*this, "NameText");
    Tooltip = SkinMenuPart<VelkoSimpleTooltip>(*this, "Tooltip");
    SkinSocketMain = SkinMenuPart<SkinSocketPanel>(*this, "SkinSocketMain");
    // Inside the panel a reference is replaced only when the widget is found, so a part missing
    // from the layout keeps its earlier reference. The screen's own widgets above are overwritten
    // even with an empty result.
    if (SkinSocketPanel* main = SkinSocketMain.get()) {
        // The panel's own references name the template's widgets too.
        if (auto found = SkinMenuPart<eui::TextLabel>(*this, "SkinSocketMain/StarText")) main->StarText = found;
        if (auto found = SkinMenuPart<eui::TextLabel>(*this, "SkinSocketMain/ToolTipText")) main->ToolTipText = found;
        if (engine::GameObject* exp = FindObjectAt("SkinSocketMain/ExpRoot")) main->ExpRoot = Ref<engine::GameObject>(exp);
        if (auto found = SkinMenuPart<eui::TextLabel>(*this, "SkinSocketMain/ExpRoot/ExpText")) main->ExpText = found;
        if (auto found = SkinMenuPart<eui::Button>(*this, "SkinSocketMain/TryUpgradeButton")) main->TryUpgradeButton = found;
    }
    if (engine::GameObject* at = FindObjectAt("SkinSocketContent")) SkinSocketContentTransform = Ref<engine::Transform>(at->transform());
    if (engine::GameObject* at = FindObjectAt("SkinSlots")) SkinSlotPrefabContent = Ref<engine::Transform>(at->transform());
    TagImage = SkinMenuPart<eui::Image>(*this, "TagImage");
    TagText = SkinMenuPart<eui::TextLabel>(*this, "TagText");
    FocusRoot = Ref<engine::GameObject>(FindObjectAt("FocusRoot"));
    FocusText = SkinMenuPart<eui::TextLabel>(*this, "FocusRoot/FocusText");
    AttributeRoot = Ref<engine::GameObject>(FindObjectAt("AttributeRoot"));
    AwakenRoot = Ref<engine::GameObject>(FindObjectAt("AwakenRoot"));
    AttributeButtons.clear();
    // The path is built from the enumerator's name, for example "AttributeRoot/Red", so renaming
    // either the enumerator or the object breaks the match. A missing button is left out, and
    // AttributeButtons may then hold fewer entries than the attribute list.
    for (UnitAttributeType attribute : kSkinMenuAttributes) {
        const std::string path = std::string("AttributeRoot/") + boost::describe::enum_to_string(attribute, "");
        if (eui::Button* button = FindWidget<eui::Button>(path)) AttributeButtons.emplace_back(attribute, Ref<eui::Button>(button));
    }
    // Old subscriptions go first, so that running set-up again does not leave a button handling
    // one click twice.
    _attributeClicks.Clear();
    // The handlers hold a Ref instead of a bare this and test it at click time, so a click that
    // arrives after the screen is gone does nothing.
    const Ref<HeroSkinMenu> self(this);
    for (const AttributeButton& pair : AttributeButtons) {
        if (!pair.Value) continue;
        const UnitAttributeType key = pair.Key;
        _attributeClicks.Add(pair.Value->onClick.Subscribe([self, key] {
            if (HeroSkinMenu* screen = self.get()) screen->OnAttributeClicked(key);
        }));
    }
}

// The click handlers are dropped before the base class tears the menu down.
void HeroSkinMenu::OnDestroy()
{
    _attributeClicks.Clear();
    _slotClicks.Clear();
    UIMenu::OnDestroy();
}

// This previews an attribute and leaves the player's record untouched. Clicking the selected slot
// again returns to the record's attribute: with a Red record and Blue on display, SelectSkin sees
// a difference and redraws in Red.
void HeroSkinMenu::OnAttributeClicked(UnitAttributeType key)
{
    SelectedAttribute = key;
    Refresh();
}

// Safe to call repeatedly for a changed list, as the old slots and their subscriptions are removed
// first. When `selectedIndex` is in the list, SelectSkin may run in the middle of the loop, with
// its redraw and click sound, before the later slots exist. An index that is not listed selects
// nothing and leaves SelectedSkin as it was.
void HeroSkinMenu::BuildSkinSlots(std::int32_t selectedIndex, bool visitBadges)
{
    for (const Ref<VelkoSkinSlot>& slot : _skinSlots) {
        if (VelkoSkinSlot* live = slot.get()) engine::Object::Destroy(live->gameObject());
    }
    _skinSlots.clear();
    _slotClicks.Clear();
    const PlayerSaveData& save = PlayerSaveData::Instance();
    const Ref<HeroSkinMenu> self(this);
    for (const std::shared_ptr<SkinData>& skin : SkinListOrder()) {
        engine::GameObject* object = engine::Object::Instantiate(SkinSlotPrefab, SkinSlotPrefabContent.get());
        VelkoSkinSlot* slot = object != nullptr ? object->GetComponent<VelkoSkinSlot>() : nullptr;
        // Every slot comes from the same template, so the remaining skins would fail in the same
        // way and the build stops. The object is not in _skinSlots yet, so the next build would
        // not remove it; it has to be destroyed here.
        if (slot == nullptr) {
            VelkoCore::Logger::Game().LogError("The skin slot template has no skin slot; the skin list stays empty.");
            if (object != nullptr) engine::Object::Destroy(object);
            return;
        }
        object->SetName(engine::StringFormat("Skin{0}", skin->SkinIndex));
        const bool owned = save.HasSkin(skin->SkinIndex);
        // The skin must be assigned before the selection below, because SelectSkin ignores a slot
        // without Data.
        slot->Assign(skin);
        slot->SetIsOwned(owned);
        _slotClicks.Add(slot->OnClick().Subscribe([self](VelkoSkinSlot* clicked) {
            if (HeroSkinMenu* screen = self.get()) screen->SelectSkin(clicked);
        }));
        // Listed before it is selected, so that the marking loop in SelectSkin and a SlotOf call
        // made during the redraw can find it.
        _skinSlots.emplace_back(slot);
        if (visitBadges) {
            if (GameLockButton* badge = object->GetComponent<GameLockButton>()) {
                // The badge id is set for unowned skins too, for example "ski7" for skin 7; only
                // the type None keeps them from having a visit badge.
                badge->GameNotification = {owned ? GameNotificationType::Visit : GameNotificationType::None,
                    engine::StringFormat("ski{0}", skin->SkinIndex)};
                badge->UpdateButtonState();
            }
        }
        if (skin->SkinIndex == selectedIndex) {
            // Marked here as well as in SelectSkin: when the list is rebuilt while this skin and
            // attribute are already on display, SelectSkin returns early and would leave the new
            // slot unmarked.
            slot->SetSelected(true);
            SelectSkin(slot);
        }
    }
}

void HeroSkinMenu::SelectSkin(VelkoSkinSlot* slot)
{
    if (slot == nullptr || !slot->Data) return;
    const std::shared_ptr<SkinData> skin = slot->Data;
    const UnitAttributeType attribute = ShownAttributeOf(skin->SkinIndex);
    // The attribute is part of the test, so the same skin is redrawn when its record's attribute
    // differs from the one on display.
    if (SelectedSkin && SelectedSkin->SkinIndex == skin->SkinIndex && SelectedAttribute == attribute) return;
    for (const Ref<VelkoSkinSlot>& entry : _skinSlots) {
        if (VelkoSkinSlot* live = entry.get()) live->SetSelected(live == slot);
    }
    // Both values must be set before Refresh, which draws from them. The slot is used again after
    // the redraw for its badge and for OnSkinSelected, so a Refresh override must not rebuild the
    // slot list.
    SelectedSkin = skin;
    SelectedAttribute = attribute;
    Refresh();
    if (GameLockButton* badge = slot->gameObject()->GetComponent<GameLockButton>()) badge->ForceUpdateVisitClick();
    OnSkinSelected(*slot);
    if (UIManager* manager = UIManager::Instance()) manager->PlayButtonAudio();
}

void HeroSkinMenu::RefreshPassiveAndMainSocket(const ShownSkin& shown)
{
    // Without a selection the passives are asked for index -1.
    const std::int32_t index = SelectedSkin ? SelectedSkin->SkinIndex : -1;
    const std::vector<std::shared_ptr<TalentAction>> passives = PlayerSaveData::Instance().SelectedSkinPassives(index);
    if (VelkoSimpleTooltip* tooltip = Tooltip.get()) {
        if (passives.empty() || !passives.front()) {
            tooltip->gameObject()->SetActive(false);
        } else {
            std::string left = SkinPassiveText(passives.front());
            // The resistance is an addition to the first passive's text: it needs the catalogue
            // entry and a passive for the shown attribute, and a skin without a first passive
            // shows no tooltip at all, even if it has a resistance.
            if (shown.data) {
                const auto resistance = shown.data->ResistanceSkinByAttribute.find(SelectedAttribute);
                if (resistance != shown.data->ResistanceSkinByAttribute.end() && resistance->second) {
                    left += "\nResistance: " + SkinPassiveText(resistance->second);
                }
            }
            tooltip->gameObject()->SetActive(true);
            tooltip->infoLeft = std::move(left);
            tooltip->infoRight.clear();
            tooltip->UpdateTooltip();
        }
    }
    if (SkinSocketPanel* main = SkinSocketMain.get()) {
        main->gameObject()->SetActive(IsColour(SelectedAttribute));
        // The data is set even while the panel is hidden for Neutral, and the record may be empty
        // here for a skin that was never pulled.
        main->SetDataMain(shown.record, SelectedAttribute);
    }
    for (const Ref<SkinSocketPanel>& panel : _socketPanels) {
        if (SkinSocketPanel* live = panel.get()) engine::Object::Destroy(live->gameObject());
    }
    // The list must be empty before RefreshSocketsTagAndFocus, which takes its first entry as the
    // panel to write into.
    _socketPanels.clear();
}

void HeroSkinMenu::RefreshSocketsTagAndFocus(const ShownSkin& shown)
{
    if (SelectedSkin) {
        const auto sockets = SelectedSkin->SkinSocketsByAttribute.find(SelectedAttribute);
        if (sockets != SelectedSkin->SkinSocketsByAttribute.end()) {
            for (std::size_t i = 0; i < sockets->second.size(); ++i) {
                SkinSocketPanel* panel = _socketPanels.empty() ? nullptr : _socketPanels.front().get();
                if (panel == nullptr) {
                    engine::GameObject* object = engine::Object::Instantiate(SkinSocketSubPrefab, SkinSocketContentTransform.get());
                    panel = object != nullptr ? object->GetComponent<SkinSocketPanel>() : nullptr;
                    if (panel == nullptr) {
                        VelkoCore::Logger::Game().LogError("The socket panel template has no socket panel; no socket is shown.");
                        if (object != nullptr) engine::Object::Destroy(object);
                        break;
                    }
                }
                panel->SetDataSub(shown.record, SelectedAttribute, static_cast<std::int32_t>(i), sockets->second[i]);
                _socketPanels.emplace_back(panel);
            }
        }
    }
    // The tag is drawn before the early returns below, so its colour and symbol follow the
    // attribute even without a selection or focus data.
    if (eui::Image* tag = TagImage.get()) {
        tag->SetColor(ShopUIData::GetAttributeColor(SelectedAttribute));
        ShopUIData::SetAttributeSprite(SelectedAttribute, *tag);
    }
    if (!SelectedSkin || !SelectedSkin->SkinFocusesByAttribute) {
        if (FocusRoot) FocusRoot->SetActive(false);
        return;
    }
    const auto faction = SelectedSkin->SkinFactionByAttribute.find(SelectedAttribute);
    if (faction != SelectedSkin->SkinFactionByAttribute.end() && TagText) {
        if (const std::shared_ptr<FactionGroup> group = faction->second.GetData()) TagText->SetText(group->GroupName);
    }
    // An attribute without an entry hides the whole focus block, so the groups of the attribute
    // shown before do not stay on display.
    const auto focuses = SelectedSkin->SkinFocusesByAttribute->find(SelectedAttribute);
    if (focuses == SelectedSkin->SkinFocusesByAttribute->end()) {
        if (FocusRoot) FocusRoot->SetActive(false);
        return;
    }
    if (FocusRoot) FocusRoot->SetActive(true);
    if (FocusText) {
        // FocusText has its own active state, so switching on its parent FocusRoot alone would not
        // show a label that was itself switched off.
        FocusText->gameObject()->SetActive(true);
        FocusText->SetText(FocusListText(focuses->second));
    }
}

}  // namespace Valdrenn
