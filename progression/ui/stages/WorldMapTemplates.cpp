// The world map's templates: the screen with its overview, region scroll
// view, both stage windows and currency bar; a region, a region tile, a node
// button, a line, an enemy row and a leaderboard row.
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Polyline.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/Feedback.h"
#include "progression/ui/stages/EnemyInfoWidgets.h"
#include "progression/ui/stages/EventQuestWindow.h"
#include "progression/ui/stages/EventQuestWindowEntryPanel.h"
#include "progression/ui/stages/QuestWindow.h"
#include "progression/ui/stages/WorldMapMenu.h"
#include "progression/ui/stages/WorldMapRegion.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "platform/engine/ui/Tooltip.h"
#include "ui/widgets/CreditInfo.h"

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// Key shared by the two ends of RegisterWorldMapTemplates: the catalog entry and the returned
// reference both use it, so the reference finds the template only while they stay equal.
constexpr const char* kScreenGuid = "ui-WorldMapMenu";

// The button sits on the root, the first place noted for QuestNode's NodeButton, so this template
// has no "Button" child. "Circle" and "MissionType" are the names noted at the node's two image
// fields; rename them in both places or not at all. QuestNode is added last, when the images and
// the button it works on already exist.
engine::Prefab QuestNodeTemplate()
{
    return engine::Prefab("QuestNode", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {80, 60};
        root.AddComponent<ui::Image>();
        root.AddComponent<ui::Button>();
        TemplateNode(root, "Circle", {0, 0}, {80, 60}).AddComponent<ui::Image>();
        TemplateNode(root, "MissionType", {0, 0}, {40, 40}).AddComponent<ui::Image>();
        root.AddComponent<QuestNode>();
    });
}

// A line has no size of its own here: the RectTransform keeps its defaults, and the shape comes
// from the points given to the UIPolyline when the region draws its lines.
engine::Prefab LineTemplate()
{
    return engine::Prefab("WorldMapLine", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>();
        root.AddComponent<ui::UIPolyline>();
    });
}

// Only NodesRoot is wired here. RegionId stays 0 and View stays null, so whoever instantiates a
// region has to set both before calling Load, which needs the id to find the design record and the
// view for prefabs and colours.
engine::Prefab RegionTemplate()
{
    return engine::Prefab("Region", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        engine::GameObject& nodes = TemplateNode(root, "Nodes", {0, 0}, {1920, 1080});
        auto* region = root.AddComponent<Region>();
        // Wired directly rather than left to a lookup by name; the reference points at the child
        // built in this same run of the function.
        region->NodesRoot = engine::Ref<engine::Transform>(nodes.transform());
    });
}

// The tile's parts are placed to end at its edge: measured from centres, the badge at 120 with
// half its size of 60 reaches 120 + 30 = 150, which is half of the tile's 300. Resizing the tile
// therefore means moving "Event" and "Name" too. Both the badge and the lock are left active here,
// so showing or hiding them is up to later code.
engine::Prefab RegionTileTemplate()
{
    return engine::Prefab("RegionVisual", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {300, 300};
        root.AddComponent<ui::Button>();
        TemplateNode(root, "Image", {0, 0}, {300, 300}).AddComponent<ui::Image>();
        TemplateLabel(root, "Name", {0, -130}, {300, 40});
        engine::GameObject& badge = TemplateNode(root, "Event", {120, 120}, {60, 60});
        TemplateLabel(badge, "Count", {0, 0}, {60, 60});
        engine::GameObject& lock = TemplateNode(root, "Lock", {0, 0}, {120, 120});
        lock.AddComponent<ui::Image>();
        lock.AddComponent<engine::FeedbackPlayer>();
        root.AddComponent<RegionVisual>();
    });
}

engine::Prefab EnemyRowTemplate()
{
    return engine::Prefab("EnemyInfoEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {120, 140};
        root.AddComponent<ui::Image>();
        root.AddComponent<ui::Button>();
        TemplateLabel(root, "Level", {0, -50}, {120, 30});
        TemplateLabel(root, "Amount", {0, 50}, {120, 30});
        root.AddComponent<EnemyInfoEntry>();
    });
}

