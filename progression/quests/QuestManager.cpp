// The quest service: message routing, the progress of daily quests and
// contracts, the draws of the daily set and of contracts, the arena quest
// availability, the active pass season and stage objective names.
#include "progression/quests/QuestManager.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/SubsystemSeams.h"
#include "framework/DropTable.h"
#include "framework/Logger.h"
#include "framework/StrongRandom.h"
#include "framework/VelkoTime.h"
#include "platform/serializer/Json.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/pass/PassSeason.h"
#include "progression/quests/GameEventManager.h"
#include "progression/quests/QuestEntries.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/StageQuest.h"
#include "screens/shop/ShopProductData.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace Valdrenn {

namespace {

// Null while no GameDataManager exists. Every caller in this file tests for that and falls back to
// an empty, null or unchanged result, so the service can be called before the design is there.
std::shared_ptr<QuestManagerData> QuestServiceDesign()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager ? manager->QuestManager() : nullptr;
}

// A null list contains nothing, so callers pass null to exclude nothing.
bool ListHas(const std::vector<std::int32_t>* list, std::int32_t value)
{
    return list != nullptr && std::find(list->begin(), list->end(), value) != list->end();
}

// One equal-weight draw over the candidates with the shared strong source.
std::optional<std::size_t> DrawIndex(const std::vector<std::size_t>& candidates)
{
    if (candidates.empty()) {
        return std::nullopt;
    }
    // The items are optionals because index 0 is a valid draw: a value-initialised item then reads
    // as "nothing drawn" and not as the first quest.
    VelkoCore::DropTable<std::optional<std::size_t>> table;
    for (const std::size_t index : candidates) {
        table.Add(std::optional<std::size_t>(index), 1.0);
    }
    return VelkoCore::RandomizerExtensions::RandomItem(VelkoCore::StrongRandom::Default(), &table);
}

// Converted to UTC so that DailySetStale compares calendar days on one clock, whatever the zone of
// the server time.
engine::DateTime QuestServiceNow() { return ::VelkoTime::CurrentServerTime().ToUniversalTime(); }

}  // namespace

// ------------------------------------------------------------ decoding

namespace quest_entries {

// Turns one stored entry into a QuestEntry and never alters the JSON, so an entry that cannot be
// read stays in the table as it was. The message path passes log = false, since it decodes the
// whole list again for each deed and one bad entry would otherwise log every time.
std::optional<QuestEntry> Decode(const TableJson& json, std::string_view table, std::string_view key, bool log)
{
    if (json.is_object()) {
        try {
            return engine::serializer::FromJson<QuestEntry>(json);
        } catch (const std::exception& error) {
            if (log) {
                VelkoCore::Logger::Core().LogError(fmt::format(
                    "[QuestEntry] {} \"{}\": entry {} does not decode ({}); skipped and kept as stored", table, key,
                    json.dump(), error.what()));
            }
            return std::nullopt;
        }
    }
    if (log) {
        VelkoCore::Logger::Core().LogError(fmt::format(
            "[QuestEntry] {} \"{}\": entry {} is not an object; skipped and kept as stored", table, key, json.dump()));
    }
    return std::nullopt;
}

// Same contract as Decode, for one game event entry: nullopt for a non-object or a failed
// conversion, and the stored JSON is left alone.
std::optional<GameEventEntryData> DecodeEvent(const TableJson& json, bool log)
{
    if (json.is_object()) {
        try {
            return engine::serializer::FromJson<GameEventEntryData>(json);
        } catch (const std::exception& error) {
            if (log) {
                VelkoCore::Logger::Core().LogError(fmt::format(
                    "[GameEvent] game_eventV2 \"gee\": entry {} does not decode ({}); skipped and kept as stored",
                    json.dump(), error.what()));
            }
            return std::nullopt;
        }
    }
    if (log) {
        VelkoCore::Logger::Core().LogError(fmt::format(
            "[GameEvent] game_eventV2 \"gee\": entry {} is not an object; skipped and kept as stored", json.dump()));
    }
    return std::nullopt;
}

// Decodes a whole contract slot, the entry together with its refresh ticks. UpdateBountyQuest does
// not come through here: it decodes just the "be" part of a slot.
std::optional<BountyData> DecodeSlot(const TableJson& json, bool log)
{
    if (json.is_object()) {
        try {
            return engine::serializer::FromJson<BountyData>(json);
        } catch (const std::exception& error) {
            if (log) {
                VelkoCore::Logger::Core().LogError(fmt::format(
                    "[Bounty] user \"bdata\": slot {} does not decode ({}); skipped and kept as stored", json.dump(),
                    error.what()));
            }
            return std::nullopt;
        }
    }
    if (log) {
        VelkoCore::Logger::Core().LogError(
            fmt::format("[Bounty] user \"bdata\": slot {} is not an object; skipped and kept as stored", json.dump()));
    }
    return std::nullopt;
}

// Computes the new progress without storing it; the caller writes it back when the result is true.
// The target is not const because GetTargetValue may roll a MinMax goal on first use. With
// progress 8, 5 points and goal 10 the sum 13 is cut to 10 and the answer is true; the next
// message leaves 10 at 10 and the answer is false, so nothing is saved again.
bool Advance(const QuestEntry& entry, QuestObject& target, const QuestObject& message, std::int32_t& newProgress,
    std::int32_t& goal)
{
    const std::int32_t points = message.IncreasePoints(target);
    goal = target.GetTargetValue();
    // Summed in 64 bits, as progress and points together may exceed int32 before the clamp.
    const std::int64_t sum = static_cast<std::int64_t>(entry.Progress) + points;
    // The upper bound is applied first and zero last, so negative points cannot push progress
    // below 0 and a negative goal still gives 0.
    newProgress = static_cast<std::int32_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(sum, goal)));
    return newProgress != entry.Progress;
}

}  // namespace quest_entries

