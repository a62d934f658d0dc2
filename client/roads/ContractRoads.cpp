// The contract roads. contracts: the hub's contract button opens the board;
// on its contract tab a free slot's accept button draws a contract, the
// newest open stage is played (the board closed, then opened again) until
// that contract shows complete, and every complete slot's claim button is
// tapped (each reward screen closed, the slot then counting down to its
// next contract); on the exchange tab a tile the player's contract tokens
// pay for is bought through the purchase popup. pass: the board's pass
// button opens the writ; when no tier is reached yet a contract is worked
// as above first. A reached tier's free reward is claimed by tapping it, the
// golden track is bought through its popup (the store stand-in takes the
// real-money product) when the data sells it, and a reached golden reward
// is then claimed too. Main thread only.
#include "client/PendingSaves.h"
#include "client/StageRun.h"
#include "client/StartOfPlayRun.h"
#include "client/roads/RoadFamilies.h"
#include "client/roads/RoadKit.h"

#include "items/Currency.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "progression/ContractShopProductData.h"
#include "progression/ui/contracts/BountyEntry.h"
#include "progression/ui/contracts/BountyMenu.h"
#include "progression/ui/contracts/ContractShopEntry.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/pass/PassUI.h"
#include "rewards/RewardMenu.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "ui/widgets/SmallControls.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cstdio>
#include <optional>
#include <typeindex>
#include <vector>

