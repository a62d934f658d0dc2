// The trial entry screen, opened from the stage-select screen's trial entry.
//
// Show builds today's preview dimension into a hidden dimension information
// panel (which builds and enters the trial stage), lists today's default
// modifiers, one reward tab for all extra rewards and one per trial level,
// and the attribute icons of today's enemies. The enter button asks first
// (entries left today, the time to the next day, kept current once a
// second), then spends a free entry or, once those are used, an advert
// entry, and presses the panel's entry; an entry the panel refuses before
// loading is given back. The enter button is not interactable while an entry
// flow runs. Widgets are found by child name. Main thread only.
#pragma once

#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Color.h"
#include "ui/menus/UIMenu.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class Image;
class MeshText;
}  // namespace engine::ui

namespace Valdrenn {

class DimensionInfoPanel;
class DimensionStage;
struct TrialData;

class TrialMenu final : public engine::CopyableComponent<TrialMenu, UIMenu> {
public:
    engine::Ref<engine::ui::Button> CloseButton;                   // "CloseButton"
    engine::Ref<Valdrenn::DimensionInfoPanel> DimensionInfoPanel;   // "InfoPanel" (kept hidden)
    engine::Ref<engine::ui::MeshText> DescriptionText;             // "Description" (not written)
    engine::Prefab DimensionParameterEntryPrefab;
    engine::Ref<engine::Transform> EffectsRectTransform;           // "Effects"
    engine::Prefab RewardPanelEntryPrefab;
    engine::Ref<engine::Transform> RewardsRectTransform;           // "Rewards"
    engine::Ref<engine::ui::Button> LoadoutsButton;                // "LoadoutsButton"
    engine::Ref<engine::ui::Button> EnterButton;                   // "EnterButton"
    engine::Prefab ShowAllRewardInfoButton;
    engine::Ref<engine::Transform> RewardInfoRectTransform;        // "RewardTabs"
    engine::ui::Color RewardInfoSelectedColor = engine::ui::Color::white();
    engine::ui::Color RewardInfoDeselectedColor{0.5f, 0.5f, 0.5f, 1.0f};
    // Red, green and blue, in this order ("Attributes/Red", "/Green", "/Blue").
    std::vector<engine::Ref<engine::ui::Image>> AttributeIcons;
    std::vector<engine::Ref<engine::ui::Button>> RewardInfoButtons;

    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;

    void CloseClicked();
    // Colours tab `index` as selected and shows its rewards: tab 0 every
    // level's extra rewards, tab i the rewards of level i - 1.
    void SelectTrialInfo(const std::shared_ptr<const TrialData>& trialData, int index);
    // The enter button: the question, then the entry. Nothing while an entry
    // flow runs (the button is not interactable then).
    void EnterClicked();
    // Whether an entry flow runs: an advert awaited or the panel's flow.
    bool EntryInProgress() const;
    // The panel's stage hook: enemy levels around the stage level, and the
    // run's rewards on victory.
    void CustomStageProcessor(DimensionStage* stage);
    // The lines the modifier list shows (for tests).
    std::vector<std::string> EffectLines() const;

    static TrialMenu* Current();

private:
    void Enter();
    void EndEntry();

    bool _entryPending = false;  // from the entry until the panel's flow starts
};

// The screen's template (registered with the trial templates).
engine::Prefab TrialMenuTemplate();

}  // namespace Valdrenn
