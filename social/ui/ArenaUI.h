// ArenaUI: the arena's main screen. The header shows the player's own row
// (name, rating, rank), the tickets with the time to the next one and the
// weekly season countdown; six side buttons choose what the content area
// lists: opponents, fight history, rating rewards, ranking, the defence
// settings and weekly rewards. The screen keeps the arena data it fetched
// (opponent list, both histories, ranking) across closing and reopening:
// the own record is re-read at most every 30 s unless a refresh is asked,
// the ranking at most every 30 s, the rest on every UpdateArenaData; a
// failed call keeps what is held and starts again 2 s later. Its routines
// run on the game manager's object and end on their own once the screen is
// closed; a tab they would redraw after closing is not drawn. Widgets are
// found by child name (ArenaScreenTemplates.cpp). Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/engine/ui/Color.h"
#include "platform/system/DateTime.h"
#include "social/ArenaRecords.h"
#include "social/PlayerSnapshots.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine::ui {
class Button;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class ArenaEntryPanel;
class ArenaPreviewHero;
class ShopProductData;

class ArenaUI final : public engine::CopyableComponent<ArenaUI, UIMenu> {
public:
    enum class TabTypes : std::int32_t { Nothing = 0, Fight = 1, History = 2, Reward = 3, Ranking = 4, Defense = 5, WeeklyReward = 6 };

    // Seconds the ticket text takes to count to a new value; seconds
    // between two ranking requests and two reads of the own record.
    static constexpr float TicketCountSeconds = 0.6f;
    static constexpr double RefreshSeconds = 30.0;
    static constexpr float RetrySeconds = 2.0f;

    // ---- template values ----
    engine::Prefab EntryPrefab;
    engine::Prefab ArenaDefensePanelPrefab;
    engine::Prefab ArenaHistoryPanelPrefab;
    engine::ui::Color NormalColor = engine::ui::Color::white();
    engine::ui::Color HighlightColor{1.0f, 0.85f, 0.3f, 1.0f};

    // ---- widgets (found by child name) ----
    engine::Ref<ArenaEntryPanel> MyEntry;                             // "MyEntry"
    engine::Ref<engine::Transform> EntryContentTransform;             // "Content"
    engine::Ref<engine::ui::TextLabel> ArenaTicketText;               // "ArenaTicketText"
    engine::Ref<engine::ui::TextLabel> NextArenaTicketTimeLeftText;   // "NextArenaTicketTimeLeftText"
    engine::Ref<engine::ui::TextLabel> ArenaSeasonLabelText;          // "ArenaSeasonLabelText"
    engine::Ref<engine::ui::TextLabel> ArenaSeasonEndText;            // "ArenaSeasonEndText"
    engine::Ref<engine::ui::Button> CloseButton, RefreshListButton;
    engine::Ref<engine::ui::Button> FightListButton, DefenseButton, HistoryButton, RewardsButton, RankingButton,
        WeeklyRewardButton;  // "Side/<name>"

    // ---- run-time state ----
    engine::Ref<engine::GameObject> ArenaVirtualCameraObject;
    engine::Ref<ArenaPreviewHero> PreviewHero;
    std::optional<UserArenaOpponentsDB> LastFightOpponentList;
    std::vector<ArenaBattleResultDB> ArenaBattleDefenseResultList;
    std::vector<ArenaBattleResultDB> ArenaBattleAttackResultList;
    std::vector<UserArenaDB> ArenaRankingList;
    engine::DateTime LastLocalArenaRefreshTime;
    TabTypes OverrideDefaultTab = TabTypes::Nothing;
    TabTypes CurrentTab = TabTypes::Fight;

    // The loaded screen, or none.
    static ArenaUI* Current();
    static const char* TabName(TabTypes tab);
    static bool IsTallying();
    // The practice mark the end of battle clears.
    static bool& IsPracticeMode();

    bool ReportAnalytics() const override { return true; }
    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void OnDestroy() override;

    // The close button: Hide, then the stage-select screen.
    void Close();
    // The hub's arena view and its opponent model: kept and switched off.
    void Setup(engine::GameObject* arenaVirtualCameraObject, ArenaPreviewHero* arenaHeroPreview);
    void CloseArena();
    void SetTab(TabTypes type, engine::ui::Button* button);
    // Redraws the content area for CurrentTab; a tab outside Fight to
    // WeeklyReward is logged and draws nothing.
    void UpdateCurrentTab();
    static engine::Routine UpdateArenaData(engine::Ref<ArenaUI> screen, bool refresh);
    static engine::Routine UpdateLeaderboards(engine::Ref<ArenaUI> screen);
    void UpdateMyArenaScore(const std::shared_ptr<UserArenaDB>& userArena);
    static engine::Routine UpdateTimers(engine::Ref<ArenaUI> screen);
    static engine::Routine OpenTab(engine::Ref<ArenaUI> screen, TabTypes tab);
    // The refresh button: free without a list, else through the purchase
    // confirmation of GetRefreshListProduct.
    void RefreshArenaList();
    // One refresh of the opponent list as a shop offer: free (a MutatedCoin
    // of 0) from the list's refresh time on, else the design's price with a
    // countdown to that time; the open confirmation rebuilds it every second.
    std::shared_ptr<ShopProductData> GetRefreshListProduct() const;
    // A practice fight against `userId`'s defence build; a build that does
    // not come clears the practice mark.
    void PracticeFight(std::int32_t userId);

    // The rows the content area holds (tests).
    std::vector<ArenaEntryPanel*> Rows() const;
    const std::shared_ptr<UserArenaDB>& LastUserArenaData() const { return _lastUserArenaData; }
    // "Update current tab" redraws so far (tests).
    int Redraws() const { return _redraws; }

private:
    void ClearContent();
    ArenaEntryPanel* AddRow();
    void WriteSeasonTexts();
    void ShowNextTicketText();
    void Start(engine::Routine routine);
    engine::ui::Button* ButtonOf(TabTypes tab) const;

    std::shared_ptr<UserArenaDB> _lastUserArenaData;
    bool _handleClaimTicket = false;
    std::vector<engine::Ref<engine::ui::Button>> _sideButtons;
    engine::Coroutine _ticketCount;
    int _shownTickets = 0;
    int _redraws = 0;
    WidgetSubscriptions _subscriptions;
};

// The screen's template ("UI/ArenaUI", GUID "ui-ArenaUI") with its rows and
// panels, and the references of every arena screen for
// UIManager::UIMenuAssetReferences.
engine::Prefab ArenaUITemplate();
engine::Prefab ArenaEntryPanelTemplate();
// Also registers the hub's arena model (kArenaPreviewModelGuid): a hero
// model with a skin holder and the preview component, which shows the
// selected opponent's weapon and skin; the hub places it at its arena spawn
// point and its squad mates' spots.
inline constexpr const char* kArenaPreviewModelGuid = "units-ArenaPreviewHero";
engine::Prefab ArenaPreviewModelTemplate();
std::vector<engine::AssetReferenceGameObjectPtr> RegisterArenaScreenTemplates();

}  // namespace Valdrenn
