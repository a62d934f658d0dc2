/*
 * Drives two popups: one picks a currency kind and an amount for a dimension's slot, the other
 * shows a dimension read-only. ShowDimensionSlotSelect loads the kinds, the callback and the
 * dimension into the menu, then selects a kind. SelectDimensionSlot sets the slider's range and
 * start from that kind, and UpdateDescription rebuilds the text from the slider's value. The
 * dimension itself is not changed here: ApplyClicked hands the choice to the callback, which
 * decides what to do with it. The presenter at the end opens the read-only popup on a copy.
 */
#include "dimensions/ui/DimensionPopups.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "dimensions/DimensionData.h"
#include "dimensions/DimensionParameter.h"
#include "dimensions/parameters/StatsBoostDimensionParameter.h"
#include "dimensions/ui/DimensionInfoPanel.h"
#include "items/Currency.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "ui/menus/UIManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// Gives an empty reference when the child or its component is missing; the code below tests each
// part before use, so a layout may lack some.
template <class T>
engine::Ref<T> PopupPart(engine::Transform* root, const std::string& path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? engine::Ref<T>() : engine::Ref<T>(at->gameObject()->GetComponent<T>());
}

template <class T>
void PopupShowPart(const engine::Ref<T>& part, bool shown)
{
    if (part) part->gameObject()->SetActive(shown);
}

// A slider value truncated toward zero (non-finite: 0).
std::int32_t SliderWhole(float value)
{
    if (!std::isfinite(value)) return 0;
    // Converting a float outside the integer's range is undefined, so the value is clamped first
    // to bounds that fit 32 bits.
    return static_cast<std::int32_t>(std::clamp(value, -2.0e9f, 2.0e9f));
}

void ReplaceAllIn(std::string& text, std::string_view what, const std::string& with)
{
    // The search resumes after the inserted text, so a replacement that contains the placeholder
    // itself cannot make the loop run forever.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

// ------------------------------------------------------------ slot popup ---

void SelectDimensionSlotPopupMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    engine::Transform* root = transform();
    PointSlider = PopupPart<ui::Slider>(root, "PointSlider");
    PointSliderText = PopupPart<ui::TextLabel>(root, "PointSliderText");
    DescriptionText = PopupPart<ui::TextLabel>(root, "Description");
    DimensionSlotEntry = PopupPart<RewardPanelEntry>(root, "Slot");
    if (engine::Transform* at = root->Find("SelectionList")) SelectionListRectTransform = engine::Ref<engine::Transform>(at);
    CancelButton = PopupPart<ui::Button>(root, "CancelButton");
    CloseButton = PopupPart<ui::Button>(root, "CloseButton");
    ApplyButton = PopupPart<ui::Button>(root, "ApplyButton");

    // The listeners hold a reference that is tested on each call, so an event arriving after the
    // menu is gone does nothing.
    const engine::Ref<SelectDimensionSlotPopupMenu> self(this);
    if (PointSlider) PointSlider->onValueChanged.AddListener([self](float v) { if (self) self->SliderValueChanged(v); });
    if (DimensionSlotEntry) DimensionSlotEntry->OnClick().AddListener([self](RewardPanelEntry* e) { if (self) self->ShowSelectionList(e); });
    if (CloseButton) CloseButton->onClick.AddListener([self] { if (self) self->HideClicked(); });
    if (CancelButton) CancelButton->onClick.AddListener([self] { if (self) self->CancelClicked(); });
    if (ApplyButton) ApplyButton->onClick.AddListener([self] { if (self) self->ApplyClicked(); });
}

