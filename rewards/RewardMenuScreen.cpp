/*
 * Drives the reward screen. Present opens it for one grant, ShowRewardList cuts the drops into
 * pages, ShowRewards reveals a page entry by entry, and Hide fires the close callback that lets
 * the next grant come. Experience gains animate beside the pages through AnimateExperienceBar,
 * with one list for gains that arrive while the screen is closed and another for gains that arrive
 * during an animation. Level-up rewards go through one process-wide queue whose single runner
 * waits until the screen is closed and the claim queue is idle. Routines outlive the calls that
 * start them, so they hold a Ref to the screen and test it again after waits.
 */
#include "rewards/RewardMenuScreen.h"

#include "app/GameDataManager.h"
#include "app/GameDataRecords.h"
#include "app/GameManager.h"
#include "app/GameManagerData.h"
#include "framework/CoroutineExtensions.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "items/IDropableExtensions.h"
#include "items/ItemData.h"
#include "online/AdNetwork.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "rewards/RewardMenu.h"
#include "rewards/RewardPanelEntry.h"
#include "rewards/RewardServices.h"
#include "battle/LevelManager.h"
#include "tutorials/TutorialManager.h"
#include "ui/LevelUnlock.h"
#include "ui/MusicManager.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

// The screen that woke last. AddressablesAwake sets it and OnDestroy empties it, so it can be an
// empty Ref before the first wake or after the screen is gone.
Ref<RewardMenuScreen>& LastScreen()
{
    static Ref<RewardMenuScreen> screen;
    return screen;
}

// A path that does not exist gives an empty Ref instead of an error, so users of the result test
// it before use.
template <class T>
Ref<T> FindPart(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? Ref<T>() : Ref<T>(at->gameObject()->GetComponent<T>());
}

Ref<engine::GameObject> FindObject(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return at == nullptr ? Ref<engine::GameObject>() : Ref<engine::GameObject>(at->gameObject());
}

// Takes null, and leaves the object alone when its own active flag already has the wanted value,
// so repeated calls do not switch it again.
void SetShown(engine::GameObject* go, bool shown)
{
    if (go != nullptr && go->activeSelf() != shown) {
        go->SetActive(shown);
    }
}

// For a component the whole game object is switched, not the component alone. A Ref whose target
// is gone is ignored.
template <class T>
void SetShown(const Ref<T>& part, bool shown)
{
    if constexpr (std::is_same_v<T, engine::GameObject>) {
        SetShown(part.get(), shown);
    } else if (T* component = part.get()) {
        SetShown(component->gameObject(), shown);
    }
}

void SetLabel(const Ref<ui::TextLabel>& label, const std::string& text)
{
    if (ui::TextLabel* live = label.get()) {
        live->SetText(text);
    }
}

bool TutorialRunning()
{
    const TutorialManager* tutorials = TutorialManager::Instance();
    return tutorials != nullptr && tutorials->CurrentTutorial() != nullptr;
}

bool BattleRunning()
{
    const LevelManager* level = LevelManager::Instance();
    return level != nullptr && level->IsInGame;
}

bool AutoBattleRunning()
{
    const GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->AutoBattleActive();
}

bool PopupOpen()
{
    const ModalPopupMenu* popup = ModalPopupMenu::Current();
    return popup != nullptr && popup->IsOpen();
}

// The experience needed for the next level: of the level below the level
// cap, else of the paragon level. 0 before the player's data and design
// data have loaded.
std::int32_t Requirement(std::int32_t level, std::int32_t paragonLevel)
{
    // With a MaxLevel of 100, level 99 looks up 99, while level 100 with paragon level 3 looks up
    // 3.
    return GameHelper::GetXpRequirement(level < LiveGameGroup().MaxLevel ? level : paragonLevel);
}

// ---- level-up queue (one for the process) ----
struct LevelUpQueue {
    // Levels reached whose rewards have not been granted yet. The runner copies and empties both
    // lists before it starts granting.
    std::vector<std::int32_t> levels;
    std::vector<std::int32_t> paragonLevels;
    // Raised by each ShowLevelUpReward call and lowered together with `active` once the runner
    // finds both lists empty.
    bool handling = false;
    // True while one routine owns the queue. Other calls then add their levels and return.
    bool active = false;
    // Handle of the owning routine, kept so that ResetLevelUpQueue can stop it.
    engine::Coroutine runner;
};

LevelUpQueue& LevelUps()
{
    static LevelUpQueue queue;
    return queue;
}

}  // namespace

// ------------------------------------------------------------------ access

RewardMenuScreen* RewardMenuScreen::Current()
{
    // Prefers the menu known to the UI manager, once that has loaded, and falls back to the screen
    // that woke last. The result can be null.
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && manager->MenuLoaded()) {
        if (auto* screen = manager->GetMenu<RewardMenuScreen>()) {
            return screen;
        }
    }
    return LastScreen().get();
}

// Asks the screen that woke last and turns to the UI manager only when there is none. No screen at
// all counts as closed, which lets the level-up runner's wait pass.
bool RewardMenuScreen::IsScreenOpen()
{
    const RewardMenuScreen* screen = LastScreen().get();
    if (screen == nullptr) {
        if (UIManager* manager = UIManager::Instance()) {
            screen = manager->FindInstantiatedMenu<RewardMenuScreen>();
        }
    }
    return screen != nullptr && screen->IsOpen();
}

// ------------------------------------------------------------------ set-up

