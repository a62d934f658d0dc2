// The leaderboard roads: leaderboard (the board standing in the hub city
// shows the top three of each board the server serves, one board after the
// other; the road watches one full rotation) and leaderboards (the hub's
// leaderboards button opens the leaderboard screen; every tab is tapped in
// turn and its rows and the pinned own row read, then the screen is closed).
// Main thread only.
#include "client/roads/RoadFamilies.h"
#include "client/roads/RoadKit.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/ui/hub/LeaderboardMapObject.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "social/ui/LeaderboardsMenu.h"
#include "ui/menus/UIManager.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <sstream>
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

std::string LabelText(const engine::GameObject* root, std::string_view path)
{
    engine::GameObject* found = FindShown(root, path);
    const engine::ui::TextLabel* label = found != nullptr ? found->GetComponent<engine::ui::TextLabel>() : nullptr;
    return label != nullptr ? Plain(label->text()) : std::string();
}

// The hub board's text as shown, split into lines; empty while the board or
// its text is hidden.
std::vector<std::string> BoardLines()
{
    const LeaderboardMapObject* board = engine::Object::FindObjectOfType<LeaderboardMapObject>();
    if (board == nullptr) return {};
    std::vector<std::string> lines;
    std::istringstream text(LabelText(board->gameObject(), "Text"));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

engine::Routine PlayBoardRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    // The boards in the order shown, each its title line and name lines,
    // until the first one shows again (one rotation).
    auto shown = std::make_shared<std::vector<std::vector<std::string>>>();
    engine::Routine watch = WaitFor([shown] {
        const std::vector<std::string> lines = BoardLines();
        if (lines.empty()) return false;
        if (!shown->empty() && shown->back() == lines) return false;
        for (const std::vector<std::string>& seen : *shown) {
            if (seen.front() == lines.front()) return true;
        }
        shown->push_back(lines);
        return false;
    }, budget, met);
    co_yield std::move(watch);
    if (shown->empty()) {
        outcome->failure = engine::Object::FindObjectOfType<LeaderboardMapObject>() == nullptr
            ? "the hub city shows no leaderboard board"
            : "the hub's leaderboard board showed no text";
        co_return;
    }
    std::vector<std::string> boards;
    for (const std::vector<std::string>& lines : *shown) {
        std::vector<std::string> names(lines.begin() + 1, lines.end());
        boards.push_back(fmt::format("\"{}\" {}", lines.front(), fmt::join(names, ", ")));
    }
    outcome->clause = fmt::format("the hub's board showed {} board{}{}: {}", shown->size(), shown->size() == 1 ? "" : "s",
        *met ? " in one rotation" : " (the rotation did not come round)", fmt::join(boards, "; "));
}

LeaderboardsMenu* Screen()
{
    UIManager* screens = UIManager::Instance();
    return screens != nullptr ? screens->FindInstantiatedMenu<LeaderboardsMenu>() : nullptr;
}

// The screen's tab buttons, in order.
std::vector<engine::GameObject*> Tabs(const LeaderboardsMenu& screen)
{
    std::vector<engine::GameObject*> tabs;
    engine::GameObject* content = FindShown(screen.gameObject(), "Tabs");
    if (content == nullptr) return tabs;
    for (const engine::Transform* child : content->transform()->children()) {
        if (child->gameObject()->activeInHierarchy()) tabs.push_back(child->gameObject());
    }
    return tabs;
}

bool TabsPressable(const LeaderboardsMenu& screen)
{
    for (engine::GameObject* tab : Tabs(screen)) {
        if (!Pressable(tab->GetComponent<engine::ui::Button>())) return false;
    }
    return true;
}

// One row as read: "#place name score" (the name's lines joined by " / ").
std::string RowText(const engine::GameObject* row)
{
    std::string name = LabelText(row, "PlayerNameText");
    for (std::size_t at = name.find('\n'); at != std::string::npos; at = name.find('\n', at)) name.replace(at, 1, " / ");
    const std::string rank = LabelText(row, "RankText");
    const std::string score = LabelText(row, "LevelText");
    return fmt::format("{}{}{}{}", rank, rank.empty() ? "" : " ", name, score.empty() ? "" : " " + score);
}

