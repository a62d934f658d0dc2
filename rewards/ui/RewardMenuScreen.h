// RewardMenuScreen: the reward screen, on which the player sees what a grant
// gave. The claim road (RewardMenu) hands it one grant at a time through
// IRewardScreen (RewardScreenPresenter installs it): Present opens the
// screen and starts ShowRewardList, which shows the drops as reward entries
// at most MaxEntriesPerPage at a time, revealed one by one with a counter
// of the entries still to come, a Next button between pages and at the end
// the continue group. Hide is the one way the screen closes; it runs the
// grant's claimed callback exactly once, stops the list routine and
// destroys every entry.
//
// The screen also carries the experience panel (AnimateExperienceBar: one
// animation at a time, later gains queued and played 0.5 s apart) and the
// level-up reward queue (ShowLevelUpReward: one runner; levels reached while
// it works join its next pass), whose rewards are granted silently through
// the claim road before the level-up screen opens.
//
// Bonus entries made while a grant is processed, before its first page is
// set up, are kept and shown on that page instead of being destroyed by the
// page set-up.
//
// Widgets are found by child name in AddressablesAwake. Routines run on the
// game manager's object (free routines without one) so they outlive the
// screen's deactivation; each holds the screen by Ref and ends once it is
// destroyed. Main thread only.
#pragma once

#include "items/IDropable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/Asset.h"
#include "rewards/RewardClaimSettings.h"
#include "app/records/Color.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class TextLabel;
class MeshText;
}  // namespace engine::ui

namespace Valdrenn {

class RewardPanelEntry;

class RewardMenuScreen final : public engine::CopyableComponent<RewardMenuScreen, UIMenu> {
public:
    using Action = std::function<void()>;
    using DropList = std::vector<std::shared_ptr<IDropable>>;

    // ---- template values ----
    std::int32_t MaxEntriesPerPage = 6;
    Color BackgroundSummonModeColor{0.3f, 0.1f, 0.4f, 1.0f};
    Color BackgroundNormalModeColor{0.1f, 0.1f, 0.1f, 1.0f};
    float BackgroundSummonModeGradientOffset = 0.5f;
    float BackgroundNormalModeGradientOffset = 0.0f;
    engine::Prefab RewardPanelEntryPrefab;
    float ItemLeftCounterScaleTowardsTime = 0.33f;
    float ItemLeftCounterScaleBackTime = 0.2f;
    std::shared_ptr<engine::AudioClip> LevelUpAudio;

    // ---- widgets (found by child name) ----
    engine::Ref<engine::ui::Image> BackgroundImage;               // "Background"
    engine::Ref<engine::Transform> RewardPanelTransform;          // "RewardPanel"
    engine::Ref<engine::GameObject> BonusRewardButtonRootTransform;  // "BonusButtonRoot"
    engine::Ref<engine::GameObject> BonusRewardRewardRootTransform;  // "BonusRewardRoot"
    engine::Ref<engine::ui::CanvasGroup> BonusRewardButtonCanvasGroup;
    engine::Ref<engine::Transform> BonusRewardContentTransform;   // "BonusRewardRoot/Content"
    engine::Ref<engine::ui::Button> AdButton;                     // "BonusButtonRoot/AdButton"
    engine::Ref<engine::ui::Button> BackButton;                   // "BackButton"
    engine::Ref<engine::ui::Button> RetryButton;                  // "ContinueRoot/RetryButton"
    engine::Ref<engine::GameObject> EntryCostPanel;               // "ContinueRoot/EntryCost"
    engine::Ref<engine::ui::Button> NextButton;                   // "NextButton"
    engine::Ref<engine::ui::Button> GameStatsButton;              // "GameStatsButton"
    engine::Ref<engine::GameObject> ContinueRoot;                 // "ContinueRoot"
    engine::Ref<engine::ui::MeshText> ItemsLeftCounterText;       // "ItemsLeftCounter"
    engine::Ref<engine::ui::TextLabel> RewardTitleText;           // "Title"
    engine::Ref<engine::ui::Button> InventoryButton;              // "ContinueRoot/InventoryButton"
    engine::Ref<engine::ui::TextLabel> InventoryButtonText;       // "ContinueRoot/InventoryButton/Text"
    // Experience panel ("XpPanel" and its children).
    engine::Ref<engine::GameObject> XpRectTransform;
    engine::Ref<engine::ui::TextLabel> XPText;
    engine::Ref<engine::ui::TextLabel> XPBarText;
    engine::Ref<engine::ui::TextLabel> XPPercentageText;
    engine::Ref<engine::ui::TextLabel> XPLevelText;
    engine::Ref<engine::ui::TextLabel> XPParagonLevelText;
    engine::Ref<engine::ui::Image> RestedXPProgressBar;
    engine::Ref<engine::ui::Image> XPProgressBar;
    engine::Ref<engine::Transform> XPTooltip;

    // ---- run-time state ----
    bool ClickedNext = false;
    bool GoToManageInventory = false;

