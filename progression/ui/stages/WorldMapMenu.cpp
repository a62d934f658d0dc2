/*
 * Runs the map as a two-level view, an overview of region tiles and one open region's node map,
 * and moves between them. LoadRegions is the hub: Show, event changes and RefreshVisuals go
 * through it to reload the regions, rebind the tiles and work out whether the ticket bar is
 * wanted. A tile click reaches ShowRegion, which swaps the views and selects a node; the node then
 * calls back into ShowQuestWindow and FocusNode through the WorldMapView interface. The selected
 * region is shared state that WorldMapButtonClicked clears when it returns to the overview.
 * Regions and tiles must have been laid out before a load has anything to fill.
 */
#include "progression/ui/stages/WorldMapMenu.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/CurrencyKinds.h"
#include "online/AnalyticsManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/Feedback.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/RegionData.h"
#include "progression/stages/WorldMapEventManager.h"
#include "progression/ui/stages/EventQuestWindow.h"
#include "progression/ui/stages/QuestWindow.h"
#include "ui/audio/MusicManager.h"
#include "ui/menus/UIManager.h"
#include "platform/engine/ui/Tooltip.h"
#include "ui/widgets/CreditInfo.h"
#include "ui/widgets/SmallControls.h"

#include <algorithm>
#include <typeindex>

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// Looks a component up by child path, where an empty path means the root itself. A missing child
// or component gives an empty Ref, so callers test the result instead of relying on the layout
// being complete.
template <class T>
engine::Ref<T> MapPart(engine::Transform* root, const std::string& path)
{
    engine::Transform* at = path.empty() ? root : root->Find(path);
    return at == nullptr ? engine::Ref<T>() : engine::Ref<T>(at->gameObject()->GetComponent<T>());
}

// Accepts an unset Ref and does nothing then, which lets callers switch optional widgets without a
// check of their own.
template <class T>
void MapShown(const engine::Ref<T>& part, bool shown)
{
    if (part) part->gameObject()->SetActive(shown);
}

// Tells whether the player has already opened this region's node map, as ShowRegion records it in
// the user data. Without a user record or a list yet, the answer is false.
bool MapRegionOpened(std::int32_t regionId)
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    if (!user || !user->RegionUnlockIds) return false;
    const auto& ids = *user->RegionUnlockIds;
    return std::find(ids.begin(), ids.end(), regionId) != ids.end();
}

// Reads the current ticket amount, with zero standing in when the currency has no save-data
// helper.
std::int32_t MapEventTickets()
{
    const ICurrencySaveDataHelper* tickets = PlayerSaveData::Instance().GetCurrency(typeid(EventTicket));
    return tickets != nullptr ? tickets->GetValue() : 0;
}

}  // namespace

// ---- RegionVisual ----

void RegionVisual::Awake()
{
    // Parts already assigned are kept; the child lookup fills just the empty ones. LockDissolve
    // comes after LockObject because it is fetched from that object.
    engine::Transform* root = transform();
    if (!RegionNameText) RegionNameText = MapPart<ui::TextLabel>(root, "Name");
    if (!EventCountText) EventCountText = MapPart<ui::TextLabel>(root, "Event/Count");
    if (!EventRoot) {
        if (engine::Transform* at = root->Find("Event")) EventRoot = engine::Ref<engine::GameObject>(at->gameObject());
    }
    if (!RegionImage) RegionImage = MapPart<ui::Image>(root, "Image");
    if (!LockObject) {
        if (engine::Transform* at = root->Find("Lock")) LockObject = engine::Ref<engine::GameObject>(at->gameObject());
    }
    if (!LockDissolve && LockObject) LockDissolve = engine::Ref<engine::FeedbackPlayer>(LockObject->GetComponent<engine::FeedbackPlayer>());
    if (!RegionButton) RegionButton = MapPart<ui::Button>(root, "");
    // In the engine's image hit test, pixels with an alpha under one half do not take the click,
    // so the transparent margin of an irregular region shape does not answer for it.
    if (RegionImage) RegionImage->alphaHitTestMinimumThreshold = 0.5f;
    // The listener holds a Ref and tests it at click time, rather than using a bare this pointer
    // that could outlive the tile.
    const engine::Ref<RegionVisual> self(this);
    if (RegionButton) RegionButton->onClick.AddListener([self] { if (self) self->ShowRegion(); });
}

