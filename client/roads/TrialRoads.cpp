// The trial road: trial. The hub's battle button opens the stage-select
// screen, whose Trial tile opens the trial screen. Its enter button is
// tapped and the question answered; once the trial stage loads, the choice
// popup's first choice is picked and continued. The level's horde is
// survived in automatic mode, the battle HUD's next button reopens the
// popup, the second choice is picked and continued, and after that level
// the popup's stop button ends the run as a victory whose rewards are taken
// on the game-over screen. The saves are waited for.
#include "client/PendingSaves.h"
#include "client/StageRun.h"
#include "client/roads/RoadFamilies.h"
#include "client/roads/RoadKit.h"

#include "app/GameManager.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/ui/GameMenu.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "combat/units/Unit.h"
#include "dimensions/ui/TrialMenu.h"
#include "dimensions/ui/TrialPopupMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/stages/Stage.h"
#include "progression/stages/StageSelectData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "ui/menus/ModalPopupMenu.h"

#include <fmt/format.h>

#include <set>

namespace Valdrenn {

namespace {

TrialMenu* TrialScreen()
{
    TrialMenu* screen = TrialMenu::Current();
    return ScreenOpen(screen) ? screen : nullptr;
}

TrialPopupMenu* ChoicePopup()
{
    TrialPopupMenu* popup = TrialPopupMenu::Current();
    return popup != nullptr && popup->IsOpen() ? popup : nullptr;
}

// One step towards the trial screen: the hub's battle button, the
// stage-select screen's way back to its root tiles, then its Trial tile.
bool TrialScreenFromTheHub()
{
    if (TrialScreen() != nullptr) return true;
    StepTowardsStageSelectTile(StageSelectType::Trial);
    return false;
}

// The battle HUD's automatic-combat button, tapped while the hero fights by
// hand and no choice is asked for.
void KeepAutomatic()
{
    Hero* hero = GameManager::Instance() != nullptr ? GameManager::Instance()->PlayerHero.get() : nullptr;
    GameMenu* battle = GameMenu::Current();
    if (hero == nullptr || !hero->IsAlive() || hero->AutoCast() || battle == nullptr || ChoicePopup() != nullptr) return;
    Tap(battle->AutoButton.get());
}

TrialPanel* HudPanel()
{
    GameMenu* battle = GameMenu::Current();
    return battle != nullptr && battle->TrialPanel ? battle->TrialPanel->GetComponent<TrialPanel>() : nullptr;
}

// The level the popup's right half offers ("Trial 2"), or its choice count.
std::string RightTitle(const TrialPopupMenu& popup)
{
    return popup.RightCurrentTrialText && popup.RightCurrentTrialText->gameObject()->activeInHierarchy()
        ? popup.RightCurrentTrialText->text()
        : std::string("the next level");
}

// Counts the enemies the battle shows alive now (each pooled body once per
// time it comes back alive).
void CountEnemies(std::set<const Unit*>& alive, int& met)
{
    TeamManager* teams = TeamManager::Instance();
    const std::shared_ptr<Team> enemies = teams != nullptr ? teams->EnemyTeam() : nullptr;
    std::set<const Unit*> now;
    if (enemies)
        for (const engine::Ref<Unit>& unit : enemies->AliveUnits)
            if (unit && unit->IsAlive()) now.insert(unit.get());
    for (const Unit* unit : now)
        if (!alive.count(unit)) ++met;
    alive = std::move(now);
}

std::int32_t TrialStageLevel()
{
    const LevelManager* levels = LevelManager::Instance();
    const Map* map = levels != nullptr ? levels->CurrentMap.get() : nullptr;
    return map != nullptr && map->CurrentStage ? map->CurrentStage->Level : 0;
}

engine::Routine PlayTrialRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    engine::Routine open = WaitFor(TrialScreenFromTheHub, budget, met);
    co_yield std::move(open);
    if (!*met) {
        outcome->failure = fmt::format("the stage-select screen's Trial tile did not open the trial screen (open: {})",
            OpenScreens());
        co_return;
    }

