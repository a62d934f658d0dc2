// The hero roads: skills (the inventory's skills button opens the skill
// picker; a skill and one of its runes are picked into the loadout row's
// first slot and the picker closed) and talents (stages played until the
// talent-point tree has three points to spend, then the inventory's tree
// button, points spent on the shown tab's nodes in tier order until a
// pick-one node and an ability node hold points, and the free reset bought
// through the purchase popup).
#include "client/StageRun.h"
#include "client/roads/RoadFamilies.h"
#include "client/roads/RoadKit.h"

#include "abilities/RuneAbilityTalentAction.h"
#include "abilities/TalentAction.h"
#include "abilities/records/AbilityData.h"
#include "abilities/records/TalentNode.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/PointerEvents.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "screens/hero/UtilityTreeRegistry.h"
#include "screens/hero/ui/PointEntryPopupMenu.h"
#include "screens/hero/ui/SkillSelectPopupMenu.h"
#include "screens/hero/ui/UtilityTreeUI.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/CollectionSlots.h"
#include "ui/slots/VelkoSkillSlot.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace Valdrenn {

namespace {

// Stages the talents road plays at most to earn its points.
constexpr int kMaxPointStages = 6;
// Points the talents road needs: a node, the ability node after it, and an
// option of the pick-one pair after that.
constexpr std::int32_t kTalentPointsNeeded = 3;

// Looks the menu up afresh at each call and gives null when there is no UIManager or nothing is
// found. Finding a menu does not mean it is on screen, so callers that depend on that pass the
// result through ScreenOpen.
template <typename T>
T* Screen()
{
    UIManager* screens = UIManager::Instance();
    return screens != nullptr ? screens->FindInstantiatedMenu<T>() : nullptr;
}

// A slot (a picker entry, a tree node) clicked as the player taps it.
bool TapSlot(engine::GameObject* slot)
{
    // Slots have no button to press, so the click goes straight to the component that handles
    // pointer events. False means no click was delivered: the slot is null, inactive or has no
    // handler. True says only that the handler ran, not that the click changed anything, which is
    // why the talents road checks the popup and the points afterwards.
    if (slot == nullptr || !slot->activeInHierarchy()) return false;
    auto* handler = slot->GetComponent<engine::ui::IPointerHandler>();
    if (handler == nullptr) return false;
    handler->OnPointerClick(engine::ui::PointerEventData{});
    return true;
}

std::shared_ptr<UserDataSaveData> User() { return PlayerSaveData::Instance().UserRecord(); }

std::shared_ptr<UserTalentSaveData> Talents()
{
    // Null while the talent table has no current data, so each caller tests the result before
    // reading it.
    const auto table = PlayerSaveData::Instance().Talent().CurrentData();
    return table ? table->GetData(true) : nullptr;
}

std::int32_t PointsLeft()
{
    // A missing record counts as no points, so EarnTalentPoints goes on playing instead of reading
    // through null.
    const auto talents = Talents();
    return talents ? talents->UnspentUtilityPoints() : 0;
}

std::int32_t PointsSpent()
{
    // The points now lying in nodes, as opposed to those still free. The talents road notes this
    // before the reset and then polls it for zero.
    const auto talents = Talents();
    return talents ? talents->GetTotalSpendUtilityPoint() : 0;
}

// The hub's inventory button until the inventory shows.
bool OpenInventory()
{
    // One step of a polled wait: the call that taps the hub's button still returns false, and a
    // later call finds the inventory open. Callers use InventoryUI::Current() without a null test
    // right after a true result, so true must be returned only when the inventory is open.
    if (ScreenOpen(InventoryUI::Current())) return true;
    QuestSelectMenu* hub = QuestSelectMenu::Current();
    if (hub != nullptr && hub->IsOpen()) Tap(hub->InventoryButton.get());
    return false;
}

std::string Text(const engine::Ref<engine::ui::TextLabel>& label)
{
    return label ? label->text() : std::string();
}

std::string OneLine(std::string text)
{
    // Works on its own copy, so the label keeps its line breaks. Each break becomes one space,
    // which keeps the road's report on a single line.
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    return text;
}

// ------------------------------------------------------------------ skills

struct SkillPick {
    // Plain copies of what was picked, so the report and the stored-loadout check need no slot
    // once the picker has redrawn or closed. `offered` includes the locked skills, and `runes`
    // counts open and locked runes alike.
    std::string skill, rune;
    std::int32_t skillId = 0, runeId = 0;
    int offered = 0, locked = 0, runes = 0;
};

engine::Routine PlaySkillsRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    // One budget serves both the opening and the closing wait, so a slow opening leaves less for
    // the close. `met` is shared too and must be read before the next wait reuses it.
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    // The hub's inventory, then its skills button: the picker opens on the
    // row's first active slot.
    engine::Routine open = WaitFor([] {
        // The picker is tested first, so that once it is open nothing behind it is tapped again.
        // Otherwise each poll makes one step: the hub's button while the inventory is closed, the
        // skills button once it is open.
        if (ScreenOpen(Screen<SkillSelectPopupMenu>())) return true;
        if (OpenInventory()) Tap(InventoryUI::Current()->SkillsButton.get());
        return false;
    }, budget, met);
    co_yield std::move(open);
    if (!*met) {
        // How far the wait got picks the message: an open inventory means the second button
        // failed, a closed one the first.
        outcome->failure = ScreenOpen(InventoryUI::Current()) ? "the inventory's skills button did not open the skill picker"
                                                              : "the hub's inventory button did not open the inventory";
        co_return;
    }
    SkillSelectPopupMenu* picker = Screen<SkillSelectPopupMenu>();
    SkillPick pick;
    VelkoSkillSlot* chosen = nullptr;
    for (const engine::Ref<VelkoSkillSlot>& entry : picker->GeneratedSpellList()) {
        // Entries without data or with id 0 are no skills and stay out of the counts. With 12
        // entries, one of id 0 and four locked, `offered` ends at 11 and `locked` at 4.
        if (!entry || !entry->Data || entry->Data->Id == 0) continue;
        ++pick.offered;
        if (!entry->Unlocked) {
            ++pick.locked;
            continue;
        }
        // The first open skill that takes runes.
        if (chosen == nullptr && !picker->GetRunes(entry->Data->Id).empty()) chosen = entry.get();
    }
    if (chosen == nullptr) {
        outcome->failure = fmt::format("the skill picker lists {} skills ({} locked), none open with a rune", pick.offered,
            pick.locked);
        co_return;
    }
    // Name and id are copied before the click, and `chosen` is not used after it, so it does not
    // matter what the picker does with its slots.
    pick.skill = chosen->Data->Name;
    pick.skillId = chosen->Data->Id;
    TapSlot(chosen->gameObject());
    // Control goes back to the engine between the click and the reading of the rune list, and the
    // picker is then looked up again rather than kept across the pause.
    co_yield nullptr;
    picker = Screen<SkillSelectPopupMenu>();
    VelkoRuneSlot* rune = nullptr;
    for (const engine::Ref<VelkoRuneSlot>& entry : picker->GeneratedRuneList()) {
        if (!entry || !entry->Data || entry->Data->Id == 0) continue;
        ++pick.runes;
        // The first unlocked rune wins; the loop goes on only to finish the count for the failure
        // text.
        if (rune == nullptr && entry->Unlocked) rune = entry.get();
    }
    if (rune == nullptr) {
        outcome->failure = fmt::format("\"{}\" shows {} runes, none open", pick.skill, pick.runes);
        co_return;
    }
    pick.rune = rune->Data->RuneName;
    pick.runeId = rune->Data->Id;
    TapSlot(rune->gameObject());
    co_yield nullptr;
    picker = Screen<SkillSelectPopupMenu>();
    const std::string shownName = OneLine(Text(picker->SkillName));
    // What the row's first slot shows now.
    std::string row = "empty";
    // Read while the picker is still open, since this text is also what the failure message
    // quotes. A first slot that is missing or has no data leaves the row as "empty".
    if (!picker->ActiveSkillSlots.empty() && picker->ActiveSkillSlots.front() && picker->ActiveSkillSlots.front()->Data) {
        const VelkoSkillSlot& slot = *picker->ActiveSkillSlots.front();
        row = fmt::format("\"{}\" with rune {}", slot.Data->Name, slot.SelectedRune.RuneId);
    }
    const auto user = User();
    // The verdict rests on the player's record, not on what the slot shows: the first active skill
    // and the first active rune must both be the picked ids. The null and empty tests must stay
    // ahead of each front().
    const bool stored = user && user->SelectedActiveSkills && !user->SelectedActiveSkills->empty()
                        && user->SelectedActiveSkills->front() == pick.skillId && user->SelectedActiveRunes
                        && !user->SelectedActiveRunes->empty() && user->SelectedActiveRunes->front() == pick.runeId;
    // Close: the picks are saved; then the inventory's close.
    engine::Routine close = WaitFor([] {
        // Closes from the top down, one tap a poll: the picker first, then the inventory behind
        // it. The wait is met only when neither is open.
        if (SkillSelectPopupMenu* screen = Screen<SkillSelectPopupMenu>(); ScreenOpen(screen)) {
            Tap(screen->CloseButton.get());
            return false;
        }
        if (InventoryUI* inventory = InventoryUI::Current(); ScreenOpen(inventory)) {
            Tap(inventory->CloseInventoryButton.get());
            return false;
        }
        return true;
    }, budget, met);
    co_yield std::move(close);
    // Judged after the closing wait, so a failed pick does not leave the screens open for whatever
    // runs next. A picker that would not close is only noted in the clause.
    if (!stored) {
        outcome->failure = fmt::format("\"{}\" and its rune \"{}\" were picked, but the loadout row's first slot holds {}",
            pick.skill, pick.rune, row);
        co_return;
    }
    outcome->clause = fmt::format("the skill picker listed {} skills ({} locked); \"{}\" picked with the rune \"{}\" "
                                  "(of {} runes), shown as \"{}\"; the loadout row's first slot: {}{}",
        pick.offered, pick.locked, pick.skill, pick.rune, pick.runes, shownName, row,
        *met ? "" : " (the picker did not close)");
}

