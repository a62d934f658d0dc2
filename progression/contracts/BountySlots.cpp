/*
 * Runs the contract slots kept as a JSON list in the user record. Reads decode one entry on demand
 * and tolerate bad data, so callers see a usable slot or none. Each change builds a whole new slot
 * value and writes it back through Store, which also saves the user data; counters are raised
 * before that call so that the same save covers them. A slot goes from empty to a drawn contract,
 * and by resigning or claiming back to empty with a cooldown.
 */
#include "progression/contracts/BountySlots.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Logger.h"
#include "framework/StrongRandom.h"
#include "framework/VelkoTime.h"
#include "platform/serializer/Json.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/quests/QuestManager.h"
#include "rewards/RewardClaimSettings.h"
#include "rewards/RewardMenu.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Valdrenn {

namespace {

// Null while there is no running data manager or no quest design data, so each caller needs its
// own fallback.
std::shared_ptr<QuestManagerData> Design()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager != nullptr ? manager->QuestManager() : nullptr;
}

engine::DateTime Now()
{
    return VelkoTime::CurrentServerTime();
}

// Absolute server time in ticks at which a cooldown started now ends. Without design data it lasts
// 3600 seconds, one hour.
std::int64_t CooldownEnd()
{
    const std::shared_ptr<QuestManagerData> design = Design();
    const float seconds = design ? design->BountyCooldownInSeconds : 3600.0f;
    // A NaN or infinite setting gives no cooldown, a negative one is raised to 0, and the upper
    // limit of 1e9 seconds keeps the date arithmetic within range.
    const double safe = std::isfinite(seconds) ? std::clamp(static_cast<double>(seconds), 0.0, 1e9) : 0.0;
    return Now().AddSeconds(safe).Ticks();
}

BountyData EmptyWithCooldown()
{
    BountyData slot = BountyData::None();
    slot.RefreshTicks = CooldownEnd();
    return slot;
}

// One position of the rarity's weighted reward lists, 0 without any.
std::int32_t DrawRewardIndex(Rarities rarity)
{
    const std::shared_ptr<QuestManagerData> design = Design();
    if (!design) {
        return 0;
    }
    const auto row = design->BountyQuestsRewards.find(rarity);
    if (row == design->BountyQuestsRewards.end() || row->second.empty()) {
        return 0;
    }
    // Negative weights count as 0 here and in the loop below; both places must treat them alike or
    // the roll would not match the total.
    double total = 0;
    for (const auto& pair : row->second) {
        total += std::max(0.0f, pair.Value);
    }
    if (total <= 0) {
        return 0;
    }
    // Walks the weights until the roll is used up. With weights 1 and 3 the total is 4; a roll of
    // 2.5 leaves 1.5 after the first and -1.5 after the second, giving index 1.
    double roll = VelkoCore::StrongRandom::Default().NextDouble() * total;
    for (std::size_t i = 0; i < row->second.size(); ++i) {
        roll -= std::max(0.0f, row->second[i].Value);
        // Strictly below zero, so that a roll of exactly 0 does not pick a leading entry of weight
        // 0.
        if (roll < 0) {
            return static_cast<std::int32_t>(i);
        }
    }
    // Reached only when rounding in the subtractions leaves the roll at or just above 0 after the
    // last weight.
    return static_cast<std::int32_t>(row->second.size() - 1);
}

}  // namespace

std::int32_t BountySlots::Count(const UserDataSaveData& user)
{
    if (user.BountyDatas && user.BountyDatas->is_array()) {
        return static_cast<std::int32_t>(user.BountyDatas->size());
    }
    if (user.BountyDatas && !user.BountyDatas->is_null()) {
        // The flag lives as long as the process, so repeated calls log the problem once.
        static bool logged = false;
        if (!logged) {
            logged = true;
            VelkoCore::Logger::Core().LogError(fmt::format(
                "[Bounty] user \"bdata\": {} is not a list; no slot is shown and it stays as stored",
                user.BountyDatas->dump()));
        }
    }
    return 0;
}

std::optional<BountyData> BountySlots::Slot(const UserDataSaveData& user, std::int32_t index)
{
    // Count is above 0 only for a stored JSON array, so passing this test also makes the
    // dereference and the index below valid.
    if (index < 0 || index >= Count(user)) {
        return std::nullopt;
    }
    const UserDataJson& stored = (*user.BountyDatas)[static_cast<std::size_t>(index)];
    std::optional<BountyData> slot;
    if (stored.is_object()) {
        try {
            slot = engine::serializer::FromJson<BountyData>(stored);
        } catch (const std::exception&) {
            // A decoding error ends up the same as an entry that is no object: both become an
            // empty slot below.
            slot.reset();
        }
    }
    if (!slot) {
        return BountyData::None();
    }
    // An entry with QuestIndex -1 passes this test and is returned as stored, which keeps the
    // RefreshTicks of a slot that is cooling down.
    if (slot->BountyEntry && slot->BountyEntry->QuestIndex != -1 && !slot->HasBounty()) {
        // A contract index naming no definition: an empty slot, fillable now.
        return BountyData::None();
    }
    return slot;
}