void RewardMenuScreen::AddressablesAwake()
{
    LastScreen() = Ref<RewardMenuScreen>(this);
    engine::Transform* root = transform();
    // These paths must match the object names in the screen's hierarchy. A renamed object leaves
    // its Ref empty, and the helpers above then skip that part without a message.
    BackgroundImage = FindPart<ui::Image>(root, "Background");
    RewardPanelTransform = Ref<engine::Transform>(root->Find("RewardPanel"));
    BonusRewardButtonRootTransform = FindObject(root, "BonusButtonRoot");
    BonusRewardRewardRootTransform = FindObject(root, "BonusRewardRoot");
    BonusRewardButtonCanvasGroup = FindPart<ui::CanvasGroup>(root, "BonusButtonRoot");
    BonusRewardContentTransform = Ref<engine::Transform>(root->Find("BonusRewardRoot/Content"));
    AdButton = FindPart<ui::Button>(root, "BonusButtonRoot/AdButton");
    BackButton = FindPart<ui::Button>(root, "BackButton");
    RetryButton = FindPart<ui::Button>(root, "ContinueRoot/RetryButton");
    EntryCostPanel = FindObject(root, "ContinueRoot/EntryCost");
    NextButton = FindPart<ui::Button>(root, "NextButton");
    GameStatsButton = FindPart<ui::Button>(root, "GameStatsButton");
    ContinueRoot = FindObject(root, "ContinueRoot");
    ItemsLeftCounterText = FindPart<ui::MeshText>(root, "ItemsLeftCounter");
    RewardTitleText = FindPart<ui::TextLabel>(root, "Title");
    InventoryButton = FindPart<ui::Button>(root, "ContinueRoot/InventoryButton");
    InventoryButtonText = FindPart<ui::TextLabel>(root, "ContinueRoot/InventoryButton/Text");
    XpRectTransform = FindObject(root, "XpPanel");
    XPText = FindPart<ui::TextLabel>(root, "XpPanel/XPText");
    XPBarText = FindPart<ui::TextLabel>(root, "XpPanel/XPBar/Text");
    XPPercentageText = FindPart<ui::TextLabel>(root, "XpPanel/Percentage");
    XPLevelText = FindPart<ui::TextLabel>(root, "XpPanel/Level");
    XPParagonLevelText = FindPart<ui::TextLabel>(root, "XpPanel/ParagonLevel");
    RestedXPProgressBar = FindPart<ui::Image>(root, "XpPanel/RestedXPBar");
    XPProgressBar = FindPart<ui::Image>(root, "XpPanel/XPBar");
    XPTooltip = Ref<engine::Transform>(root->Find("XpPanel/Tooltip"));

    // The handler holds a Ref rather than a bare `this`, so a click that arrives after the screen
    // is destroyed does nothing. A button that was not found is skipped.
    auto wire = [this](const Ref<ui::Button>& button, void (RewardMenuScreen::*action)()) {
        if (ui::Button* live = button.get()) {
            _subscriptions.Add(live->onClick.Subscribe([self = Ref<RewardMenuScreen>(this), action] {
                if (RewardMenuScreen* screen = self.get()) {
                    (screen->*action)();
                }
            }));
        }
    };
    wire(BackButton, &RewardMenuScreen::Back);
    wire(RetryButton, &RewardMenuScreen::Retry);
    wire(NextButton, &RewardMenuScreen::Next);
    wire(GameStatsButton, &RewardMenuScreen::GameStatsClicked);
    wire(InventoryButton, &RewardMenuScreen::InventoryButtonClicked);
    wire(AdButton, &RewardMenuScreen::WatchAdButtonClicked);

    PlayerSaveData& save = PlayerSaveData::Instance();
    // One handler serves both adding and removing. It ignores its arguments and has the label read
    // again from the current inventory, so the order of events does not matter.
    auto refresh = [self = Ref<RewardMenuScreen>(this)](InventorySaveData&, ItemData&) {
        if (RewardMenuScreen* screen = self.get()) {
            screen->RefreshInventoryText();
        }
    };
    _subscriptions.Add(save.InventoryItemAddedEvent.Subscribe(refresh));
    _subscriptions.Add(save.InventoryItemRemovedEvent.Subscribe(refresh));
    // The inventory may not be loaded when the screen wakes, so the first text is set from this
    // callback.
    save.InvokeOnDataLoaded(Ref<engine::Object>(this), [self = Ref<RewardMenuScreen>(this)] {
        if (RewardMenuScreen* screen = self.get()) {
            screen->RefreshInventoryText();
        }
    });
}

void RewardMenuScreen::RefreshInventoryText()
{
    // Without a loaded inventory the label keeps its previous text. With 42 slots used of 100
    // unlocked it reads "42/100".
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<InventoryDB> table = save.Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = table ? table->GetData(true) : nullptr;
    if (inventory) {
        SetLabel(InventoryButtonText,
            engine::StringFormat("{0}/{1}", inventory->InventorySize, inventory->InventorySlotsUnlocked));
    }
}

void RewardMenuScreen::OnDestroy()
{
    // The routines are started through StartOnGameManager and not on this object, so they are
    // stopped by hand here.
    StopHosted();
    // Cleared only if it still points here: when a newer screen has already woken, destroying the
    // older one must not drop the newer one's entry.
    if (LastScreen().get() == this) {
        LastScreen() = Ref<RewardMenuScreen>();
    }
}

// Stops the four routines whose handles are kept. The counter pop and the late fades are started
// without a handle and run out by themselves. Gains waiting behind the running animation are
// dropped, while `_pendingXpRuns` stays and is cleared separately by OnLogout.
void RewardMenuScreen::StopHosted()
{
    engine::Routines::Stop(_mainCoroutine);
    engine::Routines::Stop(_animationCoroutine);
    engine::Routines::Stop(_bonusCoroutine);
    engine::Routines::Stop(_activeXpGainCoroutine);
    _mainCoroutine = {};
    _animationCoroutine = {};
    _bonusCoroutine = {};
    _activeXpGainCoroutine = {};
    _xpGainQueue.clear();
}

// ------------------------------------------------------------ show / hide

void RewardMenuScreen::Show()
{
    // Read before the base call, which changes the state. A repeated Show on an open screen stops
    // below, so buttons already revealed are not hidden again.
    const bool wasOpen = IsOpen();
    UIMenu::Show();
    if (wasOpen) {
        return;
    }
    SetShown(RetryButton, false);
    SetXpPanelShown(false);
    SetShown(GameStatsButton, false);
    // A battle played by hand gets the summon background and has its HUD faded out. An auto battle
    // gets neither, unless the summon screen is open, which also selects that background.
    const bool manualBattle = BattleRunning() && !AutoBattleRunning();
    IRewardServices& services = Subsystem<IRewardServices>();
    SummonMode(services.SummonScreenOpen() || manualBattle);
    if (manualBattle && services.BattleHudOpen()) {
        services.FadeBattleHud(false);
    }
}

void RewardMenuScreen::Hide()
{
    if (!IsOpen()) {
        return;
    }
    // Closing comes before the callback, so code run by the callback sees a closed screen, and a
    // nested Hide returns at the check above. The callback is moved out of the member before it is
    // called, so it cannot run a second time.
    UIMenu::Hide();
    // The callback lets the claim road serve the next grant; it runs once.
    if (Action callback = std::exchange(_claimCallback, nullptr)) {
        callback();
    }
    // This can run from inside that same routine: ShowRewardList calls Back when the player leaves
    // the last page with level-ups waiting, and returns right after.
    engine::Routines::Stop(_mainCoroutine);
    _mainCoroutine = {};
    SetShown(GameStatsButton, false);
    DestroyVisualRewardEntries();
    SetXpPanelShown(false);
    // Bonus drops still waiting for a first page are not carried over to the page of a later
    // grant.
    _pendingBonus.clear();
    _firstPageSetUp = false;
    IRewardServices& services = Subsystem<IRewardServices>();
    // Mirrors the condition in Show, so the HUD comes back only in the kind of battle for which it
    // was faded out.
    if (BattleRunning() && !AutoBattleRunning() && services.BattleHudOpen()) {
        services.FadeBattleHud(true);
    }
}

