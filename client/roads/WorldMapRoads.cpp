// The world-map road: worldmap. The stage-select screen's "World Map" entry
// opens the world map; the road reads the region tiles (names, locks, the
// running events' badges), opens the region with a running event and reads
// its nodes, enters the node its stage window shows (the region's highest
// open node) with the window's accept button and wins the battle, then
// enters the region's event node from its event stage window and wins the
// event stage. EnterFromWorldMap is also the stage road's way into an
// event node. Main thread only.
#include "client/StageRun.h"
#include "client/roads/RoadFamilies.h"
#include "client/roads/RoadKit.h"

#include "framework/Logger.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/RegionData.h"
#include "progression/stages/StageSelectData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/EventQuestWindow.h"
#include "progression/ui/stages/QuestWindow.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "progression/ui/stages/WorldMapMenu.h"
#include "progression/ui/stages/WorldMapRegion.h"
#include "ui/menus/ModalPopupMenu.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <vector>

namespace Valdrenn {

namespace {

bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }

std::string Text(const engine::Ref<engine::ui::TextLabel>& label) { return label ? label->text() : std::string(); }

WorldMapMenu* OpenMap()
{
    WorldMapMenu* map = WorldMapMenu::Current();
    return ScreenOpen(map) ? map : nullptr;
}

// One step towards the world map from the hub or the stage-select screen:
// the hub's battle button, the stage-select screen's way back to its root
// tiles, then its "World Map" tile.
void TapTowardsTheWorldMap()
{
    if (StageSelectMenu* select = StageSelectMenu::Current(); ScreenOpen(select)) {
        for (const engine::Ref<StageGroupEntry>& tile : select->StageGroupEntries) {
            if (tile && tile->gameObject()->activeInHierarchy() && tile->Data.Entry
                && tile->Data.Entry->StageType == StageSelectType::WorldMap) {
                Tap(tile->Button.get());
                return;
            }
        }
        if (Shown(select->StageDetailPopupRoot)) Tap(select->StageListDetailCloseButton.get());
        else if (Shown(select->StageDetailRoot)) Tap(select->StageListCloseButton.get());
        else if (!select->CurrentSelectedData.Empty()) Tap(select->StageGroupCloseButton.get());
        return;
    }
    if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->IsOpen()) Tap(hub->QuestButton.get());
}

RegionVisual* TileOf(WorldMapMenu& map, std::int32_t regionId)
{
    for (const engine::Ref<RegionVisual>& tile : map.RegionVisuals) {
        if (tile && tile->Region() != nullptr && tile->Region()->RegionId == regionId) return tile.get();
    }
    return nullptr;
}

std::shared_ptr<QuestNodeData> RecordOf(QuestNode& node) { return node.QuestNodeData(); }

const char* TypeName(NodeTypes type)
{
    switch (type) {
    case NodeTypes::Normal: return "Normal";
    case NodeTypes::Story: return "Story";
    case NodeTypes::Event: return "Event";
    case NodeTypes::Boss: return "Boss";
    }
    return "?";
}

// The node buttons the open region shows, as "1-5 Event".
std::vector<std::string> ShownNodes(const Region& region)
{
    std::vector<std::string> shown;
    for (const engine::Ref<QuestNode>& node : region.QuestNodes) {
        if (!node || !node->gameObject()->activeInHierarchy()) continue;
        const std::shared_ptr<QuestNodeData> record = RecordOf(*node);
        shown.push_back(fmt::format("{}-{} {}", region.RegionId, node->QuestNodeId.NodeId(),
            record ? TypeName(record->NodeType) : "?"));
    }
    return shown;
}

