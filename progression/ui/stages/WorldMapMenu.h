// WorldMapMenu: the world map screen. The overview shows a tile per region
// (RegionVisual: name, running-event badge, lock with its unlock effect);
// opening an unlocked region shows its node map (Region, QuestNode) in the
// scroll view, selects its highest startable node and scrolls to it.
// Selecting a node opens the stage window, or for an event node the event
// stage window; the screen switches between the two. It also keeps the
// event-ticket amount and reloads the regions whenever the running
// world-map events change while it is open.
//
// Widgets and regions are found by child name at set-up: the regions are
// the children of "ScrollView/Content" with a Region, the tiles the
// children of "Worldmap" with a RegionVisual, paired by index. The focus
// animation runs on the game manager. Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "progression/ui/stages/WorldMapRegion.h"
#include "app/records/VelkoAudioId.h"
#include "ui/menus/UIMenu.h"

#include <memory>
#include <vector>

namespace engine::ui {
class Button;
class Image;
class RectTransform;
class ScrollRect;
class TextLabel;
}  // namespace engine::ui
namespace engine {
class FeedbackPlayer;
}

namespace Valdrenn {

class CreditInfo;
class QuestWindow;
class EventQuestWindow;
class WorldMapMenu;

class RegionVisual final : public engine::CopyableComponent<RegionVisual> {
public:
    engine::Ref<engine::ui::TextLabel> RegionNameText;  // "Name"
    engine::Ref<engine::ui::TextLabel> EventCountText;  // "Event/Count"
    engine::Ref<engine::GameObject> EventRoot;          // "Event"
    engine::Ref<engine::ui::Image> RegionImage;         // "Image"
    engine::Ref<engine::GameObject> LockObject;         // "Lock"
    engine::Ref<engine::FeedbackPlayer> LockDissolve;  // on "Lock"
    engine::Ref<engine::ui::Button> RegionButton;       // on the root
    bool _isAnimationPlaying = false;

    Valdrenn::Region* Region() const { return _region.get(); }

    void Awake() override;
    void SetRegion(Valdrenn::Region* region, WorldMapMenu& screen);
    void ShowRegion();

private:
    engine::Ref<Valdrenn::Region> _region;
    engine::Ref<WorldMapMenu> _screen;
};

class WorldMapMenu final : public engine::CopyableComponent<WorldMapMenu, UIMenu>, public WorldMapView {
public:
    engine::Ref<engine::ui::Button> WorldMapButton;       // "WorldMapButton"
    engine::Ref<engine::ui::Button> CloseButton;          // "CloseButton"
    engine::Ref<Valdrenn::QuestWindow> QuestWindow;       // "QuestWindow"
    engine::Ref<Valdrenn::EventQuestWindow> EventQuestWindow;  // "EventQuestWindow"
    engine::Ref<Valdrenn::CreditInfo> CreditInfo;         // "CreditInfo"
    engine::Ref<engine::ui::Button> EventActiveButton;    // "EventActiveButton"
    engine::Ref<engine::ui::TextLabel> EventTicketText;   // "EventTicket"
    engine::Ref<engine::ui::RectTransform> ScrollViewContentRectTransform;  // "ScrollView/Content"
    engine::Ref<QuestNode> _lastSelectedNode;
    engine::Ref<engine::ui::ScrollRect> ScrollView;       // "ScrollView"
    std::vector<engine::Ref<Valdrenn::Region>> Regions;
    std::vector<engine::Ref<RegionVisual>> RegionVisuals;
    engine::Ref<engine::GameObject> WorldmapRectTransform;  // "Worldmap"
    engine::Coroutine _focusTabCoroutine;
    VelkoAudioId RegionUnlockSound;
    // A region (with a Region and its "Nodes") and a tile (with a
    // RegionVisual), used when the layout holds no regions.
    engine::Prefab RegionPrefab;
    engine::Prefab RegionTilePrefab;

    bool HasRunningEvents() const { return _hasRunningEvents; }
    Valdrenn::Region* LastUnlockedRegion() const { return _lastUnlockedRegion.get(); }
    Valdrenn::Region* CurrentSelectedRegion() const { return _currentSelectedRegion.get(); }

    // The menu manager's screen (none when not loaded); Open shows it.
    static WorldMapMenu* Current();
    static void Open();

    void AddressablesAwake() override;
    void Show() override;
    void OnLogout() override;
    void Hide() override;

    void CloseClicked() { Hide(); }
    void WorldMapButtonClicked();
    void ShowRegion(Valdrenn::Region* region);
    void LoadRegions();
    void RefreshVisuals(bool forceSelectHighestStage);
    void FocusNode(engine::Transform* node) override;
    void StopFocusNode();
    void OnBeginDrag() { StopFocusNode(); }
    void ShowActiveEventButtonClicked();
    void ShowQuestWindow(std::shared_ptr<Stage> stage, GameMode mode, bool canStart, QuestNode* node) override;
    void CloseQuestWindow() override;

private:
    void ShowCurrencyBar();
    void LayOutRegions();
    void EventsChanged();
    static engine::Routine FocusRoutine(engine::Ref<WorldMapMenu> self, engine::Ref<engine::Transform> node);

    bool _hasRunningEvents = false;
    engine::Ref<Valdrenn::Region> _lastUnlockedRegion;
    engine::Ref<Valdrenn::Region> _currentSelectedRegion;
    std::vector<engine::EventToken> _eventTokens;
    engine::EventToken _ticketToken{};
};

// The screen's template, registered as "UI/WorldMapMenu" (GUID
// "ui-WorldMapMenu"). Its layout holds no regions: the screen lays out one
// region and tile per region design record, in id order, the first time it
// is set up or shown with design data loaded.
engine::Prefab WorldMapMenuTemplate();
engine::AssetReferenceGameObjectPtr RegisterWorldMapTemplates();

}  // namespace Valdrenn
