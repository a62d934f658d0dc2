// PassUI: the season pass screen: the free and golden reward tracks (one
// column per tier), the tier labels with the progress strip, the season
// header and time left, and the buttons to claim one reward, claim all, buy
// tier skips, buy the golden pass and restart a finished pass. The claims,
// skip, restart and unlock are the pass rules' (PassClaims); every build
// reads the user data afresh.
//
// PassPopupMenu: the golden pass purchase popup. Its purchase runs the shop
// purchase road (the store for a store product, else its price); the
// completed purchase unlocks the pass (PassClaims::WatchPurchases), the
// popup hides and the pass screen is rebuilt. Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class RectTransform;
class ScrollRect;
class Image;
class Slider;
class TextLabel;
} // namespace engine::ui

namespace Valdrenn {

class IDropable;
class RewardPanelEntry;

class PassUI final : public engine::CopyableComponent<PassUI, UIMenu> {
public:
    static constexpr const char* RestartTitle = "<color=yellow>Ziduze Vuro</color>";
    static constexpr const char* SeasonEndedText = "SEASON ENDED";

    engine::Ref<engine::ui::Button> ReturnButton;             // "ReturnButton"
    engine::Ref<engine::ui::Button> CloseButton;              // "CloseButton"
    engine::Ref<engine::ui::Button> NextSlayerButton;         // "NextSlayerButton"
    engine::Ref<engine::ui::Button> ClaimAllButton;           // "ClaimAllButton"
    engine::Ref<engine::ui::Button> GoldenPassButton;         // "GoldenPassButton"
    engine::Ref<engine::ui::Button> ActivateGoldenPassButton; // "ActivateGoldenPassButton"
    engine::Ref<engine::Transform> GoldenPassHorizontalGroup; // "Scroll/Content/Golden"
    engine::Ref<engine::Transform> FreePassHorizontalGroup;   // "Scroll/Content/Free"
    engine::Prefab RewardEntryPrefab;
    engine::Prefab SpacerPrefab;
    engine::Prefab LevelEntryPrefab;
    engine::Ref<engine::Transform> LevelEntryHolder;          // "Scroll/Content/Levels"
    engine::Ref<engine::ui::Slider> LevelBarSlider;           // "Scroll/Content/LevelBar"
    engine::Ref<engine::ui::RectTransform> LevelBarRectTransform;  // "Scroll/Content/LevelBar"
    engine::Ref<engine::ui::ScrollRect> ScrollView;           // "Scroll", its content "Scroll/Content"
    engine::Ref<engine::ui::TextLabel> CurrentPassLevelText;  // "CurrentLevel/Text"
    engine::Ref<engine::ui::Image> CurrentPassLevelFill;      // "CurrentLevel/Fill"
    engine::Ref<engine::ui::TextLabel> HeaderSeasonText;      // "HeaderSeason"
    engine::Ref<engine::ui::Button> SkipButton;               // "SkipButton"
    engine::Ref<engine::ui::TextLabel> SkipButtonCostText;    // "SkipButton/Cost"
    engine::Ref<engine::ui::TextLabel> SeasonTimeLeft;        // "SeasonTimeLeft"

    // Width of one tier on the progress strip.
    float WidthPerEntry = 270.0f;
    float FreePassRewardEntryX = 160.0f, FreePassRewardEntryY = 160.0f;
    float GoldenPassRewardEntryX = 200.0f, GoldenPassRewardEntryY = 200.0f;
    // Position = tier; null where the tier has no reward.
    std::vector<engine::Ref<RewardPanelEntry>> FreeRewardPanelEntries;
    std::vector<engine::Ref<RewardPanelEntry>> GoldenRewardPanelEntries;
    std::vector<engine::Ref<engine::GameObject>> LevelEntries;

    PassUI() { ScaleWithScreen = true; }
    static PassUI* Current();
    void AddressablesAwake() override;
    void Show() override;
    void GenerateUI();
    void Refresh();
    void ClaimFree(std::int32_t index) { Claim(index, false); }
    void ClaimSlayer(std::int32_t index) { Claim(index, true); }
    void ClaimAllButtonClicked();
    void SkipTier();
    void NextSlayerButtonClicked();
    void PurchaseGoldenPass();
    static bool CanClaimAnyReward();
    // The skip popup's description for `tiers` tiers ("{TIER}" replaced).
    static std::string SkipDescription(const std::string& description, std::int32_t tiers);
    // Scrolls the tracks so `target` (a tier label) sits 200 units from the
    // scroll view's left, both measured in the scroll view's local space.
    void SnapTo(engine::Transform* target);
    std::int32_t TierAmount() const { return _tierAmount; }

private:
    void Claim(std::int32_t index, bool golden);
    void BuildTrack(bool golden, const std::vector<std::shared_ptr<IDropable>>& rewards, std::int32_t level,
        std::int32_t& claimable);
    static engine::Routine UpdateResetTimer(engine::Ref<PassUI> self);
    // One frame after opening: the label of the current tier comes into view.
    static engine::Routine LateSnap(engine::Ref<PassUI> self);

    std::int32_t _tierAmount = 0;
    WidgetSubscriptions _subscriptions;
};

class PassPopupMenu final : public engine::CopyableComponent<PassPopupMenu, UIMenu> {
public:
    engine::Ref<engine::ui::Button> CloseButton;               // "CloseButton"
    engine::Ref<engine::ui::Button> BuyButton;                 // "BuyButton"
    engine::Ref<engine::ui::TextLabel> BuyButtonText;          // "BuyButton/Text"
    engine::Ref<engine::ui::Image> BuyButtonImage;             // "BuyButton/Icon"
    engine::Ref<engine::ui::Button> BuyForFriendButton;        // "BuyForFriendButton"
    engine::Ref<engine::ui::TextLabel> BuyForFriendButtonText; // "BuyForFriendButton/Text"
    engine::Ref<engine::ui::Image> BuyForFriendButtonImage;    // "BuyForFriendButton/Icon"

    static PassPopupMenu* Current();
    void AddressablesAwake() override;
    void Show() override;
    void Buy();
    // The buyer's own purchase: a gift to another player is not offered.
    void BuyForFriend() { Buy(); }
    void OnConsumed();

private:
    WidgetSubscriptions _subscriptions;
    std::shared_ptr<engine::EventSubscription> _unlock;
    std::shared_ptr<engine::EventSubscription> _consumed;
};

engine::Prefab PassUITemplate();
engine::Prefab PassPopupMenuTemplate();
std::vector<engine::AssetReferenceGameObjectPtr> RegisterPassMenuTemplates();

} // namespace Valdrenn
