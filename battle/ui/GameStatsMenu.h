// GameStatsMenu: the statistics of the last battle as lines of text. The
// end-of-battle routines store the battle's record in it; the statistics
// buttons show the screen and then call ShowGameStats. Widgets are found by
// child name in AddressablesAwake. Main thread only.
#pragma once

#include "platform/engine/Ref.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class MeshText;
}  // namespace engine::ui

namespace Valdrenn {

struct GameStatistics;

class GameStatsMenu final : public engine::CopyableComponent<GameStatsMenu, UIMenu> {
public:
    // ---- widgets (found by child name) ----
    engine::Ref<engine::ui::MeshText> GameStatsEntryPrefab;         // "Panel/Entry" (inactive template line)
    engine::Ref<engine::GameObject> GameStatsPanelContentTransform; // "Panel/Content"
    engine::Ref<engine::ui::Button> CloseButton;                    // "Panel/CloseButton"

    // The record shown: a fresh all-zero one until the first battle ends.
    std::shared_ptr<GameStatistics> GameStats;

    bool ReportAnalytics() const override { return true; }
    void AddressablesAwake() override;

    // Rebuilds the lines from GameStats (does not show the screen).
    void ShowGameStats();
    // The ten lines of `stats`, in screen order. A value that is not finite
    // is written as the invariant text ("NaN", "Infinity").
    static std::vector<std::string> Lines(const GameStatistics& stats);

    static GameStatsMenu* Current();

private:
    WidgetSubscriptions _subscriptions;
};

}  // namespace Valdrenn