// Passes the click on to the screen. It does nothing until SetRegion has bound both the region and
// the screen.
void RegionVisual::ShowRegion()
{
    if (_screen && _region) _screen->ShowRegion(_region.get());
}

// Binds the tile and paints it from the region's current state. RegionUnlocked and NumActiveEvents
// are read here, so Region::Load has to run first, as LoadRegions does. A null region leaves the
// tile bound to nothing, and its click then has no effect.
void RegionVisual::SetRegion(Valdrenn::Region* region, WorldMapMenu& screen)
{
    _region = engine::Ref<Valdrenn::Region>(region);
    _screen = engine::Ref<WorldMapMenu>(&screen);
    if (region == nullptr) return;
    const bool unlocked = region->RegionUnlocked;
    if (RegionButton) RegionButton->SetInteractable(unlocked);
    const std::shared_ptr<Valdrenn::RegionData> data = region->RegionData();
    if (RegionNameText) RegionNameText->SetText(data ? data->FriendlyName : std::string());
    // The badge needs both conditions: a locked region with two running events shows none,
    // although its count text is still set to 2.
    if (EventRoot) EventRoot->SetActive(unlocked && region->NumActiveEvents > 0);
    if (EventCountText) EventCountText->SetText(std::to_string(region->NumActiveEvents));
    if (LockObject) LockObject->SetActive(!unlocked);

    // The unlock effect is for the newest unlocked region, and for as long as the player has not
    // opened it. Once ShowRegion has stored the id, a reload shows the tile plainly unlocked.
    if (unlocked && screen.LastUnlockedRegion() == region && !MapRegionOpened(region->RegionId)) {
        // The line above has just hidden the lock, since the region is unlocked. It is shown again
        // here so that the dissolve has something visible to play on.
        if (LockObject) LockObject->SetActive(true);
        if (LockDissolve) {
            LockDissolve->ResetFeedbacks();
            LockDissolve->PlayFeedbacks();
        }
        // Reloads can come in quick succession while the screen is open. The flag keeps a second
        // copy of the sound from starting until the callback of the first one clears it.
        if (!_isAnimationPlaying) {
            _isAnimationPlaying = true;
            const engine::Ref<RegionVisual> self(this);
            if (MusicManager* music = MusicManager::Instance()) {
                music->PlayAudio(screen.RegionUnlockSound, 0.5f, [self] { if (self) self->_isAnimationPlaying = false; });
            }
        }
    }
}

// ---- WorldMapMenu ----

WorldMapMenu* WorldMapMenu::Current()
{
    // Yields null when there is no menu manager, so callers must test the result.
    UIManager* menus = UIManager::Instance();
    return menus != nullptr ? menus->FindInstantiatedMenu<WorldMapMenu>() : nullptr;
}

// Shows the screen through the menu manager. When the manager or the screen is not available, the
// request is logged and dropped, not queued for later.
void WorldMapMenu::Open()
{
    UIManager* menus = UIManager::Instance();
    WorldMapMenu* screen = menus != nullptr ? menus->GetMenu<WorldMapMenu>() : nullptr;
    if (screen == nullptr) {
        engine::Debug::LogError("The world map screen is not loaded; it cannot be opened now.");
        return;
    }
    screen->Show();
}

