// SkinSocketPanel: the hero screens' row of one skin's level in an element
// attribute: filled and empty level stars, the experience the next level
// needs (hidden once the attribute cannot be raised further), and a tooltip
// listing the skin's socket passives, a filled star before each one the
// level has unlocked. The hero screens make a fresh panel per refresh and
// write every socket line into it; the lines are never cleared. Main thread
// only.
#pragma once

#include "combat/records/UnitAttributeType.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/UIElements.h"
#include "abilities/Fwd.h"
#include "playerdata/Fwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
}

namespace Valdrenn {

class SkinSocketPanel final : public engine::CopyableComponent<SkinSocketPanel> {
public:
    static constexpr const char* FilledStar = "\u2605";
    static constexpr const char* EmptyStar = "\u2606";

    engine::Ref<engine::ui::TextLabel> StarText;
    engine::Ref<engine::ui::TextLabel> ToolTipText;
    engine::Ref<engine::ui::TextLabel> ExpText;
    engine::Ref<engine::ui::Button> TryUpgradeButton;
    std::int32_t StarSize = 42;
    engine::Ref<engine::GameObject> ExpRoot;

    // The level stars and the experience of the next level of `skinData` in
    // `unitAttributeType`; with no record only the groups are switched.
    void SetDataMain(const std::optional<UserSkinData>& skinData, UnitAttributeType unitAttributeType);
    // Appends the line of socket `index` (its passive, a filled star when
    // the record's level in the attribute reaches index + 1) to the tooltip.
    void SetDataSub(const std::optional<UserSkinData>& skinData, UnitAttributeType unitAttributeType, std::int32_t index,
                    const std::shared_ptr<TalentAction>& passive);
    // The passive's description of its own template at level offset 0;
    // empty without a passive.
    static std::string GetRuntimeDescription(const std::shared_ptr<TalentAction>& skinPassive);

    const std::vector<std::string>& Lines() const { return _lines; }

private:
    std::vector<std::string> _lines;
};

}  // namespace Valdrenn
