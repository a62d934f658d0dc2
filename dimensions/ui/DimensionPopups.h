// The two popups around the dimension information panel.
//
// SelectDimensionSlotPopupMenu puts boss shards into a dimension's slot: a
// kind (picked from a list when more than one is offered), an amount on a
// slider up to what the player owns and may carry, a description of what
// the shards add, and Apply, which hands the choice to the caller. Nothing
// is spent or stored here. While the slot is locked the popup only shows.
//
// ShowDimensionPopupMenu shows any dimension read-only in its own panel.
// DimensionScreensPresenter answers the dimension rules' IDimensionScreens
// with it. Parts are found by child name at set-up. Main thread only.
#pragma once

#include "dimensions/DimensionScreens.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "ui/menus/UIMenu.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine::ui {
class Button;
class Slider;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class Currency;
class DimensionInfoPanel;
class RewardPanelEntry;
struct DimensionData;

class SelectDimensionSlotPopupMenu final : public engine::CopyableComponent<SelectDimensionSlotPopupMenu, UIMenu> {
public:
    using SelectAction = std::function<void(std::shared_ptr<Currency>, std::int32_t)>;

    engine::Ref<engine::ui::Slider> PointSlider;           // "PointSlider"
    engine::Ref<engine::ui::TextLabel> PointSliderText;    // "PointSliderText"
    engine::Ref<engine::ui::TextLabel> DescriptionText;    // "Description"
    engine::Ref<RewardPanelEntry> DimensionSlotEntry;      // "Slot"
    engine::Ref<engine::Transform> SelectionListRectTransform;  // "SelectionList"
    engine::Prefab RewardPanelEntryPrefab;
    engine::Ref<engine::ui::Button> CancelButton;          // "CancelButton"
    engine::Ref<engine::ui::Button> CloseButton;           // "CloseButton"
    engine::Ref<engine::ui::Button> ApplyButton;           // "ApplyButton"

    std::vector<std::shared_ptr<Currency>> SelectionList;
    SelectAction SelectCallback;
    std::shared_ptr<Valdrenn::DimensionData> DimensionData;

    void AddressablesAwake() override;
    void Show() override { UIMenu::Show(); }

    // Opens the popup for `dimension` with the kinds offered, the kind in
    // the slot now (or none) and the action that receives the choice.
    static void ShowDimensionSlotSelect(std::shared_ptr<Valdrenn::DimensionData> dimension,
                                        std::vector<std::shared_ptr<Currency>> kinds,
                                        std::shared_ptr<Currency> selected, SelectAction callback);
    void SelectDimensionSlot(std::shared_ptr<Currency> kind);
    void SliderValueChanged(float value);
    void UpdateDescription();
    void HideDescription();
    void ShowSelectionList(RewardPanelEntry* entry);
    void OnDimensionSlotClicked(RewardPanelEntry* entry);
    void ClearSelectionEntries();
    static void SetData(RewardPanelEntry* entry, const std::shared_ptr<Currency>& kind);
    void ApplyClicked();
    void CancelClicked() { Hide(); }
    void HideClicked() { Hide(); }

    const std::shared_ptr<Currency>& SelectedDimensionSlot() const { return _selectedDimensionSlot; }
    const std::vector<engine::Ref<RewardPanelEntry>>& SelectionEntries() const { return _selectionEntries; }

private:
    std::int32_t Owned() const;
    std::vector<engine::Ref<RewardPanelEntry>> _selectionEntries;
    std::shared_ptr<Currency> _selectedDimensionSlot;
};

class ShowDimensionPopupMenu final : public engine::CopyableComponent<ShowDimensionPopupMenu, UIMenu> {
public:
    engine::Ref<engine::ui::Button> BackgroundButton;  // "BackgroundButton" (may be absent)
    engine::Ref<Valdrenn::DimensionInfoPanel> DimensionInfoPanel;  // "Panel"

    void AddressablesAwake() override;
    // Shows `dimension` read-only; the caller opens the popup first.
    void ShowDimension(std::shared_ptr<Valdrenn::DimensionData> dimension);
};

// IDimensionScreens answered by the popups: a copy of the record is shown in
// the dimension popup.
class DimensionScreensPresenter final : public IDimensionScreens {
public:
    void ShowDimensionPopupMenu(const Valdrenn::DimensionData& dimension) override;
};

// The popups' and the compass screen's templates, registered as
// "UI/SelectDimensionSlotPopupMenu", "UI/ShowDimensionPopupMenu",
// "UI/CompassMenu" and "UI/HunterInteractionMenu" (GUIDs "ui-<Type>"), for
// the menu manager.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterDimensionMenuTemplates();
engine::Prefab SelectDimensionSlotPopupTemplate();
engine::Prefab ShowDimensionPopupTemplate();

}  // namespace Valdrenn