// Works on the menu instance held by the UI manager. Without one it logs and returns, and the
// callback is not called.
void SelectDimensionSlotPopupMenu::ShowDimensionSlotSelect(std::shared_ptr<Valdrenn::DimensionData> dimension,
                                                           std::vector<std::shared_ptr<Currency>> kinds,
                                                           std::shared_ptr<Currency> selected, SelectAction callback)
{
    UIManager* menus = UIManager::Instance();
    auto* popup = menus != nullptr ? menus->GetMenu<SelectDimensionSlotPopupMenu>() : nullptr;
    if (popup == nullptr) {
        engine::Debug::LogError("The dimension slot popup is not loaded; the slot cannot be changed.");
        return;
    }
    popup->Show();
    popup->SelectionList = std::move(kinds);
    popup->SelectCallback = std::move(callback);
    // The dimension must be in place before a kind is selected, because the selection reads its
    // lock and its stored amount.
    popup->DimensionData = std::move(dimension);
    // A single kind is taken at once, even over a different `selected`, since there is nothing to
    // choose between. With several kinds and none selected, the slider and text stay hidden until
    // one is picked.
    if (popup->SelectionList.size() == 1) {
        popup->SelectDimensionSlot(popup->SelectionList.front());
    } else if (selected) {
        popup->SelectDimensionSlot(std::move(selected));
    } else {
        popup->HideDescription();
        popup->SelectDimensionSlot(nullptr);
        popup->ClearSelectionEntries();
    }
}

// Gives 0 both when no kind is selected and when the save has no holder for it.
std::int32_t SelectDimensionSlotPopupMenu::Owned() const
{
    const ICurrencySaveDataHelper* holder =
        _selectedDimensionSlot ? PlayerSaveData::Instance().GetCurrency(*_selectedDimensionSlot) : nullptr;
    return holder != nullptr ? holder->GetValue() : 0;
}

// Null clears the slot entry and hides the apply button, leaving the slider as it was. A locked
// dimension still shows its amount and description, but the slider does not react and the apply
// button is hidden.
void SelectDimensionSlotPopupMenu::SelectDimensionSlot(std::shared_ptr<Currency> kind)
{
    _selectedDimensionSlot = std::move(kind);
    SetData(DimensionSlotEntry.get(), _selectedDimensionSlot);
    if (!_selectedDimensionSlot) {
        PopupShowPart(ApplyButton, false);
        return;
    }
    const std::int32_t owned = Owned();
    const std::int32_t capacity = PlayerSaveData::Instance().GetUserMaxShardCapacity();
    const bool locked = DimensionData && DimensionData->DimensionSlotLocked;
    if (PointSlider) {
        PointSlider->minValue = 0.0f;
        // The range ends at the smaller of what is owned and what the player may hold: 50 owned
        // with a capacity of 20 gives 0 to 20.
        PointSlider->maxValue = static_cast<float>(std::max(0, std::min(owned, capacity)));
        float value = PointSlider->value();
        // If the slot already holds this kind, the slider starts at the stored amount; otherwise
        // it keeps its position. Both are clamped, so a stored 30 shows as 20 when the maximum is
        // 20.
        if (DimensionData && DimensionData->DimensionSlotCurrencyName == _selectedDimensionSlot->KindName())
            value = static_cast<float>(DimensionData->DimensionSlotCurrencyValue);
        // Set without notifying, so SliderValueChanged does not run; the amount text and the
        // description are therefore refreshed by hand below.
        PointSlider->SetValueWithoutNotify(std::clamp(value, PointSlider->minValue, PointSlider->maxValue));
        PointSlider->SetInteractable(!locked);
        if (PointSliderText)
            PointSliderText->SetText(engine::StringFormat("{0}/{1}", SliderWhole(PointSlider->value()), SliderWhole(PointSlider->maxValue)));
    }
    PopupShowPart(ApplyButton, !locked);
    UpdateDescription();
}

void SelectDimensionSlotPopupMenu::SliderValueChanged(float value)
{
    if (PointSliderText && PointSlider)
        PointSliderText->SetText(engine::StringFormat("{0}/{1}", SliderWhole(value), SliderWhole(PointSlider->maxValue)));
    UpdateDescription();
}

