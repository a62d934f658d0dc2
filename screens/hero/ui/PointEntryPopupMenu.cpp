/*
 * Shows one talent node in a popup and spends points on it. SetTalentEntry comes before Show, and
 * the slider then redraws the text for the number of points it stands at. PointEntryPopupMenu does
 * the drawing and applies the spending rule through point-count queries, while
 * UtilityEntryPopupMenu answers those queries from the utility tree's save data and carries out
 * the spending. UpdateDescription both writes the text and returns whether the node can take a
 * point, so it is also called for its result. The node's widget can vanish when the tree is
 * rebuilt, so the entry is fetched anew by each method that needs it and may be null.
 */
#include "screens/hero/ui/PointEntryPopupMenu.h"

#include "abilities/TalentAction.h"
#include "abilities/records/AbilityData.h"
#include "abilities/records/TalentNode.h"
#include "abilities/talents/AbilityTalentAction.h"
#include "app/PopupNotices.h"
#include "framework/AddressablesExtensions.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "screens/hero/UtilityTreeRegistry.h"
#include "screens/hero/ui/SkillSelectPopupMenu.h"
#include "screens/hero/ui/UtilityTreeUI.h"
#include "ui/localization/TextLocalizationDataReference.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/StyledTooltip.h"

#include <algorithm>
#include <cmath>

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;

namespace {

// AddressablesAwake assigns the result whether or not the part was found, so a part missing from
// the layout is an empty Ref and has to be tested before use.
template <class T>
Ref<T> PopupFind(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return Ref<T>(at != nullptr ? at->gameObject()->GetComponent<T>() : nullptr);
}

void PopupSetText(const Ref<eui::TextLabel>& label, std::string text)
{
    if (label) label->SetText(std::move(text));
}

// Compare(8, 6.5, 1) gives "8.0->6.5" with the second number in green; two equal values give a
// single white number. The test is made on the raw values, with a tolerance of 0.001, not on the
// rounded text.
std::string Compare(float a, float b, int decimals)
{
    const std::string pattern = "{0:F" + std::to_string(decimals) + "}";
    if (std::fabs(a - b) < 0.001f) return "<color=#ffffffff>" + engine::StringFormat(pattern, a) + "</color>";
    return "<color=#ffffffff>" + engine::StringFormat(pattern, a) + "</color>-><color=#2ae320ff>" +
           engine::StringFormat(pattern, b) + "</color>";
}

// Null while the talent table has no current data. GetPointsLeft turns that into 0, which is
// enough to block an upgrade.
std::shared_ptr<UserTalentSaveData> PopupTalentRecord()
{
    const std::shared_ptr<UserTalentDB> db = PlayerSaveData::Instance().Talent().CurrentData();
    return db ? db->GetData(true) : nullptr;
}

}  // namespace

// The entry is set first, so the popup is already filled in when it appears.
void PointEntryPopupMenu::ShowTalentEntry(UtilityTreeEntryWidget* entry, PointEntryPopupMenu* menu)
{
    if (menu == nullptr) {
        engine::Debug::LogError("The talent-point node popup is not registered with the menu manager; the node cannot be shown.");
        return;
    }
    menu->SetTalentEntry(entry);
    menu->Show();
}

void PointEntryPopupMenu::SetTalentEntry(UtilityTreeEntryWidget* entry)
{
    Entry = Ref<UtilityTreeEntryWidget>(entry);
    const TalentNode* node = Node();
    if (node == nullptr) return;
    PopupSetText(TalentNameText, node->TalentName);
    if (TalentImage) {
        TalentImage->SetColor(node->TalentIconColor);
        if (node->TalentIconAddressables.RuntimeKeyIsValid()) {
            VelkoCore::AddressablesExtensions::SetSprite(
                std::make_shared<engine::AssetReferenceSprite>(node->TalentIconAddressables.AssetGUID), TalentImage.get());
        }
    }
    UpdateEntry();
}