void RewardMenuScreen::OnLogout()
{
    // Emptied before Hide, because Hide would run it and so let the claim road serve another grant
    // during logout.
    _claimCallback = nullptr;
    Hide();
    StopHosted();
    // StopHosted leaves these runs in place, and the level-up queue belongs to the process and not
    // to the screen, so both need their own reset.
    _pendingXpRuns.clear();
    ResetLevelUpQueue();
}

void RewardMenuScreen::SummonMode(bool inSummonMode)
{
    _summonMode = inSummonMode;
    if (ui::Image* image = BackgroundImage.get()) {
        const Color c = inSummonMode ? BackgroundSummonModeColor : BackgroundNormalModeColor;
        image->SetColor(ui::Color{c.r, c.g, c.b, c.a});
    }
}

void RewardMenuScreen::ShowGameStatsButton()
{
    if (IsOpen()) {
        SetShown(GameStatsButton, true);
    }
}

void RewardMenuScreen::Present(const RewardClaimSettings& settings, const DropList& drops, Action onClosed)
{
    if (IsOpen()) {
        // A grant still on screen is closed first, so its callback runs.
        Hide();
    }
    // Lowered before the new routine starts, so bonus drops that arrive before the first page
    // exists are held back by AddBonusRewards.
    _firstPageSetUp = false;
    Show();
    // Stored after the Hide above, which would otherwise run the new grant's callback while
    // closing the old one.
    _claimCallback = std::move(onClosed);
    SetLabel(RewardTitleText, settings.Title.value_or(""));
    // Needs the open screen: on a closed one QueueExperienceGain puts the run back into this very
    // list and the loop would not end. With three runs and no animation going, the first starts
    // one and the other two wait in `_xpGainQueue`.
    while (!_pendingXpRuns.empty()) {
        const XpRun run = _pendingXpRuns.front();
        _pendingXpRuns.pop_front();
        QueueExperienceGain(run.level, run.paragonLevel, run.xp, run.xpGain);
    }
    _mainCoroutine = StartOnGameManager(ShowRewardList(Ref<RewardMenuScreen>(this), settings, drops));
}

// ------------------------------------------------------------ the pages

void RewardMenuScreen::SetCounter(std::int32_t left, bool pop)
{
    ui::MeshText* counter = ItemsLeftCounterText.get();
    if (counter == nullptr) {
        return;
    }
    const std::string text = std::to_string(left);
    if (pop) {
        StartOnGameManager(VelkoCore::CoroutineExtensions::ScaleText(counter, text, glm::vec3(1.2f), glm::vec3(1.0f),
            ItemLeftCounterScaleTowardsTime, ItemLeftCounterScaleBackTime));
    } else {
        counter->SetText(text);
    }
}