// Rebuilds the whole text each time: the name, then the design's description and modifiers, then
// the owned amount. Without design data the middle part is left out.
void SelectDimensionSlotPopupMenu::UpdateDescription()
{
    if (!_selectedDimensionSlot) return;
    const std::string name = _selectedDimensionSlot->Name();
    std::string text = "<size=44><color=#ffbf00>" + name + "</color></size>";

    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<DimensionManagerData> design = manager != nullptr ? manager->DimensionManager() : nullptr;
    const std::string kind = _selectedDimensionSlot->KindName();
    if (design) {
        const auto description = design->DimensionSlotCurrencyLocalizedDescription.find(kind);
        const auto increase = design->DimensionSlotLevelIncrease.find(kind);
        const auto modifiers = design->DimensionSlotDimensionParameters.find(kind);
        // The kind must appear in all three design tables; if one lacks it, the level and modifier
        // lines are skipped together.
        if (description != design->DimensionSlotCurrencyLocalizedDescription.end()
            && increase != design->DimensionSlotLevelIncrease.end()
            && modifiers != design->DimensionSlotDimensionParameters.end()) {
            text += "\n";
            const float slider = PointSlider ? PointSlider->value() : 0.0f;
            // Single precision, rounded up; a non-finite product adds nothing.
            const float product = std::ceil(slider * increase->second);
            // The rounded level gain: 5 shards at 0.5 each make 2.5, which rounds up to 3.
            const std::int32_t c = std::isfinite(product) ? static_cast<std::int32_t>(std::clamp(product, -2.0e9f, 2.0e9f)) : 0;
            std::string localized = description->second.GetDataDirect().first;
            // Added in 64 bits so that a large gain and level cannot overflow. A level 10
            // dimension with a gain of 3 shows 13 and "(+3)"; with no gain the second placeholder
            // is simply removed.
            const std::int64_t level = std::int64_t{c} + (DimensionData ? DimensionData->Level : 0);
            ReplaceAllIn(localized, "{DimensionLevel}", engine::StringFormat("<color=#1eff00>{0}</color>", level));
            ReplaceAllIn(localized, "{IncreaseValue}", c >= 1 ? engine::StringFormat("(+<color=#1eff00>{0}</color>)", c) : std::string());
            text += localized;
            for (const auto& modifier : modifiers->second) {
                if (!modifier) continue;
                const std::shared_ptr<DimensionParameter> copy = modifier->Clone();
                if (!copy) continue;
                // Stat boosts scale with the level gain, not with the shard count: a base of 2 and
                // a gain of 3 show 6. The scaling is done on the clone, because the design's
                // modifier is used again at the next slider move.
                if (auto* boost = dynamic_cast<StatsBoostDimensionParameter*>(copy.get()))
                    boost->BoostValue.MinValue *= static_cast<float>(c);
                VelkoLocalizationId id;
                text += "\n• " + copy->GetRuntimeDescription(id);
            }
        }
    }
    const std::int32_t owned = Owned();
    text += engine::StringFormat("\n\nObtained {0}: <b>{1}</b>", name, owned);
    if (owned == 0)
        text += "\n<color=#e88d15>Defeat Dungeon bosses to acquire <color=#ffffff>" + name + "</color>.</color>";
    if (DescriptionText) DescriptionText->SetText(text);
    PopupShowPart(DescriptionText, true);
    PopupShowPart(PointSlider, true);
}

void SelectDimensionSlotPopupMenu::HideDescription()
{
    PopupShowPart(DescriptionText, false);
    PopupShowPart(PointSlider, false);
}

void SelectDimensionSlotPopupMenu::ShowSelectionList(RewardPanelEntry*)
{
    // The list opens only when there is a real choice: the slot is not locked and at least two
    // kinds are offered.
    if ((DimensionData && DimensionData->DimensionSlotLocked) || SelectionList.size() < 2) return;
    // Clearing first means a second click on the slot rebuilds the list and does not add the same
    // kinds twice.
    ClearSelectionEntries();
    if (!RewardPanelEntryPrefab || !SelectionListRectTransform) return;
    const engine::Ref<SelectDimensionSlotPopupMenu> self(this);
    for (const auto& kind : SelectionList) {
        engine::GameObject* go = engine::Object::Instantiate(RewardPanelEntryPrefab, SelectionListRectTransform.get());
        auto* entry = go->GetComponent<RewardPanelEntry>();
        if (entry == nullptr) continue;
        SetData(entry, kind);
        entry->OnClick().AddListener([self](RewardPanelEntry* picked) { if (self) self->OnDimensionSlotClicked(picked); });
        _selectionEntries.emplace_back(entry);
    }
}