// Null once the widget is gone. The shared pointer keeps the entry alive for as long as the caller
// works with it, even if the widget is destroyed meanwhile.
std::shared_ptr<PointTreeEntry> PointEntryPopupMenu::LiveEntry() const
{
    UtilityTreeEntryWidget* widget = Entry.get();
    return widget != nullptr ? std::shared_ptr<PointTreeEntry>(widget->Entry()) : nullptr;
}

// A borrowed pointer, for use within one call; it should not be stored, since a tree rebuild can
// drop the entry behind it.
const TalentNode* PointEntryPopupMenu::Node() const
{
    const auto entry = LiveEntry();
    return entry ? entry->TalentNode() : nullptr;
}

std::shared_ptr<const TalentNode> PointEntryPopupMenu::GetRequiredNodeById(const std::string& id) const
{
    return PlayerSaveData::Instance().GetUtilityNodeById(id);
}

// Redraws the text for the slider's current value and returns whether at least one more point may
// go into this node. It changes no points, so it can be called repeatedly.
bool PointEntryPopupMenu::UpdateDescription()
{
    const std::shared_ptr<PointTreeEntry> entry = LiveEntry();
    const TalentNode* node = entry ? entry->TalentNode() : nullptr;
    if (node == nullptr) return false;
    // Emptied first because the requirement lines are appended to the label's text further down;
    // they would pile up with every slider step otherwise.
    PopupSetText(TalentDescriptionText, {});
    const std::string description = node->TalentDescriptionLocalized.GetDataDirect().first;
    if (auto* ability = dynamic_cast<BaseAbilityTalentAction*>(node->TalentAction.get())) {
        DrawAbilityInfoTextV2(*ability);
    } else {
        if (DescriptionTooltip) DescriptionTooltip->gameObject()->SetActive(false);
        if (TalentDescriptionText) {
            TalentDescriptionText->gameObject()->SetActive(true);
            TalentDescriptionText->SetText(GetRuntimeDescription(description, GetSliderLevelOffset()));
            TextLocalizationDataExtensions::SetLocalization(*TalentDescriptionText, node->TalentDescriptionLocalized);
        }
    }
    const std::int32_t T = GetTotalSpendPoints();
    // The first tier needs nothing. At 5 points per tier, tier 3 needs 5 * (3 - 1) = 10 points
    // already spent.
    const std::int32_t R = GetPointsRequiredPerTier() * (entry->Tier - 1);
    const std::int32_t C = GetPointsLeft();
    // With no required talent named, the node's point requirement is measured against the total
    // spent instead of one talent's points.
    const std::int32_t E = node->RequireTalent.empty() ? T : GetSpendPoints(node->RequireTalent);
    const std::int32_t P = node->RequireTalentPoint;
    const std::int32_t H = GetSpendPoints(*entry);
    bool O = false;
    // One point in any of the alternatives is enough to close this node.
    for (const std::string& id : node->OtherOptionalTalents) {
        if (!id.empty() && GetSpendPoints(id) > 0) O = true;
    }
    // A MaxPoints of 0 means no cap. With 12 spent of 10 needed, 2 left, 3 held of 5 and no
    // further requirement the node can be upgraded; with 0 left, or 5 held, it cannot.
    const bool canUpgrade = T >= R && C > 0 && (node->MaxPoints == 0 || H < node->MaxPoints) && E >= P && !O;

    std::string lines;
    const auto lineA = [](std::int32_t points) {
        return engine::StringFormat("\n<color=#FF0000FF>Requires <color=#FFFFFFFF>{0}</color> total points spent in the talent tree</color>", points);
    };
    // Empty when no talent is required or its node cannot be found, so the result can be appended
    // without a test. The plural starts at 2.
    const auto lineB = [&]() -> std::string {
        const std::shared_ptr<const TalentNode> required = node->RequireTalent.empty() ? nullptr : GetRequiredNodeById(node->RequireTalent);
        if (!required) return {};
        return "\n<color=#FF0000FF>Requires " +
               engine::StringFormat(P >= 2 ? "<color=#FFFFFFFF>{0}</color> points" : "<color=#FFFFFFFF>{0}</color> point", P) +
               " in <color=#FFFFFFFF>" + required->TalentName + "</color></color>";
    };
    if (T < R && E >= P) {
        lines += lineA(R);
    } else if (T < R) {
        lines += lineA(P) + lineB();
    } else if (E < P) {
        // Without a named talent the shortfall is in total points: a requirement of 8 with 6 spent
        // prints the line for 8 total points.
        lines += node->RequireTalent.empty() ? lineA(P) : lineB();
    }
    // Shown for every node that has alternatives, including one that can still be picked; the red
    // line after it appears only when the choice is already made.
    if (!node->OtherOptionalTalents.empty()) lines += "\n<color=#FFFF00>You can only pick one option</color>";
    if (O) lines += "\n<color=#FF0000FF>You picked another option</color>";
    if (TalentDescriptionText) TalentDescriptionText->SetText(TalentDescriptionText->text() + lines);
    return canUpgrade;
}