// Settings and drops are taken by value because the routine runs on long after Present has
// returned. Sorting and filtering therefore change its own list and not the caller's.
engine::Routine RewardMenuScreen::ShowRewardList(Ref<RewardMenuScreen> screen, RewardClaimSettings settings, DropList drops)
{
    if (!screen) {
        co_return;
    }
    if (!settings.IgnoreSort) {
        // The stable sort keeps drops of equal SortOrder in the order they were granted. Null
        // entries are still in the list here and count as order 0.
        std::stable_sort(drops.begin(), drops.end(), [](const std::shared_ptr<IDropable>& a, const std::shared_ptr<IDropable>& b) {
            return (a ? a->SortOrder() : 0) < (b ? b->SortOrder() : 0);
        });
    }
    if (const auto& ignored = LiveGameGroup().IgnoreVisualizeDropTypes; !ignored.empty()) {
        std::erase_if(drops, [&](std::shared_ptr<IDropable>& drop) {
            return drop && std::find(ignored.begin(), ignored.end(), RewardPanelEntry::KindName(*drop)) != ignored.end();
        });
    }
    // Nulls leave the list only here, so the comparator and the filter above have to accept them,
    // while the page loop below may rely on real drops.
    std::erase(drops, nullptr);
    // Next and the continue group appear only when a page has been revealed.
    SetShown(screen->NextButton, false);
    SetShown(screen->ContinueRoot, false);
    auto setCounterText = [&](std::int32_t n) {
        if (ui::MeshText* counter = screen->ItemsLeftCounterText.get()) {
            counter->SetText(std::to_string(n));
        }
    };
    setCounterText(static_cast<std::int32_t>(drops.size()));
    std::size_t next = 0;
    bool anyPage = false;
    // Shared with ShowRewards, which counts it down while this routine waits. With 25 drops and 10
    // per page it is set to 25 and counted to 15, set to 15 and counted to 5, then set to 5 and
    // counted to 0.
    auto left = std::make_shared<std::int32_t>(0);
    for (;;) {
        // Reached in two ways: at once when no drop is left to show, or after the last page when
        // the loop went round again because level-ups are queued.
        if (next >= drops.size()) {
            if (!anyPage) {
                // Nothing to show (every drop of an ignored kind).
                SetShown(screen->NextButton, false);
                SetShown(screen->ContinueRoot, false);
                SetShown(screen->InventoryButton, false);
                SetShown(screen->ItemsLeftCounterText, false);
            }
            if (QueuedLevelUpRewards().empty() && QueuedParagonLevelUpRewards().empty()) {
                co_return;
            }
            // Level-ups wait for this screen to close: Next closes it.
            SetShown(screen->NextButton, true);
            SetShown(screen->ContinueRoot, false);
            SetShown(screen->InventoryButton, false);
            // Forgets an earlier click, so the wait below needs a new one. The wait also ends when
            // the screen is closed or destroyed by other means.
            screen->ClickedNext = false;
            co_yield engine::WaitUntil([&] { return !screen || !screen->IsOpen() || screen->ClickedNext; });
            // If the screen was closed during the wait, Back changes nothing, because Hide returns
            // early on a closed screen.
            if (screen) {
                screen->Back();
            }
            co_return;
        }
        // Page set-up.
        anyPage = true;
        // At least one entry per page: with 0 the loop below would add nothing, `next` would stay
        // put and the same empty page would repeat.
        const auto perPage = static_cast<std::size_t>(std::max(screen->MaxEntriesPerPage, 1));
        *left = static_cast<std::int32_t>(drops.size() - next);
        // The counter appears only when more than one page is left. With 10 per page, 11 remaining
        // drops show it and 10 hide it.
        if (static_cast<std::size_t>(*left) > perPage) {
            SetShown(screen->ItemsLeftCounterText, true);
            if (ui::MeshText* counter = screen->ItemsLeftCounterText.get()) {
                StartOnGameManager(VelkoCore::CoroutineExtensions::ScaleText(counter, std::to_string(*left),
                    glm::vec3(1.2f), glm::vec3(1.0f), 0.2f, 0.2f));
            }
        } else {
            SetShown(screen->ItemsLeftCounterText, false);
        }
        const std::size_t end = std::min(drops.size(), next + perPage);
        // This clears bonus entries along with the previous page's, which is why bonus drops held
        // back for the first page are added further down and not before this call.
        screen->DestroyVisualRewardEntries();
        engine::Transform* parent = screen->RewardPanelTransform ? screen->RewardPanelTransform.get() : screen->transform();
        for (; next < end; ++next) {
            engine::GameObject* go = engine::Object::Instantiate(screen->RewardPanelEntryPrefab, parent);
            RewardPanelEntry* entry = go != nullptr ? go->GetComponent<RewardPanelEntry>() : nullptr;
            if (entry == nullptr) {
                engine::Debug::LogError("The reward screen's entry template has no RewardPanelEntry; a drop is not shown.");
                if (go != nullptr) engine::Object::Destroy(go);
                // `next` still advances, so an entry that cannot be built does not hold up the
                // page loop.
                continue;
            }
            entry->EnableGlow = true;
            entry->SetData(drops[next], false);
            entry->SetCanvasGroupState(false);
            screen->_rewardPanels.emplace_back(entry);
        }
        if (!screen->_firstPageSetUp) {
            // Bonus drops granted while this grant was processed are shown
            // on its first page rather than destroyed unseen.
            screen->_firstPageSetUp = true;
            // The flag must be up before this call, or AddBonusRewards would put the drops back
            // into `_pendingBonus`. The exchange empties the member first, so they are not added
            // twice.
            if (!screen->_pendingBonus.empty()) {
                screen->AddBonusRewards(std::exchange(screen->_pendingBonus, {}));
            }
        }
        // Runs before the reveal: it makes the ad button's group transparent, and ShowRewards
        // fades that group in at its end.
        screen->BonusOffer(settings);

        screen->_animationCoroutine = StartOnGameManager(ShowRewards(screen, settings, left));
        // A copy of the handle, because ShowRewards clears the member when it finishes.
        const engine::Coroutine reveal = screen->_animationCoroutine;
        co_yield reveal;
        if (!screen) {
            co_return;
        }
        if (next >= drops.size()) {
            SetShown(screen->ItemsLeftCounterText, false);
            // With level-ups waiting the loop goes round once more. `next` is already at the end,
            // so the branch at the top shows Next and closes the screen on a click.
            if (!QueuedLevelUpRewards().empty()) {
                SetShown(screen->InventoryButton, false);
                continue;
            }
            SetShown(screen->NextButton, false);
            SetShown(screen->ContinueRoot, true);
            SetShown(screen->InventoryButton, !settings.HideInventoryButton && !TutorialRunning());
            co_return;
        }
        SetShown(screen->NextButton, true);
        SetShown(screen->ContinueRoot, false);
        co_yield engine::WaitUntil([&] { return !screen || !screen->IsOpen() || screen->ClickedNext; });
        if (!screen) {
            co_return;
        }
        SetShown(screen->NextButton, false);
        SetShown(screen->ContinueRoot, false);
        // Uses up the click, so the wait after the following page needs a new one.
        screen->ClickedNext = false;
        if (!screen->IsOpen()) {
            co_return;
        }
    }
}

// Shows a part 2 seconds after its entry was revealed, with a fade of half a second. The caller
// does not wait for it.
engine::Routine RewardMenuScreen::LateFadeIn(Ref<engine::GameObject> part)
{
    co_yield engine::WaitForSeconds(2.0f);
    engine::GameObject* go = part.get();
    // The entry may have been removed during the two seconds, for instance by a page change, so
    // the object is checked before it is touched.
    if (go == nullptr || go->destroyRequested()) {
        co_return;
    }
    auto* group = go->GetComponent<ui::CanvasGroup>();
    if (group == nullptr) {
        group = go->AddComponent<ui::CanvasGroup>();
    }
    // Transparent before it is activated, so the part does not flash at full strength ahead of the
    // fade.
    group->SetAlpha(0.0f);
    go->SetActive(true);
    co_yield VelkoCore::CoroutineExtensions::FadeIn(group, 0.5f);
}

engine::Routine RewardMenuScreen::ShowRewards(Ref<RewardMenuScreen> screen, RewardClaimSettings settings,
    std::shared_ptr<std::int32_t> left)
{
    // Holds the reveal back while a modal popup is open.
    co_yield engine::WaitWhile([] { return PopupOpen(); });
    if (!screen) {
        co_return;
    }
    IRewardServices& services = Subsystem<IRewardServices>();
    // A copy, because the member list can be cleared or refilled while this routine waits for a
    // reveal, which would invalidate the loop's iterators. Entries destroyed meanwhile show up as
    // empty Refs and are skipped.
    const std::vector<Ref<RewardPanelEntry>> panels = screen->_rewardPanels;
    for (const Ref<RewardPanelEntry>& entry : panels) {
        if (!screen) {
            co_return;
        }
        if (!entry) {
            continue;
        }
        *left -= 1;
        screen->SetCounter(*left, true);
        auto* item = dynamic_cast<ItemData*>(entry->Data.get());
        // Read before the icon is hidden below, so that the code after the reveal still knows
        // whether to fade it back in.
        const bool upgrade = item != nullptr && entry->UpgradeShown();
        if (item != nullptr) {
            SetShown(entry->PowerLevelRoot, false);
            SetShown(entry->IsUpgradeIcon, false);
        }
        const engine::Coroutine reveal = StartOnGameManager(RewardPanelEntry::ShowEntryAnimation(entry));
        // Waiting here makes the entries appear one after another. The fades started below are not
        // awaited, so the next entry begins while their delay still runs.
        co_yield reveal;
        if (!entry) {
            continue;
        }
        if (item != nullptr) {
            StartOnGameManager(LateFadeIn(entry->PowerLevelRoot));
            if (upgrade) {
                StartOnGameManager(LateFadeIn(entry->IsUpgradeIcon));
            }
            // The mark is limited to grants with one of these settings. Common items need the grey
            // talent and Rare items the rare talent; an item of another rarity is not marked.
            if (settings.GameOverReward || settings.BonusReward || settings.ApplyAutoSellTalent) {
                if ((item->Rarity == Rarities::Common && services.HasAutoSellGreyTalent())
                    || (item->Rarity == Rarities::Rare && services.HasAutoSellRareTalent())) {
                    entry->SetAutoSell();
                }
            }
        }
    }
    if (!screen) {
        co_return;
    }
    // The ad button can be clicked from here on, once the page is revealed. BonusOffer had made it
    // transparent and inactive.
    if (ui::CanvasGroup* group = screen->BonusRewardButtonCanvasGroup.get()) {
        group->interactable = true;
        StartOnGameManager(VelkoCore::CoroutineExtensions::FadeIn(group, 0.5f));
    }
    screen->_animationCoroutine = {};
}