// The three columns fit the 700 wide row without touching. Measured from centres, "Rank" covers
// -340 to -260, "Name" -200 to 200 and "Rating" 220 to 340, so widening "Name" by more than 40
// runs it into "Rating".
engine::Prefab LeaderboardRowTemplate()
{
    return engine::Prefab("EventQuestLeaderboardEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {700, 60};
        TemplateLabel(root, "Rank", {-300, 0}, {80, 60});
        TemplateLabel(root, "Name", {0, 0}, {400, 60});
        TemplateLabel(root, "Rating", {280, 0}, {120, 60});
        root.AddComponent<EventQuestLeaderboardEntry>();
    });
}

engine::Prefab CreditRowTemplate()
{
    return engine::Prefab("CreditInfoEntry", [](engine::GameObject& entry) {
        entry.SetLayer(ui::kUILayer);
        entry.AddComponent<ui::RectTransform>()->sizeDelta = {200, 60};
        // Unlike the other rows, this one hands its parts to the component by reference, so the
        // component can be added before the children are built.
        auto* self = entry.AddComponent<CreditInfoEntry>();
        self->Text = engine::Ref<ui::TextLabel>(&TemplateLabel(entry, "Text", {0, 0}, {200, 60}));
        self->AddButtonRoot = engine::Ref<engine::GameObject>(&TemplateNode(entry, "Plus", {90, 0}, {40, 40}));
    });
}

// The parts both stage windows share.
void StageWindowParts(engine::GameObject& root)
{
    root.SetLayer(ui::kUILayer);
    root.AddComponent<ui::RectTransform>()->sizeDelta = {700, 900};
    TemplateLabel(root, "QuestName", {0, 400}, {600, 60});
    TemplateLabel(root, "Description", {0, 320}, {600, 100});
    TemplateNode(root, "Enemies", {0, 160}, {650, 160});
    TemplateNode(root, "Rewards", {0, -20}, {650, 160});
    TemplateLabel(root, "PowerLevel", {0, -140}, {200, 50});
    TemplateButton(root, "AcceptButton", {0, -380});
}

}  // namespace

engine::Prefab QuestWindowTemplate()
{
    return engine::Prefab("QuestWindow", [](engine::GameObject& root) {
        StageWindowParts(root);
        auto* window = root.AddComponent<QuestWindow>();
        window->EnemyInfoEntryPrefab = EnemyRowTemplate();
        window->RewardPanelEntryPrefab = RewardPanelEntryTemplate();
    });
}

engine::Prefab EventQuestWindowTemplate()
{
    return engine::Prefab("EventQuestWindow", [](engine::GameObject& root) {
        StageWindowParts(root);
        TemplateButton(root, "CloseButton", {320, 420}, {80, 80});
        // The three difficulty buttons are 200 wide and 220 apart, which leaves a gap of 20
        // between neighbours.
        TemplateButton(root, "Easy", {-220, -240}, {200, 80});
        TemplateButton(root, "Normal", {0, -240}, {200, 80});
        TemplateButton(root, "Hard", {220, -240}, {200, 80});
        TemplateButton(root, "LeaderboardButton", {-250, -380}, {160, 80});
        TemplateLabel(root, "EventTicket", {-250, 440}, {160, 40});
        TemplateLabel(root, "EventTicketTimer", {-250, 400}, {200, 40});
        TemplateLabel(root, "TimeRemaining", {200, 440}, {300, 40});
        // Icon and value hang under one node, so the cost can be moved or hidden as a whole.
        engine::GameObject& cost = TemplateNode(root, "EnergyCost", {250, -380}, {160, 60});
        TemplateNode(cost, "Icon", {-50, 0}, {50, 50}).AddComponent<ui::Image>();
        TemplateLabel(cost, "Value", {30, 0}, {100, 50});
        engine::GameObject& chapter = TemplateNode(root, "ReachChapter", {0, -300}, {600, 40});
        TemplateLabel(chapter, "Text", {0, 0}, {600, 40});
        // The chapter notice starts hidden; it appears only when code activates the "ReachChapter"
        // node, not its label.
        chapter.SetActive(false);
        TemplateNode(root, "Tiers", {0, 60}, {650, 400});
        engine::GameObject& board = TemplateNode(root, "Leaderboard", {0, 0}, {700, 900});
        board.AddComponent<ui::Image>();
        // The second "CloseButton" in this window: the other is a direct child of the root. A
        // lookup has to start from the right parent, or it may get the button that belongs to the
        // other panel.
        TemplateButton(board, "CloseButton", {320, 420}, {80, 80});
        TemplateNode(board, "Content", {0, 40}, {700, 700});
        // The "Mine" row uses the same template as the list rows but hangs under the board, not
        // under "Content", so clearing and refilling the list leaves it alone. By centres, the
        // list ends at 40 - 350 = -310 and this row begins at -400 + 30 = -370, so they do not
        // overlap.
        engine::GameObject& mine = *engine::Object::Instantiate(LeaderboardRowTemplate(), board.transform());
        mine.SetName("Mine");
        mine.transform()->SetLocalPosition({0.0f, -400.0f, 0.0f});
        auto* window = root.AddComponent<EventQuestWindow>();
        window->EnemyInfoEntryPrefab = EnemyRowTemplate();
        window->RewardPanelEntryPrefab = RewardPanelEntryTemplate();
        window->LeaderboardEntryPrefab = LeaderboardRowTemplate();
        window->EntryPrefab = EventQuestWindowEntryPanelTemplate();
    });
}

