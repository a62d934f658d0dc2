/*
 * Connects the hub to the screens it opens by filling shared tables of callbacks, so the hub's own
 * code can ask for a shop, chat or arena without including those screens. BindHubScreens runs once
 * per boot registration, before the UI manager's template is instantiated, so the callbacks look
 * up UIManager or a menu's current instance at the moment they are called. When the lookup finds
 * nothing, a show request does nothing and an is-it-open question answers false; the daily reward
 * is the exception and is granted without its screen. The battle, shop and game-over screens are
 * reached differently, through interface objects installed in Seam slots.
 */
#include "client/HubBindings.h"

#include "battle/ui/GPSMenuPresenter.h"
#include "battle/ui/GameMenuPresenter.h"
#include "battle/ui/GameOverPresenter.h"
#include "client/RewardServicesBinding.h"
#include "dimensions/ui/CompassMenu.h"
#include "framework/Seam.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerRulesHooks.h"
#include "playerdata/PlayerSaveData.h"
#include "progression/ui/contracts/BountyMenu.h"
#include "progression/ui/events/GameEventUI.h"
#include "progression/ui/hub/HubBadgeRules.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/quests/ChallengesMenu.h"
#include "progression/ui/quests/DailyRewardUI.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "progression/ui/stages/WorldMapMenu.h"
#include "rewards/RewardMenu.h"
#include "screens/hero/ui/AppearanceUI.h"
#include "screens/hero/ui/CharacterPickerUI.h"
#include "screens/hero/ui/ClassPickerUI.h"
#include "screens/hero/ui/LevelUpRewardsMenu.h"
#include "screens/hero/ui/PetPickerUI.h"
#include "screens/hero/ui/PetUI.h"
#include "screens/inventory/ui/CraftMenu.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/shop/ui/ShopScreens.h"
#include "screens/shop/summon/ui/SummonUI.h"
#include "app/GameManager.h"
#include "social/SquadMates.h"
#include "social/ui/ArenaFightPopup.h"
#include "social/ui/ArenaGameOverScreens.h"
#include "social/ui/ArenaPreviewHero.h"
#include "social/ui/ArenaUI.h"
#include "social/ui/ChatMenu.h"
#include "social/ui/FriendsMenu.h"
#include "social/SquadScreens.h"
#include "social/ui/LeaderboardsMenu.h"
#include "social/ui/MailboxUI.h"
#include "social/ui/SquadMenu.h"
#include "ui/menus/UIManager.h"
#include "ui/settings/SettingsMenu.h"
#include "playerdata/ArgsRecords.h"