// ----------------------------------------------------------------- talents

// Plays the newest open stage until the tree has `needed` points to spend;
// `stages` counts the stages played, `failure` says why it gave up.
engine::Routine EarnTalentPoints(RoadOptions options, std::int32_t needed, std::shared_ptr<int> stages,
    std::shared_ptr<std::string> failure)
{
    // A player who already has enough points plays no stage at all. The stage limit ends the loop
    // for one whose wins bring too few.
    while (PointsLeft() < needed && *stages < kMaxPointStages) {
        // Asked again each round, because a win can change which stage is the newest open one.
        const auto newest = NewestOpenStage();
        if (!newest) {
            *failure = "no stage of the design data is open to this player";
            co_return;
        }
        StageRunOptions stage = StageToWin(newest->first, newest->second, options);
        const auto report = std::make_shared<StageRunReport>();
        engine::Routine road = PlayStage(stage, report);
        co_yield std::move(road);
        // Counted before the failure test, so a stage that was played and lost is included in the
        // total.
        ++*stages;
        if (!report->failure.empty()) {
            *failure = report->Summary(stage);
            co_return;
        }
        // A level-up screen on the way back is closed as the player does.
        std::vector<std::string> shown = report->levelUps;
        // The condition below ends in `&& false`, so it is never met and the wait runs until this
        // budget of 600 frames or the given seconds is used up. That is deliberate polling: a
        // level-up screen that appears late is still closed, and a second one after the first.
        // Making the condition return true would stop at the first screen.
        auto budget = std::make_shared<RoadBudget>(600, options.seconds);
        auto met = std::make_shared<bool>(false);
        engine::Routine wait = WaitFor([&shown] { return CloseLevelUpScreen(shown) && false; }, budget, met);
        co_yield std::move(wait);
        // A fresh budget, since the wait above has used up its own.
        auto back = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
        engine::Routine hub = ReturnToHub(back, met);
        co_yield std::move(hub);
    }
    // The loop can end by the points or by the stage limit, so the points decide here. Two points
    // after six stages, with three needed, is reported as a failure.
    if (PointsLeft() < needed) {
        *failure = fmt::format("{} talent points after {} stages (hero level {}), {} needed", PointsLeft(), *stages,
            User() ? User()->Level : 0, needed);
    }
}

