// HubScreenHooks: the hub's call points into screens and services that
// other folders build (shop, crafting, summon, inventory, game events,
// leaderboards, squad, settings, mailbox, stage select, chat, arena,
// contract board, the world map, friends, the automatic-battle screen, the appearance and
// pet screens, the daily reward screen). Each folder binds its own entries
// from client/ once its screen exists; tests replace them freely. An
// unbound action is skipped and an unbound query answers "absent" (false,
// nothing open); the first miss of each logs that its screen is not built.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace Valdrenn {

class Hero;
class IDropable;

struct HubScreenHooks {
    using Action = std::function<void()>;
    using Query = std::function<bool()>;

    // ---- the hub's buttons ----
    Action ShowShopMainTab;     // the shop on its main tab
    Action ShowCrafting;
    Action ShowSummon;
    Action ShowInventory;
    Action ShowGameEvents;
    Action ShowLeaderboards;
    Action ShowSquad;
    Action ShowSettings;
    Action ShowMailbox;
    Action ShowStageSelect;     // QuestButton
    Action ShowWorldMap;        // the world map of regions and stage nodes
    Action ShowArena;
    Action ShowContractBoard;
    Action ShowFriends;
    Action ShowAutoBattle;      // the automatic-battle screen
    Action ShowLevelUpRewards;  // the experience bar's click
    Action ShowChallenges;      // the daily quests screen

    // ---- the arrival sequence ----
    // Shows the chat screen in its hub state.
    Action ShowChat;
    Action HideChat;
    Query ContractBoardOpen;
    Query ArenaFightPopupOpen;
    // The contract board was shown by force on an arrival; cleared when
    // the city is loaded again.
    Query ContractBoardShownByForce;
    Action ClearContractBoardShownByForce;
    // The automatic-battle screen wants to show itself on arrival: not
    // stopped by the player, repeats left from its last visit, not running.
    Query AutoBattleWantsArrival;
    // The compass screen's scheduling of the next energy claim.
    Action ScheduleUnstableEnergyClaim;
    // The daily login screen: shown with the login count and the day's
    // reward; open while it is shown.
    std::function<void(std::int32_t, std::shared_ptr<IDropable>)> ShowDailyRewards;
    Query DailyRewardsOpen;

    // ---- the first-run pickers ----
    // Each shows its picker screen; the query answers whether it is open.
    Action ShowPetPicker;
    Query PetPickerOpen;
    Action ShowClassPicker;
    Query ClassPickerOpen;
    Action ShowCharacterPicker;
    Query CharacterPickerOpen;

    // ---- the city's models ----
    // The appearance screen takes the hub hero (redrawn).
    std::function<void(Hero&)> AssignAppearanceHero;
    // The arena screen takes its view and its model.
    std::function<void(engine::Transform&, engine::GameObject&)> SetupArena;
    // The pet screen selects the user's pet; the inventory re-binds its models.
    Action AssignSelectedPet;
    Action InventoryUpdateSkins;
    // The squad screen's request of one squad mate's record: its answer
    // poses the squad-mate model at `index` (the hub's SquadMates).
    std::function<void(std::int32_t index, std::int32_t userId)> RequestSquadMateInfo;

    static HubScreenHooks& Current();

    // The calls the hub makes: the bound entry, or the miss (logged once).
    static void Run(const Action& action, const char* slot, const char* screen);
    static bool Ask(const Query& query, const char* slot, const char* screen);
};

} // namespace Valdrenn