// Finds the widgets, lays out the regions and connects the listeners. The scroll content and the
// overview must be found before LayOutRegions, which parents its clones to them and returns early
// without them.
void WorldMapMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    engine::Transform* root = transform();
    WorldMapButton = MapPart<ui::Button>(root, "WorldMapButton");
    CloseButton = MapPart<ui::Button>(root, "CloseButton");
    QuestWindow = MapPart<Valdrenn::QuestWindow>(root, "QuestWindow");
    EventQuestWindow = MapPart<Valdrenn::EventQuestWindow>(root, "EventQuestWindow");
    CreditInfo = MapPart<Valdrenn::CreditInfo>(root, "CreditInfo");
    EventActiveButton = MapPart<ui::Button>(root, "EventActiveButton");
    EventTicketText = MapPart<ui::TextLabel>(root, "EventTicket");
    ScrollView = MapPart<ui::ScrollRect>(root, "ScrollView");
    ScrollViewContentRectTransform = MapPart<ui::RectTransform>(root, "ScrollView/Content");
    if (CreditInfo && !CreditInfo->ContentTransform) CreditInfo->ContentTransform = engine::Ref<engine::Transform>(CreditInfo->transform());
    if (engine::Transform* at = root->Find("Worldmap")) WorldmapRectTransform = engine::Ref<engine::GameObject>(at->gameObject());

    LayOutRegions();

    const engine::Ref<WorldMapMenu> self(this);
    if (CloseButton) CloseButton->onClick.AddListener([self] { if (self) self->CloseClicked(); });
    if (WorldMapButton) WorldMapButton->onClick.AddListener([self] { if (self) self->WorldMapButtonClicked(); });
    if (EventActiveButton) EventActiveButton->onClick.AddListener([self] { if (self) self->ShowActiveEventButtonClicked(); });
    // This event reports changes alone, so Show writes the starting amount itself.
    if (ICurrencySaveDataHelper* tickets = PlayerSaveData::Instance().GetCurrency(typeid(EventTicket))) {
        tickets->ValueChangedEvent().AddListener([self](int amount) {
            if (self && self->EventTicketText) self->EventTicketText->SetText(engine::StringFormat("{0}", amount));
        });
    }
    // The starting state is the overview: region maps and both buttons hidden, tiles visible. It
    // comes after the layout because regions have to be in the list to be hidden.
    MapShown(EventActiveButton, false);
    MapShown(WorldMapButton, false);
    for (const auto& region : Regions) MapShown(region, false);
    if (WorldmapRectTransform) WorldmapRectTransform->SetActive(true);
    if (ScrollView) {
        // Reuses a drag component that is already on the scroll view and adds one otherwise. A
        // drag by the player ends the automatic scrolling, which would otherwise keep pulling the
        // content back.
        ScrollviewEvent* drag = ScrollView->gameObject()->GetComponent<ScrollviewEvent>();
        if (drag == nullptr) drag = ScrollView->gameObject()->AddComponent<ScrollviewEvent>();
        drag->BeginDrag.AddListener([self] { if (self) self->OnBeginDrag(); });
    }
    if (WorldMapEventManager* events = WorldMapEventManager::Instance()) {
        events->WorldMapEventGetEvent.AddListener([self] { if (self) self->EventsChanged(); });
        events->WorldMapEventUpdateEvent.AddListener([self](WorldMapEventManager::EventPointer) { if (self) self->EventsChanged(); });
        events->WorldMapEventStopEvent.AddListener([self](WorldMapEventManager::EventPointer) { if (self) self->EventsChanged(); });
    }
}

// Fills the two parallel lists, Regions and RegionVisuals, from the layout, and builds the layout
// from design records when it holds no regions. It can run again: Show repeats it while Regions is
// empty, which covers design data that arrives after set-up.
void WorldMapMenu::LayOutRegions()
{
    Regions.clear();
    RegionVisuals.clear();
    engine::Transform* content = ScrollViewContentRectTransform ? ScrollViewContentRectTransform->transform() : nullptr;
    engine::Transform* overview = WorldmapRectTransform ? WorldmapRectTransform->transform() : nullptr;
    if (content == nullptr || overview == nullptr) return;
    // Entry i of one list belongs to entry i of the other. Children without the expected component
    // are skipped, so decoration may sit between them, but regions and tiles must keep the same
    // order.
    const auto collect = [&] {
        for (int i = 0; i < content->childCount(); ++i) {
            if (auto* region = content->GetChild(i)->gameObject()->GetComponent<Valdrenn::Region>()) {
                // Nodes reach the screen through this pointer, for its prefabs, colours and
                // windows. It has to be set before the region loads, or Load finds no node prefab.
                region->View = this;
                Regions.emplace_back(region);
            }
        }
        for (int i = 0; i < overview->childCount(); ++i) {
            if (auto* tile = overview->GetChild(i)->gameObject()->GetComponent<RegionVisual>()) RegionVisuals.emplace_back(tile);
        }
    };
    collect();
    // Regions placed in the layout win over generated ones. Without both prefabs nothing can be
    // generated, and the lists stay as collected.
    if (!Regions.empty() || !RegionTilePrefab || !RegionPrefab) return;
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<LevelManagerData> levels = data != nullptr ? data->LevelManager() : nullptr;
    if (!levels || levels->RegionData.empty()) return;
    for (const auto& [id, record] : levels->RegionData) {
        engine::GameObject* region = engine::Object::Instantiate(RegionPrefab, content);
        region->SetName("Region" + std::to_string(id));
        // The id must be in place before the first Load, because the region looks up its design
        // record by it and then keeps that record.
        if (auto* component = region->GetComponent<Valdrenn::Region>()) component->RegionId = id;
        // Clones made from Show come after the hiding pass at set-up, so they are switched off
        // here.
        region->SetActive(false);
        engine::Object::Instantiate(RegionTilePrefab, overview)->SetName("Tile" + std::to_string(id));
    }
    collect();
}

