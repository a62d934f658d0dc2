// The social roads. arena: the stage-select screen's arena entry opens the
// arena; the first opponent of the list is fought from its row and the fight
// popup, won in automatic mode; the result popup and the reward screen lead
// back to the arena, whose rewards tab then claims a rating reward the win
// reached, and whose history tab shows the fight. mailbox: the hub's
// mailbox button opens the mailbox, the starter mail's row is collected and
// its rewards taken on the reward screen. chat: the hub's chat box opened
// from its button, once the global channel's history shows; a line typed
// into the message input and sent comes back from the hub, and a tap on its
// sender's name opens that player's options. profile: a tap on another
// player's name in the chat (the line the server's resident player left)
// and the options' profile entry open that player's public profile.
#include "client/PendingSaves.h"
#include "client/StageRun.h"
#include "client/StartOfPlayRun.h"
#include "client/roads/RoadFamilies.h"
#include "client/roads/RoadKit.h"

#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/ui/GameMenu.h"
#include "app/GameManager.h"
#include "combat/hero/Hero.h"
#include "items/IDropable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "progression/stages/StageSelectData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "social/ui/ArenaEntryPanel.h"
#include "social/ui/ArenaFightPopup.h"
#include "social/ui/ArenaPanels.h"
#include "social/ui/ArenaRewardMenu.h"
#include "social/ui/ArenaUI.h"
#include "social/ui/ChatMenu.h"
#include "social/ui/MailboxEntryPanel.h"
#include "social/ui/MailboxUI.h"
#include "social/ui/ProfileMenu.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"
#include "platform/engine/ui/RichText.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace Valdrenn {