// Picks one of three outcomes per page: nothing, a bonus claimed at once, or the button that
// offers an ad for it.
void RewardMenuScreen::BonusOffer(const RewardClaimSettings& settings)
{
    auto areas = [this](bool rewardArea, bool buttonArea) {
        // The reward area stays visible while it holds bonus entries, even when this page offers
        // nothing new.
        SetShown(BonusRewardRewardRootTransform, rewardArea || !_bonusRewardPanels.empty());
        SetShown(BonusRewardButtonRootTransform, buttonArea);
    };
    if (!settings.BonusReward) {
        areas(false, false);
        return;
    }
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    if (!user) {
        areas(false, false);
        return;
    }
    const GameManagerData::GameGroup& game = LiveGameGroup();
    // A design without an unlock level counts as unlocked.
    const bool unlocked = !game.BonusRewardsUnlockLevel || game.BonusRewardsUnlockLevel->IsUnlocked(nullptr, user.get());
    const bool due = ::VelkoTime::CurrentServerTime().Ticks() >= user->BonusRewardLastClaimTicks;
    const bool automatic = RewardMenu::CanAutoClaimBonusRewards();
    // An ad network is needed only for the button. The automatic claim goes ahead without one.
    const bool offer = unlocked && due && (automatic || save.GetAvailableAdNetwork() != AdNetwork::None);
    if (offer && automatic) {
        RewardMenu::GenerateBonusRewards();
        areas(true, false);
    } else if (offer) {
        areas(false, true);
        if (ui::CanvasGroup* group = BonusRewardButtonCanvasGroup.get()) {
            group->interactable = false;
            group->SetAlpha(0.0f);
        }
    } else {
        areas(false, false);
    }
}

void RewardMenuScreen::AddBonusRewards(const DropList& bonus)
{
    // Drops that come too early are stored. Adding them now would lose them, because the first
    // page set-up destroys the bonus entries that exist by then.
    if (!IsOpen() || !_firstPageSetUp) {
        // The grant being processed: shown once its first page is set up.
        _pendingBonus.insert(_pendingBonus.end(), bonus.begin(), bonus.end());
        return;
    }
    engine::Transform* parent = BonusRewardContentTransform ? BonusRewardContentTransform.get() : transform();
    for (const std::shared_ptr<IDropable>& drop : bonus) {
        if (!drop) continue;
        engine::GameObject* go = engine::Object::Instantiate(RewardPanelEntryPrefab, parent);
        RewardPanelEntry* entry = go != nullptr ? go->GetComponent<RewardPanelEntry>() : nullptr;
        if (entry == nullptr) {
            if (go != nullptr) engine::Object::Destroy(go);
            continue;
        }
        entry->SetData(drop, false);
        entry->SetCanvasGroupState(false);
        _bonusRewardPanels.emplace_back(entry);
    }
    SetShown(BonusRewardRewardRootTransform, true);
    SetShown(BonusRewardButtonRootTransform, false);
    // One routine is enough: it reads the list size again in each round, so entries added during
    // its run are revealed by it.
    if (!_bonusCoroutine.running()) {
        _bonusCoroutine = StartOnGameManager(AnimateBonusRewards(Ref<RewardMenuScreen>(this)));
    }
}

engine::Routine RewardMenuScreen::AnimateBonusRewards(Ref<RewardMenuScreen> screen)
{
    co_yield engine::WaitForSeconds(0.5f);
    // Bonus entries wait until the page's own entries are revealed. The test of `screen` ends the
    // wait if the screen is destroyed.
    co_yield engine::WaitWhile([&] { return screen && screen->_animationCoroutine.running(); });
    if (!screen) {
        co_return;
    }
    IRewardServices& services = Subsystem<IRewardServices>();
    // Entries added while this runs are revealed too.
    for (std::size_t i = 0; screen && i < screen->_bonusRewardPanels.size(); ++i) {
        // Goes by index and copies the Ref, because the list can grow or be emptied during the
        // waits. After DestroyVisualRewardEntries the size is 0 and the loop ends.
        const Ref<RewardPanelEntry> entry = screen->_bonusRewardPanels[i];
        // An earlier run may already have revealed the first entries of the list, so those are
        // passed over.
        if (!entry || entry->IsRevealed) {
            continue;
        }
        const engine::Coroutine reveal = StartOnGameManager(RewardPanelEntry::ShowEntryAnimation(entry));
        co_yield reveal;
        if (!entry) {
            continue;
        }
        if (auto* item = dynamic_cast<ItemData*>(entry->Data.get())) {
            if ((item->Rarity == Rarities::Common && services.HasAutoSellGreyTalent())
                || (item->Rarity == Rarities::Rare && services.HasAutoSellRareTalent())) {
                entry->SetAutoSell();
            }
        }
    }
}

void RewardMenuScreen::DestroyVisualRewardEntries()
{
    // The page reveal is stopped first, so it does not go on with entries that are about to be
    // destroyed.
    if (_animationCoroutine.running()) {
        engine::Routines::Stop(_animationCoroutine);
    }
    for (std::vector<Ref<RewardPanelEntry>>* list : {&_rewardPanels, &_bonusRewardPanels}) {
        for (const Ref<RewardPanelEntry>& entry : *list) {
            if (RewardPanelEntry* live = entry.get()) {
                engine::Object::Destroy(live->gameObject());
            }
        }
        list->clear();
    }
}

