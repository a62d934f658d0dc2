// Regions of the world map and their node buttons: loading, lines, node
// colours and icons, selection and its pulse.
#include "progression/ui/stages/WorldMapRegion.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/AddressablesExtensions.h"
#include "framework/CoroutineExtensions.h"
#include "framework/JsonExtensions.h"
#include "platform/system/NumberFormat.h"
#include "framework/RESTGameHost.h"
#include "items/ItemData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Polyline.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/stages/Stage.h"
#include "progression/stages/StageSelectData.h"
#include "progression/stages/WorldMapEventManager.h"
#include "ui/menus/UIManager.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// Null until the runtime design data exists, so callers have to cope with a region that cannot be
// resolved yet.
std::shared_ptr<LevelManagerData> RegionLevels()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    return data != nullptr ? data->LevelManager() : nullptr;
}

// Null without design data, like RegionLevels; the callers then fall back to white or to default
// values.
std::shared_ptr<WorldMapEventManagerData> EventDesign()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    return data != nullptr ? data->WorldMapEventManager() : nullptr;
}

// Path nodes carry the region's progress: lines join them, and a stage on one of them unlocks the
// region when no unlock level is set. Boss and Event nodes take part in neither.
bool IsPathNode(const QuestNodeData& node)
{
    return node.NodeType == NodeTypes::Normal || node.NodeType == NodeTypes::Story;
}

// A value that the enum does not declare has no name and is printed as its number, so log lines
// and object names stay usable.
std::string NodeTypeName(NodeTypes type)
{
    const char* name = boost::describe::enum_to_string(type, nullptr);
    return name != nullptr ? name : std::to_string(static_cast<std::int32_t>(type));
}

// Null for a missing root, child or component alike.
template <class T>
T* PartOf(engine::Transform* root, const char* name)
{
    engine::Transform* child = root != nullptr ? root->Find(name) : nullptr;
    return child != nullptr ? child->gameObject()->GetComponent<T>() : nullptr;
}

// The screen's default colours, for a node outside any screen.
class DefaultColours final : public WorldMapView {
public:
    // The overrides are empty because the object is used for its inherited colour members alone;
    // GetNodeColor keeps one static instance and reads from it when a node has no view.
    void ShowQuestWindow(std::shared_ptr<Stage>, GameMode, bool, QuestNode*) override {}
    void CloseQuestWindow() override {}
    void FocusNode(engine::Transform*) override {}
};