// ------------------------------------------------------------- the table

bool UserDailyQuestSaveData::UpdateQuest(QuestObject& questObject)
{
    // A record whose set has not been generated has no entries and counts as unchanged.
    if (!Entries || !Entries->is_array()) {
        return false;
    }
    bool changed = false;
    for (TableJson& stored : *Entries) {
        const std::optional<QuestEntry> entry = quest_entries::Decode(stored, "quest_dataV2", "ent", false);
        if (!entry) {
            continue;
        }
        // Null when the index no longer fits the design, in which case the entry is passed over
        // but kept. The complete-all entry resolves here as well, so it advances like the others
        // when its target matches.
        const std::shared_ptr<DailyQuest> quest = entry->GetDailyQuest();
        if (!quest || !quest->Target || !quest->Target->Matches(questObject)) {
            continue;
        }
        std::int32_t progress = 0;
        std::int32_t goal = 0;
        if (quest_entries::Advance(*entry, *quest->Target, questObject, progress, goal)) {
            // Only the progress key is written into the stored object. Writing back the whole
            // decoded entry would drop any key that QuestEntry does not know. The key must stay
            // equal to the one DescribeMarks gives Progress.
            stored["pr"] = progress;
            changed = true;
            VelkoCore::Logger::Core().Log(
                fmt::format("[UpdateQuest] {} -> {}/{}", questObject.KindName(), progress, goal));
        }
    }
    return changed;
}

// ------------------------------------------------------------ component

void QuestManager::Initialize()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    // The handlers capture nothing and call static methods, so they do not depend on this
    // component's address. The returned subscriptions are held in members.
    _purchaseSubscription = save.ProductPurchaseEvent.Subscribe(
        [](ShopProductData& product) { SaveDataOnProductPurchaseEvent(product); });
    _utilitySubscription = save.UtilityPointSpentEvent.Subscribe(
        [](PointTreeEntry& node, int points) { SaveDataOnUtilityPointSpentEvent(node, points); });
}

engine::Event<const QuestObject&, bool>& QuestManager::MessageSent()
{
    // A function-local static is built on first use, so code that subscribes during start-up does
    // not depend on the initialisation order of source files.
    static engine::Event<const QuestObject&, bool> sent;
    return sent;
}