namespace {

std::string Label(const engine::Ref<engine::ui::TextLabel>& text) { return text ? text->text() : std::string(); }

bool Set(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }

bool Shown(const engine::Ref<engine::ui::TextLabel>& text) { return text && text->gameObject()->activeInHierarchy(); }

// The open popup's text, or empty.
std::string PopupShown()
{
    ModalPopupMenu* popup = ModalPopupMenu::Current();
    if (popup == nullptr || !popup->gameObject()->activeInHierarchy()) return {};
    return fmt::format("\"{}\": \"{}\"", popup->Title(), popup->Description());
}

// The kinds of the tiles the open reward screen shows ("Gold", "ItemData").
std::vector<std::string> RewardTiles(const RewardMenuScreen& screen)
{
    std::vector<std::string> kinds;
    if (!screen.RewardPanelTransform) return kinds;
    for (RewardPanelEntry* tile : screen.RewardPanelTransform->gameObject()->GetComponentsInChildren<RewardPanelEntry>()) {
        if (tile->Data && tile->gameObject()->activeInHierarchy()) kinds.push_back(RewardPanelEntry::KindName(*tile->Data));
    }
    return kinds;
}

// The reward screen left with its back button once its tiles show; what it
// showed goes into `shown`. False while it is not open or not ready.
bool LeaveRewardScreen(std::vector<std::string>& shown)
{
    RewardMenuScreen* screen = RewardMenuScreen::Current();
    if (screen == nullptr || !RewardMenuScreen::IsScreenOpen() || !Pressable(screen->BackButton.get())) return false;
    std::vector<std::string> tiles = RewardTiles(*screen);
    if (tiles.empty()) return false;
    shown = std::move(tiles);
    return screen->BackButton->Press();
}

ArenaUI* OpenArena()
{
    ArenaUI* arena = ArenaUI::Current();
    return ScreenOpen(arena) ? arena : nullptr;
}

// One step from the hub towards the arena: the stage-select screen's Arena tile.
bool ArenaOpenedFromStageSelect()
{
    if (OpenArena() != nullptr) return true;
    StepTowardsStageSelectTile(StageSelectType::Arena);
    return false;
}

// The first whole number a label shows; none: the largest int.
std::int32_t ShownNumber(const std::string& label)
{
    const std::string text = engine::ui::RichText::VisibleText(label);
    const auto digit = std::find_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digit == text.end()) return std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (auto it = digit; it != text.end() && *it >= '0' && *it <= '9' && value < std::numeric_limits<std::int32_t>::max(); ++it) {
        value = value * 10 + (*it - '0');
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

// The arena's opponent rows that offer a fight now.
std::vector<ArenaEntryPanel*> FightRows(const ArenaUI& arena)
{
    std::vector<ArenaEntryPanel*> rows;
    if (arena.CurrentTab != ArenaUI::TabTypes::Fight) return rows;
    for (ArenaEntryPanel* row : arena.Rows()) {
        if (row->Data && Pressable(row->FightButton.get())) rows.push_back(row);
    }
    return rows;
}

bool ArenaBattleRunning()
{
    const LevelManager* levels = LevelManager::Instance();
    return levels != nullptr && levels->CurrentMap && levels->IsInGame && levels->CurrentMap->GameMode == GameMode::Arena;
}

bool MapGone()
{
    const LevelManager* levels = LevelManager::Instance();
    return levels == nullptr || !levels->CurrentMap;
}

// Each step of the arena road has the road's allowance: the battle alone may
// take most of it.
std::shared_ptr<RoadBudget> Fresh(const RoadOptions& options)
{
    return std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
}

struct ArenaResultShown {
    bool victory = false;
    std::string myRating;
    std::string myChange;
    std::string opponentRating;
    std::string opponentChange;
};

engine::Routine PlayArenaRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::int32_t ticketsBefore = save.ArenaTicket().GetValue();
    const auto met = std::make_shared<bool>(false);

    engine::Routine open = WaitFor(ArenaOpenedFromStageSelect, Fresh(options), met);
    co_yield std::move(open);
    if (!*met) {
        outcome->failure = ScreenOpen(StageSelectMenu::Current())
            ? "the stage-select screen shows no Arena entry that opens the arena"
            : "the hub's battle button did not open the stage-select screen";
        co_return;
    }

    // The opponent list the server draws; the first row that offers a fight.
    engine::Routine listed = WaitFor([] {
        const ArenaUI* arena = OpenArena();
        return arena != nullptr && !FightRows(*arena).empty();
    }, Fresh(options), met);
    co_yield std::move(listed);
    if (!*met) {
        const ArenaUI* arena = OpenArena();
        outcome->failure = fmt::format("the arena's fight tab listed no opponent to fight ({} rows{})",
            arena != nullptr ? arena->Rows().size() : 0, PopupShown().empty() ? "" : "; popup " + PopupShown());
        co_return;
    }
    std::vector<ArenaEntryPanel*> rows = FightRows(*OpenArena());
    const std::size_t listedCount = rows.size();
    // The rival with the lowest rating the list shows, as a new player picks.
    ArenaEntryPanel* row = *std::min_element(rows.begin(), rows.end(), [](ArenaEntryPanel* a, ArenaEntryPanel* b) {
        return ShownNumber(Label(a->RatingText)) < ShownNumber(Label(b->RatingText));
    });
    const std::string opponent = Label(row->PlayerNameText);
    const std::string opponentRating = Label(row->RatingText);
    if (!Tap(row->FightButton.get())) {
        outcome->failure = "the opponent row's fight button could not be pressed";
        co_return;
    }

    // The fight popup: its Fight button once the opponent's build has come.
    std::string refused;
    engine::Routine fight = WaitFor([&refused] {
        if (ArenaBattleRunning()) return true;
        if (const std::string popup = PopupShown(); !popup.empty()) {
            refused = popup;
            return true;
        }
        ArenaFightPopup* popup = ArenaFightPopup::Current();
        if (ScreenOpen(popup)) Tap(popup->FightButton.get());
        return false;
    }, Fresh(options), met);
    co_yield std::move(fight);
    if (!refused.empty() || !*met) {
        outcome->failure = !refused.empty() ? "the fight did not start: " + refused
            : ScreenOpen(ArenaFightPopup::Current()) ? "the fight popup's Fight button started no arena battle"
                                                     : "the opponent row opened no fight popup";
        AnswerPopup(true);
        co_return;
    }

    // The battle in automatic mode, to the result popup.
    ArenaResultShown result;
    engine::Routine battle = WaitFor([&result, &refused] {
        if (ArenaRewardMenu* shown = ArenaRewardMenu::Current(); ScreenOpen(shown) && Pressable(shown->BackButton.get())) {
            result.victory = Set(shown->VictoryRectTransform);
            result.myRating = Label(shown->MyPlayerRatingText);
            result.myChange = Label(shown->MyPlayerRatingDeltaText);
            result.opponentRating = Label(shown->OpponentPlayerRatingText);
            result.opponentChange = Label(shown->OpponentPlayerRatingDeltaText);
            return true;
        }
        if (const std::string popup = PopupShown(); !popup.empty() && MapGone()) {
            refused = popup;
            return true;
        }
        GameMenu* menu = GameMenu::Current();
        const GameManager* game = GameManager::Instance();
        const Hero* hero = game != nullptr ? game->PlayerHero.get() : nullptr;
        if (ArenaBattleRunning() && menu != nullptr && hero != nullptr && !hero->AutoCast()) Tap(menu->AutoButton.get());
        return false;
    }, Fresh(options), met);
    co_yield std::move(battle);
    if (!refused.empty() || !*met) {
        outcome->failure = !refused.empty() ? "the arena battle ended without a result: " + refused
                                            : "the arena battle showed no result popup";
        co_return;
    }
    if (!result.victory) {
        outcome->failure = fmt::format("the fight against {} was lost (rating {} {})", opponent, result.myRating,
            result.myChange);
        co_return;
    }

    // The result popup's back button, the reward screen, and back in the arena.
    std::vector<std::string> battleRewards;
    bool rewardScreen = false;
    std::vector<std::string> levelUps;
    engine::Routine back = WaitFor([&battleRewards, &rewardScreen, &levelUps] {
        if (MapGone() && OpenArena() != nullptr) return true;
        if (UseHighlightedControl()) return false;
        if (ArenaRewardMenu* shown = ArenaRewardMenu::Current(); ScreenOpen(shown)) {
            Tap(shown->BackButton.get());
        } else if (LeaveRewardScreen(battleRewards)) {
            rewardScreen = true;
        } else {
            CloseLevelUpScreen(levelUps);
        }
        return false;
    }, Fresh(options), met);
    co_yield std::move(back);
    if (!*met) {
        outcome->failure = "after the result popup, the arena did not show again (open: " + OpenScreens() + ")";
        co_return;
    }

    // The history tab: the attack just fought.
    std::string historyRow;
    engine::Ref<ArenaHistoryPanel> attackTab;  // the panel whose attack tab was tapped
    std::vector<std::string> tutorialRewards, tutorialLevelUps;
    engine::Routine history = WaitFor([&historyRow, &attackTab, &tutorialRewards, &tutorialLevelUps] {
        if (UseHighlightedControl()) return false;
        ArenaUI* arena = OpenArena();
        if (arena == nullptr) {
            // A hub tutorial may have led into a stage: once it is over and
            // its screens are closed, the Arena tile again.
            if (MapGone() && !LeaveRewardScreen(tutorialRewards) && !CloseLevelUpScreen(tutorialLevelUps)) {
                ArenaOpenedFromStageSelect();
            }
            return false;
        }
        if (arena->CurrentTab != ArenaUI::TabTypes::History) {
            Tap(arena->HistoryButton.get());
            return false;
        }
        // The panel opens on the defence tab; a redraw makes a new one.
        ArenaHistoryPanel* panel = arena->gameObject()->GetComponentInChildren<ArenaHistoryPanel>();
        if (panel == nullptr) return false;
        if (attackTab.get() != panel) {
            if (Tap(panel->AttackTabButton.get())) attackTab = engine::Ref<ArenaHistoryPanel>(panel);
            return false;
        }
        for (const engine::Ref<ArenaEntryPanel>& entry : panel->Entries) {
            if (!entry) continue;
            historyRow = fmt::format("{} {} {}", Label(entry->PlayerNameText), Label(entry->RatingText),
                Shown(entry->AttackTime) ? Label(entry->AttackTime) : std::string());
            return true;
        }
        return false;
    }, Fresh(options), met);
    co_yield std::move(history);
    if (!*met) {
        outcome->failure = "the arena's history tab showed no attack";
        co_return;
    }

    engine::Routine home = ReturnToHub(Fresh(options), met);
    co_yield std::move(home);
    const bool atHub = *met;
    const auto saved = std::make_shared<PendingSavesWait>();
    engine::Routine wait = WaitForPendingSaves(options.saveWaitSeconds, saved);
    co_yield std::move(wait);
    if (!saved->settled) {
        outcome->failure = "the save after the arena did not end: " + saved->left.Describe();
        co_return;
    }
    outcome->clause = fmt::format(
        "the stage-select screen's Arena entry opened the arena, {} opponent{} listed; {} (rating {}) fought from "
        "the fight popup in automatic mode: victory, rating {} {}, {} {} {}; {}{}; history shows the attack \"{}\"; "
        "tickets {} -> {}{}",
        listedCount, listedCount == 1 ? "" : "s", opponent, opponentRating, result.myRating, result.myChange, opponent,
        result.opponentRating, result.opponentChange,
        rewardScreen ? fmt::format("battle rewards claimed ({})", fmt::join(battleRewards, ", "))
                     : std::string("no reward screen after the win"),
        levelUps.empty() ? std::string() : fmt::format("; level-up screen: {}", fmt::join(levelUps, ", ")), historyRow, ticketsBefore, save.ArenaTicket().GetValue(),
        atHub ? "" : "; the hub did not show again");
}

MailboxUI* OpenMailbox()
{
    MailboxUI* mailbox = MailboxUI::Current();
    return ScreenOpen(mailbox) ? mailbox : nullptr;
}

engine::Routine PlayMailboxRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    engine::Routine open = WaitFor([] {
        if (OpenMailbox() != nullptr) return true;
        if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->IsOpen()) Tap(hub->MailboxButton.get());
        return false;
    }, budget, met);
    co_yield std::move(open);
    if (!*met) {
        outcome->failure = "the hub's mailbox button did not open the mailbox";
        co_return;
    }
    // The refresh fetches the server's mails and lists them.
    engine::Routine listed = WaitFor([] {
        const MailboxUI* mailbox = OpenMailbox();
        return mailbox != nullptr && !mailbox->Refreshing();
    }, budget, met);
    co_yield std::move(listed);
    MailboxUI* mailbox = OpenMailbox();
    std::vector<std::string> titles;
    MailboxEntryPanel* starter = nullptr;
    if (mailbox != nullptr) {
        for (MailboxEntryPanel* row : mailbox->EntryPanels()) {
            titles.push_back(row->ShownTitle());
            if (starter == nullptr && row->ValidEntryData && Pressable(row->CollectButton.get())) starter = row;
        }
    }
    if (!*met || starter == nullptr) {
        outcome->failure = fmt::format("the mailbox listed no mail to collect (rows: {})",
            titles.empty() ? std::string("none") : fmt::format("{}", fmt::join(titles, ", ")));
        co_return;
    }
    const std::string title = starter->ShownTitle();
    const std::string expiry = Label(starter->EntrySubText);
    const engine::Ref<MailboxEntryPanel> collected(starter);
    Tap(starter->CollectButton.get());
    std::vector<std::string> taken;
    std::string refused;
    engine::Routine claim = WaitFor([&taken, &refused] {
        if (LeaveRewardScreen(taken)) return false;
        if (!taken.empty() && !RewardMenuScreen::IsScreenOpen()) return true;
        if (const std::string popup = PopupShown(); !popup.empty()) {
            refused = popup;
            return true;
        }
        return false;
    }, budget, met);
    co_yield std::move(claim);
    if (!refused.empty() || !*met) {
        outcome->failure = fmt::format("collecting \"{}\" {}", title,
            !refused.empty() ? "showed " + refused : std::string("showed no reward screen"));
        AnswerPopup(true);
        co_return;
    }
    mailbox = OpenMailbox();
    const bool rowGone = !collected;
    const std::size_t left = mailbox != nullptr ? mailbox->EntryPanels().size() : 0;
    engine::Routine close = WaitFor([] {
        MailboxUI* shown = OpenMailbox();
        if (shown == nullptr) return true;
        if (!AnswerPopup(true)) Tap(shown->CloseButton.get());
        return false;
    }, budget, met);
    co_yield std::move(close);
    const bool closed = *met;
    const auto saved = std::make_shared<PendingSavesWait>();
    engine::Routine wait = WaitForPendingSaves(options.saveWaitSeconds, saved);
    co_yield std::move(wait);
    if (!saved->settled) {
        outcome->failure = "the save after the mailbox did not end: " + saved->left.Describe();
        co_return;
    }
    outcome->clause = fmt::format("the hub's mailbox button listed {} mail{} ({}); \"{}\" (expires in {}) collected: the "
                                  "reward screen showed {}; {}, {} mail{} left{}",
        titles.size(), titles.size() == 1 ? "" : "s", fmt::join(titles, ", "), title, expiry, fmt::join(taken, ", "),
        rowGone ? "its row gone" : "its row still listed", left, left == 1 ? "" : "s",
        closed ? "" : "; the mailbox did not close");
}


