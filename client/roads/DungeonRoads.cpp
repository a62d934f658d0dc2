// The dungeon road: dungeon. The hub's battle button opens the stage-select
// screen, whose Dungeons tile opens the dungeon screen on its dungeon. The
// first floor's row (B1) is read (level, cost, cleared mark), its enter
// button tapped with the auto-repeat toggle off, and the floor's battle won
// in automatic mode. Back at the hub the dungeon screen is opened again the
// same way and the row's cleared mark read. The saves are waited for.
#include "client/PendingSaves.h"
#include "client/StageRun.h"
#include "client/StartOfPlayRun.h"
#include "client/roads/RoadFamilies.h"
#include "client/roads/RoadKit.h"

#include "dimensions/ui/DimensionDungeonMenu.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "progression/stages/StageSelectData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/StageSelectMenu.h"

#include <fmt/format.h>

namespace Valdrenn {

namespace {

// A missing or inactive label reads as empty, so callers can treat empty as "not shown": FloorRow
// finds no match and RowShown writes "free".
std::string Text(const engine::Ref<engine::ui::MeshText>& label)
{
    return label && label->gameObject()->activeInHierarchy() ? label->text() : std::string();
}

bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeInHierarchy(); }

// The open dungeon screen, or null. The steps below call this afresh on each poll instead of
// keeping a pointer across a wait, since the screen can close in between.
DimensionDungeonMenu* DungeonScreen()
{
    DimensionDungeonMenu* screen = DimensionDungeonMenu::Current();
    return ScreenOpen(screen) ? screen : nullptr;
}

// The shown row of floor `floor` ("B1").
DungeonStageEntry* FloorRow(const std::string& floor)
{
    DimensionDungeonMenu* screen = DungeonScreen();
    if (screen == nullptr) return nullptr;
    // Rows are matched on the whole text they show, so "B1" does not match a row "B10", and hidden
    // rows are passed over.
    for (const engine::Ref<DungeonStageEntry>& row : screen->StageEntries) {
        if (row && row->gameObject()->activeInHierarchy() && Text(row->FloorText) == floor) return row.get();
    }
    return nullptr;
}

// One step towards the dungeon screen: the hub's battle button, the
// stage-select screen's way back to its root tiles, then its Dungeons tile.
bool DungeonScreenFromTheHub()
{
    // Success is only seen on a later poll: a call that takes a step returns false even if that
    // step opens the screen.
    if (DungeonScreen() != nullptr) return true;
    StepTowardsStageSelectTile(StageSelectType::Dungeon);
    return false;
}

std::int32_t GoldHeld()
{
    const ICurrencySaveDataHelper* holder = PlayerSaveData::Instance().GetCurrency<Gold>();
    return holder != nullptr ? holder->GetValue() : 0;
}

// "B1 (level 1, cost 100)".
std::string RowShown(const DungeonStageEntry& row)
{
    // A row whose cost label is hidden or empty gives, for example, "B1 (level 1, free)".
    const std::string cost = Text(row.EntryCostText);
    return fmt::format("{} (level {}, {})", Text(row.FloorText), Text(row.LevelText),
        cost.empty() ? std::string("free") : "cost " + cost);
}

engine::Routine PlayDungeonRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    // The waits write their result to this one flag, so it has to be read before the next wait
    // reuses it.
    const auto met = std::make_shared<bool>(false);
    engine::Routine open = WaitFor(DungeonScreenFromTheHub, budget, met);
    co_yield std::move(open);
    if (!*met) {
        outcome->failure = fmt::format("the stage-select screen's Dungeons tile did not open the dungeon screen (open: {})",
            OpenScreens());
        co_return;
    }
    // The rows are built on show; the auto-repeat toggle is turned off so
    // the floor is fought here.
    engine::Routine rows = WaitFor([] {
        DimensionDungeonMenu* screen = DungeonScreen();
        if (screen == nullptr) return false;
        // After the press the poll returns false, so the row is accepted only once a later poll
        // finds the toggle off.
        if (screen->GPSOn()) {
            if (screen->GPSToggle) screen->GPSToggle->Press();
            return false;
        }
        DungeonStageEntry* row = FloorRow("B1");
        return row != nullptr && Pressable(row->EnterButton.get());
    }, budget, met);
    co_yield std::move(rows);
    if (!*met) {
        // Looked up again to tell the two failures apart: a row that shows but was not ready, or
        // no B1 row at all.
        DungeonStageEntry* row = FloorRow("B1");
        outcome->failure = row != nullptr
            ? fmt::format("the dungeon screen's first floor {} cannot be entered", RowShown(*row))
            : std::string("the dungeon screen showed no first floor (B1)");
        co_return;
    }
    // The wait has just seen the screen open with its B1 row, which is why the pointers are used
    // unchecked here. A yield placed between would break that.
    DimensionDungeonMenu* screen = DungeonScreen();
    std::string tab = "no tab";
    for (const engine::Ref<DungeonTypeEntry>& entry : screen->TypeEntries)
        if (entry && Shown(entry->SelectedBorder)) tab = Text(entry->StageNameText);
    // Kept as text because the messages after the battle still name the row as it stood before
    // entry.
    const std::string row = RowShown(*FloorRow("B1"));
    const bool clearedBefore = Shown(FloorRow("B1")->ClearedText);
    // Read before the tap so the entry cost can be taken as a difference: 500 held before and 400
    // after gives 100 paid.
    const std::int32_t goldBefore = GoldHeld();