    // The screen: the menu manager's instance when the screens are loaded,
    // else the last one set up; null when there is none.
    static RewardMenuScreen* Current();
    // Whether that screen is open.
    static bool IsScreenOpen();

    // ---- UIMenu ----
    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void OnLogout() override;
    void OnDestroy() override;

    // Opens the screen for one grant: title, the drops, and `onClosed`
    // (runs once when the screen hides). Experience gains and bonus drops
    // that arrived while the grant was processed are shown on it.
    void Present(const RewardClaimSettings& settings, const DropList& drops, Action onClosed);
    void SummonMode(bool inSummonMode);
    static engine::Routine ShowRewardList(engine::Ref<RewardMenuScreen> screen, RewardClaimSettings settings,
        DropList drops);
    static engine::Routine AnimateBonusRewards(engine::Ref<RewardMenuScreen> screen);
    void DestroyVisualRewardEntries();
    void ShowGameStatsButton();
    // Bonus drops granted for the grant on screen (or about to be shown).
    void AddBonusRewards(const DropList& bonus);

    // ---- buttons ----
    void Back();
    void Next();
    void Retry();
    void InventoryButtonClicked();
    void WatchAdButtonClicked();
    void GameStatsClicked();

    // ---- experience panel ----
    // Starts the animation of a gain, or queues it behind the running one;
    // held until the screen opens when it is closed.
    void QueueExperienceGain(std::int32_t level, std::int32_t paragonLevel, std::int32_t xp, std::int32_t xpGain);
    static engine::Routine AnimateExperienceBar(engine::Ref<RewardMenuScreen> screen, std::int32_t level,
        std::int32_t paragonLevel, std::int32_t xp, std::int32_t xpGain);
    bool ExperienceAnimating() const { return _activeXpGainCoroutine.running(); }
    std::size_t QueuedExperienceGains() const { return _xpGainQueue.size(); }

    // ---- level-up rewards (one queue for the process) ----
    static std::vector<std::int32_t>& QueuedLevelUpRewards();
    static std::vector<std::int32_t>& QueuedParagonLevelUpRewards();
    static bool HandlingLevelUp();
    static bool LevelUpQueueActive();
    // Adds the levels to the queues and starts the one runner when none is
    // active (on the game manager's object, or free).
    static void StartShowLevelUpReward(std::vector<std::int32_t> levelUps, std::vector<std::int32_t> paragonLevelUps);
    static engine::Routine ShowLevelUpReward(std::vector<std::int32_t> levelUps, std::vector<std::int32_t> paragonLevelUps);
    // The title of a level-up grant.
    static std::string LevelUpTitle(const std::vector<std::int32_t>& levels, const std::vector<std::int32_t>& paragonLevels);
    // Logout: the queues are emptied and the runner stopped.
    static void ResetLevelUpQueue();

    // ---- read by screens and tests ----
    const std::vector<engine::Ref<RewardPanelEntry>>& RewardPanels() const { return _rewardPanels; }
    const std::vector<engine::Ref<RewardPanelEntry>>& BonusRewardPanels() const { return _bonusRewardPanels; }
    bool ListRunning() const { return _mainCoroutine.running(); }
    bool PageRevealRunning() const { return _animationCoroutine.running(); }
    bool SummonModeOn() const { return _summonMode; }

private:
    static engine::Routine ShowRewards(engine::Ref<RewardMenuScreen> screen, RewardClaimSettings settings,
        std::shared_ptr<std::int32_t> left);
    static engine::Routine LerpBar(engine::Ref<RewardMenuScreen> screen, float target, float duration,
        std::function<void(float)> step);
    static engine::Routine LateFadeIn(engine::Ref<engine::GameObject> part);
    void BonusOffer(const RewardClaimSettings& settings);
    void RefreshInventoryText();
    void SetCounter(std::int32_t left, bool pop);
    void SetXpTexts(std::int32_t first, std::int32_t required, const std::string& gain);
    void SetLevelTexts(std::int32_t level, std::int32_t paragonLevel);
    void PlaceTooltip(float fraction);
    void SetXpPanelShown(bool shown);
    void StopHosted();

    std::vector<engine::Ref<RewardPanelEntry>> _rewardPanels;
    std::vector<engine::Ref<RewardPanelEntry>> _bonusRewardPanels;
    Action _claimCallback;
    engine::Coroutine _animationCoroutine;
    engine::Coroutine _mainCoroutine;
    engine::Coroutine _bonusCoroutine;
    // Bonus drops that arrived before the grant's first page was set up.
    DropList _pendingBonus;
    bool _firstPageSetUp = false;
    // Experience gains that arrived while the screen was closed.
    struct XpRun {
        std::int32_t level, paragonLevel, xp, xpGain;
    };
    std::deque<XpRun> _pendingXpRuns;
    std::deque<XpRun> _xpGainQueue;
    engine::Coroutine _activeXpGainCoroutine;
    bool _summonMode = false;
    WidgetSubscriptions _subscriptions;
};

}  // namespace Valdrenn