// The chat box expanded, or none.
ChatMenu* OpenChatBox()
{
    ChatMenu* chat = ShownMenu<ChatMenu>();
    return chat != nullptr && Set(chat->InnerBox) ? chat : nullptr;
}

// A chat row as the player reads it: "Name: message".
std::string ShownLine(const ChatEntry& row) { return engine::ui::RichText::VisibleText(Label(row.MessageText)); }

std::string Sender(const ChatEntry& row)
{
    const std::string line = ShownLine(row);
    return line.substr(0, line.find(": "));
}

std::vector<std::string> ShownLines(const ChatMenu& chat)
{
    std::vector<std::string> lines;
    for (const ChatEntry* row : chat.Entries()) {
        if (row->gameObject()->activeInHierarchy()) lines.push_back(ShownLine(*row));
    }
    return lines;
}

// The player-options popup shown now (titled with the tapped name), or none.
ButtonGroupModalPopupMenu* PlayerOptions()
{
    ButtonGroupModalPopupMenu* options = ShownMenu<ButtonGroupModalPopupMenu>();
    return options != nullptr && !options->Entries().empty() ? options : nullptr;
}

std::vector<std::string> OptionNames(const ButtonGroupModalPopupMenu& options)
{
    std::vector<std::string> names;
    for (ButtonGroupModalEntry* entry : options.Entries()) {
        if (entry->gameObject()->activeInHierarchy()) names.push_back(entry->CurrentLocalizationId.LocalizationId);
    }
    return names;
}

