#include "social/ui/LeaderboardsMenu.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/RESTGet.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "social/SquadActions.h"
#include "social/ui/LeaderboardEntry.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/SmallControls.h"
#include "webapi/Dto/Squad.h"

#include <any>
#include <memory>

namespace Valdrenn {

using engine::Ref;
namespace ui = engine::ui;

namespace {

std::shared_ptr<UIManagerData> Design()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    return data != nullptr ? data->UIManager() : nullptr;
}

Ref<LeaderboardEntry> RowAt(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return Ref<LeaderboardEntry>(at ? at->gameObject()->GetComponent<LeaderboardEntry>() : nullptr);
}

// The standings request's parameters: the board, the signed-in user and,
// with a squad record, its squad id (0 without a squad).
VelkoCore::RESTParams StandingsParams(const std::string& tabId)
{
    VelkoCore::RESTParams params{{"type", tabId}, {"id", std::to_string(SquadActions::SignedInUserId())}};
    if (const auto& squad = PlayerSaveData::Instance().UserSquadData) {
        params.push_back({"squad_id", std::to_string(squad->squad_id.value_or(0))});
    }
    return params;
}

}  // namespace

void LeaderboardsMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    engine::Transform* root = transform();
    if (engine::Transform* close = root->Find("CloseButton")) CloseButton = Ref<ui::Button>(close->gameObject()->GetComponent<ui::Button>());
    if (engine::Transform* tabs = root->Find("Tabs")) TabButtonEntryContent = Ref<engine::Transform>(tabs);
    if (engine::Transform* entries = root->Find("Entries")) LeaderboardEntryContent = Ref<engine::Transform>(entries);
    TopInfoEntry = RowAt(root, "TopInfoEntry");
    MyInfoEntry = RowAt(root, "MyInfoEntry");
    _subscriptions.Clear();
    const Ref<LeaderboardsMenu> self(this);
    if (CloseButton) _subscriptions.Add(CloseButton->onClick.Subscribe([self] { if (self) self->Hide(); }));
}

void LeaderboardsMenu::Show()
{
    UIMenu::Show();
    if (auto& hideChat = HubScreenHooks::Current().HideChat) hideChat();
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) hub->Hide();
    if (MyInfoEntry) MyInfoEntry->gameObject()->SetActive(false);
    for (const Ref<TabButtonEntry>& tab : _tabEntries) {
        if (tab) engine::Object::DestroyImmediate(tab->gameObject());
    }
    _tabEntries.clear();
    const std::shared_ptr<UIManagerData> design = Design();
    const Ref<LeaderboardsMenu> self(this);
    for (const LeaderboardTabData& record : design ? design->LeaderboardKeyDatas : std::vector<LeaderboardTabData>{}) {
        engine::GameObject* made = engine::Object::Instantiate(TabButtonEntryPrefab, TabButtonEntryContent.get());
        TabButtonEntry* tab = made != nullptr ? made->GetComponent<TabButtonEntry>() : nullptr;
        if (tab == nullptr) continue;
        tab->Button = Ref<ui::Button>(made->GetComponent<ui::Button>());
        if (engine::Transform* text = made->transform()->Find("Text")) tab->ButtonText = Ref<ui::TextLabel>(text->gameObject()->GetComponent<ui::TextLabel>());
        if (engine::Transform* selected = made->transform()->Find("Selected")) tab->SelectedRoot = Ref<engine::GameObject>(selected->gameObject());
        tab->SetData(record, record.TabName, [self](TabButtonEntry* button, const std::any& data) {
            const LeaderboardTabData* found = std::any_cast<LeaderboardTabData>(&data);
            if (self && found != nullptr) self->ClickCallback(button, *found);
        });
        _tabEntries.emplace_back(tab);
    }
    if (!_tabEntries.empty() && _tabEntries.front()) {
        ClickCallback(_tabEntries.front().get(), _tabEntries.front()->GetData<LeaderboardTabData>());
    }
}

void LeaderboardsMenu::Hide()
{
    UIMenu::Hide();
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) hub->Show();
    ClearRows();
    ActiveTab.reset();
}

void LeaderboardsMenu::OnLogout()
{
    UIMenu::OnLogout();
    for (auto& [tabId, cache] : _caches) cache.Invalidate();
}

void LeaderboardsMenu::ClickCallback(TabButtonEntry* tab, const LeaderboardTabData& data)
{
    if (ActiveTab && *ActiveTab == data.TabName) return;
    ActiveTab = data.TabName;
    for (const Ref<TabButtonEntry>& entry : _tabEntries) {
        if (entry) entry->SetSelected(entry.get() == tab);
    }
    ClearRows();
    if (TopInfoEntry) {
        if (!data.DataDisplayFirst.empty() && TopInfoEntry->RankText) TopInfoEntry->RankText->SetText(data.DataDisplayFirst);
        if (!data.DataDisplayMiddle.empty() && TopInfoEntry->PlayerNameText) TopInfoEntry->PlayerNameText->SetText(data.DataDisplayMiddle);
        if (!data.DataDisplayLast.empty() && TopInfoEntry->LevelText) TopInfoEntry->LevelText->SetText(data.DataDisplayLast);
    }
    StartOnGameManager(Load(Ref<LeaderboardsMenu>(this), data), this);
}

