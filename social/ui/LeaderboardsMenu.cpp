/*
 * Runs the standings screen: it builds the tabs from the design data, loads a tab's standings
 * through a cache per tab, lists them as rows and places models of the first two players. Control
 * goes from Show or a tab click to ClickCallback, which clears the old view and starts Load; Load
 * hands over to ShowStandings, which starts LoadPreviews. Both routines can outlast the selection
 * and the screen itself, so they hold a Ref to it. ActiveTab decides whether an arriving answer is
 * drawn, and _previewGeneration whether an arriving model is kept. The templates at the end create
 * the child names that AddressablesAwake and Show look up, so both sides must change together.
 */
#include "social/ui/LeaderboardsMenu.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "combat/hero/Hero.h"
#include "combat/weapons/WeaponVisual.h"
#include "items/skins/Skins.h"
#include "framework/RESTGet.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "social/PlayerSnapshots.h"
#include "social/SnapshotDressing.h"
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

// Null without a game data manager, and when the manager has no menu data. Callers then build no
// tabs and use a cache time of 0.
std::shared_ptr<UIManagerData> Design()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    return data != nullptr ? data->UIManager() : nullptr;
}

// A missing child and a child without the component both give an empty Ref, so code that uses the
// rows tests them first.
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
    HeroPositions.clear();
    for (const char* path : {"HeroPositions/Position0", "HeroPositions/Position1"}) {
        // A missing anchor is stored as an empty Ref, not left out, so index 1 still belongs to
        // the second row.
        HeroPositions.emplace_back(root->Find(path));
    }
    MyInfoEntry = RowAt(root, "MyInfoEntry");
    // Clearing first keeps a repeated run from stacking a second Hide handler on the close button.
    _subscriptions.Clear();
    const Ref<LeaderboardsMenu> self(this);
    // The handler captures a Ref, not the bare pointer, so a click after the screen has gone does
    // nothing.
    if (CloseButton) _subscriptions.Add(CloseButton->onClick.Subscribe([self] { if (self) self->Hide(); }));
}

void LeaderboardsMenu::Show()
{
    UIMenu::Show();
    if (auto& hideChat = HubScreenHooks::Current().HideChat) hideChat();
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) hub->Hide();
    // The own row stays hidden until ShowStandings gets an answer that contains one.
    if (MyInfoEntry) MyInfoEntry->gameObject()->SetActive(false);
    for (const Ref<TabButtonEntry>& tab : _tabEntries) {
        if (tab) engine::Object::DestroyImmediate(tab->gameObject());
    }
    _tabEntries.clear();
    const std::shared_ptr<UIManagerData> design = Design();
    const Ref<LeaderboardsMenu> self(this);
    // The conditional yields a temporary copy of the list, which the range-for keeps alive for the
    // whole loop. Without design data it is empty and no tab is made.
    for (const LeaderboardTabData& record : design ? design->LeaderboardKeyDatas : std::vector<LeaderboardTabData>{}) {
        engine::GameObject* made = engine::Object::Instantiate(TabButtonEntryPrefab, TabButtonEntryContent.get());
        TabButtonEntry* tab = made != nullptr ? made->GetComponent<TabButtonEntry>() : nullptr;
        if (tab == nullptr) continue;
        tab->Button = Ref<ui::Button>(made->GetComponent<ui::Button>());
        if (engine::Transform* text = made->transform()->Find("Text")) tab->ButtonText = Ref<ui::TextLabel>(text->gameObject()->GetComponent<ui::TextLabel>());
        if (engine::Transform* selected = made->transform()->Find("Selected")) tab->SelectedRoot = Ref<engine::GameObject>(selected->gameObject());
        tab->SetData(record, record.TabName, [self](TabButtonEntry* button, const std::any& data) {
            // The pointer form of any_cast gives null for data of another type, where the
            // reference form would throw.
            const LeaderboardTabData* found = std::any_cast<LeaderboardTabData>(&data);
            if (self && found != nullptr) self->ClickCallback(button, *found);
        });
        _tabEntries.emplace_back(tab);
    }
    // Opening acts like a click on the first tab. This works only because Hide has reset
    // ActiveTab; otherwise ClickCallback would return early.
    if (!_tabEntries.empty() && _tabEntries.front()) {
        ClickCallback(_tabEntries.front().get(), _tabEntries.front()->GetData<LeaderboardTabData>());
    }
}

