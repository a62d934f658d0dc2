// LeaderboardsMenu: the leaderboard screen. One tab per entry of the design
// data's LeaderboardKeyDatas; a tab's standings ("v2/game/leaderboard2")
// are kept per TabId for LeaderboardCacheTime seconds of server time and
// listed one LeaderboardEntry per row, with the player's own row pinned
// (MyInfoEntry). Loads run on the game manager's object and end on every
// road: a failed load leaves no record behind, so the next selection asks
// again, and the tabs are usable again. Logout drops every tab's standings.
// Each redraw shows 3D models of the players of the first two rows (a row
// of user id 0 has none), built from their profiles
// ("v2/user/profile/info") at HeroPositions[0] and [1], each with its
// weapon; closing the screen or switching tabs destroys them, and a model
// arriving after that is destroyed at once.
// The hub city's live board registers itself here (LeaderboardMapObject)
// so that only one exists. Widgets are found by child name. Main thread
// only.
#pragma once

#include "framework/TimeCacheHelper.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "social/LeaderboardResponse.h"
#include "social/LeaderboardTabData.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
}  // namespace engine::ui

namespace Valdrenn {

class Hero;
class LeaderboardEntry;
class UserProfileInfoDB;
class LeaderboardMapObject;
class TabButtonEntry;

class LeaderboardsMenu final : public engine::CopyableComponent<LeaderboardsMenu, UIMenu> {
public:
    static constexpr const char* Path = "v2/game/leaderboard2";
    static constexpr const char* ProfilePath = "v2/user/profile/info";

    // One tab's standings as cached.
    struct LeaderboardsCache {
        LeaderboardResponse Response;
    };

    // ---- template values ----
    engine::Prefab TabButtonEntryPrefab;
    engine::Prefab LeaderboardEntryPrefab;

    // ---- widgets (found by child name) ----
    engine::Ref<engine::ui::Button> CloseButton;            // "CloseButton"
    engine::Ref<engine::Transform> TabButtonEntryContent;   // "Tabs"
    engine::Ref<engine::Transform> LeaderboardEntryContent; // "Entries"
    engine::Ref<LeaderboardEntry> TopInfoEntry;             // "TopInfoEntry"
    engine::Ref<LeaderboardEntry> MyInfoEntry;              // "MyInfoEntry"
    // The model anchors of the first and second row.
    std::vector<engine::Ref<engine::Transform>> HeroPositions;  // "HeroPositions/Position0", ".../Position1"

    // The live board of the hub city; none until one was created.
    engine::Ref<Valdrenn::LeaderboardMapObject> LeaderboardMapObject;

    // ---- run-time state ----
    // The selected tab's TabName; none while closed.
    std::optional<std::string> ActiveTab;

    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void OnLogout() override;

    void ClickCallback(TabButtonEntry* tab, const LeaderboardTabData& data);
    // Dresses a preview hero as the profile's player (the build, and the
    // selected skin with its attribute when the hero has skins). Nothing
    // without a profile.
    static void SetHeroData(Hero& hero, const std::shared_ptr<UserProfileInfoDB>& profile);

    // Read by tests.
    std::vector<TabButtonEntry*> TabEntries() const;
    std::vector<LeaderboardEntry*> Rows() const;
    const TimeCacheHelper<LeaderboardsCache>* Cache(const std::string& tabId) const;
    bool Loading() const { return _loading > 0; }
    // The preview models shown, in arrival order; true while they load.
    std::vector<Hero*> PreviewHeroes() const;
    bool LoadingPreviews() const { return _loadingPreviews > 0; }

private:
    static engine::Routine Load(engine::Ref<LeaderboardsMenu> screen, LeaderboardTabData data);
    void ShowStandings(const LeaderboardTabData& data);
    void ClearRows();
    void ClearPreviews();
    // The models of the first two rows of the shown standings.
    static engine::Routine LoadPreviews(engine::Ref<LeaderboardsMenu> screen, std::vector<std::int32_t> userIds,
        std::uint64_t generation);
    void SetTabsInteractable(bool interactable);

    std::vector<engine::Ref<TabButtonEntry>> _tabEntries;
    std::vector<engine::Ref<LeaderboardEntry>> _rows;
    std::map<std::string, TimeCacheHelper<LeaderboardsCache>> _caches;
    WidgetSubscriptions _subscriptions;
    std::vector<engine::Ref<Hero>> _previewHeroes;
    // Counts the preview clears: a model arriving after one is not shown.
    std::uint64_t _previewGeneration = 0;
    int _loading = 0;
    int _loadingPreviews = 0;
};

// The screen's template ("UI/LeaderboardsMenu", GUID "ui-LeaderboardsMenu")
// registered in the asset catalog; the references for
// UIManager::UIMenuAssetReferences.
engine::Prefab LeaderboardsMenuTemplate();
std::vector<engine::AssetReferenceGameObjectPtr> RegisterLeaderboardsMenuTemplates();

}  // namespace Valdrenn