// Maps an icon to the sprite reference held by the menu manager. Null comes back when there is no
// manager, and AssignStage then clears the image.
engine::AssetReferenceSpritePtr IconReference(NodeIcon icon)
{
    UIManager* menus = UIManager::Instance();
    if (menus == nullptr) {
        return nullptr;
    }
    switch (icon) {
    case NodeIcon::Skull: return menus->IconSkullAssetReference;
    case NodeIcon::Question: return menus->IconQuestionAssetReference;
    case NodeIcon::Store: return menus->IconStoreAssetReference;
    case NodeIcon::Gather: return menus->IconGatherAssetReference;
    case NodeIcon::Escort: return menus->IconEscortAssetReference;
    case NodeIcon::Map: return menus->IconMapAssetReference;
    case NodeIcon::EventCompleted: return menus->IconEventCompletedAssetReference;
    case NodeIcon::Event: return menus->IconEventAssetReference;
    case NodeIcon::EventQuestionMark: return menus->IconEventQuestionMarkAssetReference;
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- Region

std::shared_ptr<RegionData> Region::RegionData()
{
    // The record is cached once found, while a miss is retried on the next call, so a region asked
    // too early recovers when the design data arrives. RegionId must not change after the first
    // hit, or the old record stays in use.
    if (!_regionData) {
        if (const std::shared_ptr<LevelManagerData> levels = RegionLevels()) {
            const auto found = levels->RegionData.find(RegionId);
            if (found != levels->RegionData.end()) {
                _regionData = found->second;
            }
        }
    }
    return _regionData;
}

// Feeds the difficulty colours. The sum is divided by a fixed six, however many items are worn, so
// an empty slot lowers the average. Two items of levels 10 and 15 give 25 / 6 = 4.17, rounded up
// to 5; no equipment gives 0.
std::int32_t Region::AverageEquippedItemLevel()
{
    const std::shared_ptr<InventoryDB> table = PlayerSaveData::Instance().Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = table ? table->GetData(true) : nullptr;
    double sum = 0.0;
    if (inventory && inventory->EquippedItems) {
        for (const auto& [slot, item] : *inventory->EquippedItems) {
            (void)slot;
            if (item) {
                sum += ItemData(*item).TotalItemLevelWithTalent();
            }
        }
    }
    return static_cast<std::int32_t>(std::ceil(sum / 6.0));
}

// Brings the node objects into line with the design records, then derives the event count and the
// unlock state. Existing nodes are reused by identifier, so selection and listeners survive a
// reload. Without a design record the region counts as locked with no events, and its nodes are
// left as they are.
void Region::Load()
{
    const std::shared_ptr<Valdrenn::RegionData> data = RegionData();
    if (!data) {
        engine::Debug::LogErrorFormat("Region {0} has no region data and is left out of the world map.", RegionId);
        RegionUnlocked = false;
        NumActiveEvents = 0;
        return;
    }
    const std::int32_t averageItemLevel = AverageEquippedItemLevel();
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    const std::int32_t playerChapter = user ? user->CurrentChapter : 0;
    if (auto* rect = gameObject()->GetComponent<ui::RectTransform>()) {
        rect->anchoredPosition = {static_cast<float>(data->RegionOffset.x), static_cast<float>(data->RegionOffset.y)};
    }

    bool changed = false;
    std::vector<QuestNode*> seen;
    // Stands in for a missing node list. The loop then does nothing, and the removal pass below
    // clears out whatever nodes the region still had.
    static const std::vector<std::shared_ptr<QuestNodeData>> none;
    for (const std::shared_ptr<QuestNodeData>& record : data->QuestNodeDatas ? *data->QuestNodeDatas : none) {
        if (!record) {
            continue;
        }
        QuestNode* node = nullptr;
        // The match is by node identifier, not by position, so reordered records keep their
        // objects. Two records with the same identifier would share one node, and the later record
        // would win.
        for (const engine::Ref<QuestNode>& existing : QuestNodes) {
            if (existing && existing->QuestNodeId.NodeId() == record->QuestNodeIdentifier) {
                node = existing.get();
                break;
            }
        }
        // A clone comes from the screen's prefab, so a region without a view cannot create nodes.
        if (node == nullptr) {
            engine::GameObject* object = View != nullptr && View->QuestNodePrefab
                ? engine::Object::Instantiate(View->QuestNodePrefab, NodesRoot.get())
                : nullptr;
            node = object != nullptr ? object->GetComponent<QuestNode>() : nullptr;
            if (node == nullptr) {
                engine::Debug::LogError("World map: no node template; the region shows no nodes.");
                break;
            }
            QuestNodes.emplace_back(node);
            changed = true;
        }
        if (auto* rect = node->gameObject()->GetComponent<ui::RectTransform>()) {
            rect->anchoredPosition = record->AnchorPosition;
        }
        node->gameObject()->SetName(engine::StringFormat("[Chapter={0}] {1} ({2}, {3})", record->Chapter, record->Level,
                                                         static_cast<std::int32_t>(record->QuestType),
                                                         NodeTypeName(record->NodeType)));
        // The id has the form "region,node", such as "3,12". It must be set before AssignStage,
        // which finds the design record through it.
        node->QuestNodeId = VelkoQuestNodeId{engine::StringFormat("{0},{1}", RegionId, record->QuestNodeIdentifier)};
        // Lines join startable nodes, so a node that becomes startable, or stops being so, calls
        // for a redraw just as a new or removed node does. Reloads that change none of these keep
        // the existing lines.
        const bool couldStart = node->CanStart;
        node->AssignStage(*this, averageItemLevel, playerChapter);
        changed = changed || couldStart != node->CanStart;
        seen.push_back(node);
    }
    // Removes nodes that no longer have a record, along with entries whose object is already gone.
    // The iterator continues from what erase returns, since the erased one is invalid.
    for (auto it = QuestNodes.begin(); it != QuestNodes.end();) {
        QuestNode* node = it->get();
        if (node != nullptr && std::find(seen.begin(), seen.end(), node) != seen.end()) {
            ++it;
            continue;
        }
        if (node != nullptr) {
            // The selection is dropped before the object is destroyed, so the region does not go
            // on pointing at a node that has left the map.
            if (LastSelectedNode.get() == node) {
                LastSelectedNode = {};
            }
            engine::Object::Destroy(node->gameObject());
        }
        it = QuestNodes.erase(it);
        changed = true;
    }
    if (changed) {
        DrawRegionLines();
    }
    WorldMapEventManager* events = WorldMapEventManager::Instance();
    NumActiveEvents = events != nullptr ? static_cast<std::int32_t>(events->GetEventOnRegion(RegionId, true).size()) : 0;
    // A region with an unlock level compares it with the player's stage level: at an unlock level
    // of 20, level 19 is locked and 20 is open. Without a user record it stays locked.
    if (data->RegionLevelUnlock) {
        RegionUnlocked = user && user->CurrentStageLevel >= *data->RegionLevelUnlock;
    } else {
        // With no unlock level, one path node with a stage is enough. This has to follow the node
        // loop, because AssignStage is what gives the nodes their stages.
        RegionUnlocked = std::any_of(QuestNodes.begin(), QuestNodes.end(), [](const engine::Ref<QuestNode>& node) {
            const std::shared_ptr<QuestNodeData> record = node ? node->QuestNodeData() : nullptr;
            return record && IsPathNode(*record) && node->HasStage();
        });
    }
}

// Rebuilds the lines from scratch. Path nodes are grouped by level, and startable nodes of
// neighbouring groups are joined in every pairing. The old lines go first, so a region without a
// view or line prefab ends up with none.
void Region::DrawRegionLines()
{
    for (const engine::Ref<ui::UIPolyline>& line : LineRenderers) {
        if (line) {
            engine::Object::Destroy(line->gameObject());
        }
    }
    LineRenderers.clear();
    // Path nodes by level, ascending (stable within a level).
    std::map<std::int32_t, std::vector<QuestNode*>> levels;
    for (const engine::Ref<QuestNode>& node : QuestNodes) {
        const std::shared_ptr<QuestNodeData> record = node ? node->QuestNodeData() : nullptr;
        if (record && IsPathNode(*record)) {
            levels[record->Level].push_back(node.get());
        }
    }
    if (View == nullptr || !View->WorldMapLineRendererPrefab) {
        return;
    }
    // The height is read from a temporary clone of the node prefab, which is destroyed at once so
    // that it does not linger in the scene.
    float nodeHeight = 0.0f;
    if (View->QuestNodePrefab) {
        engine::GameObject* probe = engine::Object::Instantiate(View->QuestNodePrefab);
        if (auto* rect = probe->GetComponent<ui::RectTransform>()) {
            nodeHeight = rect->sizeDelta.y;
        }
        engine::Object::DestroyImmediate(probe);
    }
    const auto position = [](QuestNode* node) {
        auto* rect = node->gameObject()->GetComponent<ui::RectTransform>();
        return rect != nullptr ? rect->anchoredPosition : glm::vec2{0.0f, 0.0f};
    };
    // Neighbours are the levels that occur, not consecutive numbers: with nodes on levels 1 and 3
    // alone, these two are joined. If level 2 exists but has no startable node, the chain is
    // interrupted there. The first test also keeps std::next away from the end of an empty map.
    for (auto group = levels.begin(); group != levels.end() && std::next(group) != levels.end(); ++group) {
        const auto& next = std::next(group)->second;
        for (QuestNode* a : group->second) {
            if (!a->CanStart) continue;
            for (QuestNode* b : next) {
                if (!b->CanStart) continue;
                engine::GameObject* object = engine::Object::Instantiate(View->WorldMapLineRendererPrefab, NodesRoot.get());
                auto* line = object->GetComponent<ui::UIPolyline>();
                if (line == nullptr) {
                    engine::Object::Destroy(object);
                    continue;
                }
                // UI siblings are drawn in order, so being first puts the line behind the node
                // buttons.
                object->transform()->SetAsFirstSibling();
                if (auto* rect = object->GetComponent<ui::RectTransform>()) {
                    // Moves the line down by half a node's height relative to the node anchors: a
                    // height of 80 gives -40.
                    rect->anchoredPosition = {0.0f, -0.5f * nodeHeight};
                }
                line->SetPoints({position(a), position(b)});
                object->SetActive(true);
                LineRenderers.emplace_back(line);
            }
        }
    }
}

// Walks the list from the back, so "highest" means the last startable node in list order; levels
// are not compared. Event nodes are passed over, while Boss nodes qualify. Null means that nothing
// can be started, and callers have to handle it.
QuestNode* Region::GetHighestAvailableQuestNode() const
{
    for (auto it = QuestNodes.rbegin(); it != QuestNodes.rend(); ++it) {
        QuestNode* node = it->get();
        if (node == nullptr || !node->CanStart) continue;
        const std::shared_ptr<QuestNodeData> record = node->QuestNodeData();
        if (record && record->NodeType != NodeTypes::Event) {
            return node;
        }
    }
    return nullptr;
}

// ------------------------------------------------------------- QuestNode

void QuestNode::Awake()
{
    engine::Transform* root = transform();
    if (!MissionTypeImage) MissionTypeImage = engine::Ref<ui::Image>(PartOf<ui::Image>(root, "MissionType"));
    if (!CircleImage) CircleImage = engine::Ref<ui::Image>(PartOf<ui::Image>(root, "Circle"));
    // The button may sit on the node itself or on a child named "Button"; the node's own is
    // preferred.
    if (!NodeButton) {
        ui::Button* button = gameObject()->GetComponent<ui::Button>();
        NodeButton = engine::Ref<ui::Button>(button != nullptr ? button : PartOf<ui::Button>(root, "Button"));
    }
    if (NodeButton) {
        // The click goes the same way as a selection made by the screen, through SelectNode, and a
        // node that is gone by then is ignored.
        NodeButton->onClick.AddListener([self = engine::Ref<QuestNode>(this)] {
            if (QuestNode* node = self.get()) node->SelectNode();
        });
    }
}

// The cached record is checked against the current id, because Load may assign the id after the
// node was created. A failed lookup leaves null and is tried again on the next call.
std::shared_ptr<QuestNodeData> QuestNode::QuestNodeData()
{
    if (!_questNodeData || _questNodeData->QuestNodeIdentifier != QuestNodeId.NodeId()) {
        _questNodeData = QuestNodeId.GetData();
    }
    return _questNodeData;
}

// Resolves the stage and repaints the node. Region, IsStory and CanStart are set before the colour
// is asked for, because GetNodeColor reads them. Without a node or region record there is no
// stage, and the node ends up hidden.
void QuestNode::AssignStage(Valdrenn::Region& region, std::int32_t averageItemLevel, std::int32_t playerChapter)
{
    Region = engine::Ref<Valdrenn::Region>(&region);
    const std::shared_ptr<Valdrenn::QuestNodeData> record = QuestNodeData();
    const std::shared_ptr<RegionData> regionData = region.RegionData();
    bool available = false;
    bool isStory = false;
    Stage = record && regionData ? record->GetStage(*regionData, 0, available, isStory) : nullptr;
    IsStory = isStory;
    CanStart = available;
    const Color colour = record ? GetNodeColor(averageItemLevel, playerChapter, record->Level) : Color::white();
    if (MissionTypeImage) MissionTypeImage->SetColor(colour);
    if (CircleImage) CircleImage->SetColor(colour);
    ObjectSize = {1.0f, 1.0f, 1.0f};
    std::optional<NodeIcon> icon;
    if (IsStory) {
        icon = NodeIcon::Map;
    } else if (record) {
        // NodeIconOf throws for a quest type that it does not list. Catching it here costs this
        // node its icon and lets the rest of the region load.
        try {
            icon = NodeIconOf(record->NodeType, record->QuestType,
                              record->NodeType == NodeTypes::Event ? EventState() : std::nullopt);
        } catch (const std::out_of_range& error) {
            engine::Debug::LogErrorFormat("World map node {0}: {1}; it shows no icon.", QuestNodeId.ToString(),
                                          error.what());
        }
    }
    if (MissionTypeImage) {
        const engine::AssetReferenceSpritePtr sprite = icon ? IconReference(*icon) : nullptr;
        if (sprite) {
            VelkoCore::AddressablesExtensions::SetSprite(sprite, MissionTypeImage.get());
        } else {
            // Clearing matters because nodes are reused: the icon from an earlier load would
            // otherwise remain.
            MissionTypeImage->SetSprite(nullptr);
        }
    }
    transform()->SetLocalScale(ObjectSize);
    // Nodes that cannot be started are not shown greyed out but switched off entirely.
    gameObject()->SetActive(CanStart);
}

// Places this node relative to the event's current node by comparing positions in the event's node
// list. Empty means that no event covers the node, or that the event manager or the record is
// missing.
std::optional<EventNodeState> QuestNode::EventState()
{
    WorldMapEventManager* events = WorldMapEventManager::Instance();
    const std::shared_ptr<Valdrenn::QuestNodeData> record = QuestNodeData();
    if (events == nullptr || !record) {
        return std::nullopt;
    }
    WorldMapEventManager::NodePointer current;
    const WorldMapEventManager::EventPointer event =
        events->GetEventOnNode(QuestNodeId.RegionId(), record->QuestNodeIdentifier, current);
    if (!event) {
        return std::nullopt;
    }
    const std::int32_t id = record->QuestNodeIdentifier;
    const auto& nodes = event->Nodes;
    // Here a is the index of the event's current node and b the index of the entry for this map
    // node. Take entries 12, 15 and 18 with 15 in progress, so a = 1, and let each map node match
    // just its own entry: node 12 gets b = 0 and is Completed, 15 gets 1 and is Current, 18 gets 2
    // and is Ahead.
    const auto a = std::find(nodes.begin(), nodes.end(), current) - nodes.begin();
    // The first search takes an entry with id 0, which stands for whichever node is asked about,
    // or this node's entry if it is in progress. The latter matters when an id occurs more than
    // once in the list.
    auto b = std::find_if(nodes.begin(), nodes.end(), [&](const WorldMapEventManager::NodePointer& node) {
                 return node && (node->NodeId == 0 || (node->NodeId == id && node->IsInProgress(*event)));
             }) - nodes.begin();
    // Without such an entry, the first one that matches the node decides. If that fails too, b
    // stays at the list size and so lies behind a current node found in the list.
    if (b == static_cast<std::ptrdiff_t>(nodes.size())) {
        b = std::find_if(nodes.begin(), nodes.end(),
                         [&](const WorldMapEventManager::NodePointer& node) { return node && node->Matches(id); })
            - nodes.begin();
    }
    return b < a ? EventNodeState::Completed : b == a ? EventNodeState::Current : EventNodeState::Ahead;
}

// Event nodes are coloured by their event state, the others by how far their level lies from the
// player's average item level. CanStart and IsStory must already be up to date.
Color QuestNode::GetNodeColor(std::int32_t averageItemLevel, std::int32_t playerChapter, std::int32_t level)
{
    const std::shared_ptr<Valdrenn::QuestNodeData> record = QuestNodeData();
    if (record && record->NodeType == NodeTypes::Event) {
        const std::shared_ptr<WorldMapEventManagerData> design = EventDesign();
        const Color current = design ? design->NodeColor : Color::white();
        // An event node without a state is coloured as the current one. Without design data the
        // colour is white in each case.
        switch (EventState().value_or(EventNodeState::Current)) {
        case EventNodeState::Completed: return design ? design->NodeColorCompleted : current;
        case EventNodeState::Current: return current;
        case EventNodeState::Ahead: return design ? design->NodeColorQuestionMark : current;
        }
    }
    WorldMapView* view = Region ? Region->View : nullptr;
    static const DefaultColours defaults{};
    const WorldMapView& colours = view != nullptr ? *view : static_cast<const WorldMapView&>(defaults);
    if (!CanStart) {
        return colours.UnavailableNodeColor;
    }
    std::shared_ptr<GameManagerData::GameGroup> game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    // Default-constructed ranges are used when no live configuration is available, so the
    // comparison below still works.
    if (!game) game = std::make_shared<GameManagerData::GameGroup>();
    // The distance has no sign; the later tests decide the side. With an average of 20, a normal
    // range of 2 and a hard range of 5, level 22 is normal, 25 hard and 26 super hard.
    const std::int32_t d = std::abs(averageItemLevel - level);
    if (d <= game->NormalItemLevelRange) {
        return colours.NormalDifficultyColor;
    }
    if (level > averageItemLevel) {
        return d <= game->HardItemLevelRange ? colours.HardDifficultyColor : colours.SuperHardDifficultyColor;
    }
    if (level < averageItemLevel) {
        // Below the player's level, a story node or one in the player's current chapter is shown
        // as easy at the least, however large the distance. Other nodes beyond the easy range
        // become super easy.
        const bool easy = d <= game->EasyItemLevelRange || IsStory || (record && record->Chapter == playerChapter);
        return easy ? colours.EasyDifficultyColor : colours.SuperEasyDifficultyColor;
    }
    // Reached when the levels are equal but the normal range is negative, so that even a distance
    // of zero fell outside it.
    return Color::white();
}

// For event nodes the state alone picks the icon, and the quest type is not looked at; no state
// means no icon. For the rest the quest type decides, and one without a case throws, which callers
// have to catch.
std::optional<NodeIcon> QuestNode::NodeIconOf(NodeTypes nodeType, QuestTypes questType,
                                              std::optional<EventNodeState> eventState)
{
    if (nodeType == NodeTypes::Event) {
        if (!eventState) return std::nullopt;
        switch (*eventState) {
        case EventNodeState::Completed: return NodeIcon::EventCompleted;
        case EventNodeState::Current: return NodeIcon::Event;
        case EventNodeState::Ahead: return NodeIcon::EventQuestionMark;
        }
    }
    switch (questType) {
    case QuestTypes::DangerousTargetChurch:
    case QuestTypes::DangerousTargetOutskirts: return NodeIcon::Skull;
    case QuestTypes::Missing: return NodeIcon::Question;
    case QuestTypes::GoShopping: return NodeIcon::Store;
    case QuestTypes::GatherMedicalSupplies: return NodeIcon::Gather;
    case QuestTypes::Escort: return NodeIcon::Escort;
    }
    throw std::out_of_range("questType");
}

// Opens the matching window, remembers the choice, moves the selection mark and scrolls to the
// node. A node without a stage closes the open window instead and leaves the earlier selection in
// place.
void QuestNode::SelectNode()
{
    WorldMapView* view = Region ? Region->View : nullptr;
    if (!Stage) {
        if (view != nullptr) view->CloseQuestWindow();
        return;
    }
    const std::shared_ptr<Valdrenn::QuestNodeData> record = QuestNodeData();
    const NodeTypes type = record ? record->NodeType : NodeTypes::Normal;
    // A boss node offers its boss stage in the stage window, as the
    // stage-select screen offers it, rather than opening nothing.
    if (type == NodeTypes::Normal || type == NodeTypes::Story || type == NodeTypes::Boss) {
        if (view != nullptr) view->ShowQuestWindow(Stage, GameMode::Story, CanStart, this);
    } else if (type == NodeTypes::Event) {
        if (view != nullptr) view->ShowQuestWindow(Stage, GameMode::Event, CanStart, this);
    } else {
        engine::Debug::LogError("Unhandled nodetype: " + NodeTypeName(type));
    }
    // The choice is kept in the local preferences under a key that starts with the user id, such
    // as "42-LastSelectedNode", so accounts on one device do not overwrite each other.
    if (record) {
        LastSelectedNodeData last;
        last.Chapter = record->Chapter;
        last.Level = record->Level;
        last.NodeType = record->NodeType;
        last.QuestType = record->QuestType;
        const std::int32_t userId = VelkoCore::RESTGameHost().FetchUserId();
        engine::PlayerPrefs::SetString(engine::StringFormat("{0}-LastSelectedNode", userId),
                                       VelkoCore::JsonExtensions::SerializeToJson(last));
    }
    // The old node is deselected first. SetSelected(false) empties the region's LastSelectedNode,
    // so in the reverse order it would wipe out the selection just made. Selecting the same node
    // again simply restarts its pulse.
    if (Region && Region->LastSelectedNode) {
        Region->LastSelectedNode->SetSelected(false);
    }
    SetSelected(true);
    if (view != nullptr) view->FocusNode(transform());
}

// Scales between the resting size and the enlarged one without end, until SetSelected stops the
// routine. With a scale of 1.2 the node goes from 1 to 1.2 and back, each way taking the full
// duration, so one cycle lasts twice that.
engine::Routine QuestNode::Pulse(float scale, float duration)
{
    engine::Transform* node = transform();
    const glm::vec3 rest = ObjectSize;
    while (true) {
        co_yield VelkoCore::CoroutineExtensions::Scale(node, rest * scale, duration);
        co_yield VelkoCore::CoroutineExtensions::Scale(node, rest, duration);
    }
}

// Sets or clears the mark and keeps the region's LastSelectedNode in step with it. The pulse runs
// on the game manager; without one the node is still selected but does not move.
void QuestNode::SetSelected(bool selected)
{
    GameManager* host = GameManager::Instance();
    if (_animateCoroutine && host != nullptr) {
        host->StopCoroutine(_animateCoroutine);
    }
    _animateCoroutine = {};
    // A pulse stopped halfway leaves the node enlarged, so the size is put back before a new one
    // starts or the node comes to rest.
    transform()->SetLocalScale(ObjectSize);
    if (Region) {
        Region->LastSelectedNode = selected ? engine::Ref<QuestNode>(this) : engine::Ref<QuestNode>();
    }
    if (!selected || host == nullptr) {
        return;
    }
    const std::shared_ptr<WorldMapEventManagerData> design = EventDesign();
    // Default values take over when no design data is loaded, so a selected node still gets a
    // scale and a duration.
    const WorldMapEventManagerData defaults;
    const WorldMapEventManagerData& values = design ? *design : defaults;
    const std::shared_ptr<Valdrenn::QuestNodeData> record = QuestNodeData();
    float scale = values.SelectedNodeScaleNormal;
    switch (record ? record->NodeType : NodeTypes::Normal) {
    case NodeTypes::Normal: scale = values.SelectedNodeScaleNormal; break;
    case NodeTypes::Story: scale = values.SelectedNodeScaleStory; break;
    case NodeTypes::Event: scale = values.SelectedNodeScaleEvent; break;
    case NodeTypes::Boss: scale = values.SelectedNodeScaleBoss; break;
    }
    _animateCoroutine = host->StartCoroutine(Pulse(scale, values.NodeScaleDuration));
}

// Drops the stage and the right to start it, but leaves the id, the region and the object's
// visibility alone. Selecting the node afterwards closes the quest window, until AssignStage gives
// it a stage again.
void QuestNode::Clear()
{
    Stage = nullptr;
    CanStart = false;
}

}  // namespace Valdrenn
