// The rows the craft and item power-up screens build from blueprints and
// artifacts:
//  - BlueprintPanelEntry: one blueprint cell of the craft screen: its reward
//    cell, its name in the rarity colour (the copy level after it for epic
//    and better blueprints), faded while the blueprint is not owned.
//  - BlueprintCostPanelEntry, ArtifactCostPanelEntry: a reward cell and a
//    text; the screens fill them.
//  - ArtifactRecipeEntry: one artifact of the power-up screen: its name led
//    by its boss, the slots it fits, its effect and, while selected, the
//    value the next application gives on the row's item.
// Parts are set on the template (references copy with it). Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/widgets/WidgetSubscriptions.h"
#include "items/Fwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine::ui {
class Button;
}

namespace Valdrenn {

class RewardPanelEntry;

class BlueprintPanelEntry final : public engine::CopyableComponent<BlueprintPanelEntry> {
public:
    engine::Ref<RewardPanelEntry> CraftRewardPanelEntry;
    engine::Ref<engine::ui::Button> EntryButton;
    engine::Ref<engine::ui::TextLabel> BlueprintNameText;
    engine::Ref<engine::ui::CanvasGroup> RewardPanelCanvasGroup;
    // Opacity of a blueprint the player does not own.
    float NotOwnedAlpha = 0.6f;

    const std::shared_ptr<Valdrenn::Blueprint>& Blueprint() const { return _blueprint; }
    std::int32_t BlueprintLevel() const { return _blueprintLevel; }
    bool Selected() const { return _selected; }
    bool HasBlueprintOwned() const { return _hasBlueprintOwned; }

    // Draws the blueprint (no "new" mark, no shine, no tooltip) and its name;
    // `blueprintLevel` 2 or more shows " +<level - 1>" after the name of
    // epic, legendary and mythic blueprints.
    void SetBlueprint(std::shared_ptr<Valdrenn::Blueprint> blueprint, std::int32_t blueprintLevel,
                      bool hasBlueprintOwned);
    void Select() { _selected = true; }
    void Deselect() { _selected = false; }

private:
    std::shared_ptr<Valdrenn::Blueprint> _blueprint;
    std::int32_t _blueprintLevel = 0;
    bool _selected = false;
    bool _hasBlueprintOwned = false;
};

class BlueprintCostPanelEntry final : public engine::CopyableComponent<BlueprintCostPanelEntry> {
public:
    engine::Ref<RewardPanelEntry> CostRewardPanelEntry;
    engine::Ref<engine::ui::TextLabel> CostText;
};

class ArtifactCostPanelEntry final : public engine::CopyableComponent<ArtifactCostPanelEntry> {
public:
    engine::Ref<RewardPanelEntry> CostRewardPanelEntry;
    engine::Ref<engine::ui::TextLabel> CostText;
};

class ArtifactRecipeEntry final : public engine::CopyableComponent<ArtifactRecipeEntry> {
public:
    using ClickAction = std::function<void(ArtifactRecipeEntry*)>;

    engine::Ref<engine::ui::TextLabel> TitleText;
    engine::Ref<engine::ui::TextLabel> DescriptionText;
    engine::Ref<engine::ui::Image> Icon;
    engine::Ref<engine::ui::Button> Button;
    engine::Ref<engine::GameObject> Outline;

    const std::shared_ptr<Artifact>& Data() const { return _data; }
    const std::shared_ptr<ItemData>& PowerUpItem() const { return _powerUpItem; }
    bool IsSelected() const { return _isSelected; }
    bool Owned() const { return _owned; }

    // Shows the artifact for `powerupItem`: title with the boss in colour,
    // description, icon (white when owned, black when not), outline off; a
    // click runs `action` with the row; clickable only when owned.
    void SetArtifact(std::shared_ptr<Artifact> artifact, std::shared_ptr<ItemData> powerupItem, ClickAction action,
                     bool owned);
    // Slot prefix (unless it fits every slot), the effect from the recipe
    // and, while selected, the maximum, upgrade or initial value on the item;
    // the label is bound to the description's localization id.
    void UpdateDescription();
    // Outline on while selected; the description is refreshed on a change.
    void SetSelected(bool selected);

private:
    std::shared_ptr<Artifact> _data;
    std::shared_ptr<ItemData> _powerUpItem;
    bool _isSelected = false;
    bool _owned = false;
    WidgetSubscriptions _click;
};

}  // namespace Valdrenn