engine::Prefab WorldMapMenuTemplate()
{
    return engine::Prefab("WorldMapMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        // Half of 1920 by 1080, which puts the root's origin at the middle of the reference
        // screen; the children's positions are offsets from there.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 20;

        TemplateNode(root, "Worldmap", {0, 0}, {1920, 1080});
        engine::GameObject& scroll = TemplateNode(root, "ScrollView", {0, 0}, {1920, 1080});
        scroll.AddComponent<ui::ScrollRect>();
        // Left empty, like "Worldmap": regions and tiles are not built with the screen but come
        // from the prefabs assigned at the end.
        TemplateNode(scroll, "Content", {0, 0}, {1920, 1080});
        TemplateButton(root, "WorldMapButton", {-880, 460}, {100, 100});
        TemplateButton(root, "CloseButton", {880, 460}, {100, 100});
        TemplateButton(root, "EventActiveButton", {-880, -460}, {100, 100});
        TemplateLabel(root, "EventTicket", {700, 460}, {160, 60});
        engine::GameObject& credits = TemplateNode(root, "CreditInfo", {400, 460}, {400, 60});
        credits.AddComponent<CreditInfo>()->EntryPrefab = CreditRowTemplate();
        // Both stage windows are created together with the screen, so opening one needs no
        // instantiation. SetName fixes the name they are found under, whatever name Instantiate
        // gives the copy.
        engine::Object::Instantiate(QuestWindowTemplate(), root.transform())->SetName("QuestWindow");
        engine::Object::Instantiate(EventQuestWindowTemplate(), root.transform())->SetName("EventQuestWindow");

        auto* screen = root.AddComponent<WorldMapMenu>();
        // Regions take the node and line prefabs from the screen through WorldMapView, so these
        // must be set before any region is loaded.
        screen->QuestNodePrefab = QuestNodeTemplate();
        screen->WorldMapLineRendererPrefab = LineTemplate();
        screen->RegionPrefab = RegionTemplate();
        screen->RegionTilePrefab = RegionTileTemplate();
    });
}

// Registers the template and the menu type before handing out the reference, so a caller that
// holds the reference can already load the screen through it.
engine::AssetReferenceGameObjectPtr RegisterWorldMapTemplates()
{
    engine::AssetCatalog::RegisterTemplate(kScreenGuid, "UI/WorldMapMenu", WorldMapMenuTemplate());
    UIManager::RegisterMenuType(typeid(WorldMapMenu));
    return std::make_shared<engine::AssetReferenceGameObject>(kScreenGuid);
}

}  // namespace Valdrenn