engine::Routine LeaderboardsMenu::Load(Ref<LeaderboardsMenu> screen, LeaderboardTabData data)
{
    if (!screen) co_return;
    ++screen->_loading;
    screen->SetTabsInteractable(false);
    TimeCacheHelper<LeaderboardsCache>& cache = screen->_caches[data.TabId];
    if (cache.IsValid() || cache.IsCaching()) {
        while (screen && cache.IsCaching()) co_yield engine::WaitForNextFrame();
    } else {
        cache.SetIsCaching(true);
        const std::shared_ptr<UIManagerData> design = Design();
        cache.Cache(LeaderboardsCache{}, design ? design->LeaderboardCacheTime : 0);
        auto answer = std::make_shared<std::optional<LeaderboardResponse>>();
        VelkoCore::RESTGet<LeaderboardResponse> request(Path, StandingsParams(data.TabId),
            [answer](std::optional<LeaderboardResponse> got) { *answer = std::move(got); });
        co_yield request;
        if (!screen) co_return;
        if (answer->has_value()) {
            cache.Cache(LeaderboardsCache{std::move(**answer)}, design ? design->LeaderboardCacheTime : 0);
            cache.SetIsCaching(false);
        } else {
            // A failed load keeps no record and no caching flag: the next
            // selection of this tab asks again instead of waiting for ever.
            cache.Invalidate();
        }
    }
    if (!screen) co_return;
    if (screen->IsOpen() && screen->ActiveTab == data.TabName) screen->ShowStandings(data);
    screen->SetTabsInteractable(true);
    --screen->_loading;
}

void LeaderboardsMenu::ShowStandings(const LeaderboardTabData& data)
{
    const auto found = _caches.find(data.TabId);
    if (found == _caches.end() || !found->second.IsCached()) return;
    const LeaderboardResponse& response = found->second.Object().Response;
    if (!response.ent) return;
    const std::int32_t me = SquadActions::SignedInUserId();
    int index = 0;
    for (const LeaderboardEntryData& entry : *response.ent) {
        engine::GameObject* made = engine::Object::Instantiate(LeaderboardEntryPrefab, LeaderboardEntryContent.get());
        LeaderboardEntry* row = made != nullptr ? made->GetComponent<LeaderboardEntry>() : nullptr;
        if (row == nullptr) continue;
        row->SetEntry(entry, me != 0 && entry.user_id.value_or(0) == me, index++);
        _rows.emplace_back(row);
    }
    if (MyInfoEntry) {
        MyInfoEntry->gameObject()->SetActive(response.me.has_value());
        if (response.me) MyInfoEntry->SetEntry(*response.me, true, 0);
    }
}

void LeaderboardsMenu::ClearRows()
{
    for (const Ref<LeaderboardEntry>& row : _rows) {
        if (row) engine::Object::DestroyImmediate(row->gameObject());
    }
    _rows.clear();
}

void LeaderboardsMenu::SetTabsInteractable(bool interactable)
{
    for (const Ref<TabButtonEntry>& tab : _tabEntries) {
        if (tab && tab->Button) tab->Button->SetInteractable(interactable);
    }
}

std::vector<TabButtonEntry*> LeaderboardsMenu::TabEntries() const
{
    std::vector<TabButtonEntry*> tabs;
    for (const Ref<TabButtonEntry>& tab : _tabEntries) {
        if (tab) tabs.push_back(tab.get());
    }
    return tabs;
}

std::vector<LeaderboardEntry*> LeaderboardsMenu::Rows() const
{
    std::vector<LeaderboardEntry*> rows;
    for (const Ref<LeaderboardEntry>& row : _rows) {
        if (row) rows.push_back(row.get());
    }
    return rows;
}

const TimeCacheHelper<LeaderboardsMenu::LeaderboardsCache>* LeaderboardsMenu::Cache(const std::string& tabId) const
{
    const auto found = _caches.find(tabId);
    return found == _caches.end() ? nullptr : &found->second;
}

namespace {

engine::Prefab LeaderboardTabTemplate()
{
    return engine::Prefab("LeaderboardTab", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {300, 80};
        root.AddComponent<ui::Image>();
        root.AddComponent<ui::Button>();
        TemplateLabel(root, "Text", {0, 0}, {300, 80});
        TemplateNode(root, "Selected", {0, 0}, {300, 80}).SetActive(false);
        root.AddComponent<TabButtonEntry>();
    });
}

}  // namespace

engine::Prefab LeaderboardsMenuTemplate()
{
    return engine::Prefab("LeaderboardsMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 20;
        TemplateButton(root, "CloseButton", {850, 470}, {120, 120});
        TemplateNode(root, "Tabs", {0, 450}, {1400, 100});
        engine::Object::Instantiate(LeaderboardEntryTemplate(), root.transform(), "TopInfoEntry");
        TemplateNode(root, "Entries", {0, 0}, {1000, 700});
        engine::Object::Instantiate(LeaderboardEntryTemplate(), root.transform(), "MyInfoEntry");
        auto* screen = root.AddComponent<LeaderboardsMenu>();
        screen->TabButtonEntryPrefab = LeaderboardTabTemplate();
        screen->LeaderboardEntryPrefab = LeaderboardEntryTemplate();
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterLeaderboardsMenuTemplates()
{
    engine::AssetCatalog::RegisterTemplate("ui-LeaderboardsMenu", "UI/LeaderboardsMenu", LeaderboardsMenuTemplate());
    UIManager::RegisterMenuType(typeid(LeaderboardsMenu));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-LeaderboardsMenu")};
}

}  // namespace Valdrenn