// The region tiles, as "Outskirts (1 event)" or "Cinder Quarry (locked)".
std::vector<std::string> ShownTiles(const WorldMapMenu& map)
{
    std::vector<std::string> shown;
    for (const engine::Ref<RegionVisual>& tile : map.RegionVisuals) {
        if (!tile || !tile->gameObject()->activeInHierarchy()) continue;
        std::string state;
        // A locked tile's button takes no tap (its lock also shows while an
        // opened region's unlock effect plays).
        if (!tile->RegionButton || !tile->RegionButton->interactable()) state = "locked";
        else if (Shown(tile->EventRoot)) state = Text(tile->EventCountText) + (Text(tile->EventCountText) == "1" ? " event" : " events");
        shown.push_back(state.empty() ? Text(tile->RegionNameText) : fmt::format("{} ({})", Text(tile->RegionNameText), state));
    }
    return shown;
}

std::string WhatTheMapShows()
{
    WorldMapMenu* map = OpenMap();
    if (map == nullptr) return "the world map is not open (open: " + OpenScreens() + ")";
    if (Region* region = map->CurrentSelectedRegion()) {
        return fmt::format("region {} with nodes {}", region->RegionId, fmt::join(ShownNodes(*region), ", "));
    }
    return fmt::format("the overview with {}", fmt::join(ShownTiles(*map), ", "));
}

// The window the node's selection opens, showing that node.
QuestWindow* WindowOn(WorldMapMenu& map, QuestNode& node)
{
    const std::shared_ptr<QuestNodeData> record = RecordOf(node);
    QuestWindow* window = record && record->NodeType == NodeTypes::Event
        ? static_cast<QuestWindow*>(map.EventQuestWindow.get()) : map.QuestWindow.get();
    return window != nullptr && window->gameObject()->activeInHierarchy() && window->Node() == &node ? window : nullptr;
}

struct Figures {
    std::int32_t gold = 0;
    std::int32_t eventPoints = 0;
    std::int32_t chapter = 0;
};

Figures ReadFigures()
{
    Figures figures;
    if (const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord()) {
        figures.gold = user->Gold;
        figures.eventPoints = user->EventPoint;
        figures.chapter = user->CurrentChapter;
    }
    return figures;
}

// The region's newest node that is not an event node: the last one its
// buttons show.
QuestNode* NewestShownNode(const Region& region)
{
    QuestNode* newest = nullptr;
    for (const engine::Ref<QuestNode>& node : region.QuestNodes) {
        if (!node || !node->gameObject()->activeInHierarchy()) continue;
        const std::shared_ptr<QuestNodeData> record = RecordOf(*node);
        if (record && record->NodeType != NodeTypes::Event) newest = node.get();
    }
    return newest;
}

// The region's newest node tapped and its stage window's accept button
// pressed, until the battle runs: a won once-only story stage opens the next
// chapter instead, and the newest node is then another one, whose accept
// button is pressed in turn. A popup says why nothing started.
engine::Routine AcceptUntilTheBattle(std::shared_ptr<RoadBudget> budget, std::shared_ptr<std::string> failure,
    std::shared_ptr<std::vector<std::string>> accepted)
{
    while (!StageBattleRunning()) {
        if (ModalPopupMenu* popup = ModalPopupMenu::Current(); ScreenOpen(popup)) {
            *failure = fmt::format("the stage did not start: \"{}\"", popup->Description());
            popup->PressConfirm();
            co_return;
        }
        WorldMapMenu* map = OpenMap();
        Region* region = map != nullptr ? map->CurrentSelectedRegion() : nullptr;
        QuestNode* newest = region != nullptr ? NewestShownNode(*region) : nullptr;
        if (newest != nullptr && accepted->size() < 3) {
            const std::string name = fmt::format("{}-{}", region->RegionId, newest->QuestNodeId.NodeId());
            if (QuestWindow* window = WindowOn(*map, *newest)) {
                if ((accepted->empty() || accepted->back() != name) && Tap(window->AcceptButton.get())) accepted->push_back(name);
            } else {
                Tap(newest->NodeButton.get());
            }
        }
        if (budget->Spend()) {
            *failure = fmt::format("no battle started after the accept button of {} (the map shows {})",
                accepted->empty() ? std::string("no node") : fmt::format("{}", fmt::join(*accepted, ", ")), WhatTheMapShows());
            co_return;
        }
        co_yield nullptr;
    }
}