namespace Valdrenn {

namespace {

// Stages the road plays at most for one contract.
constexpr int kMaxStages = 8;

// A null object counts as not shown. The test is on the hierarchy, so a part whose own flag is on
// but whose parent is hidden is not shown either.
bool Active(const engine::GameObject* object) { return object != nullptr && object->activeInHierarchy(); }

// For a reference to a component: an empty reference reads as not shown, so callers can ask about
// optional parts of a row without a null test of their own.
template <class T>
bool Active(const engine::Ref<T>& part)
{
    return part && part->gameObject()->activeInHierarchy();
}

// A plain overload wins over the template above for a reference to a game object, which is itself
// the thing to ask and is handed on as a pointer.
bool Active(const engine::Ref<engine::GameObject>& object) { return Active(object.get()); }

// A label's text on one line ("Next Contract \n 00:29:59" reads "Next Contract 00:29:59").
std::string Text(const engine::Ref<engine::ui::TextLabel>& label)
{
    // A hidden or missing label reads as empty text, whatever string it still holds. Callers lean
    // on this: an empty description means the contract is not shown yet, and an empty time label
    // gives no countdown.
    if (!Active(label)) return {};
    std::string line;
    for (const char c : label->text()) {
        const bool space = c == ' ' || c == '\n' || c == '\t';
        // Leading blanks and blanks after a blank are dropped. In "Contract \n 00:29:59" the first
        // space is kept, the line break and second space are skipped, and one space is left before
        // the time. ShortestCountdown needs that last space to find the time.
        if (space && (line.empty() || line.back() == ' ')) continue;
        line += space ? ' ' : c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

std::int32_t Owned(std::type_index kind)
{
    // The currency is looked up by its type. A kind the player's data has no helper for counts as
    // 0 owned, so it can pay for nothing.
    ICurrencySaveDataHelper* helper = PlayerSaveData::Instance().GetCurrency(kind);
    return helper != nullptr ? helper->GetValue() : 0;
}

std::int32_t Tokens() { return Owned(typeid(ContractToken)); }

// The board only while it is open, otherwise null. The wait conditions below ask again on each
// check instead of keeping the pointer, since the board is closed and opened again during a road.
BountyMenu* Board()
{
    BountyMenu* board = BountyMenu::Current();
    return ScreenOpen(board) ? board : nullptr;
}

PassUI* Writ()
{
    PassUI* pass = PassUI::Current();
    return ScreenOpen(pass) ? pass : nullptr;
}

RewardMenuScreen* RewardScreen()
{
    RewardMenuScreen* rewards = RewardMenuScreen::Current();
    return ScreenOpen(rewards) ? rewards : nullptr;
}

// The reward screen shown now closed with its back button; true when one was.
bool CloseRewardScreen()
{
    RewardMenuScreen* rewards = RewardScreen();
    if (rewards == nullptr) return false;
    // The tap only asks the screen to close. True therefore means that a reward screen was still
    // showing at this check, and callers use it to hold back their own step until a later one.
    Tap(rewards->BackButton.get());
    return true;
}

// The hub's contract button, tapped until the board shows.
bool BoardShownFromTheHub()
{
    if (Board() != nullptr) return true;
    // At most one thing is done per check: a reward screen or popup is dealt with first, and the
    // contract button is tapped only on a check that found neither. The result stays false until
    // the board itself is seen open.
    if (CloseRewardScreen() || AnswerPopup(true)) return false;
    if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->IsOpen()) Tap(hub->BountyButton.get());
    return false;
}

std::shared_ptr<ContractShopTabData> TabData(const TabButtonEntry& tab)
{
    // Reading a tab's data as the wrong type may throw. That is turned into null, so a tab button
    // carrying something else is passed over and does not end the road.
    try {
        return tab.GetData<std::shared_ptr<ContractShopTabData>>();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The board's tab of that kind tapped until it is the selected one; true
// once it is.
bool TabShown(ContractShopTabAction action)
{
    BountyMenu* board = Board();
    if (board == nullptr) return false;
    // The selected tab is tested before anything is tapped, so a tab that already shows is not
    // tapped again. After a tap the result is still false; a later check confirms that the
    // selection changed.
    if (const auto selected = board->SelectedTab(); selected && selected->TabAction == action) return true;
    for (const engine::Ref<TabButtonEntry>& tab : board->TabButtons()) {
        const auto data = tab ? TabData(*tab) : nullptr;
        if (data && data->TabAction == action) {
            Tap(tab->Button.get());
            break;
        }
    }
    return false;
}

// The visible tabs' labels joined with commas, for the road's clause and its failure messages.
std::string TabLabels(const BountyMenu& board)
{
    std::vector<std::string> labels;
    for (const engine::Ref<TabButtonEntry>& tab : board.TabButtons()) {
        if (tab && Active(tab->gameObject())) labels.push_back(Text(tab->ButtonText));
    }
    return fmt::format("{}", fmt::join(labels, ", "));
}

// Held means that the slot shows a contract's description, whether or not the contract is
// complete; Claimable picks out the complete ones. Code that tells the two apart has to test
// Claimable first.
bool Held(const BountyEntry& row) { return Active(row.ContractDescriptionPanel); }
bool Claimable(const BountyEntry& row) { return Pressable(row.ClaimButton.get()); }
// A free slot: its accept button shows (not the paid renew, not the pass lock).
bool Free(const BountyEntry& row)
{
    // The button alone does not prove a free slot, because the same button also serves the paid
    // renew. Its text has to equal the row's own accept text. Active on the label comes before the
    // comparison, as it also rules out a missing label.
    return !Held(row) && !Active(row.SlayerPassRoot) && Pressable(row.ContractButton.get()) && Active(row.ContractButtonText)
        && row.ContractButtonText->text() == row._acceptContractText;
}

// The row at a zero-based index, or null when the board is closed, the index is past the end, or
// the row is missing or hidden. Messages print the index plus one, so index 0 reads "slot 1".
BountyEntry* Row(std::size_t index)
{
    BountyMenu* board = Board();
    if (board == nullptr || index >= board->Entries.size()) return nullptr;
    BountyEntry* row = board->Entries[index].get();
    return row != nullptr && Active(row->gameObject()) ? row : nullptr;
}

// "1: held \"...\", 2: free, 3: pass lock": what the slots show.
std::string SlotsShown()
{
    BountyMenu* board = Board();
    if (board == nullptr) return "the board is closed";
    std::vector<std::string> slots;
    for (std::size_t i = 0; i < board->Entries.size(); ++i) {
        const BountyEntry* row = Row(i);
        // The first match wins, so the order matters: a pass lock hides all else, and complete is
        // asked before held because a complete contract still shows its description. What is left
        // is a slot known only by its time label, usually a countdown.
        std::string state = row == nullptr ? "hidden"
            : Active(row->SlayerPassRoot)  ? "pass lock"
            : Claimable(*row)              ? fmt::format("complete \"{}\"", Text(row->ContractDescriptionText))
            : Held(*row)                   ? fmt::format("held \"{}\"", Text(row->ContractDescriptionText))
            : Free(*row)                   ? "free"
                                           : fmt::format("\"{}\"", Text(row->ContractTimeText));
        slots.push_back(fmt::format("{}: {}", i + 1, state));
    }
    return slots.empty() ? std::string("no slot") : fmt::format("{}", fmt::join(slots, ", "));
}

bool AnyFree()
{
    // A closed board has no free slot. The function takes no arguments so that WaitFor can use it
    // directly as its condition.
    BountyMenu* board = Board();
    for (std::size_t i = 0; board != nullptr && i < board->Entries.size(); ++i) {
        if (const BountyEntry* row = Row(i); row != nullptr && Free(*row)) return true;
    }
    return false;
}

// The shortest countdown to a next contract the slots show ("Next Contract
// 00:10:08"), in seconds; none when no slot counts down.
std::optional<int> ShortestCountdown()
{
    std::optional<int> shortest;
    BountyMenu* board = Board();
    for (std::size_t i = 0; board != nullptr && i < board->Entries.size(); ++i) {
        const BountyEntry* row = Row(i);
        // Slots with a contract or a pass lock are left out. A free slot gets past this line but
        // is dropped below unless its label ends in a time.
        if (row == nullptr || Held(*row) || Active(row->SlayerPassRoot)) continue;
        const std::string text = Text(row->ContractTimeText);
        int h = 0, m = 0, sec = 0;
        // The time is what follows the last space. "Next Contract 00:10:08" gives 0, 10 and 8, so
        // 0 * 3600 + 10 * 60 + 8 = 608 seconds. Text without a space, or without three numbers
        // parted by colons, is skipped.
        const std::size_t at = text.rfind(' ');
        if (at == std::string::npos || std::sscanf(text.c_str() + at + 1, "%d:%d:%d", &h, &m, &sec) != 3) continue;
        const int left = h * 3600 + m * 60 + sec;
        if (!shortest || left < *shortest) shortest = left;
    }
    return shortest;
}

// What a contract cycle did, for the clause and a failure.
struct ContractWork {
    std::string waited;                   // "waited 00:10:08 for slot 1"
    std::string tabs;
    // Zero also means not counted yet; OpenContracts fills it on the first opening and leaves it
    // alone on later ones.
    std::size_t rowsShown = 0;            // slot rows the contract tab showed first
    // Zero-based index into the board's entries, printed plus one. It has a meaning only once the
    // accept button has been tapped.
    std::size_t slot = 0;                 // the slot the contract was started in
    std::string started;                  // its description when drawn
    std::vector<std::string> stages;      // "1-4 victory"
    std::vector<std::string> claims;      // "slot 2 \"...\" -> \"Contract Reward\""
    std::vector<std::string> levelUps;
    // Empty means that all went well so far. The routines that share this record set it and end,
    // and whoever ran them has to test it before going on, as a routine has no other way to report
    // failure here.
    std::string failure;
};

// The board closed with its close button.
bool BoardClosed()
{
    BountyMenu* board = Board();
    // A board that is not open counts as closed, so this can be waited on without knowing whether
    // it was shown. The close button is tapped only on a check where no reward screen or popup had
    // to be answered.
    if (board == nullptr) return true;
    if (!CloseRewardScreen() && !AnswerPopup(true)) Tap(board->CloseButton.get());
    return false;
}

// From the hub: the board opened on its contract tab.
engine::Routine OpenContracts(std::shared_ptr<RoadBudget> budget, std::shared_ptr<ContractWork> work)
{
    // WaitFor leaves here whether its condition came true before the budget ran out. One flag
    // serves all waits of the routine, so it has to be read before the next wait overwrites it.
    const auto met = std::make_shared<bool>(false);
    engine::Routine open = WaitFor([work] {
        if (Board() != nullptr) return true;
        // The level-up screen comes first, and the && keeps the hub from being touched on a check
        // that dealt with one. What it showed goes into the shared record.
        return !CloseLevelUpScreen(work->levelUps) && BoardShownFromTheHub();
    }, budget, met);
    co_yield std::move(open);
    if (!*met) {
        const QuestSelectMenu* hub = QuestSelectMenu::Current();
        const engine::ui::Button* button = hub != nullptr ? hub->BountyButton.get() : nullptr;
        work->failure = fmt::format("the hub's contract button ({}) did not open the contract board (open: {})",
            button == nullptr ? "missing" : Pressable(button) ? "pressable" : "not pressable", OpenScreens());
        co_return;
    }
    // Kept from the first opening only, since WorkContract comes through here again after each
    // stage.
    if (work->tabs.empty()) work->tabs = TabLabels(*Board());
    engine::Routine tab = WaitFor([] { return TabShown(ContractShopTabAction::Contract); }, budget, met);
    co_yield std::move(tab);
    if (!*met) {
        work->failure = fmt::format("the board's contract tab did not show (tabs: {})", TabLabels(*Board()));
        co_return;
    }
    if (work->rowsShown == 0) {
        BountyMenu* board = Board();
        // Row gives null for hidden rows, so this counts the slots the player can see and not the
        // size of the entry list.
        for (std::size_t i = 0; board != nullptr && i < board->Entries.size(); ++i) work->rowsShown += Row(i) != nullptr ? 1 : 0;
    }
}

// Every complete slot claimed: the claim button, the reward screen closed,
// and the slot then counting down to its next contract.
engine::Routine ClaimCompleted(std::shared_ptr<RoadBudget> budget, std::shared_ptr<ContractWork> work)
{
    const auto met = std::make_shared<bool>(false);
    // Each round looks for a complete slot from the first one on, claims it and waits until it has
    // emptied. Scanning afresh picks up whatever the board shows after the last claim. The loop
    // ends when no slot is claimable, which is no failure even if nothing was claimed;
    // WorkContract judges that.
    for (;;) {
        BountyMenu* board = Board();
        if (board == nullptr) {
            work->failure = "the contract board closed during the claims";
            co_return;
        }
        // The size of the list stands for "none found", as no valid index can equal it.
        std::size_t index = board->Entries.size();
        for (std::size_t i = 0; i < board->Entries.size(); ++i) {
            if (const BountyEntry* row = Row(i); row != nullptr && Claimable(*row)) {
                index = i;
                break;
            }
        }
        if (index == board->Entries.size()) co_return;
        // Read before the tap, because the slot drops its description once the claim is through,
        // and a hidden label would read as empty.
        const std::string description = Text(Row(index)->ContractDescriptionText);
        Tap(Row(index)->ClaimButton.get());
        std::string title;
        engine::Routine granted = WaitFor([&title] {
            if (RewardMenuScreen* rewards = RewardScreen()) {
                // The title is taken on the first check that sees the screen, before the next wait
                // starts closing it. The string lives in this routine's frame, which stays in
                // place while the wait runs.
                title = Text(rewards->RewardTitleText);
                return true;
            }
            return false;
        }, budget, met);
        co_yield std::move(granted);
        if (!*met) {
            work->failure = fmt::format("claiming slot {} (\"{}\") showed no reward screen", index + 1, description);
            co_return;
        }
        // CloseRewardScreen returns true on a check where it tapped, so this holds only once no
        // reward screen shows and the queue has stopped. Several screens in a row are closed one
        // after another.
        engine::Routine closed = WaitFor([] { return !CloseRewardScreen() && !RewardMenu::QueueRunning(); }, budget, met);
        co_yield std::move(closed);
        // The claim counts as done only when the same slot shows no contract and its time label is
        // visible. Without this wait the next round could look at a row that has not changed yet.
        engine::Routine emptied = WaitFor([index] {
            const BountyEntry* row = Row(index);
            return row != nullptr && !Held(*row) && Active(row->ContractTimeText);
        }, budget, met);
        co_yield std::move(emptied);
        if (!*met) {
            work->failure = fmt::format("after the claim of slot {} (\"{}\") the slot shows {}", index + 1, description, SlotsShown());
            co_return;
        }
        work->claims.push_back(fmt::format("slot {} \"{}\" -> \"{}\", then \"{}\"", index + 1, description, title,
            Text(Row(index)->ContractTimeText)));
    }
}

// A contract worked from the hub: started in a free slot, the newest open
// stage played until it shows complete, and every complete contract
// claimed. Ends on the board's contract tab.
engine::Routine WorkContract(RoadOptions options, std::shared_ptr<ContractWork> work)
{
    // Not const, because it is replaced by a new budget after each stage.
    auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    engine::Routine open = OpenContracts(budget, work);
    co_yield std::move(open);
    if (!work->failure.empty()) co_return;
    // No free slot: the player waits out the shortest countdown the board
    // shows (game time runs one fixed step per frame).
    if (!AnyFree()) {
        // The wait has a budget of its own, so a long countdown does not use up the frames meant
        // for the other steps. For 608 seconds it is 608 * 75 + 600 = 46200 frames, where 60
        // frames make a second of game time. Without any countdown there is no wait, and the start
        // step below reports the slots.
        if (const std::optional<int> left = ShortestCountdown()) {
            // A quarter more than the countdown: the server clock follows the
            // frames only as closely as its drift correction lets it.
            const auto wait = std::make_shared<RoadBudget>(static_cast<std::int64_t>(*left) * 75 + 600, options.seconds);
            engine::Routine free = WaitFor(AnyFree, wait, met);
            co_yield std::move(free);
            // The time written is the countdown as first read, not the frames spent: 608 gives
            // "00:10:08". Waiting in vain is only noted here; the start step decides whether the
            // work fails.
            work->waited = fmt::format("waited {:02}:{:02}:{:02} for a free slot{}; ", *left / 3600, *left / 60 % 60, *left % 60,
                *met ? "" : " in vain (" + SlotsShown() + ")");
        }
    }
    // The accept button of the first free slot; the drawn contract shows
    // once the card has turned.
    bool tapped = false;
    // Works in two phases. Until a tap has gone through, it looks for the first free slot; after
    // that it only watches that slot. The flag keeps a second contract from being drawn while the
    // first card is still turning.
    engine::Routine start = WaitFor([work, &tapped] {
        BountyMenu* board = Board();
        if (board == nullptr) return false;
        if (tapped) {
            const BountyEntry* row = Row(work->slot);
            // The description is asked for as well as the panel, since the panel may show before
            // its text does, and the text is stored in the record right after the wait.
            return row != nullptr && Held(*row) && !Text(row->ContractDescriptionText).empty();
        }
        for (std::size_t i = 0; i < board->Entries.size(); ++i) {
            BountyEntry* row = Row(i);
            if (row != nullptr && Free(*row) && Tap(row->ContractButton.get())) {
                work->slot = i;
                tapped = true;
                break;
            }
        }
        return false;
    }, budget, met);
    co_yield std::move(start);
    if (!*met) {
        // The flag tells two failures apart: a slot that was tapped but drew nothing, and a board
        // with no slot to tap.
        work->failure = tapped ? fmt::format("slot {} drew no contract ({})", work->slot + 1, SlotsShown())
                               : fmt::format("no slot takes a contract ({})", SlotsShown());
        co_return;
    }
    work->started = Text(Row(work->slot)->ContractDescriptionText);
    // Completion is tested before the stage limit and before each stage. A contract that is
    // complete at once costs no stage, and one completed by the eighth stage still counts; only an
    // incomplete one after eight fails.
    for (;;) {
        const BountyEntry* row = Row(work->slot);
        if (row == nullptr) {
            work->failure = "the contract board closed";
            co_return;
        }
        if (Claimable(*row)) break;
        if (static_cast<int>(work->stages.size()) >= kMaxStages) {
            work->failure = fmt::format("the contract \"{}\" of slot {} was not complete after {} stages ({}): {}", work->started,
                work->slot + 1, work->stages.size(), fmt::join(work->stages, ", "), SlotsShown());
            co_return;
        }
        engine::Routine close = WaitFor(BoardClosed, budget, met);
        co_yield std::move(close);
        // Asked again in each round, because a stage just won can open a newer one. The pair holds
        // the region and the node.
        const auto newest = NewestOpenStage();
        if (!newest) {
            work->failure = "no stage of the design data is open to this player";
            co_return;
        }
        StageRunOptions stage;
        stage.play = true;
        stage.region = newest->first;
        stage.node = newest->second;
        stage.frameBudget = static_cast<int>(options.frameBudget);
        stage.saveWaitSeconds = options.saveWaitSeconds;
        const auto report = std::make_shared<StageRunReport>();
        engine::Routine battle = PlayStage(stage, report);
        co_yield std::move(battle);
        // Only a run that broke off ends the work here. The battle's result is just noted, and the
        // board decides whether the stage helped the contract.
        if (!report->failure.empty()) {
            work->failure = "a stage for the contract: " + report->Summary(stage);
            co_return;
        }
        work->stages.push_back(fmt::format("{}-{} {}", stage.region, stage.node, report->result));
        for (const std::string& shown : report->levelUps) work->levelUps.push_back(shown);
        // The arrival starts the hub's tutorials; the player goes through them.
        engine::Routine hub = WaitForTheHub(options.seconds);
        co_yield std::move(hub);
        const auto settle = std::make_shared<StartOfPlayReport>();
        engine::Routine settled = SettleStartOfPlay(options.seconds, settle);
        co_yield std::move(settled);
        // The board is not opened until the start of play has settled, as tutorials still running
        // could take the taps meant for it.
        if (!settle->settled) {
            work->failure = fmt::format("after stage {}-{}, {}", stage.region, stage.node, settle->Summary());
            co_return;
        }
        // Each round gets a full budget for the way back and the next look at the board. With the
        // first one kept, a contract of several stages could run out of frames through its length
        // alone.
        budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
        engine::Routine back = ReturnToHub(budget, met);
        co_yield std::move(back);
        engine::Routine reopen = OpenContracts(budget, work);
        co_yield std::move(reopen);
        if (!work->failure.empty()) co_return;
    }
    // Claims all complete slots, so a contract that was already on the board and got completed
    // along the way is claimed too, not only the one started here.
    engine::Routine claim = ClaimCompleted(budget, work);
    co_yield std::move(claim);
    if (!work->failure.empty()) co_return;
    if (work->claims.empty()) work->failure = fmt::format("nothing could be claimed: {}", SlotsShown());
}

// Meant for work that succeeded: both roads call it only after testing the failure text. Part of a
// clause could read "slot 1 took \"...\"; 1 stage (1-4 victory)".
std::string WorkClause(const ContractWork& work)
{
    return fmt::format("board tabs {}; {} slot rows; {}slot {} took \"{}\"; {} stage{} ({}); claimed {}", work.tabs, work.rowsShown,
        work.waited, work.slot + 1,
        work.started,
        work.stages.size(), work.stages.size() == 1 ? "" : "s",
        work.stages.empty() ? std::string("none") : fmt::format("{}", fmt::join(work.stages, ", ")), fmt::join(work.claims, "; "));
}

// The first exchange tile the player's tokens pay for.
ContractShopEntry* AffordableTile()
{
    BountyMenu* board = Board();
    if (board == nullptr) return nullptr;
    for (const engine::Ref<ContractShopEntry>& tile : board->ContractShopEntries) {
        if (!tile || !Active(tile->gameObject()) || !Pressable(tile->Button.get())) continue;
        const std::shared_ptr<ShopProductData>& product = tile->GeneratedProductData;
        const Currency* price = product ? product->Currency.get() : nullptr;
        // The price has to be in contract tokens exactly, compared by the object's run-time type.
        // A price of 0 is refused because the purchase is later recognised by the token count
        // going down, which a free tile would never cause.
        if (price != nullptr && typeid(*price) == typeid(ContractToken) && price->Value > 0 && price->Value <= Tokens()) {
            return tile.get();
        }
    }
    return nullptr;
}

std::string TilesShown()
{
    BountyMenu* board = Board();
    std::vector<std::string> tiles;
    // Both branches have to give the same type, so the loop runs over a copy of the tile list, or
    // over an empty one when the board is closed.
    for (const engine::Ref<ContractShopEntry>& tile : board != nullptr ? board->ContractShopEntries : std::vector<engine::Ref<ContractShopEntry>>{}) {
        if (tile) tiles.push_back(fmt::format("\"{}\" {}", Text(tile->ContentTitleText), Text(tile->PriceValueText)));
    }
    return tiles.empty() ? std::string("none") : fmt::format("{}", fmt::join(tiles, ", "));
}

engine::Routine WaitForSaves(RoadOptions options, std::shared_ptr<PendingSavesWait> saved)
{
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    // Rewards still being shown are let finish first, so that the look at pending saves does not
    // come before the last grant. This wait's own result is not used; the caller goes by what the
    // second wait leaves in `saved`.
    engine::Routine quiet = WaitFor([] { return !RewardMenu::QueueRunning() && RewardScreen() == nullptr; }, budget, met);
    co_yield std::move(quiet);
    engine::Routine wait = WaitForPendingSaves(options.saveWaitSeconds, saved);
    co_yield std::move(wait);
}

engine::Routine PlayContractsRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const auto work = std::make_shared<ContractWork>();
    engine::Routine contract = WorkContract(options, work);
    co_yield std::move(contract);
    if (!work->failure.empty()) {
        outcome->failure = work->failure;
        co_return;
    }
    // WorkContract kept its own budgets, so the exchange starts with a full one.
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    // TabShown is true only with the board open, so Board() cannot be null on the right of the &&.
    // The tiles are waited for separately, since the tab can be selected before they are there.
    engine::Routine exchange = WaitFor([] { return TabShown(ContractShopTabAction::Products) && !Board()->ContractShopEntries.empty(); },
        budget, met);
    co_yield std::move(exchange);
    if (!*met) {
        outcome->failure = fmt::format("{}; the board's exchange tab showed no tile (tabs: {})", WorkClause(*work),
            Board() != nullptr ? TabLabels(*Board()) : std::string("board closed"));
        co_return;
    }
    // Read before anything is tapped; it decides what the player can pay, and a count below it
    // later proves the purchase.
    const std::int32_t tokensBefore = Tokens();
    ContractShopEntry* tile = AffordableTile();
    if (tile == nullptr) {
        outcome->failure = fmt::format("{}; no exchange tile is paid by {} contract tokens: {}", WorkClause(*work), tokensBefore,
            TilesShown());
        co_return;
    }
    // Name and price are read before the tap, and the tile pointer is not used after it, as the
    // purchase may change the tiles.
    const std::string offer = Text(tile->ContentTitleText);
    const std::string price = Text(tile->PriceValueText);
    Tap(tile->Button.get());
    // The purchase popup confirmed; the grant's reward screen closed.
    bool confirmed = false;
    std::string popupTitle;
    engine::Routine buy = WaitFor([&] {
        if (confirmed) {
            // After the confirm three things must hold together: tokens were spent, no reward
            // screen shows and the popup is gone. From 50 tokens, any count under 50 will do; the
            // exact price is not checked.
            if (Tokens() < tokensBefore && RewardScreen() == nullptr && !ScreenOpen(PurchasePopupMenu::Current())) return true;
            if (!CloseRewardScreen()) AnswerPopup(true);
            return false;
        }
        PurchasePopupMenu* popup = PurchasePopupMenu::Current();
        if (!ScreenOpen(popup)) return false;
        // Read on the same check as the confirm tap, because the popup may be gone by the next. If
        // the tap does not go through, both are tried again.
        popupTitle = Text(popup->m_Text1);
        confirmed = Tap(popup->m_ConfirmButton.get());
        return false;
    }, budget, met);
    co_yield std::move(buy);
    if (!*met) {
        outcome->failure = fmt::format("{}; the exchange's \"{}\" ({}) was not bought ({}; contract tokens {})", WorkClause(*work), offer,
            price, confirmed ? "confirmed" : "no purchase popup", Tokens());
        co_return;
    }
    const std::int32_t tokensAfter = Tokens();
    engine::Routine close = WaitFor(BoardClosed, budget, met);
    co_yield std::move(close);
    const auto saved = std::make_shared<PendingSavesWait>();
    engine::Routine wait = WaitForSaves(options, saved);
    co_yield std::move(wait);
    // A purchase whose save has not ended fails the road, even though the tokens were spent. The
    // clause is written only after this test.
    if (!saved->settled) {
        outcome->failure = "the save after the exchange did not end: " + saved->left.Describe();
        co_return;
    }
    outcome->clause = fmt::format("{}; exchange \"{}\" for {} through \"{}\": contract tokens {} -> {}", WorkClause(*work), offer,
        price, popupTitle, tokensBefore, tokensAfter);
}

// The reward icons of a track the player can claim now (shown claimable,
// not claimed, not locked), by tier.
std::vector<std::size_t> ClaimableTiers(const std::vector<engine::Ref<RewardPanelEntry>>& icons)
{
    std::vector<std::size_t> tiers;
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const RewardPanelEntry* icon = icons[i].get();
        if (icon == nullptr || !Active(icon->gameObject())) continue;
        // The tier is the icon's position in the list. ClaimTier takes the same zero-based number,
        // and messages print it unchanged, unlike the board's slots.
        if (Active(icon->RewardClaimableRectTransform) && !Active(icon->RewardClaimedRectTransform)) tiers.push_back(i);
    }
    return tiers;
}

// The pass screen opened from the board's pass button.
bool WritShownFromTheBoard()
{
    if (Writ() != nullptr) return true;
    if (CloseRewardScreen() || AnswerPopup(true)) return false;
    // The writ is reached through the board. From the hub one check taps the contract button, a
    // later one finds the board and taps the pass button, and the first line then sees the writ
    // open.
    if (BountyMenu* board = Board()) Tap(board->PassButton.get());
    else BoardShownFromTheHub();
    return false;
}

// A tier's reward tapped on the track; its reward screen closed and the
// icon then showing claimed. "tier 1 Gold x500".
engine::Routine ClaimTier(bool golden, std::size_t tier, std::shared_ptr<RoadBudget> budget, std::shared_ptr<std::string> claimed,
    std::shared_ptr<std::string> failure)
{
    const auto met = std::make_shared<bool>(false);
    // Looks the icon up again each time, so a closed writ or a shorter track gives null and no old
    // pointer is used after the click.
    const auto icon = [golden, tier]() -> RewardPanelEntry* {
        PassUI* writ = Writ();
        if (writ == nullptr) return nullptr;
        const auto& icons = golden ? writ->GoldenRewardPanelEntries : writ->FreeRewardPanelEntries;
        return tier < icons.size() ? icons[tier].get() : nullptr;
    };
    RewardPanelEntry* entry = icon();
    if (entry == nullptr) {
        *failure = fmt::format("the {} track shows no tier {}", golden ? "golden" : "free", tier);
        co_return;
    }
    // The reward's name is built before the click, while the icon still shows it as unclaimed. An
    // icon without data is only called "a reward".
    const std::string reward = entry->Data ? RewardPanelEntry::KindName(*entry->Data) + (entry->AmountShown() ? " " + entry->AmountString() : "")
                                           : std::string("a reward");
    // The icon's own click handler is called directly, with default event data, where the other
    // steps tap a button.
    entry->OnPointerClick(engine::ui::PointerEventData{});
    bool screen = false;
    engine::Routine granted = WaitFor([&] {
        if (CloseRewardScreen()) {
            screen = true;
            return false;
        }
        const RewardPanelEntry* now = icon();
        // The claimed mark alone is not enough: a reward screen must have been seen and closed,
        // and the queue must have stopped. `screen` also tells the failure message how far the
        // claim got.
        return screen && !RewardMenu::QueueRunning() && now != nullptr && Active(now->RewardClaimedRectTransform);
    }, budget, met);
    co_yield std::move(granted);
    if (!*met) {
        *failure = fmt::format("the {} tier {} reward ({}) {}", golden ? "golden" : "free", tier, reward,
            screen ? "did not show claimed" : "showed no reward screen");
        co_return;
    }
    *claimed = fmt::format("{} tier {} {}", golden ? "golden" : "free", tier, reward);
}

engine::Routine PlayPassRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    engine::Routine open = WaitFor(WritShownFromTheBoard, budget, met);
    co_yield std::move(open);
    if (!*met) {
        outcome->failure = fmt::format("the contract board's pass button did not open the writ (open: {})", OpenScreens());
        co_return;
    }
    std::string worked;
    // Decides the road's course. With a reached tier the writ stays open and the claim follows at
    // once; without one it is closed, since WorkContract starts from the hub.
    if (ClaimableTiers(Writ()->FreeRewardPanelEntries).empty()) {
        // No tier reached yet: contracts raise the writ.
        engine::Routine close = WaitFor([] {
            PassUI* writ = Writ();
            if (writ == nullptr) return true;
            Tap(writ->CloseButton.get());
            return false;
        }, budget, met);
        co_yield std::move(close);
        engine::Routine back = ReturnToHub(budget, met);
        co_yield std::move(back);
        const auto work = std::make_shared<ContractWork>();
        engine::Routine contract = WorkContract(options, work);
        co_yield std::move(contract);
        if (!work->failure.empty()) {
            outcome->failure = "no writ tier reached; working a contract: " + work->failure;
            co_return;
        }
        // Put in front of later messages, so that a failure further on also tells which contract
        // work came before it.
        worked = "no tier reached at first; " + WorkClause(*work) + "; ";
        // The old budget was made before the stages were played, so the rest of the road gets a
        // new one.
        budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
        engine::Routine reopen = WaitFor(WritShownFromTheBoard, budget, met);
        co_yield std::move(reopen);
        if (!*met) {
            outcome->failure = worked + "the board's pass button did not open the writ again";
            co_return;
        }
    }
    const std::string level = Text(Writ()->CurrentPassLevelText);
    const std::string season = Text(Writ()->HeaderSeasonText);
    // Asked again because the contract may have raised the writ. Only one contract is worked: if
    // it did not reach a tier, the road fails here and does not play on.
    const std::vector<std::size_t> reached = ClaimableTiers(Writ()->FreeRewardPanelEntries);
    if (reached.empty()) {
        outcome->failure = fmt::format("{}the writ ({}, working towards tier {}) shows no free reward to claim", worked, season, level);
        co_return;
    }
    const auto claimed = std::make_shared<std::string>();
    const auto failure = std::make_shared<std::string>();
    // Only the lowest reached tier is claimed. With tiers 0 and 1 reached, tier 0 is taken and
    // tier 1 stays claimable.
    engine::Routine claimFree = ClaimTier(false, reached.front(), budget, claimed, failure);
    co_yield std::move(claimFree);
    if (!failure->empty()) {
        outcome->failure = worked + *failure;
        co_return;
    }
    // Copied by value, because the golden claim below writes its text into the same shared string.
    std::vector<std::string> claims{*claimed};
    // The golden track, when the data sells it: its popup's buy button pays
    // through the store stand-in.
    std::string golden = "the golden track is not sold";
    // A button that cannot be pressed skips the whole golden part and is no failure; the road then
    // finishes with the free claim alone.
    if (Pressable(Writ()->GoldenPassButton.get())) {
        const std::int32_t coinsBefore = Owned(typeid(MutatedCoin));
        bool bought = false;
        std::string price;
        engine::Routine buy = WaitFor([&] {
            if (CloseRewardScreen()) return false;
            PassUI* writ = Writ();
            // The purchase shows by the golden button no longer being pressable. The popup and the
            // reward queue are asked too, so that the wait does not end while either is still at
            // work.
            if (writ != nullptr && !Pressable(writ->GoldenPassButton.get()) && !ScreenOpen(PassPopupMenu::Current())
                && !RewardMenu::QueueRunning()) {
                return true;
            }
            PassPopupMenu* popup = PassPopupMenu::Current();
            if (ScreenOpen(popup)) {
                // The buy button is tapped successfully at most once. Later checks only wait for
                // the popup to go, and the golden button is not tapped again either, so the
                // product is not bought twice.
                if (!bought) {
                    price = Text(popup->BuyButtonText);
                    bought = Tap(popup->BuyButton.get());
                }
                return false;
            }
            if (!bought && writ != nullptr) Tap(writ->GoldenPassButton.get());
            return false;
        }, budget, met);
        co_yield std::move(buy);
        if (!*met) {
            outcome->failure = fmt::format("{}claimed {}; the golden track was not bought ({})", worked, claims.front(),
                bought ? "the buy button was tapped" : "its popup did not show");
            co_return;
        }
        golden = fmt::format("the golden track bought for {} through the store stand-in (mutated coins {} -> {})",
            price.empty() ? std::string("real money") : price, coinsBefore, Owned(typeid(MutatedCoin)));
        // Read after the purchase, which is what should make the golden rewards claimable. Finding
        // none is a failure here, unlike a track that could not be bought.
        const std::vector<std::size_t> goldenReached = ClaimableTiers(Writ()->GoldenRewardPanelEntries);
        if (goldenReached.empty()) {
            outcome->failure = fmt::format("{}claimed {}; after {}, no golden reward shows claimable", worked, claims.front(), golden);
            co_return;
        }
        engine::Routine claimGolden = ClaimTier(true, goldenReached.front(), budget, claimed, failure);
        co_yield std::move(claimGolden);
        // The failure string is shared with the free claim, but that one returned early on
        // failure, so any text found here comes from the golden claim.
        if (!failure->empty()) {
            outcome->failure = worked + *failure;
            co_return;
        }
        claims.push_back(*claimed);
    }
    engine::Routine close = WaitFor([] {
        PassUI* writ = Writ();
        if (writ == nullptr) return true;
        if (!CloseRewardScreen() && !AnswerPopup(true)) Tap(writ->CloseButton.get());
        return false;
    }, budget, met);
    co_yield std::move(close);
    engine::Routine back = ReturnToHub(budget, met);
    co_yield std::move(back);
    const auto saved = std::make_shared<PendingSavesWait>();
    engine::Routine wait = WaitForSaves(options, saved);
    co_yield std::move(wait);
    // The claims may have shown correctly on screen, but the road counts as finished only once
    // their saves have ended.
    if (!saved->settled) {
        outcome->failure = "the save after the writ's claims did not end: " + saved->left.Describe();
        co_return;
    }
    outcome->clause = fmt::format("{}the board's pass button opened the writ ({}, working towards tier {}); claimed {}; {}", worked, season,
        level, fmt::join(claims, ", "), golden);
}

}  // namespace

// The two roads can be played alone or one after the other: each opens the board itself, and pass
// works a contract only if it finds no reached tier.
std::vector<RoadEntry> ContractRoadFamily()
{
    return {
        {"contracts", "the contract board from the hub's contract button: a contract taken in a free slot, stages played until "
                      "it is complete, the complete contracts claimed, then a tile of the exchange bought with contract tokens",
            PlayContractsRoad, true, false},
        {"pass", "the writ from the contract board's pass button: a reached tier's reward claimed (a contract worked first when "
                 "none is reached), the golden track bought through the store stand-in and its reached reward claimed",
            PlayPassRoad, true, false},
    };
}

}  // namespace Valdrenn