// ------------------------------------------------------------- buttons

void RewardMenuScreen::Back() { Hide(); }

// Only raises the flag. ShowRewardList checks it in its waits and does the page change or the
// close.
void RewardMenuScreen::Next() { ClickedNext = true; }

void RewardMenuScreen::Retry()
{
    // Closing first runs the close callback, so the grant on screen is finished before the stage
    // is started again.
    Hide();
    Subsystem<IRewardServices>().RetryStage();
}

void RewardMenuScreen::InventoryButtonClicked()
{
    // The flag is up for the length of this call, which includes the close callback run by Hide,
    // so code reached from here can tell why the screen closes.
    GoToManageInventory = true;
    IRewardServices& services = Subsystem<IRewardServices>();
    if (services.ShopScreenOpen()) {
        services.HideShopScreen();
    }
    Hide();
    services.ShowManageInventory();
    GoToManageInventory = false;
}

void RewardMenuScreen::WatchAdButtonClicked()
{
    // Locked at once, so a second click cannot start another request. Each of the three callbacks
    // passed below unlocks it again.
    if (ui::Button* button = AdButton.get()) {
        button->SetInteractable(false);
    }
    auto ticket = std::make_shared<AdvertisementTicket>();
    ticket->Value = 1;
    const Ref<RewardMenuScreen> self(this);
    auto usable = [self] {
        if (RewardMenuScreen* screen = self.get()) {
            if (ui::Button* button = screen->AdButton.get()) {
                button->SetInteractable(true);
            }
        }
    };
    PlayerSaveData::Instance().TryConsume(
        ticket,
        [self, usable] {
            // Granted before the screen is looked up, so the player still gets the bonus if the
            // screen was destroyed in the meantime.
            RewardMenu::GenerateBonusRewards();
            if (RewardMenuScreen* screen = self.get()) {
                SetShown(screen->BonusRewardButtonRootTransform, false);
                SetShown(screen->BonusRewardRewardRootTransform, true);
            }
            usable();
        },
        usable, usable);
}

void RewardMenuScreen::GameStatsClicked() { Subsystem<IRewardServices>().ShowGameStats(); }

// ------------------------------------------------------ experience panel

void RewardMenuScreen::SetXpPanelShown(bool shown) { SetShown(XpRectTransform, shown); }

void RewardMenuScreen::SetXpTexts(std::int32_t first, std::int32_t required, const std::string& gain)
{
    const std::string text = engine::StringFormat("{0} / {1} {2}", first, required, gain);
    SetLabel(XPText, text);
    SetLabel(XPBarText, text);
}

void RewardMenuScreen::SetLevelTexts(std::int32_t level, std::int32_t paragonLevel)
{
    SetLabel(XPLevelText, std::to_string(level));
    // Paragon level 0 clears the label instead of showing "+0".
    SetLabel(XPParagonLevelText,
        paragonLevel >= 1 ? engine::StringFormat("(<color=#09bbe3>+{0}</color>)", paragonLevel) : std::string());
}

void RewardMenuScreen::PlaceTooltip(float fraction)
{
    engine::Transform* tooltip = XPTooltip.get();
    if (tooltip == nullptr) {
        return;
    }
    float width = 0.0f;
    if (engine::GameObject* panel = XpRectTransform.get()) {
        if (const auto* rect = panel->GetComponent<ui::RectTransform>()) {
            width = rect->sizeDelta.x;
        }
    }
    const ui::Image* bar = XPProgressBar.get();
    glm::vec3 position = tooltip->localPosition();
    // A panel 400 wide and a fraction of 0.25 put the tooltip at x = 100. An empty or missing bar
    // puts it at 0 whatever the fraction, so callers set the bar's fill before they call this.
    position.x = bar == nullptr || bar->fillAmount() <= 0.0f ? 0.0f : width * fraction;
    tooltip->SetLocalPosition(position);
}

// A gain takes one of three ways: a closed screen stores it for Present, a running animation
// leaves it to that routine's queue, and otherwise a new animation starts.
void RewardMenuScreen::QueueExperienceGain(std::int32_t level, std::int32_t paragonLevel, std::int32_t xp, std::int32_t xpGain)
{
    if (!IsOpen()) {
        _pendingXpRuns.push_back({level, paragonLevel, xp, xpGain});
        return;
    }
    if (_activeXpGainCoroutine.running()) {
        _xpGainQueue.push_back({level, paragonLevel, xp, xpGain});
        return;
    }
    SetXpPanelShown(false);
    _activeXpGainCoroutine
        = StartOnGameManager(AnimateExperienceBar(Ref<RewardMenuScreen>(this), level, paragonLevel, xp, xpGain));
}

engine::Routine RewardMenuScreen::LerpBar(Ref<RewardMenuScreen> screen, float target, float duration,
    std::function<void(float)> step)
{
    ui::Image* bar = screen ? screen->XPProgressBar.get() : nullptr;
    if (bar == nullptr) {
        // Without a bar there is nothing to animate, but `step` still gets the final value, so
        // texts that depend on it end up right.
        step(target);
        co_return;
    }
    const float from = bar->fillAmount();
    if (std::abs(from - target) <= 0.001f || duration <= 0.0f) {
        bar->SetFillAmount(target);
        step(target);
        co_return;
    }
    float elapsed = 0.0f;
    while (elapsed < duration) {
        co_yield nullptr;
        // Looked up again after each frame, because the screen or its bar may be gone by then.
        ui::Image* live = screen ? screen->XPProgressBar.get() : nullptr;
        if (live == nullptr) {
            co_return;
        }
        elapsed += engine::Time::deltaTime();
        const float f = from + (target - from) * std::min(elapsed / duration, 1.0f);
        live->SetFillAmount(f);
        step(f);
    }
    // Sets the exact target, since the interpolated value can miss it by a rounding error.
    if (ui::Image* live = screen ? screen->XPProgressBar.get() : nullptr) {
        live->SetFillAmount(target);
        step(target);
    }
}