void QuestManager::SendQuestMessage(QuestObject& questObject, bool canSaveData)
{
    MessageSent().Invoke(questObject, canSaveData);
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (!save.DataLoaded()) {
        return;
    }
    const std::shared_ptr<UserDailyQuestDataDB> daily = save.DailyQuest().CurrentData();
    const std::shared_ptr<UserDailyQuestSaveData> record = daily ? daily->GetData(true) : nullptr;
    if (!record) {
        VelkoCore::Logger::Core().LogError("DailyQuest CurrentData is null...");
        return;
    }
    // UpdateQuest stands left of the && on purpose: progress must advance even when canSaveData is
    // false, and only the SaveData call is left out. Swapping the operands would lose the deed.
    if (record->UpdateQuest(questObject) && canSaveData) {
        daily->SaveData(record);
    }
    // A missing user table or record skips the contracts only; the game events below still get the
    // message.
    if (UserDataDB* users = save.UserData_()) {
        if (const std::shared_ptr<UserDataSaveData> user = users->GetData(true)) {
            if (UpdateBountyQuest(*user, questObject) && canSaveData) {
                users->SaveData(user);
            }
        }
    }
    GameEventManager::SendGameEventMessage(questObject, canSaveData);
}

void QuestManager::SendQuestMessage(const std::string& kindName, bool canSaveData)
{
    // A name for which no message can be made gives null, and the call then does nothing, without
    // a log line.
    if (const std::shared_ptr<QuestObject> message = MakeQuestMessage(kindName)) {
        SendQuestMessage(*message, canSaveData);
    }
}

bool QuestManager::UpdateBountyQuest(UserDataSaveData& userDataSaveData, QuestObject& questObject)
{
    if (!userDataSaveData.BountyDatas || !userDataSaveData.BountyDatas->is_array()) {
        return false;
    }
    bool changed = false;
    for (TableJson& stored : *userDataSaveData.BountyDatas) {
        // The check comes before the non-const stored["be"] below, which would insert a null "be"
        // into a slot that lacks one.
        if (!stored.is_object() || !stored.contains("be")) {
            continue;
        }
        const std::optional<QuestEntry> entry = quest_entries::Decode(stored["be"], "user", "bdata", false);
        if (!entry) {
            continue;
        }
        const std::shared_ptr<BountyQuest> bounty = entry->GetBountyQuest();
        // A contract has one target per rarity, so the entry's rarity selects the goal. An entry
        // whose rarity has no target is skipped and keeps its progress.
        const std::shared_ptr<QuestObject> target = bounty ? bounty->GetTarget(static_cast<Rarities>(entry->Rarity)) : nullptr;
        if (!target || !target->Matches(questObject)) {
            continue;
        }
        std::int32_t progress = 0;
        std::int32_t goal = 0;
        if (quest_entries::Advance(*entry, *target, questObject, progress, goal)) {
            stored["be"]["pr"] = progress;
            changed = true;
            VelkoCore::Logger::Core().Log(
                fmt::format("[UpdateQuest] {} -> {}/{}", questObject.KindName(), progress, goal));
            // Reached only when the progress changed, so the notice does not repeat: a step from 9
            // to 10 of 10 shows it, and later messages leave 10 unchanged and never get here. It
            // does not depend on canSaveData.
            if (progress == goal) {
                Subsystem<IGameScreens>().ShowNotification("<color=#46cbe3>Contract completed!</color>", 2.0f);
            }
        }
    }
    return changed;
}

std::shared_ptr<DailyQuest> QuestManager::GenerateRandomDailyQuest(const std::vector<std::int32_t>* exceptQuests)
{
    const std::shared_ptr<QuestManagerData> design = QuestServiceDesign();
    if (!design) {
        return nullptr;
    }
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < design->DailyQuests.size(); ++i) {
        const auto& quest = design->DailyQuests[i];
        // The excluded values are positions in DailyQuests, the same numbers ToEntry stores as
        // QuestIndex. Null design slots are skipped but still count, so positions stay stable.
        if (quest && quest->CanBePicked && !ListHas(exceptQuests, static_cast<std::int32_t>(i))) {
            candidates.push_back(i);
        }
    }
    const std::optional<std::size_t> drawn = DrawIndex(candidates);
    return drawn ? design->DailyQuests[*drawn] : nullptr;
}