void LeaderboardsMenu::Hide()
{
    UIMenu::Hide();
    if (QuestSelectMenu* hub = QuestSelectMenu::Current()) hub->Show();
    // A running Load is not cancelled here: it still stores its answer, but finds the screen
    // closed and draws nothing. ClearPreviews does the same for running previews by raising the
    // generation.
    ClearRows();
    ClearPreviews();
    ActiveTab.reset();
}

void LeaderboardsMenu::OnLogout()
{
    UIMenu::OnLogout();
    // The requests carry the user and squad ids, so a kept record would show the next account
    // somebody else's own row. The entries are invalidated and not erased because a suspended Load
    // holds a reference to its map element.
    for (auto& [tabId, cache] : _caches) cache.Invalidate();
}

void LeaderboardsMenu::ClickCallback(TabButtonEntry* tab, const LeaderboardTabData& data)
{
    // Selecting the shown tab again neither redraws nor reloads it, even when its record has
    // expired. Tabs are compared by TabName, while the cache goes by TabId, so two tabs with one
    // TabId share a record.
    if (ActiveTab && *ActiveTab == data.TabName) return;
    ActiveTab = data.TabName;
    for (const Ref<TabButtonEntry>& entry : _tabEntries) {
        if (entry) entry->SetSelected(entry.get() == tab);
    }
    ClearRows();
    ClearPreviews();
    if (TopInfoEntry) {
        // An empty heading in the tab's record leaves that label's text as it is.
        if (!data.DataDisplayFirst.empty() && TopInfoEntry->RankText) TopInfoEntry->RankText->SetText(data.DataDisplayFirst);
        if (!data.DataDisplayMiddle.empty() && TopInfoEntry->PlayerNameText) TopInfoEntry->PlayerNameText->SetText(data.DataDisplayMiddle);
        if (!data.DataDisplayLast.empty() && TopInfoEntry->LevelText) TopInfoEntry->LevelText->SetText(data.DataDisplayLast);
    }
    StartOnGameManager(Load(Ref<LeaderboardsMenu>(this), data), this);
}

