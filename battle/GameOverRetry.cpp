// The retry of a finished battle: refusals per mode, paying the entry cost
// and loading the same stage again.
#include "battle/GameOverHelper.h"

#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "app/SubsystemSeams.h"
#include "battle/LevelManager.h"
#include "battle/Wave.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "dimensions/ActiveDimension.h"
#include "dimensions/UserDimensionSaveData.h"
#include "items/Currency.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"
#include "progression/stages/Stage.h"
#include "progression/stages/WorldMapEvent.h"
#include "progression/stages/WorldMapEventManager.h"
#include "screens/shop/ShopScreensPresenter.h"
#include "tutorials/TutorialManager.h"

#include <algorithm>
#include <functional>
#include <typeinfo>

namespace Valdrenn {

namespace {

// Strictly less, so an exact fit passes: with 50 slots unlocked and 47 used, rewards needing 3 let
// the retry go on and rewards needing 4 stop it. Without inventory data the answer is false, which
// lets the retry proceed.
bool InventoryShort(const Stage& stage, GameMode mode)
{
    const std::shared_ptr<InventoryDB> table = PlayerSaveData::Instance().Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = table ? table->GetData(true) : nullptr;
    if (!inventory) return false;
    return inventory->InventorySlotsUnlocked <
           inventory->InventorySize + GameHelper::GetRequiredInventorySpaceFromRewards(&stage, mode);
}

// A refusal: the message in an "Error" popup whose button leaves the battle.
void Refuse(const char* text)
{
    // The retry ends here: the button's only action is the way back to the hub, so a caller
    // returns right after refusing.
    PopupNotices().ShowOk(std::string("Error"), std::string(text), std::string("Ok"),
        [] { GameOverHelper::CleanGame(false); });
}

// Takes the stage by value because the routine outlives the call that starts it.
engine::Routine LoadLevel(std::shared_ptr<Stage> stage, GameMode mode)
{
    GameManager* game = GameManager::Instance();
    if (game != nullptr) game->SetBlendTime(0.0f);
    if (LevelManager* levels = LevelManager::Instance()) {
        // The load runs as its own coroutine on the level manager, and yielding it holds this
        // routine until the map has loaded; the blend time goes back to 1 only then.
        engine::Coroutine load = levels->StartCoroutine(levels->LoadMap(std::move(stage), mode, false));
        co_yield load;
    }
    if (game != nullptr) game->SetBlendTime(1.0f);
}

// The last step of a granted retry, reached only once the cost is settled. Tutorials are
// suppressed around leaving the old battle and starting the load, and the flag is cleared as soon
// as the coroutine has been started, not when the map is ready.
void Load(const std::shared_ptr<Stage>& stage, GameMode mode)
{
    TutorialManager* tutorials = TutorialManager::Instance();
    if (tutorials != nullptr) tutorials->SuppressTutorials = true;
    // Must come before the new load starts, since it unloads the current map.
    GameOverHelper::CleanGame(false);
    if (LevelManager* levels = LevelManager::Instance()) levels->StartCoroutine(LoadLevel(stage, mode));
    if (tutorials != nullptr) tutorials->SuppressTutorials = false;
}

void CannotPay(const std::shared_ptr<Currency>& cost)
{
    ShopScreens().InsufficientFunds(cost, "enter this area.", [] { GameOverHelper::CleanGame(false); });
}

// Pays the entry cost and loads the stage again; `paid` runs once the cost
// is settled, before the load (never when the player cannot pay).
void PayAndLoad(const std::shared_ptr<Stage>& stage, GameMode mode, std::function<void()> paid = nullptr)
{
    // A stage without an entry cost still runs the paid step, so a dimension try is used up on
    // free stages too.
    const std::shared_ptr<Currency> cost = stage->EntryCost;
    if (!cost) {
        if (paid) paid();
        Load(stage, mode);
        return;
    }
    if (stage->ConsumeType == EntryConsumeType::ConsumeOnStart) {
        // The callbacks hold the stage, the cost and the paid step by value, so they stay valid
        // whenever the answer comes. Exactly what follows a payment sits in the success callback:
        // a refused one sends no quest message, takes no try and loads nothing.
        PlayerSaveData::Instance().TryConsume(
            cost,
            [stage, mode, cost, paid] {
                SpendCurrencyQuest spent;
                spent.Locations = SpendCurrencyQuest::SpendLocations::Game;
                spent.Target = cost;
                spent.TargetValue = cost->GetValue();
                QuestManager::SendQuestMessage(spent, true);
                if (paid) paid();
                Load(stage, mode);
            },
            [cost] { CannotPay(cost); });
        return;
    }
    // Paid at victory: one unit is enough to enter.
    const ICurrencySaveDataHelper* held = PlayerSaveData::Instance().GetCurrency(*cost);
    // Nothing is deducted here, because this cost is taken by the victory routine. A currency
    // without a helper counts as not held.
    if (held == nullptr || !held->Has(1)) {
        CannotPay(cost);
        return;
    }
    if (paid) paid();
    Load(stage, mode);
}

// Fails the event retry unless its answer came first.
engine::Routine EventRequestTimeout(std::shared_ptr<bool> settled)
{
    co_yield engine::WaitForSecondsRealtime(GameOverHelper::kEventRequestSeconds);
    // The flag is shared with the answer callback, and whichever side sets it first decides the
    // outcome; the other returns without showing a popup or loading.
    if (*settled) co_return;
    *settled = true;
    Refuse(GameOverHelper::kEventFetchFailedText);
}

// Finds the node by pointer, not by content. A node that is not in the list gives the list's size,
// one past the last valid position.
std::size_t IndexOf(const WorldMapEventData& event, const WorldMapEventManager::NodePointer& node)
{
    const auto found = std::find(event.Nodes.begin(), event.Nodes.end(), node);
    return found == event.Nodes.end() ? event.Nodes.size() : static_cast<std::size_t>(found - event.Nodes.begin());
}

// An event stage is retried only while its node is still in progress, as
// the server's fresh event data says: the request is answered or times out
// (a disconnected hub fails at once).
void RetryEvent(const std::shared_ptr<Stage>& stage, GameMode mode)
{
    WorldMapEventManager* events = WorldMapEventManager::Instance();
    const auto key = GameOverScreens().EventQuestNode(*stage);
    WorldMapEventManager::EventPointer event;
    WorldMapEventManager::NodePointer node;
    if (events != nullptr && key) node = events->GetWorldMapEventNodeFromQuestNode(key->first, key->second, event);
    // One check covers three cases: no event manager, no node known for the stage, and a lookup
    // that found no event.
    if (!event) {
        Refuse(GameOverHelper::kEventExpiredText);
        return;
    }
    if (!Subsystem<IGameHub>().WebsocketConnected()) {
        Refuse(GameOverHelper::kEventFetchFailedText);
        return;
    }
    // Lives on the heap because the answer and the timeout both run after this function may have
    // returned.
    const auto settled = std::make_shared<bool>(false);
    const std::size_t index = IndexOf(*event, node);
    const std::pair<std::int32_t, std::int32_t> at = *key;
    // The node's ids and old position are captured by value. After the answer the node is looked
    // up again by those ids, so the list passed in serves only to tell success from failure.
    WorldMapEventManager::EventListCallback answered = [settled, stage, mode, at, index, node](
                                                           const std::vector<WSWorldMapEvent>* data) {
        if (*settled) return;
        *settled = true;
        if (data == nullptr) {
            Refuse(GameOverHelper::kEventFetchFailedText);
            return;
        }
        WorldMapEventManager* again = WorldMapEventManager::Instance();
        WorldMapEventManager::EventPointer freshEvent;
        const WorldMapEventManager::NodePointer fresh =
            again != nullptr ? again->GetWorldMapEventNodeFromQuestNode(at.first, at.second, freshEvent) : nullptr;
        // The fresh node must sit at the same position as the one that was played, and both must
        // be in progress by the fresh event. If the played node was at position 2 and the ids now
        // lead to position 3, the retry is refused before anything is paid. A vanished event or
        // node ends in the same refusal.
        const bool allowed = fresh && freshEvent && node && IndexOf(*freshEvent, fresh) == index &&
                             node->IsInProgress(*freshEvent) && fresh->IsInProgress(*freshEvent);
        if (allowed) {
            PayAndLoad(stage, mode);
        } else {
            Refuse(GameOverHelper::kEventNodeCompletedText);
        }
    };
    events->SendWebSocketWorldMapEventGet(0, std::move(answered));
    // The callback may already have run inside the send call; starting the timeout would then be
    // pointless.
    if (*settled) return;
    if (GameManager* game = GameManager::Instance()) {
        game->StartCoroutine(EventRequestTimeout(settled));
    } else {
        *settled = true;
        // With no object to run the timeout on, the request fails at once. The flag is set first
        // so that a late answer cannot load the stage behind the popup.
        Refuse(GameOverHelper::kEventFetchFailedText);
    }
}

}  // namespace

void GameOverHelper::RetryStage(std::shared_ptr<Stage> stage, GameMode mode)
{
    // Arena fights are not retried through here; the call does nothing and leaves the battle as it
    // is.
    if (!stage || mode == GameMode::Arena) return;
    if (InventoryShort(*stage, mode)) {
        // Space is checked before any payment, so a full inventory costs nothing. The battle is
        // left first because showing the hub closes the open screens, which would include the
        // inventory.
        CleanGame(false);
        GameOverScreens().ShowManageInventory();
        return;
    }
    switch (mode) {
    case GameMode::Dimension: {
        const LevelManager* levels = LevelManager::Instance();
        // A trial wave returns before any cost or try is taken.
        if (levels != nullptr && levels->CurrentWave && levels->CurrentWave->WaveType == WaveTypes::Trial) return;
        const std::shared_ptr<UserDimensionSaveData> record = CurrentDimensionSave();
        if (!record || !record->ActiveDimension || record->ActiveDimension->IsEmpty(true)) {
            Refuse("Invalid dimension.");
            return;
        }
        // One try is taken and stored once the entry is paid, before the
        // stage loads again: a refused payment costs no try.
        PayAndLoad(stage, mode, [record] {
            // Runs between payment and load: with 3 tries left, the record is stored with 2 before
            // the stage starts. The lambda shares ownership of the record, so it stays alive until
            // the payment is answered.
            record->ActiveDimension->Durability -= 1;
            StoreDimensionSave(record);
            PlayerSaveData::Instance().SaveDirtyData();
        });
        return;
    }
    case GameMode::Event: RetryEvent(stage, mode); return;
    default: PayAndLoad(stage, mode); return;
    }
}

}  // namespace Valdrenn
