// GameOverMenu: the screen of a finished battle. The stage driver shows it
// and hands it the battle's end: after a victory it hides at once (the
// reward screen takes its place); after a defeat it stays with the defeat
// panel, the back button, the retry button and the hint buttons.
//
// The screen labels and shows the retry buttons of both end screens (its
// own and the reward screen's) by the loaded map's mode, and shows the
// stage's entry cost on both. Victory and Defeat start the end-of-battle
// routines (GameOverHelper); back leaves the battle through
// GameOverHelper::CleanGame and reopens the mode's screen; a hint button
// leaves it too, then presses the hub button that leads to its screen. Widgets are found by child
// name in AddressablesAwake. Main thread only.
#pragma once

#include "battle/GameMode.h"
#include "platform/engine/Ref.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::ui {
class Button;
class Image;
class MeshText;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class CreditInfo;
class Stage;
struct GameStatistics;

class GameOverMenu final : public engine::CopyableComponent<GameOverMenu, UIMenu> {
public:
    // Durability above which a dimension counts as unlimited: its retry label
    // names no tries.
    static constexpr std::int32_t kUnlimitedDurability = 100000;

    // ---- widgets (found by child name) ----
    engine::Ref<engine::GameObject> VictoryPanel;                  // "VictoryPanel"
    engine::Ref<engine::GameObject> DefeatPanel;                   // "DefeatPanel"
    engine::Ref<engine::ui::Button> BackButton;                    // "DefeatPanel/BackButton"
    engine::Ref<engine::ui::Button> RetryButton;                   // "DefeatPanel/RetryButton"
    engine::Ref<engine::ui::Button> GameStatsButton;               // "DefeatPanel/GameStatsButton"
    engine::Ref<engine::GameObject> EntryCostPanel;                // "DefeatPanel/EntryCost"
    engine::Ref<engine::ui::Image> EntryCostImage;                 // "DefeatPanel/EntryCost/Image"
    engine::Ref<engine::ui::MeshText> EntryCostText;               // "DefeatPanel/EntryCost/Text"
    engine::Ref<engine::GameObject> MethodsRectTransform;          // "DefeatPanel/Methods"
    engine::Ref<engine::ui::Button> TryDifferentStageButton;       // "DefeatPanel/Methods/TryDifferentStage"
    engine::Ref<engine::ui::Button> EquipAndUpgradeButton;         // "DefeatPanel/Methods/EquipAndUpgrade"
    engine::Ref<engine::ui::Button> PurchaseItemFromTheShopButton; // "DefeatPanel/Methods/PurchaseItem"
    engine::Ref<engine::ui::Button> AdjustYourSkillsButton;        // "DefeatPanel/Methods/AdjustSkills"
    engine::Ref<CreditInfo> CreditInfoBar;                         // "CreditInfo"

    // ---- template values ----
    // The hint buttons with their draw weights; without template entries the
    // four hint buttons, each of weight 1.
    std::vector<std::pair<engine::Ref<engine::ui::Button>, float>> MethodsButtons;
    std::string RetryButtonInventoryFullText = "Manage Inventory";
    std::string RetryButtonText = "Play Again";

    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;

    // The battle was won: the victory panel, the screen hides, and the
    // victory routine starts on the game manager's object.
    void Victory(const std::shared_ptr<GameStatistics>& gameStats);
    // The battle was lost: the defeat panel stays up and the defeat
    // routine starts on the game manager's object; no routine starts when
    // no map is loaded or the player's data is not loaded.
    void Defeat(const std::shared_ptr<GameStatistics>& gameStats, bool surrendered);
    // Labels and shows the retry buttons of this screen and the reward
    // screen; nothing at all while automatic battle runs. An event stage's
    // retries show only once the hub's fresh event data says its node is
    // still in progress (both stay hidden while no answer comes).
    void UpdateRetryButton(bool show, bool victory);
    // Shows the loaded stage's entry cost on both end screens, or hides it.
    void UpdateEntryCost();
    // Leaves the battle and reopens the mode's screen (CleanGame(true)).
    void BackToHub();
    // The retry button: the loaded map's stage and mode again.
    static void RetryLoadedStage();
    // A hint button: back to the hub, then the hub button it leads to.
    void MethodClickedButton(const engine::ui::Button* button);

    // The retry label: the inventory-full text when the inventory is short,
    // else the retry text; in dimensions with a limited durability followed
    // by the tries left. `durability` is that of the active dimension (none
    // counts as 0).
    static std::string RetryLabel(const std::string& retryText, const std::string& inventoryFullText,
        bool inventoryShort, GameMode mode, std::optional<std::int32_t> durability);
    // Whether the player's free inventory slots cannot take the drops of
    // `stage` in `mode`.
    static bool InventoryShort(const Stage* stage, GameMode mode);

    // The screen in the menu manager; none before the screens are loaded.
    static GameOverMenu* Current();

private:
    // Shows the retries of an event stage once the hub's event data says its
    // node is still in progress.
    void RequestEventRetry(const Stage& stage, bool show);

    WidgetSubscriptions _subscriptions;
    // Counts UpdateRetryButton calls: an event answer for an earlier call
    // changes nothing.
    std::uint64_t _retryUpdates = 0;
};

}  // namespace Valdrenn