struct TabRead {
    std::string label;
    std::vector<std::string> rows;
    std::string own;  // empty when no own row is pinned
    int models = 0;   // players shown as models beside the list
};

TabRead ReadTab(const LeaderboardsMenu& screen, engine::GameObject* tab)
{
    TabRead read;
    read.label = LabelText(tab, "Text");
    if (engine::GameObject* entries = FindShown(screen.gameObject(), "Entries")) {
        for (const engine::Transform* row : entries->transform()->children()) {
            if (row->gameObject()->activeInHierarchy()) read.rows.push_back(RowText(row->gameObject()));
        }
    }
    if (const engine::GameObject* mine = FindShown(screen.gameObject(), "MyInfoEntry")) read.own = RowText(mine);
    for (const char* anchor : {"HeroPositions/Position0", "HeroPositions/Position1"}) {
        const engine::GameObject* at = FindShown(screen.gameObject(), anchor);
        if (at != nullptr && at->transform()->childCount() > 0) ++read.models;
    }
    return read;
}

engine::Routine PlayBoardsRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    engine::Routine open = WaitFor([] {
        if (LeaderboardsMenu* screen = Screen(); ScreenOpen(screen) && TabsPressable(*screen)) return true;
        if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->IsOpen()) {
            Tap(hub->LeaderboardsButton.get());
        }
        return false;
    }, budget, met);
    co_yield std::move(open);
    if (!*met) {
        outcome->failure = ScreenOpen(Screen()) ? "the leaderboard screen's first tab did not load"
                                                : "the hub's leaderboards button did not open the leaderboard screen";
        co_return;
    }
    const std::size_t count = Tabs(*Screen()).size();
    if (count == 0) {
        outcome->failure = "the leaderboard screen shows no tabs";
        co_return;
    }
    std::vector<TabRead> reads;
    for (std::size_t i = 0; i < count; ++i) {
        // Tapped until it shows selected, then read once its standings are
        // in (the tabs are usable again) and the first two rows' players
        // stand beside the list.
        engine::Routine select = WaitFor([i] {
            LeaderboardsMenu* screen = Screen();
            if (!ScreenOpen(screen)) return false;
            const std::vector<engine::GameObject*> tabs = Tabs(*screen);
            if (i >= tabs.size() || !TabsPressable(*screen)) return false;
            if (FindShown(tabs[i], "Selected") != nullptr) return !screen->LoadingPreviews();
            Tap(tabs[i]->GetComponent<engine::ui::Button>());
            return false;
        }, budget, met);
        co_yield std::move(select);
        LeaderboardsMenu* screen = Screen();
        if (!*met || !ScreenOpen(screen) || i >= Tabs(*screen).size()) {
            outcome->failure = fmt::format("the leaderboard screen's tab {} did not show its standings", i + 1);
            co_return;
        }
        reads.push_back(ReadTab(*screen, Tabs(*screen)[i]));
    }
    engine::Routine close = WaitFor([] {
        LeaderboardsMenu* screen = Screen();
        if (!ScreenOpen(screen)) return HubShown();
        Tap(screen->gameObject(), "CloseButton");
        return false;
    }, budget, met);
    co_yield std::move(close);
    std::vector<std::string> parts;
    for (const TabRead& read : reads) {
        parts.push_back(fmt::format("{}: {} row{} ({}), {}, {} model{}", read.label, read.rows.size(),
            read.rows.size() == 1 ? "" : "s", fmt::join(read.rows, ", "), read.own.empty() ? "no own row" : "own row " + read.own,
            read.models, read.models == 1 ? "" : "s"));
    }
    outcome->clause = fmt::format("the hub's leaderboards button opened {} tab{}: {}{}", reads.size(),
        reads.size() == 1 ? "" : "s", fmt::join(parts, "; "), *met ? "" : "; the screen did not close to the hub");
}

}  // namespace

std::vector<RoadEntry> LeaderboardRoadFamily()
{
    return {{"leaderboard", "the hub city's board shows the top three of each board the server serves", PlayBoardRoad},
        {"leaderboards", "every tab of the leaderboard screen, opened from the hub, with the own row pinned",
            PlayBoardsRoad}};
}

}  // namespace Valdrenn