// Changes that arrive while the screen is closed are ignored, since Show loads the regions afresh.
void WorldMapMenu::EventsChanged()
{
    if (IsOpen()) LoadRegions();
}

void WorldMapMenu::Show()
{
    if (Regions.empty()) LayOutRegions();
    UIMenu::Show();
    // The screen reopens in the view it was left in: the button back to the overview is shown just
    // when the overview is hidden.
    MapShown(WorldMapButton, WorldmapRectTransform && !WorldmapRectTransform->activeSelf());
    if (EventTicketText) EventTicketText->SetText(engine::StringFormat("{0}", MapEventTickets()));
    LoadRegions();
    // The running events are asked for again; the answer reloads the
    // regions while the screen is open.
    if (WorldMapEventManager* events = WorldMapEventManager::Instance()) events->SendWebSocketWorldMapEventGet(std::nullopt, {});
}

void WorldMapMenu::Hide() { UIMenu::Hide(); }

// Returning to the overview also clears the selected region and its node, so the next user does
// not start inside the previous one's map.
void WorldMapMenu::OnLogout()
{
    UIMenu::OnLogout();
    WorldMapButtonClicked();
}

// The ticket bar follows the flag that LoadRegions computes: it is visible while an unlocked
// region has a running event.
void WorldMapMenu::ShowCurrencyBar() { MapShown(CreditInfo, _hasRunningEvents); }

void WorldMapMenu::WorldMapButtonClicked()
{
    for (const auto& region : Regions) MapShown(region, false);
    if (WorldmapRectTransform) WorldmapRectTransform->SetActive(true);
    MapShown(WorldMapButton, false);
    if (QuestWindow) QuestWindow->Hide();
    if (EventQuestWindow) EventQuestWindow->Hide();
    ShowCurrencyBar();
    // Deselecting ends the node's pulse and empties the region's LastSelectedNode. ShowRegion
    // therefore selects the highest startable node anew the next time this region is opened.
    if (_currentSelectedRegion && _currentSelectedRegion->LastSelectedNode) {
        _currentSelectedRegion->LastSelectedNode->SetSelected(false);
    }
    _currentSelectedRegion = {};
}

// Reloads the regions in list order and rebinds their tiles. Load comes before SetRegion because
// the tile shows what Load has just computed.
void WorldMapMenu::LoadRegions()
{
    for (std::size_t i = 0; i < Regions.size(); ++i) {
        Valdrenn::Region* region = Regions[i].get();
        if (region == nullptr) continue;
        region->Load();
        if (i < RegionVisuals.size() && RegionVisuals[i]) RegionVisuals[i]->SetRegion(region, *this);
    }
    _lastUnlockedRegion = {};
    _hasRunningEvents = false;
    // The last unlocked region is the one furthest along the list, whatever its id. With the first
    // three of five regions unlocked it is the third. Events in locked regions do not count
    // towards the ticket bar.
    for (const auto& region : Regions) {
        if (!region || !region->RegionUnlocked) continue;
        _lastUnlockedRegion = region;
        if (region->NumActiveEvents > 0) _hasRunningEvents = true;
    }
    ShowCurrencyBar();
    if (_hasRunningEvents && CreditInfo) CreditInfo->SetTypes({std::type_index(typeid(EventTicket))});
}

