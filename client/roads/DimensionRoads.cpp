// The dimension road: dimension. The hub's battle button opens the
// stage-select screen, whose Dimensions tile opens the compass screen. Once
// the player holds the unstable energy the summon button asks, the unstable
// summon is chosen and the summon button tapped; the info panel that shows
// the summoned dimension is read (name, rarity, modifier lines, rewards), its
// enter button tapped and the dimension's battle won in automatic mode. Back
// at the hub the compass screen is opened again and its leaderboard read.
// The saves are waited for.
#include "client/PendingSaves.h"
#include "client/StageRun.h"
#include "client/StartOfPlayRun.h"
#include "client/roads/RoadFamilies.h"
#include "client/roads/RoadKit.h"

#include "dimensions/ui/CompassMenu.h"
#include "dimensions/ui/DimensionInfoPanel.h"
#include "dimensions/ui/DimensionLeaderboardEntry.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "progression/stages/StageSelectData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "rewards/ui/RewardPanelEntry.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <vector>

namespace Valdrenn {

namespace {

// A label's text as the player reads it: rich-text tags left out.
std::string Plain(const std::string& text)
{
    std::string plain;
    bool inTag = false;
    for (char c : text) {
        if (c == '<') inTag = true;
        else if (c == '>' && inTag) inTag = false;
        else if (!inTag) plain.push_back(c);
    }
    return plain;
}

std::string Text(const engine::Ref<engine::ui::TextLabel>& label)
{
    return label && label->gameObject()->activeInHierarchy() ? Plain(label->text()) : std::string();
}

bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeInHierarchy(); }

CompassMenu* Compass()
{
    CompassMenu* compass = CompassMenu::Current();
    return ScreenOpen(compass) ? compass : nullptr;
}

DimensionInfoPanel* ShownPanel()
{
    CompassMenu* compass = Compass();
    DimensionInfoPanel* panel = compass != nullptr ? compass->DimensionInfoPanel.get() : nullptr;
    return panel != nullptr && panel->gameObject()->activeInHierarchy() ? panel : nullptr;
}

// The unstable energy the player holds, as the screen's credit bar shows it.
std::int32_t EnergyHeld()
{
    const ICurrencySaveDataHelper* holder = PlayerSaveData::Instance().GetCurrency<UnstableEnergy>();
    return holder != nullptr ? holder->GetValue() : 0;
}

// What the summon button asks, as its text shows it (0 when it shows none).
std::int32_t SummonPriceShown(const CompassMenu& compass)
{
    const std::string text = Text(compass.SummonText);
    try {
        return text.empty() ? 0 : std::stoi(text);
    } catch (const std::exception&) {
        return 0;
    }
}

// "Rift of the Boneyard (Rare, 3 modifiers: ...; 4 rewards)".
std::string PanelShown(const DimensionInfoPanel& panel)
{
    std::vector<std::string> lines;
    for (const engine::Ref<engine::GameObject>& line : panel.ParameterLines()) {
        if (!line || !line->activeInHierarchy()) continue;
        const auto* label = line->GetComponent<engine::ui::TextLabel>();
        if (label != nullptr) lines.push_back(Plain(label->text()));
    }
    std::size_t rewards = 0;
    for (const auto& entry : panel.RewardEntries())
        if (entry && entry->gameObject()->activeInHierarchy()) ++rewards;
    return fmt::format("{} ({}, {} modifier{}: {}; {} reward{})", Text(panel.DimensionNameText), Text(panel.RarityText),
        lines.size(), lines.size() == 1 ? "" : "s", fmt::join(lines, "; "), rewards, rewards == 1 ? "" : "s");
}

// The compass screen closed with its close button.
bool CompassClosed()
{
    CompassMenu* compass = Compass();
    if (compass == nullptr) return true;
    if (!AnswerPopup(true)) Tap(compass->CloseButton.get());
    return false;
}

}  // namespace