// The slider counts points to add, but on a node with no points the first one only brings it to
// its base level. Slider 1 gives 0 and slider 3 gives 2 there; once points are held, slider 3
// gives 3. The lower bound catches a slider at 0 on an unlearned node, which would give -1.
std::int32_t PointEntryPopupMenu::GetSliderLevelOffset() const
{
    const auto entry = LiveEntry();
    std::int32_t offset = PointSlider ? static_cast<std::int32_t>(PointSlider->value()) : 0;
    if (entry && GetSpendPoints(*entry) == 0) --offset;
    return std::max(offset, 0);
}

// A node without an action yields an empty text, not the raw description.
std::string PointEntryPopupMenu::GetRuntimeDescription(const std::string& abilityDescription, std::int32_t levelOffset) const
{
    const TalentNode* node = Node();
    if (node == nullptr || !node->TalentAction) return {};
    return node->TalentAction->GetRuntimeDescription(abilityDescription, levelOffset);
}

void PointEntryPopupMenu::DrawAbilityInfoTextV2(BaseAbilityTalentAction& abilityTalent)
{
    const std::int32_t offset = GetSliderLevelOffset();
    // Now: the values at the points held; then: the values with the
    // slider's points added (the unit level only colours unlock lines).
    const UISpellInfo now = abilityTalent.GetSkillInfo(false, 1);
    const UISpellInfo then = abilityTalent.GetSkillInfoByOffset(offset, false);
    // The difference keeps a line visible when a value is 0 now but changes with the added points,
    // such as an energy cost that only appears at a higher level.
    const UISpellInfo diff = then - now;
    std::string columns[2];
    int counter = 0;
    // Lines alternate between the columns, left first. With all four present, energy and cast time
    // stand on the left, range and cooldown on the right.
    const auto add = [&](const std::string& line) { columns[counter++ % 2] += line + "\n"; };
    if (now.PowerCost > 0 || diff.PowerCost != 0) add(Compare(now.PowerCost, then.PowerCost, 1) + " Energy");
    if (now.Range > 0 || diff.Range != 0) add(Compare(now.Range, then.Range, 0) + "yd range");
    // Added even when empty: the blank line holds the cell, so the cooldown stays in the same
    // column whether or not there is a cast time.
    add(now.CastTime > 0 ? Compare(now.CastTime, then.CastTime, 1) + "s cast" : std::string());
    if (now.Cooldown > 0) add(Compare(now.Cooldown, then.Cooldown, 1) + "s cooldown");
    const TalentNode* node = Node();
    const std::string description = node != nullptr ? node->TalentDescriptionLocalized.GetDataDirect().first : std::string();
    if (DescriptionTooltip) {
        DescriptionTooltip->gameObject()->SetActive(true);
        DescriptionTooltip->infoLeft = columns[0] + "\n<color=#ffffffff><size=32>" + GetRuntimeDescription(description, offset) + "</size></color>";
        DescriptionTooltip->infoRight = columns[1];
        DescriptionTooltip->UpdateTooltip();
    }
    if (TalentDescriptionText) TalentDescriptionText->gameObject()->SetActive(false);
}