// The kind is taken from the entry before the list is cleared, since clearing destroys that entry.
// Data that is not a currency counts as no selection.
void SelectDimensionSlotPopupMenu::OnDimensionSlotClicked(RewardPanelEntry* entry)
{
    SelectDimensionSlot(entry != nullptr ? std::dynamic_pointer_cast<Currency>(entry->Data) : nullptr);
    ClearSelectionEntries();
}

// Destroys all children of the list's transform, including any that were not recorded in
// _selectionEntries.
void SelectDimensionSlotPopupMenu::ClearSelectionEntries()
{
    if (SelectionListRectTransform) {
        for (engine::Transform* child : SelectionListRectTransform->children()) engine::Object::Destroy(child->gameObject());
    }
    _selectionEntries.clear();
}

// A null kind empties the entry. Otherwise the amount and tooltip are switched off, as the entry
// stands for the kind alone.
void SelectDimensionSlotPopupMenu::SetData(RewardPanelEntry* entry, const std::shared_ptr<Currency>& kind)
{
    if (entry == nullptr) return;
    if (!kind) {
        entry->Unassign();
        return;
    }
    entry->HideAmountText = true;
    entry->TooltipEnabled = false;
    entry->SetData(kind, true);
}

// The fraction is cut off, so 0.9 counts as 0. An amount of 0, or a missing slider, passes a null
// kind, which tells the callback that the slot should hold nothing. The popup hides after the
// callback returns.
void SelectDimensionSlotPopupMenu::ApplyClicked()
{
    const std::int32_t amount = PointSlider ? SliderWhole(PointSlider->value()) : 0;
    if (SelectCallback) SelectCallback(amount != 0 ? _selectedDimensionSlot : nullptr, amount);
    Hide();
}

// ------------------------------------------------------- dimension popup ---

void ShowDimensionPopupMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    BackgroundButton = PopupPart<ui::Button>(transform(), "BackgroundButton");
    // The member has the same name as the class and hides it here, so the type needs its
    // namespace.
    DimensionInfoPanel = PopupPart<Valdrenn::DimensionInfoPanel>(transform(), "Panel");
    const engine::Ref<ShowDimensionPopupMenu> self(this);
    if (BackgroundButton) BackgroundButton->onClick.AddListener([self] { if (self) self->Hide(); });
    if (DimensionInfoPanel) DimensionInfoPanel->HookCloseButton([self] { if (self) self->Hide(); });
}

// Shown with a close button and without entry, and with the rewards visualized and their boosts
// not hidden. The panel shares the object passed in.
void ShowDimensionPopupMenu::ShowDimension(std::shared_ptr<Valdrenn::DimensionData> dimension)
{
    if (!DimensionInfoPanel) return;
    DimensionInfoPanel->ShowDimension(std::move(dimension), DimensionInfoSettings::ReadOnly(true), false, true);
}

void DimensionScreensPresenter::ShowDimensionPopupMenu(const Valdrenn::DimensionData& dimension)
{
    UIManager* menus = UIManager::Instance();
    auto* popup = menus != nullptr ? menus->GetMenu<Valdrenn::ShowDimensionPopupMenu>() : nullptr;
    if (popup == nullptr) {
        engine::Debug::LogError("The dimension popup is not loaded; the dimension cannot be shown.");
        return;
    }
    popup->Show();
    // The caller's dimension is only borrowed for this call, while the panel keeps what it shows,
    // so the popup gets its own copy.
    popup->ShowDimension(std::make_shared<Valdrenn::DimensionData>(dimension));
}

}  // namespace Valdrenn
