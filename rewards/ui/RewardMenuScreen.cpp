/*
 * Opens and closes the reward screen for one grant at a time and connects its widgets to the claim
 * road, the shop, the inventory and the battle HUD. AddressablesAwake binds the widgets and events
 * once; after that Present is the way in, and it opens the menu, stores the claimed callback,
 * replays held experience gains and starts the list routine. Hide undoes this and hands control
 * back through the callback. The routines are hosted outside the screen, so their handles are kept
 * here and must be stopped explicitly. Handlers that may run late hold the screen by Ref and do
 * nothing once it is gone.
 */
#include "rewards/ui/RewardMenuScreen.h"

#include "screens/inventory/ui/InventoryUI.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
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
#include "platform/system/Assert.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "rewards/RewardMenu.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "screens/shop/summon/SummonFlow.h"
#include "screens/shop/ShopScreensPresenter.h"
#include "rewards/RewardServices.h"
#include "battle/LevelManager.h"
#include "tutorials/TutorialManager.h"
#include "playerdata/LevelUnlock.h"
#include "ui/audio/MusicManager.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include "rewards/ui/RewardScreenParts.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;
using namespace RewardPanelParts;
using namespace RewardScreenParts;

// ------------------------------------------------------------------ access

RewardMenuScreen* RewardMenuScreen::Current()
{
    // The manager is asked only once its menus are loaded. Before that, or when it has no such
    // menu, the screen registered by AddressablesAwake is used, and the result can still be null.
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && manager->MenuLoaded()) {
        if (auto* screen = manager->GetMenu<RewardMenuScreen>()) {
            return screen;
        }
    }
    return LastScreen().get();
}

bool RewardMenuScreen::IsScreenOpen()
{
    // The lookup order is the reverse of Current: the registered screen comes first, and the
    // manager is searched only when there is none. No screen at all counts as closed.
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
    // Registered before anything else, so Current and IsScreenOpen can find the screen from here
    // on. A screen set up later replaces this one.
    LastScreen() = Ref<RewardMenuScreen>(this);
    engine::Transform* root = transform();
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

    // A button missing from the template is skipped, so the screen still works without it. The
    // click handler captures a Ref and a member pointer rather than a raw this, so a click
    // delivered after the screen was destroyed does nothing.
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
    // The event arguments are ignored because the text is rebuilt from the inventory record, so
    // one handler serves both adding and removing.
    auto refresh = [self = Ref<RewardMenuScreen>(this)](InventorySaveData&, ItemData&) {
        if (RewardMenuScreen* screen = self.get()) {
            screen->RefreshInventoryText();
        }
    };
    _subscriptions.Add(save.InventoryItemAddedEvent.Subscribe(refresh));
    _subscriptions.Add(save.InventoryItemRemovedEvent.Subscribe(refresh));
    // The label is also filled once the save is loaded, since otherwise it would stay as it was
    // until the first item is added or removed.
    save.InvokeOnDataLoaded(Ref<engine::Object>(this), [self = Ref<RewardMenuScreen>(this)] {
        if (RewardMenuScreen* screen = self.get()) {
            screen->RefreshInventoryText();
        }
    });
}

// Without a loaded table or record the label keeps its old text. An InventorySize of 37 with 50 in
// InventorySlotsUnlocked prints "37/50".
void RewardMenuScreen::RefreshInventoryText()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<InventoryDB> table = save.Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = table ? table->GetData(true) : nullptr;
    if (inventory) {
        SetLabel(InventoryButtonText,
            engine::StringFormat("{0}/{1}", inventory->InventorySize, inventory->InventorySlotsUnlocked));
    }
}

// The routines do not run on this object, so destroying it would not end them; they are stopped by
// hand. The registration is cleared only while it still names this screen, so a newer screen that
// has taken its place stays registered.
void RewardMenuScreen::OnDestroy()
{
    StopHosted();
    if (LastScreen().get() == this) {
        LastScreen() = Ref<RewardMenuScreen>();
    }
}

// The handles are reset along with the stop, so ListRunning, PageRevealRunning and
// ExperienceAnimating start from empty handles afterwards. Gains waiting behind the running
// animation are dropped, but _pendingXpRuns is kept; OnLogout clears that one itself.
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
    // Read before the base class opens the menu, because afterwards IsOpen could no longer tell a
    // first opening from a repeated one. A repeated Show must not hide buttons or the experience
    // panel that the running grant has already put up.
    const bool wasOpen = IsOpen();
    UIMenu::Show();
    if (wasOpen) {
        return;
    }
    SetShown(RetryButton, false);
    SetXpPanelShown(false);
    SetShown(GameStatsButton, false);
    const bool manualBattle = BattleRunning() && !AutoBattleRunning();
    IRewardServices& services = Subsystem<IRewardServices>();
    // The summon colours are also used over a battle the player fights by hand. Only in such a
    // battle is the HUD faded out, and Hide fades it back in.
    SummonMode(SummonFlow::ScreenOpen() || manualBattle);
    if (manualBattle && services.BattleHudOpen()) {
        services.FadeBattleHud(false);
    }
}