bool BountySlots::IsPassLocked(std::int32_t index)
{
    const std::shared_ptr<QuestManagerData> design = Design();
    if (!design || !design->BountyPassSlotIndices) {
        return false;
    }
    const auto& gated = *design->BountyPassSlotIndices;
    // The pass is asked for only when the index is in the gated list.
    return std::find(gated.begin(), gated.end(), index) != gated.end()
        && !PlayerSaveData::Instance().HasPassUnlocked(true);
}

BountySlotState BountySlots::State(const UserDataSaveData& user, std::int32_t index, engine::DateTime now)
{
    const std::optional<BountyData> slot = Slot(user, index);
    if (!slot) {
        return BountySlotState::Hidden;
    }
    // Tested before the contents, so a gated slot shows as locked even while it holds an active or
    // completed contract.
    if (IsPassLocked(index)) {
        return BountySlotState::PassLocked;
    }
    if (slot->HasBounty()) {
        return slot->BountyEntry->BountyQuestCompleted() ? BountySlotState::Complete : BountySlotState::Active;
    }
    // The end tick itself no longer cools down: with RefreshTicks 500, tick 499 is CoolingDown and
    // tick 500 is Available.
    return now.Ticks() < slot->RefreshTicks ? BountySlotState::CoolingDown : BountySlotState::Available;
}

bool BountySlots::Store(std::int32_t index, const BountyData& slot)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    // The index is checked against the current list, since callers such as SkipCooldown pass it on
    // unchecked.
    if (!user || index < 0 || index >= Count(*user)) {
        return false;
    }
    (*user->BountyDatas)[static_cast<std::size_t>(index)] = engine::serializer::ToJson(slot);
    save.StoreUserRecord();
    save.SaveDirtyData();
    return true;
}

std::optional<BountyData> BountySlots::Draw(std::int32_t index)
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    if (!user) {
        return std::nullopt;
    }
    const std::optional<BountyData> current = Slot(*user, index);
    // Only the presence of a contract is tested; cooldown and pass lock are not, so callers ask
    // State for those first.
    if (!current || current->HasBounty()) {
        return std::nullopt;
    }
    // One entry per slot, with -1 for a slot without an entry, handed to the generator so it can
    // leave out contracts already held.
    std::vector<std::int32_t> held;
    for (std::int32_t i = 0; i < Count(*user); ++i) {
        const std::optional<BountyData> slot = Slot(*user, i);
        held.push_back(slot && slot->BountyEntry ? slot->BountyEntry->QuestIndex : -1);
    }
    const std::shared_ptr<BountyQuest> quest = QuestManager::GenerateRandomBountyQuest(&held);
    if (!quest) {
        return std::nullopt;
    }
    // Drawn once and used for both the entry and the reward index, because the index is a position
    // in the list of that rarity.
    const Rarities rarity = QuestManager::GetRandomBountyRarity();
    BountyData slot;
    slot.BountyEntry = quest->ToEntry(rarity);
    slot.BountyEntry->RewardIndex = DrawRewardIndex(rarity);
    slot.RefreshTicks = 0;
    if (!Store(index, slot)) {
        return std::nullopt;
    }
    return slot;
}

bool BountySlots::SkipCooldown(std::int32_t index)
{
    // Takes no payment and replaces whatever the slot holds, so the caller has to settle both
    // beforehand.
    return Store(index, BountyData::None());
}

bool BountySlots::Resign(std::int32_t index)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    // The slot is read before counting, so an index outside the list does not raise the resign
    // counter.
    if (!user || !Slot(*user, index)) {
        return false;
    }
    user->StatsTotalBountyResigned += 1;
    return Store(index, EmptyWithCooldown());
}

bool BountySlots::Claim(std::int32_t index, std::function<void()> closed)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    const std::optional<BountyData> slot = user ? Slot(*user, index) : std::nullopt;
    if (!slot || !slot->HasBounty() || !slot->BountyEntry->BountyQuestCompleted()) {
        return false;
    }
    const QuestEntry entry = *slot->BountyEntry;
    const std::vector<std::shared_ptr<IDropable>> rewards = entry.BountyQuestRewards();
    // The slot is emptied, counted and saved first: the grant below may
    // be interrupted before its screen closes without leaving it claimable.
    if (entry.IsIntroBountyQuest()) {
        // An intro contract raises this counter as well as the general one below, and its index is
        // remembered.
        user->StatsTotalIIntroBountyCompleted += 1;
        if (!user->CompletedIntroBountyIds) {
            user->CompletedIntroBountyIds.emplace();
        }
        user->CompletedIntroBountyIds->push_back(entry.QuestIndex);
    }
    user->StatsTotalBountyCompleted += 1;
    if (!Store(index, EmptyWithCooldown())) {
        return false;
    }
    RewardClaimSettings settings;
    settings.Title = "Contract";
    settings.ClaimType = RewardClaimSettings::RewardClaimType::Default;
    // A non-owning handle of the shared strong source.
    settings.Randomizer = std::shared_ptr<VelkoCore::IRandomizer>(std::shared_ptr<void>(), &VelkoCore::StrongRandom::Default());
    // The same callback is passed for both outcomes of the reward screen. The test is needed
    // because calling an empty std::function throws.
    RewardMenu::Action done = [closed] {
        if (closed) closed();
    };
    RewardMenu::TryClaimReward(settings, rewards, done, done);
    return true;
}

}  // namespace Valdrenn