    // The enter button, its question, and the trial stage loaded with the
    // choice popup open.
    bool tapped = false;
    std::string question;
    engine::Routine enter = WaitFor([&tapped, &question] {
        if (ChoicePopup() != nullptr) return true;
        if (ModalPopupMenu* modal = ModalPopupMenu::Current(); modal != nullptr && modal->IsOpen()) {
            if (question.empty()) question = modal->Title();
            AnswerPopup(true);
            return false;
        }
        if (!tapped) {
            if (TrialMenu* screen = TrialScreen()) tapped = Tap(screen->EnterButton.get());
        }
        return false;
    }, budget, met);
    co_yield std::move(enter);
    if (!*met) {
        outcome->failure = fmt::format("the trial screen's enter button did not load the trial ({}; question {}; open: {})",
            tapped ? "tapped" : "not pressable", question.empty() ? "not asked" : "\"" + question + "\"", OpenScreens());
        co_return;
    }

    // Two levels, each with the choice of that index; then the stop.
    const std::int32_t stageLevel = TrialStageLevel();
    std::vector<std::string> chosen;
    std::set<const Unit*> alive;
    int enemiesMet = 0;
    for (int level = 0; level < 2; ++level) {
        TrialPopupMenu* popup = ChoicePopup();
        const std::string offered = RightTitle(*popup);
        const std::size_t choices = popup->PlayerChoiceButtons.size();
        if (choices <= static_cast<std::size_t>(level) || !Tap(popup->PlayerChoiceButtons[level].get())) {
            outcome->failure = fmt::format("the choice popup for {} offers no choice {} ({} shown)", offered, level + 1, choices);
            co_return;
        }
        if (!Tap(popup->RightContinueButton.get())) {
            outcome->failure = fmt::format("the choice popup's continue button for {} cannot be pressed", offered);
            co_return;
        }
        chosen.push_back(fmt::format("choice {} for {}", level + 1, offered));
        // The level runs; its end shows the HUD's next button, which opens the
        // popup again once the wave has prepared the next level.
        bool next = false;
        engine::Routine fight = WaitFor([&next, &alive, &enemiesMet] {
            if (ChoicePopup() != nullptr && next) return true;
            if (!StageBattleRunning()) return true;
            CountEnemies(alive, enemiesMet);
            KeepAutomatic();
            TrialPanel* panel = HudPanel();
            const TrialPopupMenu* shown = TrialPopupMenu::Current();
            if (panel != nullptr && shown != nullptr && !shown->PlayerReady.has_value() && Tap(panel->TrialNextButton.get()))
                next = true;
            return false;
        }, budget, met);
        co_yield std::move(fight);
        if (!*met || ChoicePopup() == nullptr) {
            outcome->failure = fmt::format("after {}, the battle HUD's next button did not reopen the choice popup ({}; open: {})",
                chosen.back(), StageBattleRunning() ? "the battle runs" : "the battle ended", OpenScreens());
            co_return;
        }
    }
    TrialPopupMenu* last = ChoicePopup();
    const std::string stoppedAt = RightTitle(*last);
    if (!Tap(last->LeftStopButton.get())) {
        outcome->failure = "the choice popup's stop button cannot be pressed";
        co_return;
    }

    // The stop wins: the game-over screen's rewards are taken and the hub
    // shows again.
    const auto report = std::make_shared<StageRunReport>();
    engine::Routine end = FinishRunningBattle(StageToWin(0, 0, options), report);
    co_yield std::move(end);
    if (const std::string why = NotWon(*report); !why.empty()) {
        outcome->failure = fmt::format("the stopped trial did not end in a victory: {}", why);
        co_return;
    }
    const auto saved = std::make_shared<PendingSavesWait>();
    engine::Routine wait = WaitForPendingSaves(options.saveWaitSeconds, saved);
    co_yield std::move(wait);
    if (!saved->settled) {
        outcome->failure = "the save after the trial did not end: " + saved->left.Describe();
        co_return;
    }
    outcome->clause = fmt::format("the Trial tile opened the trial screen; {}entered at stage level {}; {} and {} played "
                                  "against {} enemies, stopped before {}: {} ({:+} gold)",
        question.empty() ? std::string() : "\"" + question + "\" answered and ", stageLevel, chosen[0], chosen[1], enemiesMet,
        stoppedAt, report->result, report->goldGained);
}

}  // namespace

std::vector<RoadEntry> TrialRoadFamily()
{
    return {{"trial", "today's trial from the stage-select screen's Trial tile: entered, two levels chosen and survived in "
                      "automatic mode, then stopped and its rewards taken",
        PlayTrialRoad, true, false}};
}

}  // namespace Valdrenn
