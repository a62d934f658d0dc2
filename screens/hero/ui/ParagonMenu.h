// ParagonMenu: spends and takes back the player's paragon points. A header
// per category and a row per attribute (ParagonStatEntry): a slider, minus
// and plus buttons, the bonus the points give and the slider text; the
// points left show on top. A raise never spends more than the free points
// (none free: the slider goes back), a lower always goes through. Rows
// write the user record's ParagonAttributes as they move; hiding the screen
// stores the record and saves the dirty tables. Finds its widgets by name
// (HeroTemplates.cpp). Main thread only.
#pragma once

#include "framework/VelkoPair.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "screens/hero/records/ParagonVisualData.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>
#include <vector>

namespace engine::ui {
class Button;
class Image;
class Slider;
class TextLabel;
}

namespace Valdrenn {

class ParagonMenu;

class ParagonCategoryEntry final : public engine::CopyableComponent<ParagonCategoryEntry> {
public:
    engine::Ref<engine::ui::TextLabel> CategoryText;
    void SetData(const ParagonVisualCategory& category);
};

class ParagonStatEntry final : public engine::CopyableComponent<ParagonStatEntry> {
public:
    engine::Ref<engine::ui::TextLabel> AttributeNameText, AttributeValueText, SliderText;
    engine::Ref<engine::ui::Button> MinusButton, PlusButton;
    engine::Ref<engine::ui::Slider> Slider;
    engine::Ref<engine::ui::Image> IconImage;

    void SetData(const ParagonVisualStat& paragonStat, ParagonMenu* menu);
    void UpdateValue();
    void Minus();
    void Plus();
    std::int32_t GetLimit() const;
    std::int32_t GetCurrentValue() const;
    std::int32_t GetPointsLeftToSpend() const;
    const ParagonVisualStat& Stat() const { return _paragonStat; }
    bool HasDesignPair() const { return _hasPair; }

private:
    VelkoCore::VelkoPair<ParagonStatsTypes, ParagonStat> _statPair;
    ParagonVisualStat _paragonStat;
    bool _hasPair = false;
    engine::Ref<ParagonMenu> _menu;
    WidgetSubscriptions _subscriptions;
};

class ParagonMenu final : public engine::CopyableComponent<ParagonMenu, UIMenu> {
public:
    engine::Ref<engine::ui::Button> CloseButton;
    engine::Prefab StatEntryPrefab, CategoryEntryPrefab;
    engine::Ref<engine::Transform> ContentRectTransform;
    engine::Ref<engine::ui::TextLabel> PointsLeftText;
    std::vector<ParagonVisualCategory> Categories;

    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void OnDestroy() override;
    void UpdateText();

    // The rows of the last Show, in display order.
    std::vector<ParagonStatEntry*> Rows() const;

private:
    void ClearContent();
    WidgetSubscriptions _subscriptions;
};

}  // namespace Valdrenn