const TalentNode* NodeOf(const UtilityTreeEntryWidget& widget)
{
    // Null when the widget has no entry; the spending loop skips such widgets.
    const auto entry = widget.Entry();
    return entry ? entry->TalentNode() : nullptr;
}

bool AbilityNode(const TalentNode& node)
{
    // The cast also accepts types derived from BaseAbilityTalentAction, and gives null for a node
    // without an action, which then counts as no ability node.
    return std::dynamic_pointer_cast<BaseAbilityTalentAction>(node.TalentAction) != nullptr;
}

std::int32_t HeldBy(const UtilityTreeEntryWidget& widget)
{
    // Read before and after a press of the select button; the difference shows whether the node
    // took the point.
    const auto entry = widget.Entry();
    return entry ? entry->GetPointsSpent() : 0;
}

engine::Routine PlayTalentsRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const auto stages = std::make_shared<int>(0);
    const auto earnFailure = std::make_shared<std::string>();
    // Taken before any stage is played, so the clause can show the growth, such as 0 -> 3.
    const std::int32_t earnedBefore = Talents() ? Talents()->MaxUtilityPoints : 0;
    engine::Routine earn = EarnTalentPoints(options, kTalentPointsNeeded, stages, earnFailure);
    co_yield std::move(earn);
    if (!earnFailure->empty()) {
        outcome->failure = *earnFailure;
        co_return;
    }
    const std::int32_t earned = Talents() ? Talents()->MaxUtilityPoints : 0;
    // Made only after the stages, so that playing them does not eat into it. Opening the tree, the
    // reset and the closing all draw on this one budget.
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    engine::Routine open = WaitFor([] {
        if (ScreenOpen(Screen<UtilityTreeUI>())) return true;
        if (OpenInventory()) Tap(InventoryUI::Current()->UtilityButton.get());
        return false;
    }, budget, met);
    co_yield std::move(open);
    if (!*met) {
        outcome->failure = "the inventory's tree button did not open the talent-point tree";
        co_return;
    }
    UtilityTreeUI* tree = Screen<UtilityTreeUI>();
    const std::string tab = tree->CurrentSelectedTab();
    // The tree's own text is read three times, here, after the spending and after the reset, so
    // the report shows each state as the player saw it.
    const std::string before = OneLine(Text(tree->TalentTreeText));
    // The shown tab's nodes in tier order, one point each while the tree
    // takes it, until a pick-one node and an ability node hold points.
    std::vector<engine::Ref<UtilityTreeEntryWidget>> nodes;
    for (const engine::Ref<UtilityTreeEntryWidget>& widget : tree->GeneratedTalentEntries()) {
        // The road keeps its own list, so the loop below can pause between nodes without walking
        // the tree's list while the screen redraws.
        if (widget && widget->gameObject()->activeInHierarchy()) nodes.push_back(widget);
    }
    // Lower tiers come first because later nodes can require points in earlier ones. The stable
    // sort keeps the tree's order within a tier: tiers 2, 1, 2, 1 become 1, 1, 2, 2 with each pair
    // in its former order.
    std::stable_sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) { return a->Tier() < b->Tier(); });
    std::vector<std::string> spent;
    std::string pickOne, ability, question;
    for (const engine::Ref<UtilityTreeEntryWidget>& widget : nodes) {
        // Stops as soon as both kinds are covered, even with points left over. One node can cover
        // both.
        if (!pickOne.empty() && !ability.empty()) break;
        if (!widget || PointsLeft() <= 0) break;
        const TalentNode* node = NodeOf(*widget);
        if (node == nullptr) continue;
        // The click only opens the node's popup; the point is spent by the popup's select button
        // further down.
        TapSlot(widget->gameObject());
        co_yield nullptr;
        UtilityEntryPopupMenu* popup = Screen<UtilityEntryPopupMenu>();
        if (!ScreenOpen(popup)) continue;
        // Must be read before the press, as the value to compare with afterwards.
        const std::int32_t held = HeldBy(*widget);
        if (!Tap(popup->SelectButton.get())) {
            // Not open to a point (a requirement, or the other option of
            // its pair): the popup's close.
            Tap(popup->CloseButton.get());
            co_yield nullptr;
            continue;
        }
        co_yield nullptr;
        // A press that went through is not yet a spent point: only a higher count is. Going from 0
        // to 1 lists the node, staying at 0 moves on to the next.
        if (HeldBy(*widget) <= held) continue;
        spent.push_back(fmt::format("\"{}\" {}", node->TalentName, Text(widget->TalentPointText)));
        // A node that names other options is one of a pick-one group. Only the first such node is
        // remembered for the report.
        if (!node->OtherOptionalTalents.empty() && pickOne.empty()) pickOne = node->TalentName;
        if (AbilityNode(*node) && ability.empty()) {
            ability = node->TalentName;
            // "New Ability Unlocked": the skills are managed another time.
            ModalPopupMenu* asked = ModalPopupMenu::Current();
            // The title is read before the question is answered, while the popup is still up.
            if (asked != nullptr && asked->gameObject()->activeInHierarchy()) question = OneLine(asked->Title());
            AnswerPopup(false);
            co_yield nullptr;
        }
        // A popup left open would make the next node's ScreenOpen test pass even if that node's
        // click had opened nothing.
        if (UtilityEntryPopupMenu* still = Screen<UtilityEntryPopupMenu>(); ScreenOpen(still)) {
            Tap(still->CloseButton.get());
            co_yield nullptr;
        }
    }
    tree = Screen<UtilityTreeUI>();
    const std::string after = OneLine(Text(tree->TalentTreeText));
    // Noted now because the reset brings the live count down to zero, and both report texts need
    // the number from before it.
    const std::int32_t spentPoints = PointsSpent();
    if (pickOne.empty() || ability.empty()) {
        outcome->failure = fmt::format("on the tab \"{}\" the points went to {} (no {} node took one)", tab,
            spent.empty() ? std::string("no node") : fmt::format("{}", fmt::join(spent, ", ")),
            pickOne.empty() ? "pick-one" : "ability");
        co_return;
    }
    // The free reset: the tree's reset button and the purchase popup's
    // confirm; the popups of the claim are answered.
    engine::Routine reset = WaitFor([] {
        // The record decides when the reset is done, not the screen. Until then each poll handles
        // whatever is on top: the purchase popup, then any other popup, and the reset button only
        // when there was nothing to answer.
        if (PointsSpent() == 0) return true;
        if (PurchasePopupMenu* purchase = PurchasePopupMenu::Current(); ScreenOpen(purchase)) {
            Tap(purchase->gameObject(), "ConfirmButton");
            return false;
        }
        if (!AnswerPopup(true)) {
            if (UtilityTreeUI* screen = Screen<UtilityTreeUI>(); ScreenOpen(screen)) Tap(screen->ResetButton.get());
        }
        return false;
    }, budget, met);
    co_yield std::move(reset);
    // Copied out because the closing wait below reuses `met`.
    const bool resetDone = *met;
    tree = Screen<UtilityTreeUI>();
    const std::string afterReset = tree != nullptr ? OneLine(Text(tree->TalentTreeText)) : std::string();
    engine::Routine close = WaitFor([] {
        // Popups are answered before the screens under them are closed: first the tree, then the
        // inventory.
        if (AnswerPopup(true)) return false;
        if (UtilityTreeUI* screen = Screen<UtilityTreeUI>(); ScreenOpen(screen)) {
            Tap(screen->CloseButton.get());
            return false;
        }
        if (InventoryUI* inventory = InventoryUI::Current(); ScreenOpen(inventory)) {
            Tap(inventory->CloseInventoryButton.get());
            return false;
        }
        return true;
    }, budget, met);
    co_yield std::move(close);
    // As on the skills road, the result is judged only after the screens have been closed.
    if (!resetDone) {
        outcome->failure = fmt::format("{} points spent on \"{}\" ({}), but the reset left {} spent", spentPoints, tab,
            fmt::join(spent, ", "), PointsSpent());
        co_return;
    }
    outcome->clause = fmt::format("{} stage{} played for the points ({} -> {} earned); tree tab \"{}\": \"{}\", then {} "
                                  "({} points on the pick-one node \"{}\" and the ability node \"{}\"{}: \"{}\"); reset "
                                  "for 0 gold: \"{}\"",
        *stages, *stages == 1 ? "" : "s", earnedBefore, earned, tab, before, fmt::join(spent, ", "), spentPoints, pickOne,
        ability, question.empty() ? "" : ", asked \"" + question + "\"", after, afterReset);
}

}  // namespace

std::vector<RoadEntry> HeroRoadFamily()
{
    // Each entry ties a road's name and description to the coroutine that plays it. Both
    // coroutines report through the outcome they are given: a failure text on every early exit,
    // the clause when they reach their end.
    return {
        {"skills", "the inventory's skills button: a skill and one of its runes picked into the loadout row's first "
                   "slot",
            PlaySkillsRoad},
        {"talents", "stages played for three talent points, then the talent-point tree from the inventory: points on a "
                    "node, its ability node and a pick-one node, and the free reset",
            PlayTalentsRoad},
    };
}

}  // namespace Valdrenn