// Opens one region's map in place of the overview. A null region is ignored and leaves the current
// view standing.
void WorldMapMenu::ShowRegion(Valdrenn::Region* region)
{
    if (region == nullptr) return;
    _currentSelectedRegion = engine::Ref<Valdrenn::Region>(region);
    for (const auto& each : Regions) MapShown(each, each.get() == region);
    if (WorldmapRectTransform) WorldmapRectTransform->SetActive(false);
    MapShown(WorldMapButton, true);
    const std::shared_ptr<Valdrenn::RegionData> data = region->RegionData();
    if (data && ScrollViewContentRectTransform) {
        // The regions share one scroll content, so it is resized to the opened region to give the
        // scroll range that this map needs.
        ScrollViewContentRectTransform->sizeDelta = {static_cast<float>(data->RegionScrollSize.x),
                                                     static_cast<float>(data->RegionScrollSize.y)};
    }
    // A node still selected is left alone. Otherwise SelectNode also opens its stage window and
    // scrolls to it through FocusNode.
    if (!region->LastSelectedNode) {
        if (QuestNode* highest = region->GetHighestAvailableQuestNode()) {
            // Region 8 can have no startable node that is not an event node; the view then scrolls
            // to its "Wormhole" child and no stage window opens.
            highest->SelectNode();
        } else if (region->RegionId == 8) {
            if (engine::Transform* wormhole = region->transform()->Find("Wormhole")) FocusNode(wormhole);
        }
    }
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    // The check keeps an id from being added twice and avoids a save on later visits. The list is
    // created on the first region opened.
    if (user && !MapRegionOpened(region->RegionId)) {
        if (!user->RegionUnlockIds) user->RegionUnlockIds.emplace();
        user->RegionUnlockIds->push_back(region->RegionId);
        PlayerSaveData::Instance().StoreUserRecord();
        PlayerSaveData::Instance().SaveDirtyData();
    }
}

// Reloads after progress has changed. With the flag set, and a region open, the selection moves to
// the node that is now highest; on the overview there is no region to select in.
void WorldMapMenu::RefreshVisuals(bool forceSelectHighestStage)
{
    LoadRegions();
    if (forceSelectHighestStage && _currentSelectedRegion) {
        if (QuestNode* highest = _currentSelectedRegion->GetHighestAvailableQuestNode()) highest->SelectNode();
    }
}

// Replaces a scroll in progress, since two routines would both write the content position. A null
// node merely stops the current one.
void WorldMapMenu::FocusNode(engine::Transform* node)
{
    StopFocusNode();
    GameManager* host = GameManager::Instance();
    if (host == nullptr || node == nullptr) return;
    _focusTabCoroutine = host->StartCoroutine(FocusRoutine(engine::Ref<WorldMapMenu>(this), engine::Ref<engine::Transform>(node)));
}

// The handle is cleared even when there is no game manager to stop the routine on, so a stale
// handle is not stopped later.
void WorldMapMenu::StopFocusNode()
{
    if (_focusTabCoroutine) {
        if (GameManager* host = GameManager::Instance()) host->StopCoroutine(_focusTabCoroutine);
    }
    _focusTabCoroutine = {};
}

// Eases the scroll content towards the node. It is static and takes its Refs by value because it
// runs on the game manager and may outlive the screen or the node; the copies live in the
// coroutine frame and are tested on each pass.
engine::Routine WorldMapMenu::FocusRoutine(engine::Ref<WorldMapMenu> self, engine::Ref<engine::Transform> node)
{
    while (self && !self->IsOpen()) co_yield engine::WaitForNextFrame{};
    co_yield engine::WaitForNextFrame{};
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<LevelManagerData> levels = data != nullptr ? data->LevelManager() : nullptr;
    // Without level data the duration is zero, the loop is skipped and nothing scrolls. Inside the
    // loop, levels is therefore known to be set.
    const float duration = levels ? levels->RegionFocusDuration : 0.0f;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        elapsed += engine::Time::deltaTime();
        if (!self || !self->IsOpen() || !node || !self->ScrollView || !self->ScrollViewContentRectTransform) break;
        engine::Transform* view = self->ScrollView->transform();
        const glm::vec3 content = view->InverseTransformPoint(self->ScrollViewContentRectTransform->transform()->position());
        const glm::vec3 at = view->InverseTransformPoint(node->position());
        // The target is the offset from the node back to the content's origin, in the scroll
        // view's space. With the content at (0, 0) and the node at (300, -100) it is (-300, 100).
        // Both move together, so the offset holds steady while scrolling.
        const glm::vec2 target{content.x - at.x, content.y - at.y};
        const float curve = levels->RegionFocusAnimationCurve ? levels->RegionFocusAnimationCurve->Evaluate(elapsed / duration)
                                                              : elapsed / duration;
        // On the last pass elapsed can exceed the duration, and a curve can leave the 0 to 1
        // range. The clamp prevents overshooting the target.
        const float t = std::clamp(curve, 0.0f, 1.0f);
        glm::vec2& p = self->ScrollViewContentRectTransform->anchoredPosition;
        // The step is a share of the distance still left, not of the whole way. With 100 units to
        // go, t = 0.25 moves 25, and a following t = 0.5 moves half of the remaining 75.
        p += (target - p) * t;
        co_yield engine::WaitForNextFrame{};
    }
    // Reached when the scroll ends by itself or breaks off. A routine stopped from outside does
    // not get here; StopFocusNode clears the handle in that case.
    if (self) self->_focusTabCoroutine = {};
}