namespace Valdrenn {

namespace {

// The battle screens: the battle and game-over screens' answers, and the
// battle flow's way back, where the hub shows itself alone, and the
// automatic-repeat screen's run.
class HubBattleReturn final : public GPSMenuScreens {
public:
    // Only the two calls that touch the hub are overridden here; GPSMenuScreens supplies the rest
    // of the IBattleScreens interface.
    void ReturnToHub() override
    {
        if (UIManager* manager = UIManager::Instance()) {
            manager->ShowOnly<QuestSelectMenu>();
        }
    }
    void HideHubSquadMembers() override
    {
        // Without a current hub there are no models to hide, so the call is dropped.
        if (QuestSelectMenu* hub = QuestSelectMenu::Current()) hub->HideSquadMembers();
    }
};

// Shorthand for the hooks that need nothing but Show. Hooks that must set something up around
// Show, as the chat and the squad invite do, write the lookup out themselves.
template <class Menu>
void ShowMenu()
{
    if (UIManager* manager = UIManager::Instance()) {
        if (Menu* screen = manager->GetMenu<Menu>()) screen->Show();
    }
}

// Asks through FindInstantiatedMenu where ShowMenu uses GetMenu, because a question about a screen
// concerns only one that already exists. No manager, no instance and a closed instance all answer
// false.
template <class Menu>
bool MenuOpen()
{
    UIManager* manager = UIManager::Instance();
    const Menu* screen = manager != nullptr ? manager->FindInstantiatedMenu<Menu>() : nullptr;
    return screen != nullptr && screen->IsOpen();
}

} // namespace

// Safe to repeat before each boot: assigning a hook replaces the earlier callback, and the
// function-local statics are constructed on the first call only.
void BindHubScreens()
{
    // An added experience boost refreshes the open hub's boost buttons.
    PlayerRulesHooks::Current().UpdateBoostBonuses = [] {
        // A closed hub is skipped as well as a missing one.
        if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->IsOpen()) hub->UpdateBoostBonuses();
    };
    // Must stay a reference: assignments to a copy would never reach the table that callers read
    // through Current().
    HubScreenHooks& hooks = HubScreenHooks::Current();
    hooks.ShowShopMainTab = [] { ShopUI::ShowMainTab(); };
    hooks.ShowCrafting = [] { CraftMenu::Open(); };
    hooks.ShowStageSelect = [] { StageSelectMenu::Open(); };
    hooks.ShowWorldMap = [] { WorldMapMenu::Open(); };
    hooks.ShowInventory = [] {
        if (UIManager* manager = UIManager::Instance()) {
            if (InventoryUI* screen = manager->GetMenu<InventoryUI>()) screen->Show();
        }
    };
    // The appearance screen dresses the hub's hero model.
    hooks.AssignAppearanceHero = [](Hero& hero) { AppearanceUI::AssignHubHero(hero); };
    // Refreshes the skins without calling Show, so the request itself does not bring the inventory
    // forward.
    hooks.InventoryUpdateSkins = [] {
        if (UIManager* manager = UIManager::Instance()) {
            if (InventoryUI* screen = manager->GetMenu<InventoryUI>()) screen->UpdateSkins();
        }
    };
    // The hub shows the chat in its hub state; the pickers hide it.
    hooks.ShowChat = [] {
        if (UIManager* manager = UIManager::Instance()) {
            if (ChatMenu* chat = manager->GetMenu<ChatMenu>()) {
                chat->Show();
                // Picks the chat's hub state on the menu that was just shown; keep it after Show.
                chat->SetState(false);
            }
        }
    };
    hooks.HideChat = [] {
        if (UIManager* manager = UIManager::Instance()) {
            if (ChatMenu* chat = manager->GetMenu<ChatMenu>()) chat->Hide();
        }
    };
    hooks.ShowGameEvents = [] {
        if (UIManager* manager = UIManager::Instance()) {
            if (GameEventUI* screen = manager->GetMenu<GameEventUI>()) screen->Show();
        }
    };
    hooks.ShowContractBoard = [] {
        if (UIManager* manager = UIManager::Instance()) {
            if (BountyMenu* board = manager->GetMenu<BountyMenu>()) board->Show();
        }
    };
    hooks.ContractBoardOpen = [] {
        const BountyMenu* board = BountyMenu::Current();
        return board != nullptr && board->IsOpen();
    };
    // This flag and the hook that clears it work as a pair: reading it leaves it set, so the
    // caller has to clear it once it has been dealt with. With no board the answer is false.
    hooks.ContractBoardShownByForce = [] {
        const BountyMenu* board = BountyMenu::Current();
        return board != nullptr && board->WasForcedShown;
    };
    hooks.ClearContractBoardShownByForce = [] {
        if (BountyMenu* board = BountyMenu::Current()) board->WasForcedShown = false;
    };
    // This callback lives on DailyRewardUI itself, not in the hub's table, and lets the daily
    // reward code refresh the contract board's lock buttons.
    DailyRewardUI::UpdateContractBoardLocks = [] {
        if (BountyMenu* board = BountyMenu::Current()) board->UpdateGameLockButtons();
    };
    hooks.ShowSummon = [] {
        if (UIManager* manager = UIManager::Instance()) {
            if (SummonUI* screen = manager->GetMenu<SummonUI>()) screen->Show();
        }
    };
    hooks.ShowMailbox = [] {
        if (UIManager* manager = UIManager::Instance()) {
            if (MailboxUI* screen = manager->GetMenu<MailboxUI>()) screen->Show();
        }
    };
    hooks.ShowSquad = [] { ShowMenu<SquadMenu>(); };
    hooks.ScheduleUnstableEnergyClaim = [] { CompassMenu::ScheduleNextClaimTime(); };
    hooks.ShowLeaderboards = [] { ShowMenu<LeaderboardsMenu>(); };
    hooks.ShowSettings = [] { ShowMenu<SettingsMenu>(); };
    hooks.ShowFriends = [] { ShowMenu<FriendsMenu>(); };
    // The squad screen's invite: the friends screen in squad-invite mode;
    // a picked row answers with the friend's id and name.
    SquadScreenHooks::Current().ShowFriendsForSquadInvite = [](SquadScreenHooks::InviteCallback picked) {
        UIManager* manager = UIManager::Instance();
        FriendsMenu* screen = manager != nullptr ? manager->GetMenu<FriendsMenu>() : nullptr;
        if (screen == nullptr) return;
        // The mode and the callback are both set before Show, so the screen already has them when
        // it opens.
        screen->CanSquadInvite = true;
        // The callback is moved into the closure because it must outlive this call; the pick comes
        // later.
        screen->InviteCallback = [picked = std::move(picked)](std::shared_ptr<FriendsDB> row) {
            if (!picked) return;
            if (!row) {
                // A null row is reported as id 0 with an empty name, so the squad screen still
                // gets an answer. A real row without a friend_name keeps its id and passes an
                // empty name.
                picked(0, std::string());
                return;
            }
            picked(row->GetFriendRequestId(), row->friend_name.value_or(std::string()));
        };
        screen->Show();
    };
    // The hub's and the squad screen's squad-mate models: each answer poses
    // its own model, whenever it comes.
    hooks.RequestSquadMateInfo = [](std::int32_t index, std::int32_t userId) {
        // Captures the index by value and looks the hub up when the answer arrives, since the hub
        // may have gone by then. With index 2 and user 57, the answer for user 57 updates member
        // 2, whatever order the answers come in.
        SquadMates::Callback pose = [index](SquadMates::Snapshot info) {
            if (QuestSelectMenu* hub = QuestSelectMenu::Current()) hub->UpdateSquadMember(index, info);
        };
        StartOnGameManager(SquadMates::GetSquadMateInfo(userId, std::move(pose)));
    };
    hooks.ShowArena = [] { ShowMenu<ArenaUI>(); };
    hooks.ArenaFightPopupOpen = [] { return MenuOpen<ArenaFightPopup>(); };
    hooks.SetupArena = [](engine::Transform& camera, engine::GameObject& model) {
        if (ArenaUI* screen = ArenaUI::Current()) screen->Setup(camera.gameObject(), model.GetComponent<ArenaPreviewHero>());
    };
    hooks.ShowPetPicker = [] { ShowMenu<PetPickerUI>(); };
    // The hub's skin refresh stands the user's chosen pet in the hub.
    hooks.AssignSelectedPet = [] {
        // The selected pet is read from the save data on each call, so a changed choice is picked
        // up at the next refresh.
        if (PetUI* screen = PetUI::Current()) screen->AssignPet(PlayerSaveData::Instance().SelectedPet());
    };
    hooks.ShowLevelUpRewards = [] { ShowMenu<LevelUpRewardsMenu>(); };
    hooks.ShowChallenges = [] { ShowMenu<ChallengesMenu>(); };
    hooks.PetPickerOpen = [] { return MenuOpen<PetPickerUI>(); };
    hooks.ShowCharacterPicker = [] { ShowMenu<CharacterPickerUI>(); };
    hooks.CharacterPickerOpen = [] { return MenuOpen<CharacterPickerUI>(); };
    hooks.ShowClassPicker = [] { ShowMenu<ClassPickerUI>(); };
    hooks.ClassPickerOpen = [] { return MenuOpen<ClassPickerUI>(); };
    hooks.ShowDailyRewards = [](std::int32_t count, std::shared_ptr<IDropable> reward) {
        UIManager* manager = UIManager::Instance();
        DailyRewardUI* screen = manager != nullptr ? manager->GetMenu<DailyRewardUI>() : nullptr;
        if (screen == nullptr) {
            // Without the screen the day is registered and granted at once.
            if (!PlayerSaveData::Instance().CommitDailyLogin(count, reward)) return;
            // Reached only when CommitDailyLogin returned true; a refused day neither claims nor
            // saves anything here.
            if (reward) {
                RewardClaimSettings settings;
                // For count 3 the title reads "Daily 3 Reward".
                settings.Title = engine::StringFormat("Daily {0} Reward", count);
                settings.HideInventoryButton = true;
                RewardMenu::TryClaimReward(settings, {reward});
            } else {
                // A day without a reward opens no claim, so the registered login is saved
                // directly.
                PlayerSaveData::Instance().SaveDirtyData();
            }
            return;
        }
        screen->Show();
        // Here the day is not committed by this hook; count and reward are handed to the screen.
        // The reward can be moved because this is its last use.
        screen->ShowDailyRewards(count, std::move(reward));
    };
    hooks.DailyRewardsOpen = [] {
        const DailyRewardUI* screen = DailyRewardUI::Current();
        return screen != nullptr && screen->IsOpen();
    };
    BindRewardServices();
    // The badges of the summon, base, event, contract and chat buttons.
    RegisterHubBadgeRules();
    // Static because Install is given only an address: the presenter has to exist long after this
    // function returns. The same holds for the two below.
    static HubBattleReturn battleReturn;
    VelkoCore::Seam<IBattleScreens>::Install(&battleReturn);
    static ShopScreenPresenter shopScreens;
    VelkoCore::Seam<IShopScreens>::Install(&shopScreens);
    static ArenaGameOverScreens gameOverScreens;
    VelkoCore::Seam<IGameOverScreens>::Install(&gameOverScreens);
    BindGPSMenuHooks();
}

} // namespace Valdrenn