std::shared_ptr<BountyQuest> QuestManager::GenerateRandomBountyQuest(const std::vector<std::int32_t>* exceptQuests)
{
    const std::shared_ptr<QuestManagerData> design = QuestServiceDesign();
    if (!design) {
        return nullptr;
    }
    std::shared_ptr<UserDataSaveData> user;
    if (UserDataDB* users = PlayerSaveData::Instance().UserData_()) {
        user = users->GetData(true);
    }
    // Points into the user record, which the local shared_ptr keeps alive through the loop.
    // Without a user record nothing counts as completed and the first intro contract is offered.
    const std::vector<std::int32_t>* completed =
        user && user->CompletedIntroBountyIds ? &*user->CompletedIntroBountyIds : nullptr;
    for (std::size_t i = 0; i < design->IntroBountyQuests.size(); ++i) {
        // Intro contracts have ids of their own above the base: with a base of 1000, the third one
        // is 1002. GetBountyQuest reverses this sum, so both must change together.
        const std::int32_t id = design->BaseIntroBountyIndex + static_cast<std::int32_t>(i);
        // Intro contracts come in design order, without a draw and without the CanBePicked and
        // AvailableAt tests that the regular ones must pass. Until the last one is completed or
        // excluded, no regular contract is drawn.
        if (design->IntroBountyQuests[i] && !ListHas(completed, id) && !ListHas(exceptQuests, id)) {
            return design->IntroBountyQuests[i];
        }
    }
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < design->BountyQuests.size(); ++i) {
        const auto& bounty = design->BountyQuests[i];
        // The same exceptQuests list serves both loops: here its values are compared as plain
        // positions in BountyQuests, above as intro ids.
        if (bounty && bounty->CanBePicked && bounty->AvailableAt.IsUnlocked()
            && !ListHas(exceptQuests, static_cast<std::int32_t>(i))) {
            candidates.push_back(i);
        }
    }
    const std::optional<std::size_t> drawn = DrawIndex(candidates);
    return drawn ? design->BountyQuests[*drawn] : nullptr;
}

Rarities QuestManager::GetRandomBountyRarity()
{
    const std::shared_ptr<QuestManagerData> design = QuestServiceDesign();
    // Without weights there is nothing to draw from, and None tells the caller so.
    if (!design || design->BountyRarityDropChance.empty()) {
        return Rarities::None;
    }
    VelkoCore::DropTable<Rarities> table;
    for (const auto& [rarity, weight] : design->BountyRarityDropChance) {
        // Weights are relative and need not add up to 1 or 100: with 3 and 1, the first rarity
        // comes up three times in four.
        table.Add(rarity, static_cast<double>(weight));
    }
    return VelkoCore::RandomizerExtensions::RandomItem(VelkoCore::StrongRandom::Default(), &table);
}

void QuestManager::UpdateAvailableQuests()
{
    const std::shared_ptr<QuestManagerData> design = QuestServiceDesign();
    if (!design) {
        return;
    }
    const bool arena = PlayerSaveData::Instance().IsArenaUnlocked();
    for (const auto& quest : design->DailyQuests) {
        if (!quest) {
            continue;
        }
        // A quest without a target gives a null pointer here, which dynamic_cast passes through as
        // null, so it is left untouched.
        if (const auto* complete = dynamic_cast<const DailyCompleteQuest*>(quest->Target.get());
            complete && complete->QuestObjectId == "Arena") {
            // This changes the design record itself, which GenerateRandomDailyQuest reads, so it
            // affects only the draws made after this call. The && keeps a quest off that the
            // design already marks as not pickable.
            quest->CanBePicked = quest->CanBePicked && arena;
        }
    }
}