// The battle the world map started, to its end and back to the hub.
engine::Routine WinTheBattle(std::string name, RoadOptions options, std::shared_ptr<StageRunReport> report)
{
    StageRunOptions running;
    running.play = true;
    running.frameBudget = static_cast<int>(options.frameBudget);
    running.saveWaitSeconds = options.saveWaitSeconds;
    engine::Routine battle = FinishRunningBattle(running, report);
    co_yield std::move(battle);
    if (report->failure.empty() && report->result != "victory") report->failure = name + " was not won: " + report->result;
}

engine::Routine PlayWorldMapRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    const Figures start = ReadFigures();

    // The stage-select screen's entry opens the map; the region of the
    // running event shows its badge once the hub has answered (the map asks
    // each time it opens, so the player closes and opens it again).
    int frames = 0;
    engine::Routine open = WaitFor([&frames] {
        WorldMapMenu* map = OpenMap();
        if (map == nullptr) {
            TapTowardsTheWorldMap();
            return false;
        }
        // The map opens on the region last shown: back to the overview.
        if (map->CurrentSelectedRegion() != nullptr) {
            Tap(map->WorldMapButton.get());
            return false;
        }
        for (const engine::Ref<RegionVisual>& tile : map->RegionVisuals) {
            if (tile && Shown(tile->EventRoot) && Pressable(tile->RegionButton.get())) return true;
        }
        if (++frames % 600 == 0) Tap(map->CloseButton.get());
        return false;
    }, budget, met);
    co_yield std::move(open);
    if (!*met) {
        outcome->failure = "no region of the world map showed a running event (" + WhatTheMapShows() + ")";
        co_return;
    }
    WorldMapMenu* map = OpenMap();
    const std::vector<std::string> tiles = ShownTiles(*map);
    RegionVisual* eventTile = nullptr;
    for (const engine::Ref<RegionVisual>& tile : map->RegionVisuals) {
        if (tile && Shown(tile->EventRoot)) {
            eventTile = tile.get();
            break;
        }
    }
    const std::int32_t regionId = eventTile->Region()->RegionId;
    const std::string regionName = Text(eventTile->RegionNameText);
    Tap(eventTile->RegionButton.get());

    // The region's nodes; its event node is the one the event badge counts.
    std::int32_t eventNode = 0;
    engine::Routine nodes = WaitFor([&eventNode] {
        WorldMapMenu* shown = OpenMap();
        Region* region = shown != nullptr ? shown->CurrentSelectedRegion() : nullptr;
        if (region == nullptr) return false;
        for (const engine::Ref<QuestNode>& node : region->QuestNodes) {
            const std::shared_ptr<QuestNodeData> record = node ? RecordOf(*node) : nullptr;
            if (record && record->NodeType == NodeTypes::Event && node->gameObject()->activeInHierarchy()) {
                eventNode = record->QuestNodeIdentifier;
                return true;
            }
        }
        return false;
    }, budget, met);
    co_yield std::move(nodes);
    if (!*met) {
        outcome->failure = fmt::format("{} shows no event node ({})", regionName, WhatTheMapShows());
        co_return;
    }
    const std::vector<std::string> shownNodes = ShownNodes(*OpenMap()->CurrentSelectedRegion());

    // The node the stage window shows: its accept button, then the battle.
    const auto failure = std::make_shared<std::string>();
    const auto accepted = std::make_shared<std::vector<std::string>>();
    engine::Routine accept = AcceptUntilTheBattle(budget, failure, accepted);
    co_yield std::move(accept);
    if (!failure->empty()) {
        outcome->failure = "from the stage window: " + *failure;
        co_return;
    }
    const std::string entered = accepted->back();
    const auto first = std::make_shared<StageRunReport>();
    engine::Routine battle = WinTheBattle("stage " + entered, options, first);
    co_yield std::move(battle);
    if (!first->failure.empty()) {
        outcome->failure = "stage " + entered + ": " + first->failure;
        co_return;
    }

    // The event node, from its event stage window.
    const Figures before = ReadFigures();
    const auto eventBudget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    engine::Routine enter = EnterFromWorldMap(regionId, eventNode, eventBudget, failure);
    co_yield std::move(enter);
    if (!failure->empty()) {
        outcome->failure = *failure;
        co_return;
    }
    WorldMapMenu* eventMap = OpenMap();
    const EventQuestWindow* eventWindow = eventMap != nullptr ? eventMap->EventQuestWindow.get() : nullptr;
    const std::string eventName = eventWindow != nullptr ? Text(eventWindow->QuestNameText) : std::string();
    const std::string eventLevel = eventWindow != nullptr ? Text(eventWindow->PowerLevelText) : std::string();
    engine::Routine started = WaitFor([] { return StageBattleRunning(); }, eventBudget, met);
    co_yield std::move(started);
    if (!*met) {
        outcome->failure = fmt::format("the event window's accept button of {}-{} started no battle", regionId, eventNode);
        co_return;
    }
    const auto second = std::make_shared<StageRunReport>();
    const std::string eventStage = fmt::format("{}-{}", regionId, eventNode);
    engine::Routine eventBattle = WinTheBattle("the event stage " + eventStage, options, second);
    co_yield std::move(eventBattle);
    if (!second->failure.empty()) {
        outcome->failure = "event stage " + eventStage + ": " + second->failure;
        co_return;
    }
    const Figures after = ReadFigures();
    outcome->clause = fmt::format(
        "world map opened from the stage-select screen's World Map entry: {}; {} shows {}; stage {} entered from its "
        "stage window{}: victory ({:+} gold); event \"{}\" stage {} (level {}) entered from its event stage window: "
        "victory, event points {} -> {}",
        fmt::join(tiles, ", "), regionName, fmt::join(shownNodes, ", "), entered,
        accepted->size() > 1 ? fmt::format(" (after {})", fmt::join(accepted->begin(), accepted->end() - 1, ", ")) : "",
        before.gold - start.gold, eventName, eventStage, eventLevel, before.eventPoints, after.eventPoints);
}

}  // namespace