// One step from the hub towards the expanded chat box whose global tab shows
// its history (at least one line): the chat's open button, or, while a
// screen (a tutorial's) left the chat hidden, the hub's home button, which
// shows it again.
bool ChatOpenedWithHistory()
{
    if (ChatMenu* open = OpenChatBox()) return !open->Entries().empty();
    if (!HubShown()) return false;
    if (ChatMenu* chat = ShownMenu<ChatMenu>()) Tap(chat->OpenButton.get());
    else Tap(QuestSelectMenu::Current()->HomeButton.get());
    return false;
}

// The road's line: a new text on every run, as the channel keeps the lines
// of the runs before.
std::string ChatRoadLine()
{
    static int sent = 0;
    return fmt::format("Heading for the Saltmarsh docks, who is in? ({})", engine::DateTime::UtcNow().Ticks() % 100000 + sent++);
}

engine::Routine PlayChatRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    engine::Routine open = WaitFor(ChatOpenedWithHistory, budget, met);
    co_yield std::move(open);
    if (!*met) {
        outcome->failure = ShownMenu<ChatMenu>() == nullptr ? "the hub shows no chat"
            : OpenChatBox() == nullptr ? "the chat's open button did not open the chat box"
                                       : "the chat's global channel showed no history";
        co_return;
    }
    ChatMenu* chat = OpenChatBox();
    const std::string title = Label(chat->TitleText);
    const std::size_t historyLines = ShownLines(*chat).size();

    // Typed into the message input as a player types, and sent.
    const std::string typed = ChatRoadLine();
    engine::Routine ready = WaitFor([] {
        ChatMenu* shown = OpenChatBox();
        return shown != nullptr && shown->ChatInput && shown->ChatInput->gameObject()->activeInHierarchy()
            && shown->ChatInput->IsInteractable();
    }, budget, met);
    co_yield std::move(ready);
    chat = OpenChatBox();
    if (!*met || chat == nullptr) {
        outcome->failure = fmt::format("the chat's message input could not be typed into (placeholder \"{}\")",
            chat != nullptr ? Label(chat->ChatInputPlaceholder) : std::string());
        co_return;
    }
    const auto mine = [typed] {
        std::size_t count = 0;
        if (ChatMenu* shown = OpenChatBox()) {
            for (const std::string& line : ShownLines(*shown)) count += line.ends_with(": " + typed) ? 1 : 0;
        }
        return count;
    };
    const std::size_t before = mine();
    chat->ChatInput->ActivateInputField();
    const int typedCount = chat->ChatInput->TypeText(typed);
    chat->ChatInput->Submit();
    const bool emptied = chat->ChatInput->text().empty();
    if (typedCount <= 0) {
        outcome->failure = "the chat's message input took no characters";
        co_return;
    }

    // The hub's echo of the line: the line the channel shows.
    engine::Routine echoed = WaitFor([&mine, before] { return mine() > before; }, budget, met);
    co_yield std::move(echoed);
    if (!*met) {
        outcome->failure = fmt::format("the sent line \"{}\" did not come back from the hub", typed);
        co_return;
    }
    ChatEntry* line = nullptr;
    for (ChatEntry* row : OpenChatBox()->Entries()) {
        if (ShownLine(*row).ends_with(": " + typed)) line = row;
    }
    const std::string shown = ShownLine(*line);
    const std::string me = Sender(*line);

    // The sender's name is the line's link: the player's options.
    const bool linked = line->TapAt(0);
    engine::Routine optionsShown = WaitFor([] { return PlayerOptions() != nullptr; }, budget, met);
    co_yield std::move(optionsShown);
    if (!linked || !*met) {
        outcome->failure = fmt::format("a tap on the name in \"{}\" opened no player options", shown);
        co_return;
    }
    ButtonGroupModalPopupMenu* popup = PlayerOptions();
    const std::string optionsTitle = popup->Title();
    const std::vector<std::string> entries = OptionNames(*popup);
    popup->PressClose();
    engine::Routine closed = WaitFor([] { return PlayerOptions() == nullptr; }, budget, met);
    co_yield std::move(closed);
    const bool optionsClosed = *met;
    chat = OpenChatBox();
    const bool boxClosed = chat != nullptr && Tap(chat->CloseButton.get());
    outcome->clause = fmt::format("the chat's open button showed \"{}\" with {} line{} of history; \"{}\" typed and "
                                  "sent{}, back from the hub as \"{}\"; the name \"{}\" opened the options \"{}\" ({}){}{}",
        title, historyLines, historyLines == 1 ? "" : "s", typed, emptied ? "" : " (the input kept the text)", shown, me,
        optionsTitle, fmt::join(entries, ", "), optionsClosed ? "" : "; the options did not close",
        boxClosed ? "" : "; the chat box did not close");
}