std::string QuestManager::GetQuestNameFromQuestId(const std::string& mapQuestId)
{
    if (const std::shared_ptr<QuestManagerData> design = QuestServiceDesign()) {
        // An unknown id, or one mapped to null, falls through to the id itself, so the caller has
        // some text to show.
        if (const auto found = design->StageQuests.find(mapQuestId); found != design->StageQuests.end() && found->second) {
            return found->second->HeadingText;
        }
    }
    return mapQuestId;
}

std::shared_ptr<PassSeason> QuestManager::GetActivePassSeason()
{
    const std::shared_ptr<QuestManagerData> design = QuestServiceDesign();
    if (!design) {
        return nullptr;
    }
    for (const auto& season : design->PassSeasons) {
        // The first enabled season whose range covers the server time wins, so list order decides
        // when two ranges overlap. A season without a range is never active.
        if (season && !season->Disabled && season->TimeRange && season->TimeRange->InBetweenServerTime()) {
            return season;
        }
    }
    return nullptr;
}

TableJson QuestManager::GenerateDailyQuests()
{
    TableJson entries = TableJson::array();
    const std::shared_ptr<QuestManagerData> design = QuestServiceDesign();
    if (!design) {
        return entries;
    }
    // Grows with each draw, so no position is drawn twice in one set. With GenerateQuestCount 3
    // and two pickable quests, the third pass finds no candidate and the set holds two draws plus
    // the complete-all entry.
    std::vector<std::int32_t> drawnSoFar;
    for (std::int32_t i = 0; i < design->GenerateQuestCount; ++i) {
        const std::shared_ptr<DailyQuest> quest = GenerateRandomDailyQuest(&drawnSoFar);
        // A draw without candidate appends nothing.
        const std::optional<QuestEntry> entry = quest ? quest->ToEntry() : std::nullopt;
        if (!entry) {
            continue;
        }
        drawnSoFar.push_back(entry->QuestIndex);
        entries.push_back(engine::serializer::ToJson(*entry));
    }
    // Added after the loop, so it comes on top of GenerateQuestCount and stays last.
    if (std::optional<TableJson> completeAll = CompleteAllQuestEntry()) {
        entries.push_back(std::move(*completeAll));
    }
    return entries;
}

std::optional<TableJson> QuestManager::CompleteAllQuestEntry()
{
    const std::shared_ptr<QuestManagerData> design = QuestServiceDesign();
    if (!design || !design->CompleteAllMissionQuest) {
        return std::nullopt;
    }
    QuestEntry entry;
    // A reserved index in place of a position in DailyQuests; QuestEntry::GetDailyQuest maps it
    // back to CompleteAllMissionQuest.
    entry.QuestIndex = QuestEntry::CompleteAllQuestId;
    return engine::serializer::ToJson(entry);
}

bool QuestManager::DailySetStale(const UserDailyQuestSaveData& record)
{
    // Compares calendar days, not elapsed time: a set drawn at 23:50 UTC is stale at 00:10, while
    // one drawn at 00:10 is still current at 23:50. Because the test is for inequality, a stored
    // day later than today is stale too.
    return !record.Entries || !record.GeneratedAt || record.GeneratedAt->ToUniversalTime().Date() != QuestServiceNow().Date();
}

void QuestManager::SaveDataOnProductPurchaseEvent(ShopProductData& shopProduct)
{
    PurchaseShopItemQuest message;
    // The "vs_" prefix marks a vendor product. A product without a guid counts as a shop purchase,
    // so exactly one of the two flags below is set.
    const bool vendor = shopProduct.ProductGuid && shopProduct.ProductGuid->starts_with("vs_");
    message.VendorPurchase = vendor;
    message.ShopPurchase = !vendor;
    SendQuestMessage(message, true);
}

void QuestManager::SaveDataOnUtilityPointSpentEvent(PointTreeEntry& node, int points)
{
    (void)node, (void)points;
    // One message goes out per event; neither the node nor the number of points is passed on.
    SpendUtilityQuest message;
    SendQuestMessage(message, true);
}

}  // namespace Valdrenn
