// QuestManager: the single entry for quest progress. Game code builds a
// quest condition message whenever a deed happens and calls
// SendQuestMessage, which advances the daily quests, then the contracts in
// the contract slots, then the goals of the running game events. It also
// draws the daily set and new contracts, finds the running pass season and
// names stage objectives.
//
// The rules hold no state (all progress lives in the player's tables), so
// they are static and answer with or without the scene component; the
// component only carries ArenaTicketReplacementReward and subscribes to the
// player's purchase and utility-point events. Main thread only.
#pragma once

#include "framework/MonoSingleton.h"
#include "items/records/ItemEnums.h"
#include "platform/engine/Event.h"
#include "playerdata/PlayerTables.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class BountyQuest;
class DailyQuest;
class IDropable;
class PassSeason;
class QuestObject;
class ShopProductData;
class PointTreeEntry;
struct QuestEntry;
struct UserDataSaveData;

class QuestManager final : public VelkoCore::MonoSingleton<QuestManager> {
public:
    // Shown and granted in place of an ArenaTicket reward once the arena is
    // unlocked; set on the component in the scene.
    std::shared_ptr<IDropable> ArenaTicketReplacementReward;

    void Initialize() override;

    // Nothing happens before the player's data is loaded; without a daily
    // quest record the message is logged and dropped for all consumers.
    static void SendQuestMessage(QuestObject& questObject, bool canSaveData);
    // Raised with every message handed to SendQuestMessage (and its saving
    // flag), before anything is checked: for tools and tests that watch
    // what the game reports.
    static engine::Event<const QuestObject&, bool>& MessageSent();
    // A message of a kind without fields, by its type name.
    static void SendQuestMessage(const std::string& kindName, bool canSaveData);

    // Advances the entry of every contract slot of the record's BountyDatas;
    // true when any progress changed.
    static bool UpdateBountyQuest(UserDataSaveData& userDataSaveData, QuestObject& questObject);
    // Draws one pickable daily quest not in `exceptQuests` (equal weights,
    // StrongRandom); none without a candidate.
    static std::shared_ptr<DailyQuest> GenerateRandomDailyQuest(const std::vector<std::int32_t>* exceptQuests);
    // The first intro contract not completed nor excepted, else one
    // pickable unlocked contract not excepted; none without a candidate.
    static std::shared_ptr<BountyQuest> GenerateRandomBountyQuest(const std::vector<std::int32_t>* exceptQuests);
    static Rarities GetRandomBountyRarity();
    // Daily quests targeting the arena stop being pickable while the arena
    // is locked (only ever switched off).
    static void UpdateAvailableQuests();
    static std::string GetQuestNameFromQuestId(const std::string& mapQuestId);
    static std::shared_ptr<PassSeason> GetActivePassSeason();

    // The daily set: today's draws in draw order, then the complete-all
    // entry (when the design has one), as stored JSON entries.
    static TableJson GenerateDailyQuests();
    // The complete-all quest's entry; none when the design has none.
    static std::optional<TableJson> CompleteAllQuestEntry();
    // Whether the record's daily set is stale (absent, or drawn on another
    // UTC server day).
    static bool DailySetStale(const UserDailyQuestSaveData& record);

    static void SaveDataOnProductPurchaseEvent(ShopProductData& shopProduct);
    static void SaveDataOnUtilityPointSpentEvent(PointTreeEntry& node, int points);

private:
    engine::EventSubscription _purchaseSubscription;
    engine::EventSubscription _utilitySubscription;
};

}  // namespace Valdrenn