// Jumps to the node of the open region where an active event currently stands. Events without a
// node in progress, or whose node is not in this region, are passed over.
void WorldMapMenu::ShowActiveEventButtonClicked()
{
    WorldMapEventManager* events = WorldMapEventManager::Instance();
    if (events == nullptr || !_currentSelectedRegion) return;
    const std::vector<WorldMapEventManager::EventPointer> active = events->GetActiveEvents(false);
    for (const auto& event : active) {
        if (!event) continue;
        WorldMapEventManager::NodePointer activeNode;
        for (const auto& eventNode : event->Nodes) {
            if (eventNode && eventNode->IsInProgress(*event)) {
                activeNode = eventNode;
                break;
            }
        }
        if (!activeNode) continue;
        QuestNode* found = nullptr;
        for (const auto& node : _currentSelectedRegion->QuestNodes) {
            if (!node) continue;
            const std::shared_ptr<QuestNodeData> record = node->QuestNodeData();
            if (!record) continue;
            // An event node with id 0 names no particular place and matches the first node of type
            // Event. Other ids must equal the node's identifier: id 12 picks node 12, whatever its
            // type.
            if ((record->NodeType == NodeTypes::Event && activeNode->NodeId == 0) ||
                record->QuestNodeIdentifier == activeNode->NodeId) {
                found = node.get();
                break;
            }
        }
        if (found == nullptr) continue;
        // Pressing the button again while the event window already shows this node does nothing,
        // so the selection does not restart and no analytics event is sent.
        if (found == _lastSelectedNode.get() && EventQuestWindow && EventQuestWindow->gameObject()->activeSelf()) return;
        found->SelectNode();
        _lastSelectedNode = engine::Ref<QuestNode>(found);
        AnalyticsManager::SubmitEvent("stage_active_event_button", std::nullopt);
    }
}

// Opens the window that fits the mode and hides the other, so the two do not overlap. The window
// is shown before its stage is assigned. In event mode the ticket bar of this screen is hidden; in
// the other modes it goes back to following the running events.
void WorldMapMenu::ShowQuestWindow(std::shared_ptr<Stage> stage, GameMode mode, bool canStart, QuestNode* node)
{
    if (mode == GameMode::Event) {
        MapShown(CreditInfo, false);
        if (EventQuestWindow) {
            EventQuestWindow->Show();
            EventQuestWindow->AssignStage(stage, GameMode::Event, canStart, node);
        }
        if (QuestWindow) QuestWindow->Hide();
        return;
    }
    if (QuestWindow) {
        QuestWindow->Show();
        QuestWindow->AssignStage(stage, mode, canStart, node);
    }
    if (EventQuestWindow) EventQuestWindow->Hide();
    ShowCurrencyBar();
}

// Switches both windows off, whichever was open, and restores the ticket bar that event mode had
// hidden. A node without a stage calls this when it is selected.
void WorldMapMenu::CloseQuestWindow()
{
    if (QuestWindow) QuestWindow->gameObject()->SetActive(false);
    if (EventQuestWindow) EventQuestWindow->gameObject()->SetActive(false);
    ShowCurrencyBar();
}

}  // namespace Valdrenn