namespace {

// `required` must be above 0, which the callers check first. Values beyond it give a full bar: 450
// of 300 becomes 1.
float Fraction(std::int64_t value, std::int32_t required)
{
    return std::clamp(static_cast<float>(static_cast<double>(value) / static_cast<double>(required)), 0.0f, 1.0f);
}

// Totals are kept in 64 bits and narrowed for the texts here. A value out of range stops at the
// limit instead of wrapping round.
std::int32_t Clamp32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

engine::Routine RewardMenuScreen::AnimateExperienceBar(Ref<RewardMenuScreen> screen, std::int32_t level,
    std::int32_t paragonLevel, std::int32_t xp, std::int32_t xpGain)
{
    // A working copy for the display. The level-ups below change this copy and not the player's
    // record.
    XpRun run{level, paragonLevel, xp, xpGain};
    for (bool first = true;; first = false) {
        if (!screen) {
            co_return;
        }
        if (!first) {
            if (screen->_xpGainQueue.empty()) {
                co_return;
            }
            co_yield engine::WaitForSeconds(0.5f);
            // Tested again after the wait, because taking the front of an empty queue is
            // undefined.
            if (!screen || screen->_xpGainQueue.empty()) {
                co_return;
            }
            run = screen->_xpGainQueue.front();
            screen->_xpGainQueue.pop_front();
        }
        screen->SetXpPanelShown(true);
        const std::string gainText = engine::StringFormat("(<color=yellow>+{0}</color>)", run.xpGain);
        std::int32_t required = Requirement(run.level, run.paragonLevel);
        // Both pointers are used only up to the next wait. Later steps fetch the bar again, as it
        // may have been destroyed in between.
        ui::Image* bar = screen->XPProgressBar.get();
        ui::Image* rested = screen->RestedXPProgressBar.get();
        auto setPercentage = [&](float f) {
            SetLabel(screen->XPPercentageText, engine::StringFormat("{0} %", static_cast<std::int32_t>(std::floor(f * 100.0f))));
        };
        if (required <= 0) {
            // No requirement (design or player data not loaded yet): a full
            // bar at once instead of dividing by zero or looping.
            if (bar != nullptr) bar->SetFillAmount(1.0f);
            if (rested != nullptr) rested->SetFillAmount(1.0f);
            setPercentage(1.0f);
            screen->SetXpTexts(Clamp32(std::int64_t{run.xp} + run.xpGain), 0, gainText);
            screen->SetLevelTexts(run.level, run.paragonLevel);
            screen->PlaceTooltip(1.0f);
            continue;
        }
        const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
        const std::int64_t restedXp = user ? user->RestedExperience : 0;
        if (rested != nullptr) {
            // Shows how far rested experience would reach, capped at the requirement: 200 held
            // plus 500 rested against 600 needed is cut to 600 and fills the bar.
            rested->SetFillAmount(Fraction(std::clamp<std::int64_t>(std::int64_t{run.xp} + restedXp, 0, required), required));
        }
        const float fill = static_cast<float>(static_cast<double>(run.xp) / required);
        if (bar != nullptr) bar->SetFillAmount(fill);
        setPercentage(std::clamp(fill, 0.0f, 1.0f));
        screen->SetXpTexts(run.xp, required, gainText);
        screen->SetLevelTexts(run.level, run.paragonLevel);
        screen->PlaceTooltip(fill);
        co_yield engine::WaitForSeconds(1.0f);
        if (!screen) {
            co_return;
        }
        // The requirement is passed in and copied into the step, because `required` changes with
        // every level-up while the texts of one run must keep the value it started with.
        auto animate = [&](std::int64_t to, std::int32_t req) {
            return LerpBar(screen, Fraction(to, req), 1.5f, [screen, req, gainText](float f) {
                if (RewardMenuScreen* live = screen.get()) {
                    live->PlaceTooltip(f);
                    SetLabel(live->XPPercentageText, engine::StringFormat("{0} %", static_cast<std::int32_t>(std::floor(f * 100.0f))));
                    // The number shown is worked back from the fill: 0.25 of 1000 reads 250. It
                    // stops at the requirement, so the code after each run writes the true total,
                    // such as 1300 of 1000.
                    live->SetXpTexts(static_cast<std::int32_t>(static_cast<double>(req) * f), req, gainText);
                }
            });
        };
        // Added in 64 bits, so a large gain cannot overflow.
        std::int64_t total = std::int64_t{run.xp} + run.xpGain;
        co_yield animate(total, required);
        if (!screen) {
            co_return;
        }
        screen->SetXpTexts(Clamp32(total), required, gainText);
        const GameManagerData::GameGroup& game = LiveGameGroup();
        // One round per level gained. With 80 held, a gain of 150 and requirements of 100 and then
        // 120, the total goes 230, 130, 10, which makes two level-ups.
        while (total >= required) {
            // Paragon levels rise only once the level cap is reached. With both caps reached
            // neither number moves, but the total still falls by the requirement, so the loop
            // ends.
            if (run.level < game.MaxLevel) {
                ++run.level;
            } else if (run.paragonLevel < game.MaxParagonLevel) {
                ++run.paragonLevel;
            }
            // The old requirement is paid off before the next line replaces it with that of the
            // new level.
            total -= required;
            required = Requirement(run.level, run.paragonLevel);
            if (MusicManager* music = MusicManager::Instance(); music != nullptr && screen->LevelUpAudio) {
                music->PlayOneShot(screen->LevelUpAudio.get(), 1.0f);
            }
            co_yield engine::WaitForSeconds(1.0f);
            if (!screen) {
                co_return;
            }
            // LerpBar starts from the current fill, so the bar has to be emptied for the next
            // level to fill from the left.
            if (ui::Image* live = screen->XPProgressBar.get()) live->SetFillAmount(0.0f);
            screen->SetLevelTexts(run.level, run.paragonLevel);
            screen->PlaceTooltip(0.0f);
            // A requirement of 0 would be divided by in the next animation and would keep this
            // loop going forever, so the bar is shown full and the loop left.
            if (required <= 0) {
                if (ui::Image* live = screen->XPProgressBar.get()) live->SetFillAmount(1.0f);
                screen->SetXpTexts(Clamp32(total), 0, gainText);
                break;
            }
            co_yield animate(total, required);
            if (!screen) {
                co_return;
            }
            screen->SetXpTexts(Clamp32(total), required, gainText);
        }
        const ui::Image* live = screen->XPProgressBar.get();
        screen->PlaceTooltip(live != nullptr ? live->fillAmount() : 0.0f);
    }
}

// --------------------------------------------------------- level-up rewards

std::vector<std::int32_t>& RewardMenuScreen::QueuedLevelUpRewards() { return LevelUps().levels; }
std::vector<std::int32_t>& RewardMenuScreen::QueuedParagonLevelUpRewards() { return LevelUps().paragonLevels; }
bool RewardMenuScreen::HandlingLevelUp() { return LevelUps().handling; }
bool RewardMenuScreen::LevelUpQueueActive() { return LevelUps().active; }

void RewardMenuScreen::ResetLevelUpQueue()
{
    LevelUpQueue& queue = LevelUps();
    // Stopped before the queue is replaced, since the handle is lost with the old contents.
    // Resetting `active` matters as well: left true, later calls would add their levels for a
    // runner that no longer exists.
    engine::Routines::Stop(queue.runner);
    queue = LevelUpQueue{};
}

void RewardMenuScreen::StartShowLevelUpReward(std::vector<std::int32_t> levelUps, std::vector<std::int32_t> paragonLevelUps)
{
    if (levelUps.empty() && paragonLevelUps.empty()) {
        return;
    }
    // Read before the start, because the routine raises the flag itself. A call that merely adds
    // to the lists must not overwrite the handle of the real runner.
    const bool wasActive = LevelUps().active;
    engine::Coroutine handle = StartOnGameManager(ShowLevelUpReward(std::move(levelUps), std::move(paragonLevelUps)));
    if (!wasActive && handle.running()) {
        LevelUps().runner = handle;
    }
}

// Normal levels take precedence over paragon levels. The list need not be sorted: {12, 10, 11}
// gives "Level 10-12", and a lone 7 gives "Level 7".
std::string RewardMenuScreen::LevelUpTitle(const std::vector<std::int32_t>& levels, const std::vector<std::int32_t>& paragonLevels)
{
    auto range = [](const std::vector<std::int32_t>& list, const char* one, const char* many) {
        const auto [lo, hi] = std::minmax_element(list.begin(), list.end());
        return list.size() == 1 ? engine::StringFormat(one, *lo) : engine::StringFormat(many, *lo, *hi);
    };
    if (!levels.empty()) {
        return range(levels, "Level {0}", "Level {0}-{1}");
    }
    if (!paragonLevels.empty()) {
        return range(paragonLevels, "Slayer Level {0}", "Slayer Level {0}-{1}");
    }
    return "Level Up";
}

engine::Routine RewardMenuScreen::ShowLevelUpReward(std::vector<std::int32_t> levelUps, std::vector<std::int32_t> paragonLevelUps)
{
    LevelUpQueue& queue = LevelUps();
    queue.levels.insert(queue.levels.end(), levelUps.begin(), levelUps.end());
    queue.paragonLevels.insert(queue.paragonLevels.end(), paragonLevelUps.begin(), paragonLevelUps.end());
    queue.handling = true;
    if (queue.active) {
        // The levels are already in the lists, and the active runner picks them up in its next
        // round.
        co_return;
    }
    // The runner role is taken before the wait, so a second call made
    // while this one waits only adds to the queues.
    queue.active = true;
    // The claim queue runs while a grant is on the reward screen or about to
    // be (its experience is processed before the screen opens).
    co_yield engine::WaitUntil([] {
        return PlayerSaveData::Instance().DataLoaded() && !IsScreenOpen() && !RewardMenu::QueueRunning();
    });
    for (;;) {
        LevelUpQueue& live = LevelUps();
        if (live.levels.empty() && live.paragonLevels.empty()) {
            live.active = false;
            live.handling = false;
            co_return;
        }
        // Copies, because the lists are emptied below while the title, the unlocks and the menu
        // still need the levels of this round after the waits.
        const std::vector<std::int32_t> levels = live.levels;
        const std::vector<std::int32_t> paragonLevels = live.paragonLevels;
        const GameManagerData::GameGroup& game = LiveGameGroup();
        auto merged = [](const std::map<std::int32_t, std::vector<std::shared_ptr<IDropable>>>& table,
                          const std::vector<std::int32_t>& reached) {
            // Collects the rewards of each reached level and merges them. A level without a table
            // entry adds nothing.
            DropList all;
            for (std::int32_t level : reached) {
                if (const auto it = table.find(level); it != table.end()) {
                    all.insert(all.end(), it->second.begin(), it->second.end());
                }
            }
            return IDropableExtensions::MergeObjectsTogether(all, true);
        };
        DropList rewards = merged(game.LevelUpRewards, levels);
        // Both lists are emptied before the first wait of the round. Cleared after it, they would
        // also lose levels queued in the meantime, which now get a round of their own.
        live.levels.clear();
        const DropList paragonRewards = merged(game.ParagonLevelUpRewards, paragonLevels);
        rewards.insert(rewards.end(), paragonRewards.begin(), paragonRewards.end());
        live.paragonLevels.clear();
        if (!rewards.empty()) {
            RewardClaimSettings settings;
            settings.Title = LevelUpTitle(levels, paragonLevels);
            // Silent applies the grant without the reward screen. The drops are shown by the
            // level-up menu at the end of the round instead.
            settings.ClaimType = RewardClaimSettings::RewardClaimType::Silent;
            settings.Randomizer = SharedSeedRandom();
            // Shared with the callbacks, so the flag still exists if logout stops this routine
            // before one of them runs. Both set it, so a mailed or refused grant ends the wait
            // too.
            auto done = std::make_shared<bool>(false);
            RewardMenu::TryClaimReward(settings, rewards, [done] { *done = true; }, [done] { *done = true; });
            co_yield engine::WaitUntil([done] { return *done; });
        }
        if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
            if (const std::shared_ptr<TalentTreeData> tree = data->TalentTree()) {
                // Added after the claim, so abilities and runes are listed in the menu but do not
                // pass through TryClaimReward.
                const DropList unlocked = tree->GetAbilitiesAndRunes(levels, paragonLevels);
                rewards.insert(rewards.end(), unlocked.begin(), unlocked.end());
            }
        }
        // The rewards are already claimed here. Only the menu waits for the tutorial, the battle
        // or the summon screen to end.
        co_yield engine::WaitUntil(
            [] { return !TutorialRunning() && !BattleRunning() && !Subsystem<IRewardServices>().SummonScreenOpen(); });
        // Starts one below the lowest level reached: {10, 11, 12} gives from 9 to 12. With paragon
        // levels alone the pair is -1 and 0, and the menu's first argument is true.
        const std::int32_t fromLevel = (levels.empty() ? 0 : *std::min_element(levels.begin(), levels.end())) - 1;
        const std::int32_t toLevel = levels.empty() ? 0 : *std::max_element(levels.begin(), levels.end());
        Subsystem<IRewardServices>().ShowLevelUpMenu(!paragonLevels.empty(), fromLevel, toLevel, rewards);
    }
}

}  // namespace Valdrenn