void RewardMenuScreen::Hide()
{
    // A second Hide ends here, so the clean-up is done once for an opening.
    if (!IsOpen()) {
        return;
    }
    UIMenu::Hide();
    // The callback lets the claim road serve the next grant; it runs once.
    if (Action callback = std::exchange(_claimCallback, nullptr)) {
        // The member was emptied by the exchange before this call, so a Hide reached from inside
        // the callback finds nothing to run again.
        callback();
    }
    engine::Routines::Stop(_mainCoroutine);
    _mainCoroutine = {};
    SetShown(GameStatsButton, false);
    DestroyVisualRewardEntries();
    SetXpPanelShown(false);
    // Bonus drops belong to the grant being closed; any left here would turn up on the next one.
    _pendingBonus.clear();
    _firstPageSetUp = false;
    IRewardServices& services = Subsystem<IRewardServices>();
    if (BattleRunning() && !AutoBattleRunning() && services.BattleHudOpen()) {
        services.FadeBattleHud(true);
    }
}

void RewardMenuScreen::OnLogout()
{
    // Cleared before Hide, which would otherwise run it and ask for the next grant during logout.
    _claimCallback = nullptr;
    Hide();
    // Still needed after Hide, which returns early on a closed screen and itself stops only the
    // list routine.
    StopHosted();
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
    // The claim queue shows one grant at a time: the next comes once the
    // last one's callback ran.
    VALDRENN_ASSERT(!_claimCallback, "Present while the grant on screen still waits for its callback");
    if (IsOpen()) {
        // A grant still on screen is closed first, so its callback runs.
        Hide();
    }
    // Marks the first page as not yet built, so bonus drops that arrive before it are kept for
    // that page.
    _firstPageSetUp = false;
    Show();
    _claimCallback = std::move(onClosed);
    SetLabel(RewardTitleText, settings.Title.value_or(""));
    // Show has to come before this loop, because gains are held back while the screen is closed.
    // Each run is copied and popped before it is queued, so the deque is not being read while the
    // call runs.
    while (!_pendingXpRuns.empty()) {
        const XpRun run = _pendingXpRuns.front();
        _pendingXpRuns.pop_front();
        QueueExperienceGain(run.level, run.paragonLevel, run.xp, run.xpGain);
    }
    // The routine takes its settings and drops by value, so the caller's objects need not outlive
    // this call.
    _mainCoroutine = StartOnGameManager(ShowRewardList(Ref<RewardMenuScreen>(this), settings, drops));
}


// ------------------------------------------------------------- buttons

void RewardMenuScreen::Back() { Hide(); }

// Only raises the flag and leaves the page as it is.
void RewardMenuScreen::Next() { ClickedNext = true; }

void RewardMenuScreen::Retry()
{
    // Hiding first finishes the grant, including its callback, before the stage starts again.
    Hide();
    Subsystem<IRewardServices>().RetryStage();
}

void RewardMenuScreen::InventoryButtonClicked()
{
    // The flag is up while the shop and this screen close, so code run by those calls can tell
    // that the player is on the way to the inventory. It is lowered once the inventory has been
    // asked for.
    GoToManageInventory = true;
    if (IShopScreens& shop = ShopScreens(); shop.ShopScreenOpen()) {
        shop.HideShopScreen();
    }
    Hide();
    InventoryUI::ShowManageInventory();
    GoToManageInventory = false;
}

void RewardMenuScreen::WatchAdButtonClicked()
{
    // Disabled before the ticket is spent, so a second tap cannot start another request while this
    // one is open.
    if (ui::Button* button = AdButton.get()) {
        button->SetInteractable(false);
    }
    auto ticket = std::make_shared<AdvertisementTicket>();
    ticket->Value = 1;
    const Ref<RewardMenuScreen> self(this);
    // Shared by all three outcomes, so the button does not stay disabled whichever way the request
    // ends.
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
            // The rewards are generated before the screen is looked up, so the player gets them
            // even if the screen was destroyed while the request ran. Only the swap from offer to
            // reward panel depends on the screen.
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

}  // namespace Valdrenn