// Sets the button and the slider from the rule. Call it whenever the entry or the points held may
// have changed; it puts the slider back to its start.
void PointEntryPopupMenu::UpdateEntry()
{
    const std::shared_ptr<PointTreeEntry> entry = LiveEntry();
    const bool canUpgrade = UpdateDescription();
    if (SelectButton) SelectButton->SetInteractable(canUpgrade);
    if (!PointSlider) return;
    PointSlider->gameObject()->SetActive(canUpgrade);
    if (!canUpgrade || !entry) {
        // The range collapses to 0, and the value is set without notifying because
        // UpdateDescription has just drawn the text.
        PointSlider->maxValue = 0;
        PointSlider->minValue = 0;
        PointSlider->SetValueWithoutNotify(0);
        return;
    }
    const TalentNode* node = entry->TalentNode();
    const std::int32_t left = GetPointsLeft();
    // With 4 points left and 3 held of 5, the limit is min(4, 5 - 3) = 2. Without a cap it is the
    // 4 points left.
    const std::int32_t maximum = std::max(0, node->MaxPoints == 0 ? left : std::min(left, node->MaxPoints - GetSpendPoints(*entry)));
    // With a single possible value there is nothing to choose. The hidden slider still gets the
    // value 1, which SelectClicked reads.
    if (maximum == 1) PointSlider->gameObject()->SetActive(false);
    PointSlider->maxValue = static_cast<float>(maximum);
    PointSlider->minValue = 1;
    PopupSetText(PointSliderText, engine::StringFormat("{0}/{1}", 1, maximum));
    // Set with notification, so a change runs SliderValueChanged and the description is redrawn
    // for one added point.
    PointSlider->SetValue(1);
}

void PointEntryPopupMenu::SliderValueChanged(float value)
{
    PopupSetText(PointSliderText, engine::StringFormat("{0}/{1}", static_cast<std::int32_t>(value),
                                                  static_cast<std::int32_t>(PointSlider ? PointSlider->maxValue : 0)));
    // UpdateEntry would be wrong here: it sets the slider back to 1 while the player is moving it.
    UpdateDescription();
}

void PointEntryPopupMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    engine::Transform* root = transform();
    DescriptionTooltip = PopupFind<VelkoSimpleTooltip>(root, "DescriptionTooltip");
    PointSlider = PopupFind<eui::Slider>(root, "PointSlider");
    PointSliderText = PopupFind<eui::TextLabel>(root, "PointSliderText");
    TalentNameText = PopupFind<eui::TextLabel>(root, "TalentNameText");
    TalentDescriptionText = PopupFind<eui::TextLabel>(root, "TalentDescriptionText");
    TalentImage = PopupFind<eui::Image>(root, "TalentImage");
    CancelButton = PopupFind<eui::Button>(root, "CancelButton");
    CloseButton = PopupFind<eui::Button>(root, "CloseButton");
    SelectButton = PopupFind<eui::Button>(root, "SelectButton");
    const Ref<PointEntryPopupMenu> self(this);
    for (const auto& button : {CancelButton, CloseButton}) {
        if (button) {
            _subscriptions.Add(button->onClick.Subscribe([self] {
                if (PointEntryPopupMenu* popup = self.get()) popup->Hide();
            }));
        }
    }
    if (SelectButton) {
        _subscriptions.Add(SelectButton->onClick.Subscribe([self] {
            if (PointEntryPopupMenu* popup = self.get()) popup->SelectClicked();
        }));
    }
    if (PointSlider) {
        _subscriptions.Add(PointSlider->onValueChanged.Subscribe([self](float value) {
            if (PointEntryPopupMenu* popup = self.get()) popup->SliderValueChanged(value);
        }));
    }
    // A rebuilt tree destroyed the node widget shown: nothing is left to act on.
    _subscriptions.Add(UtilityTreeRegistry::Instance().Rebuilt.Subscribe([self] {
        PointEntryPopupMenu* popup = self.get();
        // A popup whose node widget survived the rebuild stays open.
        if (popup != nullptr && popup->IsOpen() && !popup->LiveEntry()) popup->Hide();
    }));
}