// Gets the standings from the cache, from a load already under way or from a new request, then
// draws them if they are still wanted. The record is taken by value so that the coroutine owns its
// copy across suspensions; the caller's reference may be gone by then.
engine::Routine LeaderboardsMenu::Load(Ref<LeaderboardsMenu> screen, LeaderboardTabData data)
{
    if (!screen) co_return;
    ++screen->_loading;
    screen->SetTabsInteractable(false);
    // Creates the tab's cache on first use. Map elements do not move when others are added, so the
    // reference holds for as long as the screen does.
    TimeCacheHelper<LeaderboardsCache>& cache = screen->_caches[data.TabId];
    // A load of the same tab that is already under way is waited for, frame by frame, instead of
    // sending a second request. A valid record that is not being loaded passes straight through.
    if (cache.IsValid() || cache.IsCaching()) {
        while (screen && cache.IsCaching()) co_yield engine::WaitForNextFrame();
    } else {
        // Must be set before the first suspension, or another Load of this tab could start its own
        // request meanwhile.
        cache.SetIsCaching(true);
        const std::shared_ptr<UIManagerData> design = Design();
        // An empty record stands in until the answer replaces it or a failure invalidates it.
        cache.Cache(LeaderboardsCache{}, design ? design->LeaderboardCacheTime : 0);
        // The callback shares ownership of the answer, so it has a place to write to even if this
        // coroutine has ended. The inner optional stays empty when the request fails.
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
    // The user may have closed the screen or chosen another tab while this was waiting. The answer
    // then just stays in the cache for the next selection.
    if (screen->IsOpen() && screen->ActiveTab == data.TabName) screen->ShowStandings(data);
    screen->SetTabsInteractable(true);
    // A counter and not a flag, since loads can overlap: with two running, the first to end leaves
    // 1 and Loading() stays true.
    --screen->_loading;
}

void LeaderboardsMenu::ShowStandings(const LeaderboardTabData& data)
{
    const auto found = _caches.find(data.TabId);
    // After a failed load the record is invalidated, so nothing is drawn.
    if (found == _caches.end() || !found->second.IsCached()) return;
    const LeaderboardResponse& response = found->second.Object().Response;
    // Raises the generation, so it must come before LoadPreviews is given the current value below.
    ClearPreviews();
    if (!response.ent) return;
    const std::int32_t me = SquadActions::SignedInUserId();
    int index = 0;
    for (const LeaderboardEntryData& entry : *response.ent) {
        engine::GameObject* made = engine::Object::Instantiate(LeaderboardEntryPrefab, LeaderboardEntryContent.get());
        LeaderboardEntry* row = made != nullptr ? made->GetComponent<LeaderboardEntry>() : nullptr;
        if (row == nullptr) continue;
        // User id 0 means nobody: without the test on `me`, a row without an id would count as the
        // player's own whenever `me` is 0. The index advances only for rows really made, so the
        // shades keep alternating.
        row->SetEntry(entry, me != 0 && entry.user_id.value_or(0) == me, index++);
        _rows.emplace_back(row);
    }
    if (MyInfoEntry) {
        MyInfoEntry->gameObject()->SetActive(response.me.has_value());
        if (response.me) MyInfoEntry->SetEntry(*response.me, true, 0);
    }
    // The first two rows' players, by row (0: no profile to show).
    std::vector<std::int32_t> firstTwo;
    // Missing ids stay in as 0 to keep the positions: ids 7, none, 9 give {7, 0}, and the model
    // anchors still match the rows.
    for (std::size_t k = 0; k < response.ent->size() && k < 2; ++k) firstTwo.push_back((*response.ent)[k].user_id.value_or(0));
    StartOnGameManager(LoadPreviews(Ref<LeaderboardsMenu>(this), std::move(firstTwo), _previewGeneration), this);
}

void LeaderboardsMenu::SetHeroData(Hero& hero, const std::shared_ptr<UserProfileInfoDB>& profile)
{
    if (!profile) return;
    DressInSnapshot(hero, *profile);
    if (Skins* skins = hero.GetComponent<Skins>()) {
        const auto& skin = profile->GetSelectedSkinData();
        // A selected skin without data is set with the Neutral attribute.
        skins->SetSkin(profile->GetSelectedSkin(), skin ? skin->GetSelectedAttribute() : UnitAttributeType::Neutral);
    }
}

// Loads the models one after the other, and only then the weapons, so a weapon never delays the
// second model. `generation` is the value at the start; once _previewGeneration differs, the
// results belong to an old view.
engine::Routine LeaderboardsMenu::LoadPreviews(Ref<LeaderboardsMenu> screen, std::vector<std::int32_t> userIds,
    std::uint64_t generation)
{
    if (!screen) co_return;
    ++screen->_loadingPreviews;
    // A list of its own, because ClearPreviews may empty _previewHeroes while the weapon loop
    // below is suspended in the middle of it.
    std::vector<Ref<Hero>> shown;
    for (std::size_t k = 0; k < userIds.size(); ++k) {
        if (userIds[k] == 0) continue;
        auto profile = std::make_shared<std::shared_ptr<UserProfileInfoDB>>();
        {
            // The inner block ends the request's lifetime before the model load starts. A failed
            // request leaves the profile null, and the row gets no model.
            VelkoCore::RESTGet<UserProfileInfoDB> get(ProfilePath, {{"id", std::to_string(userIds[k])}},
                [profile](std::optional<UserProfileInfoDB> got) {
                    if (got) *profile = std::make_shared<UserProfileInfoDB>(std::move(*got));
                });
            co_yield get;
        }
        if (!screen) co_return;
        // For example, a run started with generation 5 stops here after a tab switch has raised it
        // to 6. It breaks instead of returning so that the loading counter is still lowered at the
        // end.
        if (!screen->IsOpen() || screen->_previewGeneration != generation) break;
        engine::Transform* anchor = k < screen->HeroPositions.size() ? screen->HeroPositions[k].get() : nullptr;
        if (!*profile || anchor == nullptr) continue;
        auto made = std::make_shared<Ref<Hero>>();
        std::function<void(Hero*, const std::shared_ptr<UserProfileInfoDB>&)> dress =
            [](Hero* hero, const std::shared_ptr<UserProfileInfoDB>& data) {
                if (hero != nullptr) SetHeroData(*hero, data);
            };
        std::function<void(Hero*)> created = [made](Hero* hero) { *made = Ref<Hero>(hero); };
        engine::Routine load = UIManager::LoadPreviewHero<std::shared_ptr<UserProfileInfoDB>>(
            *profile, std::move(dress), std::nullopt, anchor->position(), anchor->rotation(), anchor, std::move(created));
        co_yield std::move(load);
        if (!*made) continue;
        // The new model is not in _previewHeroes yet, so ClearPreviews could not have reached it;
        // it has to be destroyed here.
        if (!screen || !screen->IsOpen() || screen->_previewGeneration != generation) {
            engine::Object::Destroy((*made)->gameObject());
            if (!screen) co_return;
            continue;
        }
        screen->_previewHeroes.push_back(*made);
        shown.push_back(*made);
    }
    // The weapons, one model after the other.
    for (const Ref<Hero>& hero : shown) {
        // Models destroyed during an earlier weapon load have an empty Ref by now and are skipped.
        if (!hero || !hero->CharacterData) continue;
        WeaponVisual* visual = nullptr;
        // The right visual is tried first, and one marked LeftHand is passed over. If neither
        // qualifies, the model stays without a weapon.
        for (WeaponVisual* candidate : {hero->WeaponVisualRight.get(), hero->WeaponVisualLeft.get()}) {
            if (candidate != nullptr && !candidate->LeftHand) {
                visual = candidate;
                break;
            }
        }
        if (visual == nullptr) continue;
        // The visual gets its own copy of the equipment, independent of the hero's data while it
        // loads.
        auto equipped = std::make_shared<const WeaponVisual::EquippedItems>(hero->CharacterData->OverrideEquippedItems);
        engine::Routine weapon = visual->GenerateWeapon(std::move(equipped), true);
        co_yield std::move(weapon);
        if (!screen) co_return;
    }
    --screen->_loadingPreviews;
}

void LeaderboardsMenu::ClearPreviews()
{
    // Raised even when no model is shown, since a run may still be waiting for its first one.
    ++_previewGeneration;
    for (const Ref<Hero>& hero : _previewHeroes) {
        if (hero) engine::Object::Destroy(hero->gameObject());
    }
    _previewHeroes.clear();
}

std::vector<Hero*> LeaderboardsMenu::PreviewHeroes() const
{
    std::vector<Hero*> heroes;
    for (const Ref<Hero>& hero : _previewHeroes) {
        if (hero) heroes.push_back(hero.get());
    }
    return heroes;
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

// Null for a tab that was never loaded; find is used so that asking creates no entry. After a
// failed load the entry exists but holds no record.
const TimeCacheHelper<LeaderboardsMenu::LeaderboardsCache>* LeaderboardsMenu::Cache(const std::string& tabId) const
{
    const auto found = _caches.find(tabId);
    return found == _caches.end() ? nullptr : &found->second;
}

namespace {

// Show looks up "Text" and "Selected" by these names. The highlight starts inactive until
// SetSelected is called.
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
        // Half of the 1920 by 1080 size set below.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 20;
        TemplateButton(root, "CloseButton", {850, 470}, {120, 120});
        TemplateNode(root, "Tabs", {0, 450}, {1400, 100});
        engine::Object::Instantiate(LeaderboardEntryTemplate(), root.transform(), "TopInfoEntry");
        TemplateNode(root, "Entries", {0, 0}, {1000, 700});
        engine::Object::Instantiate(LeaderboardEntryTemplate(), root.transform(), "MyInfoEntry");
        engine::GameObject& positions = TemplateNode(root, "HeroPositions", {0, 0}, {0, 0});
        // The anchors stand 2 units to either side of their parent, the first row's player at
        // negative x.
        engine::GameObject::Create("Position0", positions.transform())->transform()->SetLocalPosition({-2, 0, 0});
        engine::GameObject::Create("Position1", positions.transform())->transform()->SetLocalPosition({2, 0, 0});
        auto* screen = root.AddComponent<LeaderboardsMenu>();
        // Show and ShowStandings instantiate these two; without them no tabs or rows could be
        // made.
        screen->TabButtonEntryPrefab = LeaderboardTabTemplate();
        screen->LeaderboardEntryPrefab = LeaderboardEntryTemplate();
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterLeaderboardsMenuTemplates()
{
    // The first string is the key that the returned reference uses, so the two must stay equal.
    engine::AssetCatalog::RegisterTemplate("ui-LeaderboardsMenu", "UI/LeaderboardsMenu", LeaderboardsMenuTemplate());
    UIManager::RegisterMenuType(typeid(LeaderboardsMenu));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-LeaderboardsMenu")};
}

}  // namespace Valdrenn