engine::Routine PlayProfileRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    engine::Routine open = WaitFor(ChatOpenedWithHistory, budget, met);
    co_yield std::move(open);
    if (!*met) {
        outcome->failure = ShownMenu<ChatMenu>() == nullptr ? "the hub shows no chat"
            : OpenChatBox() == nullptr ? "the chat's open button did not open the chat box"
                                       : "the chat's global channel showed no history";
        co_return;
    }
    // Another player's line: the first whose sender is not the player.
    // The player's own name: the chosen one, else the server's default.
    const GameManager* game = GameManager::Instance();
    std::string me = game != nullptr ? game->UserName() : std::string();
    if (me.empty() && game != nullptr && game->User()) me = fmt::format("Player{}", game->User()->id);
    ChatEntry* line = nullptr;
    std::vector<std::string> lines;
    for (ChatEntry* row : OpenChatBox()->Entries()) {
        lines.push_back(ShownLine(*row));
        if (line == nullptr && row->gameObject()->activeInHierarchy() && Sender(*row) != me) line = row;
    }
    if (line == nullptr) {
        outcome->failure = fmt::format("the chat shows no line of another player ({})", fmt::join(lines, " | "));
        co_return;
    }
    const std::string shown = ShownLine(*line);
    const std::string player = Sender(*line);
    const bool linked = line->TapAt(0);
    engine::Routine optionsShown = WaitFor([] { return PlayerOptions() != nullptr; }, budget, met);
    co_yield std::move(optionsShown);
    if (!linked || !*met) {
        outcome->failure = fmt::format("a tap on the name in \"{}\" opened no player options", shown);
        co_return;
    }
    bool pressed = false;
    for (ButtonGroupModalEntry* entry : PlayerOptions()->Entries()) {
        if (entry->CurrentLocalizationId.LocalizationId == "SHOW_PROFILE") pressed = Tap(entry->Button.get());
    }
    if (!pressed) {
        outcome->failure = fmt::format("the options of {} offer no profile ({})", player,
            fmt::join(OptionNames(*PlayerOptions()), ", "));
        co_return;
    }

    // The profile the server answers, on its screen.
    std::string refused;
    engine::Routine profile = WaitFor([&refused] {
        if (const std::string popup = PopupShown(); !popup.empty()) {
            refused = popup;
            return true;
        }
        return ShownMenu<ProfileMenu>() != nullptr;
    }, budget, met);
    co_yield std::move(profile);
    ProfileMenu* screen = ShownMenu<ProfileMenu>();
    if (!refused.empty() || !*met || screen == nullptr) {
        outcome->failure = fmt::format("the profile of {} did not open{}", player,
            refused.empty() ? std::string() : ": " + refused);
        AnswerPopup(true);
        co_return;
    }
    const std::string name = engine::ui::RichText::VisibleText(Label(screen->PlayerNameText));
    const std::string figures = fmt::format("level {}, gear power {}, arena rank {}, stage {}", Label(screen->PlayerLevelText),
        Label(screen->PlayerGearPowerText), Label(screen->ArenaRankText), Label(screen->CurrentStageText));
    if (name != player) {
        outcome->failure = fmt::format("the name {} opened the profile of \"{}\"", player, name);
        co_return;
    }
    const bool closed = Tap(screen->CloseButton.get());
    engine::Routine home = ReturnToHub(budget, met);
    co_yield std::move(home);
    if (ChatMenu* chat = OpenChatBox()) Tap(chat->CloseButton.get());
    outcome->clause = fmt::format("the name in the chat line \"{}\" opened the options, whose profile entry showed the "
                                  "profile of {} ({}){}{}",
        shown, name, figures, closed ? "" : "; the profile did not close", *met ? "" : "; the hub did not show again");
}

}  // namespace

std::vector<RoadEntry> SocialRoadFamily()
{
    return {{"arena", "a ranked arena fight against the lowest-rated rival of the opponent list, won in automatic mode, "
                      "its rewards claimed, and the history shown",
                PlayArenaRoad},
        {"mailbox", "the starter mail's items taken through the hub's mailbox", PlayMailboxRoad},
        {"chat", "a line sent in the chat's global channel and back from the hub, its sender's name tapped",
            PlayChatRoad},
        {"profile", "another player's public profile opened from their name in the chat", PlayProfileRoad}};
}

}  // namespace Valdrenn