void PointEntryPopupMenu::Hide() { UIMenu::Hide(); }

void PointEntryPopupMenu::OnDestroy()
{
    _subscriptions = WidgetSubscriptions{};
    UIMenu::OnDestroy();
}

// ------------------------------------------------------------ utility tree

std::int32_t UtilityEntryPopupMenu::GetSpendPoints(const PointTreeEntry& entry) const
{
    return PlayerSaveData::Instance().GetUtilityPointSpend(entry);
}

std::int32_t UtilityEntryPopupMenu::GetSpendPoints(const std::string& talentId) const
{
    return PlayerSaveData::Instance().GetUtilityPointSpend(talentId);
}

// Counts only the tab this node belongs to, so points spent in another tab do not open its tiers.
std::int32_t UtilityEntryPopupMenu::GetTotalSpendPoints() const
{
    const auto entry = LiveEntry();
    if (!entry) return 0;
    const UtilityTreeRegistry& tree = UtilityTreeRegistry::Instance();
    const auto record = PopupTalentRecord();
    return tree.SpentInTab(record.get(), tree.GetTabNameByIndex(entry->TabIndex));
}

std::int32_t UtilityEntryPopupMenu::GetPointsLeft() const
{
    const auto record = PopupTalentRecord();
    return record ? record->UnspentUtilityPoints() : 0;
}

void UtilityEntryPopupMenu::SelectClicked()
{
    const std::shared_ptr<PointTreeEntry> entry = LiveEntry();
    if (!entry || entry->TalentNode() == nullptr) {
        Hide();
        return;
    }
    // An owning pointer this time, because the node is still read after the points are spent, for
    // the log and the notice.
    const std::shared_ptr<const TalentNode> node = entry->Node();
    // The rule is read again: a second press or a reset since the popup
    // opened may have changed what the node can take.
    if (!UpdateDescription()) {
        // Brings the button and slider into line with the refusal and leaves the popup open.
        UpdateEntry();
        return;
    }
    const std::int32_t before = GetSpendPoints(*entry);
    const std::int32_t left = GetPointsLeft();
    const std::int32_t room = node->MaxPoints == 0 ? left : std::min(left, node->MaxPoints - before);
    const std::int32_t wanted = PointSlider ? static_cast<std::int32_t>(PointSlider->value()) : 1;
    // With 3 held of 5, 4 points left and the slider at 3, room is 2 and so v is 2. The inner max
    // keeps the upper bound at 1 or more, because std::clamp requires it not to be below the lower
    // one.
    const std::int32_t v = std::clamp(wanted, 1, std::max(room, 1));
    // The first argument is the new total, the second the points added: 5 and 2 in the case above.
    entry->SetSpentPoint(before + v, v);
    // Read back from the save data instead of assuming before + v, so the notice below depends on
    // what was really recorded.
    const std::int32_t after = GetSpendPoints(*entry);
    engine::Debug::Log(engine::StringFormat("Spent point to {0} ({1}/{2})", node->TalentName, after, node->MaxPoints));
    UpdateEntry();
    // Only the first point in an ability node unlocks something new; later points and nodes of
    // other kinds just close the popup.
    if (before == 0 && after > 0 && dynamic_cast<BaseAbilityTalentAction*>(node->TalentAction.get()) != nullptr) {
        const Ref<UtilityEntryPopupMenu> self(this);
        PopupNotices().ShowYesNo("New Ability Unlocked",
            "You have unlocked a new ability '" + node->TalentName + "'\nDo you want to manage your skills?", "Yes", "No",
            [self] {
                if (UtilityEntryPopupMenu* popup = self.get()) popup->Hide();
                if (UIManager* ui = UIManager::Instance()) {
                    if (auto* picker = ui->GetMenu<SkillSelectPopupMenu>()) picker->Show();
                }
            },
            [self] {
                if (UtilityEntryPopupMenu* popup = self.get()) popup->Hide();
            });
        // The popup stays open behind the question, and either answer hides it, so the Hide below
        // is skipped.
        return;
    }
    Hide();
}

}  // namespace Valdrenn