// One step towards the compass screen: the hub's battle button, the
// stage-select screen's way back to its root tiles, then its Dimensions tile.
bool CompassShownFromTheHub()
{
    if (Compass() != nullptr) return true;
    StepTowardsStageSelectTile(StageSelectType::Compass);
    return false;
}

engine::Routine WinADimension(RoadOptions options, std::shared_ptr<RoadBudget> budget, std::shared_ptr<DimensionWin> outcome)
{
    const auto met = std::make_shared<bool>(false);
    engine::Routine open = WaitFor(CompassShownFromTheHub, budget, met);
    co_yield std::move(open);
    if (!*met) {
        outcome->failure = fmt::format("the stage-select screen's Dimensions tile did not open the compass screen (open: {})",
            OpenScreens());
        co_return;
    }
    // The unstable summon chosen; its price shown on the summon button.
    engine::Routine choose = WaitFor([] {
        CompassMenu* compass = Compass();
        if (compass == nullptr) return false;
        if (compass->SummonType() != SummonTypes::Unstable) {
            Tap(compass->unstableEnergySummonButton.get());
            return false;
        }
        return SummonPriceShown(*compass) > 0;
    }, budget, met);
    co_yield std::move(choose);
    if (!*met) {
        outcome->failure = fmt::format("the compass screen did not show the unstable summon's price (summon button \"{}\")",
            Compass() != nullptr ? Text(Compass()->SummonText) : std::string("screen closed"));
        co_return;
    }
    const std::int32_t price = SummonPriceShown(*Compass());
    // The energy comes in with the claims the hub schedules.
    engine::Routine energy = WaitFor([price] { return EnergyHeld() >= price; }, budget, met);
    co_yield std::move(energy);
    if (!*met) {
        outcome->failure = fmt::format("the unstable energy never reached the summon's price {} (held {})", price, EnergyHeld());
        co_return;
    }
    const std::int32_t energyBefore = EnergyHeld();
    bool tapped = false;
    engine::Routine summon = WaitFor([&tapped] {
        if (AnswerPopup(true)) return false;
        if (DimensionInfoPanel* panel = ShownPanel(); panel != nullptr && tapped)
            return Pressable(panel->EnterDimensionButton.get()) && !Text(panel->DimensionNameText).empty();
        CompassMenu* compass = Compass();
        if (compass == nullptr || tapped) return false;
        tapped = Tap(compass->SummonButton.get());
        return false;
    }, budget, met);
    co_yield std::move(summon);
    if (!*met) {
        outcome->failure = fmt::format("the summon did not show the dimension's info panel (summon {}; open: {})",
            tapped ? "tapped" : "not pressable", OpenScreens());
        co_return;
    }
    const std::string shown = PanelShown(*ShownPanel());
    const std::int32_t spent = energyBefore - EnergyHeld();
    outcome->shown = shown;
    outcome->spent = spent;
    outcome->energyBefore = energyBefore;
    if (spent != price) {
        outcome->failure = fmt::format("the summon of {} took {} unstable energy, not the {} its button showed", shown, spent,
            price);
        co_return;
    }

    bool entered = false;
    engine::Routine enter = WaitFor([&entered] {
        if (StageBattleRunning()) return true;
        if (AnswerPopup(true)) return false;
        DimensionInfoPanel* panel = ShownPanel();
        if (!entered && panel != nullptr) entered = Tap(panel->EnterDimensionButton.get());
        return false;
    }, budget, met);
    co_yield std::move(enter);
    if (!*met) {
        outcome->failure = fmt::format("the info panel's enter button did not start the dimension's battle ({}; open: {})",
            entered ? "tapped" : "not pressable", OpenScreens());
        co_return;
    }
    const auto report = std::make_shared<StageRunReport>();
    engine::Routine fight = FinishRunningBattle(StageToWin(0, 0, options), report);
    co_yield std::move(fight);
    if (const std::string why = NotWon(*report); !why.empty()) {
        outcome->failure = fmt::format("the dimension {} was not won: {}", shown, why);
        co_return;
    }
    outcome->result = report->result;
    outcome->goldGained = report->goldGained;
    outcome->won = true;
}