    // The lambda holds these two by reference; they live in this coroutine's frame, which stays
    // alive while the wait runs.
    bool tapped = false;
    std::string notice;
    engine::Routine enter = WaitFor([&tapped, &notice] {
        if (StageBattleRunning()) return true;
        // Only a popup that shows after the tap counts as a refusal. It ends the wait with the
        // condition met, so the check below must look at the notice as well as the flag.
        if (tapped && AnswerPopup(false)) {
            notice = "a popup refused the entry";
            return true;
        }
        // Tapping is retried until one tap is taken, then stops, so the entry is not asked for
        // twice.
        if (!tapped) {
            DungeonStageEntry* first = FloorRow("B1");
            if (first != nullptr) tapped = Tap(first->EnterButton.get());
        }
        return false;
    }, budget, met);
    co_yield std::move(enter);
    if (!*met || !notice.empty()) {
        outcome->failure = fmt::format("the enter button of {} did not start the floor's battle ({}; open: {})", row,
            !notice.empty() ? notice : tapped ? "tapped" : "not pressable", OpenScreens());
        co_return;
    }
    // Taken while the battle is only starting, so that gold won in it does not hide the cost; the
    // gain is reported apart from the report's own figure.
    const std::int32_t paid = goldBefore - GoldHeld();
    const auto report = std::make_shared<StageRunReport>();
    // The row's button has already started the battle, so it is taken over as it runs instead of
    // being started as a stage.
    engine::Routine fight = FinishRunningBattle(StageToWin(0, 0, options), report);
    co_yield std::move(fight);
    if (const std::string why = NotWon(*report); !why.empty()) {
        outcome->failure = fmt::format("the floor {} was not won: {}", row, why);
        co_return;
    }

    // Back at the hub; the dungeon screen again, and the floor's mark.
    const auto again = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    // This wait has its own limit in seconds. The return, reopening and closing after it share the
    // fresh budget, so time used before the battle does not count against them.
    engine::Routine hub = WaitForTheHub(options.seconds);
    co_yield std::move(hub);
    engine::Routine back = ReturnToHub(again, met);
    co_yield std::move(back);
    std::vector<std::string> levelUps;
    engine::Routine reopen = WaitFor([&levelUps] {
        // A level-up screen is dealt with first, and the way to the dungeon screen is resumed on a
        // later poll.
        if (CloseLevelUpScreen(levelUps)) return false;
        // An open screen is not enough: the B1 row must be there too, because its mark is read
        // without a null check below.
        return DungeonScreenFromTheHub() && FloorRow("B1") != nullptr;
    }, again, met);
    co_yield std::move(reopen);
    if (!*met) {
        outcome->failure = fmt::format("after the floor, the dungeon screen did not open again (open: {})", OpenScreens());
        co_return;
    }
    // Read while the screen is still open, but judged only after the close and the saves, so a
    // missing mark does not cut those short.
    const bool cleared = Shown(FloorRow("B1")->ClearedText);
    // The second floor is only reported, as in "B2 (level 5, cost 200) open"; its absence or a
    // closed button does not fail the road.
    DungeonStageEntry* next = FloorRow("B2");
    const std::string nextShown = next == nullptr ? std::string("no second floor")
        : fmt::format("{} {}", RowShown(*next), Pressable(next->EnterButton.get()) ? "open" : "closed");
    engine::Routine close = WaitFor([] {
        DimensionDungeonMenu* shown = DungeonScreen();
        if (shown == nullptr) return true;
        // One poll either answers a popup or taps the close button, and the wait ends when a later
        // poll finds no open screen.
        if (!AnswerPopup(true)) Tap(shown->CloseButton.get());
        return false;
    }, again, met);
    co_yield std::move(close);
    // A screen that stays open is not a failure; it only adds a remark to the clause.
    const bool closed = *met;
    const auto saved = std::make_shared<PendingSavesWait>();
    engine::Routine wait = WaitForPendingSaves(options.saveWaitSeconds, saved);
    co_yield std::move(wait);
    if (!saved->settled) {
        outcome->failure = "the save after the dungeon floor did not end: " + saved->left.Describe();
        co_return;
    }
    if (!cleared) {
        outcome->failure = fmt::format("the won floor {} shows no cleared mark", row);
        co_return;
    }
    // Set only when every check has passed; each earlier return leaves a failure text instead. The
    // gain is written with its sign, as in "+120 gold".
    outcome->clause = fmt::format("the Dungeons tile opened the dungeon screen on {}; {}{} entered for {} gold and {} "
                                  "({:+} gold); then B1 shows cleared and {}{}",
        tab, row, clearedBefore ? " (cleared before)" : "", paid, report->result, report->goldGained, nextShown,
        closed ? "" : "; the screen did not close");
}

}  // namespace

std::vector<RoadEntry> DungeonRoadFamily()
{
    return {{"dungeon", "the dungeon screen from the stage-select screen's Dungeons tile: the first floor entered, won in "
                        "automatic mode, then shown cleared",
        PlayDungeonRoad, true, false}};
}

}  // namespace Valdrenn