engine::Routine EnterFromWorldMap(std::int32_t regionId, std::int32_t nodeId, std::shared_ptr<RoadBudget> budget,
    std::shared_ptr<std::string> failure)
{
    failure->clear();
    VelkoCore::Logger::Game().Log(fmt::format("[Stage] Entering stage {}-{} from the world map", regionId, nodeId));
    std::vector<std::string> levelUps;
    while (true) {
        CloseLevelUpScreen(levelUps);
        WorldMapMenu* map = OpenMap();
        if (map == nullptr) {
            TapTowardsTheWorldMap();
        } else if (Region* open = map->CurrentSelectedRegion(); open != nullptr && open->RegionId != regionId) {
            Tap(map->WorldMapButton.get());
        } else if (open == nullptr) {
            if (RegionVisual* tile = TileOf(*map, regionId)) Tap(tile->RegionButton.get());
        } else {
            for (const engine::Ref<QuestNode>& node : open->QuestNodes) {
                if (!node || node->QuestNodeId.NodeId() != nodeId || !node->gameObject()->activeInHierarchy()) continue;
                if (QuestWindow* window = WindowOn(*map, *node)) {
                    if (Tap(window->AcceptButton.get())) co_return;
                } else {
                    Tap(node->NodeButton.get());
                }
                break;
            }
        }
        if (budget->Spend()) {
            *failure = fmt::format("the world map led to no accept button of stage {}-{} (it shows {})", regionId, nodeId,
                WhatTheMapShows());
            co_return;
        }
        co_yield nullptr;
    }
}

std::vector<RoadEntry> WorldMapRoadFamily()
{
    return {{"worldmap", "the world map from the stage-select screen: its regions and nodes, a node entered from its "
                         "stage window and won, and the running world-map event's stage won",
        PlayWorldMapRoad}};
}

}  // namespace Valdrenn