namespace {

engine::Routine PlayDimensionRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const auto met = std::make_shared<bool>(false);
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto win = std::make_shared<DimensionWin>();
    engine::Routine play = WinADimension(options, budget, win);
    co_yield std::move(play);
    if (!win->won) {
        outcome->failure = win->failure;
        co_return;
    }
    // Back at the hub, or at the compass screen when the game shows it
    // again; the compass screen, and its leaderboard.
    const auto again = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    engine::Routine arrive =
        WaitFor([] { return HubShown() || Compass() != nullptr || TutorialRunningOrQueued(); }, again, met);
    co_yield std::move(arrive);
    if (Compass() == nullptr) {
        engine::Routine back = ReturnToHub(again, met);
        co_yield std::move(back);
    }
    std::vector<std::string> levelUps;
    engine::Routine reopen = WaitFor([&levelUps] {
        if (CloseLevelUpScreen(levelUps)) return false;
        return CompassShownFromTheHub();
    }, again, met);
    co_yield std::move(reopen);
    if (!*met) {
        outcome->failure = fmt::format("after the dimension, the compass screen did not open again (open: {})", OpenScreens());
        co_return;
    }
    std::string board = "the leaderboard did not show";
    engine::Routine leaderboard = WaitFor([&board] {
        CompassMenu* compass = Compass();
        if (compass == nullptr) return false;
        if (Shown(compass->LeaderboardRoot)) {
            const DimensionLeaderboardEntry* mine = compass->MyLeaderboardEntry.get();
            if (mine == nullptr || !mine->gameObject()->activeInHierarchy()) return false;
            board = fmt::format("the leaderboard shows {} at level {}", Text(mine->PlayerNameText), Text(mine->LevelText));
            return true;
        }
        if (AnswerPopup(true)) {
            board = "the leaderboard answered with a notice";
            return true;
        }
        Tap(compass->LeaderboardButton.get());
        return false;
    }, again, met);
    co_yield std::move(leaderboard);
    engine::Routine boardClosed = WaitFor([] {
        CompassMenu* compass = Compass();
        if (compass == nullptr || !Shown(compass->LeaderboardRoot)) return true;
        Tap(compass->LeaderboardCloseButton.get());
        return false;
    }, again, met);
    co_yield std::move(boardClosed);
    engine::Routine close = WaitFor(CompassClosed, again, met);
    co_yield std::move(close);
    const bool closed = *met;
    // The compass's close leads back to the screen it was opened over;
    // the player goes on to the hub.
    if (closed) {
        engine::Routine home = ReturnToHub(again, met);
        co_yield std::move(home);
    }
    const auto saved = std::make_shared<PendingSavesWait>();
    engine::Routine wait = WaitForPendingSaves(options.saveWaitSeconds, saved);
    co_yield std::move(wait);
    if (!saved->settled) {
        outcome->failure = "the save after the dimension did not end: " + saved->left.Describe();
        co_return;
    }
    outcome->clause = fmt::format("the Dimensions tile opened the compass screen; the unstable summon took {} of {} "
                                  "unstable energy and showed {}; entered and {} ({:+} gold); then {}{}",
        win->spent, win->energyBefore, win->shown, win->result, win->goldGained, board, closed ? "" : "; the screen did not close");
}

}  // namespace

std::vector<RoadEntry> DimensionRoadFamily()
{
    return {{"dimension", "the compass screen from the stage-select screen's Dimensions tile: an unstable summon paid, "
                          "its info panel read, the dimension entered and won, then the dimension leaderboard",
        PlayDimensionRoad, true, false}};
}

}  // namespace Valdrenn
