// PointEntryPopupMenu: the node popup of a point tree. Shows the node's
// name, icon and description, the unmet requirements, a slider for the
// points to spend and Select. What a node holds, what the tree spent and
// what is left are the concrete tree's (virtual operations); the base
// counts nothing. UtilityEntryPopupMenu binds them to the player's talent
// record and spends on Select, checking the node's rule again and clamping
// to the points left and the node's maximum, so a double press or a reset
// elsewhere never overspends. A popup whose node widget was destroyed (a
// design-data reload rebuilds them) hides instead of acting on it.
// Main thread only.
#pragma once

#include "platform/engine/Ref.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine::ui {
class Button;
class Image;
class Slider;
class TextLabel;
}

namespace Valdrenn {

class BaseAbilityTalentAction;
class PointTreeEntry;
class UtilityTreeEntryWidget;
class VelkoSimpleTooltip;
struct TalentNode;

class PointEntryPopupMenu : public UIMenu {
public:
    engine::Ref<VelkoSimpleTooltip> DescriptionTooltip;
    engine::Ref<engine::ui::Slider> PointSlider;
    engine::Ref<engine::ui::TextLabel> PointSliderText, TalentNameText, TalentDescriptionText;
    engine::Ref<engine::ui::Image> TalentImage;
    engine::Ref<engine::ui::Button> CancelButton, CloseButton, SelectButton;
    // The node widget shown; none once it was destroyed.
    engine::Ref<UtilityTreeEntryWidget> Entry;

    static void ShowTalentEntry(UtilityTreeEntryWidget* entry, PointEntryPopupMenu* menu);
    void SetTalentEntry(UtilityTreeEntryWidget* entry);
    void UpdateEntry();
    // Writes the description and requirement lines; whether the node can
    // take points now.
    bool UpdateDescription();
    void SliderValueChanged(float value);
    std::int32_t GetSliderLevelOffset() const;
    std::string GetRuntimeDescription(const std::string& abilityDescription, std::int32_t levelOffset) const;
    void DrawAbilityInfoTextV2(BaseAbilityTalentAction& abilityTalent);

    virtual std::int32_t GetSpendPoints(const PointTreeEntry& entry) const { (void)entry; return 0; }
    virtual std::int32_t GetSpendPoints(const std::string& talentId) const { (void)talentId; return 0; }
    virtual std::int32_t GetTotalSpendPoints() const { return 0; }
    virtual std::int32_t GetPointsLeft() const { return 0; }
    virtual std::int32_t GetPointsRequiredPerTier() const { return 0; }
    virtual std::shared_ptr<const TalentNode> GetRequiredNodeById(const std::string& id) const;
    virtual void SelectClicked() {}

    void AddressablesAwake() override;
    void Hide() override;
    void OnDestroy() override;

protected:
    // The registry entry behind Entry; none once the widget or the tree
    // build it came from is gone.
    std::shared_ptr<PointTreeEntry> LiveEntry() const;
    const TalentNode* Node() const;

private:
    WidgetSubscriptions _subscriptions;
};

class UtilityEntryPopupMenu final : public engine::CopyableComponent<UtilityEntryPopupMenu, PointEntryPopupMenu> {
public:
    bool ReportAnalytics() const override { return true; }
    std::int32_t GetSpendPoints(const PointTreeEntry& entry) const override;
    std::int32_t GetSpendPoints(const std::string& talentId) const override;
    std::int32_t GetTotalSpendPoints() const override;
    std::int32_t GetPointsLeft() const override;
    std::int32_t GetPointsRequiredPerTier() const override { return 0; }
    void SelectClicked() override;
};

}  // namespace Valdrenn
