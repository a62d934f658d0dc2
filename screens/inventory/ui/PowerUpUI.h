// PowerUpUI: the item upgrade screen, opened on one of the player's items
// (SetItem, then Show). Four tabs: power-up (gold for one more power-up
// level), reforge (a token re-rolls sub stats and perks; the player keeps
// the old or the new side), re-perk (a token replaces one perk by one of two
// rolled candidates) and artifact (apply or upgrade an artifact after a
// liveness poll of the server). The screen always opens on the power-up
// tab; while a reforge or re-perk choice is pending, the close and tab
// buttons are locked. Reforge and re-perk previews come from the same seeded
// generators as the stored results (UpgradeRules.h), so what the player
// picks is what is saved.
//
// Widgets are found under the screen's object by name (UpgradeTemplates.cpp
// builds the layout). One instance (Current()). Main thread only.
#pragma once

#include "items/ItemData.h"
#include "platform/serializer/Describe.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/Audio.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

class Artifact;
class ArtifactCostPanelEntry;
class ArtifactRecipeEntry;
class Currency;
class CreditInfo;
class ItemInfoPanel;
class ItemInfoPerkEntry;
class ItemPerkAction;
class TabButtonEntry;

// Added by the upgrade screen to its two item panels: pressing a panel while
// a reforge preview waits picks that side.
class ReforgePickPointerHandler final : public engine::CopyableComponent<ReforgePickPointerHandler>,
                                        public engine::ui::IPointerHandler {
public:
    enum class PickType : std::int32_t { Nothing = 0, Before = 1, After = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(PickType, Nothing, Before, After)
    PickType CurrentPickType = PickType::Nothing;

    // Needed so the panel receives the pointer up.
    void OnPointerDown(const engine::ui::PointerEventData&) override {}
    void OnPointerUp(const engine::ui::PointerEventData&) override;
};

// One candidate row of the re-perk choice.
class ReperkItemEntry final : public engine::CopyableComponent<ReperkItemEntry> {
public:
    using PickAction = std::function<void(ReperkItemEntry*)>;

    engine::Ref<engine::ui::TextLabel> TitleText, DescriptionText;
    engine::Ref<engine::ui::Image> Icon;
    engine::Ref<engine::ui::Button> Button;
    // The selection mark.
    engine::Ref<engine::GameObject> Outline;
    std::shared_ptr<ItemPerkAction> Data;
    bool IsSelected = false;

    void Awake() override;
    void SetPerk(std::shared_ptr<ItemPerkAction> perk, PickAction action);
    void SetSelected(bool selected);

private:
    WidgetSubscriptions _click;
};

class PowerUpUI final : public engine::CopyableComponent<PowerUpUI, UIMenu> {
public:
    enum class Tabs : std::int32_t { Powerup = 0, Reforge = 1, Reperk = 2, Artifact = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(Tabs, Powerup, Reforge, Reperk, Artifact)

    PowerUpUI();

    // ---- state ----
    // The item being upgraded: the player's own instance, changed in place
    // (the save data stores it back into the record).
    std::shared_ptr<ItemData> PowerUpItem;
    Tabs ActiveTab = Tabs::Powerup;

    // ---- layout (found at set-up) ----
    engine::Ref<Valdrenn::CreditInfo> CreditInfo;
    engine::Ref<engine::ui::Button> CloseButton;
    std::vector<std::pair<Tabs, engine::Ref<TabButtonEntry>>> TabButtons;
    std::vector<std::pair<Tabs, engine::Ref<engine::GameObject>>> TabGroups;
    engine::Ref<engine::GameObject> MainItemInfoRoot;
    engine::Ref<ItemInfoPanel> ItemInfoPanelMain, ItemInfoPanelSecondary, RightSideItemInfoPanel;
    std::string PowerUpText, GetMoreGoldText, PowerUpMaxedText;
    engine::Ref<engine::ui::Button> PowerUpButton;
    engine::Ref<engine::ui::TextLabel> PowerUpButtonText, PowerupCostCurrencyText;
    std::shared_ptr<engine::AudioClip> PowerUpAudio;

    // Reforge.
    engine::Ref<engine::ui::Button> ReforgeButton, SelectReforgeButton;
    engine::Ref<engine::ui::TextLabel> ReforgeCostCurrencyText, SelectReforgeText;
    ReforgePickPointerHandler::PickType ReforgePickSelection = ReforgePickPointerHandler::PickType::Nothing;
    bool CanPickReforge = false;
    std::shared_ptr<ItemData> PreviewReforgeItem;

    // Re-perk.
    std::string ReperkText;
    engine::Ref<engine::ui::Button> ReperkButton, ConfirmReperkButton;
    engine::Ref<engine::ui::TextLabel> ReperkButtonText, ReperkCostCurrencyText, SelectReperkText;
    engine::Ref<engine::GameObject> ReperkScrollviewRoot;
    engine::Ref<engine::Transform> ReperkContentTransform;
    engine::Prefab ReperkItemEntryPrefab;
    std::vector<engine::Ref<ReperkItemEntry>> ReperkEntries;
    engine::Ref<ReperkItemEntry> SelectedReperkEntry;
    bool CanPickPerk = false;
    std::vector<engine::Ref<ItemInfoPerkEntry>> PerkTooltips;
    std::shared_ptr<ItemPerkAction> SelectedReperkItemPerkAction;

    // Artifact.
    engine::Ref<engine::ui::ScrollRect> ArtifactScrollView;
    engine::Ref<engine::Transform> ArtifactEntryContent, ArtifactCostEntryContent;
    engine::Prefab ArtifactEntryPrefab, ArtifactCostEntryPrefab;
    engine::Ref<engine::ui::Button> ArtifactCraftButton;
    engine::Ref<engine::ui::TextLabel> ArtifactCraftButtonText, ArtifactsText, NoArtifactsArtifactsText;
    engine::Ref<engine::GameObject> NoArtifactsArtifactsRoot;
    std::vector<engine::Ref<ArtifactRecipeEntry>> ArtifactEntries;
    std::vector<engine::Ref<ArtifactCostPanelEntry>> ArtifactCostEntries;
    std::shared_ptr<ItemData> PreviewArtifactItem;
    std::shared_ptr<Artifact> SelectedArtifactEntry;

    // The set-up screen instance; null before set-up.
    static PowerUpUI* Current();
    // Opens the screen on `item` (the upgrade button of the item panel).
    static void Open(std::shared_ptr<ItemData> item);

    bool ReportAnalytics() const override { return true; }
    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;

    void SetItem(std::shared_ptr<ItemData> item) { PowerUpItem = std::move(item); }
    void SetTab(TabButtonEntry* tabButtonEntry, Tabs tab);
    void CloseClicked();
    void ClearTooltip();
    void DrawOutline(ItemInfoPanel* panel);
    void RemoveOutline(ItemInfoPanel* panel);

    // Power-up tab.
    void DrawPowerUp();
    void PowerUpClicked();

    // Reforge tab (PowerUpReforge.cpp).
    void DrawReforge();
    void ReforgeClicked();
    void PickReforge(ReforgePickPointerHandler::PickType type);
    void SelectReforgeClicked();

    // Re-perk tab (PowerUpReforge.cpp).
    void DrawReperk();
    void HandleTooltipAction(ItemInfoPerkEntry* tooltip);
    void ReperkClicked();
    void ConfirmReperkClicked();
    // Whether the rows of the last DrawReperk are bound (a frame later).
    bool PerkRowsBound() const { return _perkRowsBound; }

    // Artifact tab (PowerUpArtifact.cpp).
    void DrawArtifact();
    void ArtifactRecipeSelect(ArtifactRecipeEntry* recipeEntry, bool playAudio);
    std::vector<std::shared_ptr<Currency>> GetArtifactCost() const;
    void UpdateCostEntries();
    void ArtifactCraftClicked();
    // Scrolls the artifact list so that `target` (a row) sits at its top,
    // below the list layout's top inset.
    void SnapTo(engine::Transform* target);
    // Whether an artifact application waits for the server's poll.
    bool ArtifactPollRunning() const { return _artifactPoll.running(); }

private:
    void PlayPowerUpAudio();
    void SetTabsInteractable(bool interactable);
    void RollReperkCandidates(std::int32_t selectedIndex);
    void StartArtifactApply();
    void ApplyArtifact(std::shared_ptr<Artifact> artifact, std::vector<std::shared_ptr<Currency>> cost);
    static engine::Routine BindPerkRows(engine::Ref<PowerUpUI> self);
    static engine::Routine PollThenApply(engine::Ref<PowerUpUI> self, std::shared_ptr<Artifact> artifact,
        std::vector<std::shared_ptr<Currency>> cost);

    engine::Coroutine _artifactPoll;
    bool _perkRowsBound = false;
    // Moves of the candidate list between its tab group and the item view.
    engine::Ref<engine::Transform> _reperkScrollviewHome;
    std::vector<WidgetSubscriptions> _perkRowPresses;
    WidgetSubscriptions _subscriptions;
};

}  // namespace Valdrenn
